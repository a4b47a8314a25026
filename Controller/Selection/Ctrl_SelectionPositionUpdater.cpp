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
// is carried; the transform is checked against it rather than trusted. An
// untouched end is compared with its copy, kept in a buffer of the updater
// so that the copy reuses its storage.
class Expectation
{
public:
    Expectation(ChangeReach::Result const& reach, CE::OperationNodeAddress const& address,
                CE::OperationNodeAddress& buffer)
        : _reach(reach)
        , _copy(buffer)
    {
        if (_reach.effect == ChangeReach::Effect::Shifted)
            _index = indexAt(address) + _reach.shift;
        else
            _copy = address;
    }

    bool holds(CE::OperationNodeAddress const& address) const
    {
        if (_reach.effect == ChangeReach::Effect::Shifted)
            return address.getItemsCount() > _reach.depth && indexAt(address) == _index;
        return address == _copy;
    }

private:
    unsigned long indexAt(CE::OperationNodeAddress const& address) const
    {
        return derefPtr(address.getItemAs<NodeAddressing::AddressInList>(_reach.depth)).getIndex();
    }

    ChangeReach::Result _reach;
    unsigned long _index = 0;
    CE::OperationNodeAddress& _copy;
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
    bool const applied = type == CollaborationEngine::ActionInfo::OperationApplied;
    auto const carry = [&](CollaborationEngine::NodeAddressWithTransformationData& position) {
        if (applied)
            _positionTransformer.include(operation, position);
        else
            _positionTransformer.exclude(operation, position);
    };
    // The local selection is placed after every change anyway.
    if (_touched || _clientID == CollaborationEngine::LocalClientID)
    {
        carry(begin);
        carry(end);
        _touched = true;
        return;
    }
    // Both ends of a cursor carry alike unless one keeps a place for an
    // operation taken back.
    bool const same = begin.getAddress() == end.getAddress() && !begin.hasRevertedOperations() &&
                      !end.hasRevertedOperations();
    ChangeReach::Result const atBegin = _reach->classify(_actionTranslator, actionInfo, begin.getAddress());
    ChangeReach::Result const atEnd = atBegin.effect == ChangeReach::Effect::Reached || same
                                          ? atBegin
                                          : _reach->classify(_actionTranslator, actionInfo, end.getAddress());
    if (atBegin.effect == ChangeReach::Effect::Reached || atEnd.effect == ChangeReach::Effect::Reached)
    {
        carry(begin);
        carry(end);
        _touched = true;
        return;
    }
    // Whether carrying the end leaves it as expected. An end the operation
    // cannot reach, with no place kept for an operation taken back, is left
    // as it is: carrying it would change nothing.
    auto const carried = [&](CollaborationEngine::NodeAddressWithTransformationData& position,
                             ChangeReach::Result const& reach, CollaborationEngine::OperationNodeAddress& buffer) {
        if (reach.effect == ChangeReach::Effect::Untouched && !position.hasRevertedOperations())
            return true;
        Expectation const expected(reach, position.getAddress(), buffer);
        carry(position);
        return expected.holds(position.getAddress());
    };
    bool const beginHolds = carried(begin, atBegin, _carriedCopies.first);
    if (same)
    {
        if (atBegin.effect == ChangeReach::Effect::Shifted)
            end = begin;
        _touched = !beginHolds;
    }
    else
        _touched = !beginHolds || !carried(end, atEnd, _carriedCopies.second);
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
        return;
    placeSelectionToValidPosition();
    notifySelectionPositionChanged(CollaborationEngine::EditingStateChangeSource::DocumentChanged);
}
} // namespace Controller
} // namespace Vorn
