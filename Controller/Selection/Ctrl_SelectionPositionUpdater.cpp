#include "Controller/Selection/Ctrl_SelectionPositionUpdater.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Notifications/Ctrl_ObserverGroups.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
namespace CE = CollaborationEngine;

// What an end the operation cannot reach, or only shifts, must be after it
// is carried; the transform is checked against it rather than trusted.
class Expectation
{
public:
    Expectation(ChangeReach::Result const& reach, CE::OperationNodeAddress const& address)
        : _reach(reach)
    {
        if (_reach.effect == ChangeReach::Effect::Shifted)
            _index = indexAt(address) + _reach.shift;
        else
            _address = address;
    }

    bool holds(CE::OperationNodeAddress const& address) const
    {
        if (_reach.effect == ChangeReach::Effect::Shifted)
            return address.getItemsCount() > _reach.depth && indexAt(address) == _index;
        return address == *_address;
    }

private:
    unsigned long indexAt(CE::OperationNodeAddress const& address) const
    {
        return derefPtr(address.getItemAs<NodeAddressing::AddressInList>(_reach.depth)).getIndex();
    }

    ChangeReach::Result _reach;
    unsigned long _index = 0;
    boost::optional<CE::OperationNodeAddress> _address;
};
} // namespace

std::shared_ptr<SelectionPositionUpdater> SelectionPositionUpdater::create(ActionTranslator& actionTranslator,
                                                                           CollaborationEngine::ClientID clientID,
                                                                           std::shared_ptr<ChangeReach> reach)
{
    if (!reach)
        reach = std::make_shared<ChangeReach>();
    auto updater = std::make_shared<SelectionPositionUpdater>(actionTranslator, std::move(clientID), std::move(reach),
                                                              PrivateTag());
    VORN_ASSERT(updater);
    updater->initialize();
    return updater;
}

SelectionPositionUpdater::SelectionPositionUpdater(ActionTranslator& actionTranslator,
                                                   CollaborationEngine::ClientID clientID,
                                                   std::shared_ptr<ChangeReach> reach, PrivateTag const&)
    : _clientID(std::move(clientID))
    , _reach(std::move(reach))
    , _actionTranslator(actionTranslator)
{
}

void SelectionPositionUpdater::initialize()
{
    _actionTranslator.subscribe(std::static_pointer_cast<DocumentChangedObserver>(shared_from_this()),
                                getSelectionObserverGroup().getShared());
    _actionTranslator.subscribe(std::static_pointer_cast<NewDocumentActionObserver>(shared_from_this()),
                                getSelectionObserverGroup().getShared());
}

std::shared_ptr<SelectionPositionUpdater> SelectionPositionUpdater::copyAsPrototype()
{
    return create(_actionTranslator, _clientID, _reach);
}

void SelectionPositionUpdater::setSelectionPosition(CollaborationEngine::ClientEditingState const& state, bool notify)
{
    EditingState const& selection = derefPtr(cast<EditingState>(&state));
    if (selection.getSelectionBegin().getAddress().getItemsCount() <= 1)
        return;
    _selectionPosition = selection;
    placeSelectionToValidPosition();
    _cachedUserSelection = boost::none;
    if (notify)
        notifySelectionPositionChanged(CollaborationEngine::EditingStateChangeSource::SetExplicitly);
}

UserSelection const& SelectionPositionUpdater::getUserSelection() const
{
    Adapter::EditorIteratorFactory const& factory = _actionTranslator.getIteratorFactory();
    if (_cachedUserSelection && factory.getTrackChangesViewMode() == _cachedUserSelection->viewMode)
        return _cachedUserSelection->selection;
    UserSelection selection =
        makeValidSelection(_actionTranslator, derefOpt(_selectionPosition), !_isSetSelectionSessionActive, factory);
    _cachedUserSelection = CachedUserSelection{std::move(selection), factory.getTrackChangesViewMode()};
    return _cachedUserSelection->selection;
}

void SelectionPositionUpdater::notifySelectionPositionChanged(CollaborationEngine::EditingStateChangeSource source)
{
    _positionChangedSignal(getUserSelection(), source);
}

void SelectionPositionUpdater::placeToValidPosition(EditingState::SelectionPosition& position, bool toEnd)
{
    position.setPosition(CollaborationEngine::NodeAddressWithTransformationData(
        getValidCursorPosition(_actionTranslator, position.getAddress(), toEnd)));
}

void SelectionPositionUpdater::placeSelectionToValidPosition()
{
    EditingState& state = derefOpt(_selectionPosition);
    bool const toEnd = state.getSelectionMode() != DOMCollaboration::SelectionMode::Cursor;
    // Both ends of a cursor go to the one place its address has.
    bool const same = state.getSelectionBegin().getAddress() == state.getSelectionEnd().getAddress();
    placeToValidPosition(state.getSelectionBegin(), toEnd);
    if (same)
        state.getSelectionEnd().setPosition(
            CollaborationEngine::NodeAddressWithTransformationData(state.getSelectionBegin().getAddress()));
    else
        placeToValidPosition(state.getSelectionEnd(), toEnd);
}

void SelectionPositionUpdater::beginSetSelectionSession()
{
    VORN_ASSERT(!_isSetSelectionSessionActive);
    _cachedUserSelection = boost::none;
    _isSetSelectionSessionActive = true;
}

void SelectionPositionUpdater::endSetSelectionSession()
{
    VORN_ASSERT(_isSetSelectionSessionActive);
    _cachedUserSelection = boost::none;
    _isSetSelectionSessionActive = false;
}

void SelectionPositionUpdater::checkTranslator(ActionTranslator const& actionTranslator) const
{
    VORN_ASSERT(&_actionTranslator == &actionTranslator);
}

void SelectionPositionUpdater::handleBeforeDocumentChanged(ActionTranslator const& actionTranslator,
                                                           CollaborationEngine::ClientID const&,
                                                           CollaborationEngine::ActionOrigin)
{
    checkTranslator(actionTranslator);
    _reach->forget();
}

void SelectionPositionUpdater::handleNewDocumentAction(ActionTranslator const& actionTranslator,
                                                       CollaborationEngine::ActionInfo const& actionInfo)
{
    checkTranslator(actionTranslator);
    if (!_selectionPosition)
        return;
    _cachedUserSelection = boost::none;
    auto& begin = _selectionPosition->getSelectionBegin().getPosition();
    auto& end = _selectionPosition->getSelectionEnd().getPosition();
    CollaborationEngine::Operation const& operation = actionInfo.getOperation();
    int const type = actionInfo.getActionType();
    if (type != CollaborationEngine::ActionInfo::OperationApplied &&
        type != CollaborationEngine::ActionInfo::OperationTakenBack)
    {
        _touched = true;
        return;
    }
    auto const carry = [&] {
        if (type == CollaborationEngine::ActionInfo::OperationApplied)
        {
            _positionTransformer.include(operation, begin);
            _positionTransformer.include(operation, end);
        }
        else
        {
            _positionTransformer.exclude(operation, begin);
            _positionTransformer.exclude(operation, end);
        }
    };
    // The local selection is placed after every change anyway.
    if (_touched || _clientID == CollaborationEngine::LocalClientID)
    {
        carry();
        _touched = true;
        return;
    }
    ChangeReach::Result const atBegin = _reach->classify(_actionTranslator, actionInfo, begin.getAddress());
    ChangeReach::Result const atEnd = atBegin.effect == ChangeReach::Effect::Reached ? atBegin
                                      : begin.getAddress() == end.getAddress()
                                          ? atBegin
                                          : _reach->classify(_actionTranslator, actionInfo, end.getAddress());
    if (atBegin.effect == ChangeReach::Effect::Reached || atEnd.effect == ChangeReach::Effect::Reached)
    {
        carry();
        _touched = true;
        return;
    }
    Expectation const beginAfter(atBegin, begin.getAddress());
    Expectation const endAfter(atEnd, end.getAddress());
    carry();
    _touched = !beginAfter.holds(begin.getAddress()) || !endAfter.holds(end.getAddress());
}

void SelectionPositionUpdater::handleAfterDocumentChanged(ActionTranslator const& actionTranslator)
{
    checkTranslator(actionTranslator);
    _reach->forget();
    if (!_selectionPosition)
        return;
    _selectionPosition->clearCache();
    bool const touched = std::exchange(_touched, false);
    // A collaborator's cursor no change reached, or only shifted, is where
    // placing it again would put it, and has not moved for the host; the
    // local selection is always placed and told, as its holder sends it on.
    if (!touched && _clientID != CollaborationEngine::LocalClientID)
    {
        keepSelectionPosition();
        return;
    }
    placeSelectionToValidPosition();
    notifySelectionPositionChanged(CollaborationEngine::EditingStateChangeSource::DocumentChanged);
}

void SelectionPositionUpdater::keepSelectionPosition()
{
    // As a placement does: the ends keep no record of operations taken back.
    for (EditingState::SelectionPosition* end :
         {&_selectionPosition->getSelectionBegin(), &_selectionPosition->getSelectionEnd()})
        end->setPosition(CollaborationEngine::NodeAddressWithTransformationData(end->getAddress()));
}
} // namespace Controller
} // namespace Vorn
