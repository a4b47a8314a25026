#include "Controller/Selection/Ctrl_SelectionPositionUpdater.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Selection/Ctrl_SelectionUpdaters.h"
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

// Moves a shifted end's item in its text body by the count inserted, as
// carrying it would: the engine's carry copies the address and checks what
// it reaches, and text typed into an earlier paragraph moves many cursors,
// each to an address no other position shares.
void shift(CE::NodeAddressWithTransformationData& position, ChangeReach::Result const& reach)
{
    CE::OperationNodeAddress address = position.getAddress();
    auto& item = derefPtr(address.getItemAs<NodeAddressing::AddressInList>(reach.depth));
    item.setIndex(item.getIndex() + reach.shift);
    position.setOwnAddress(std::move(address));
}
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

SelectionPositionUpdater::~SelectionPositionUpdater()
{
    if (_updaters)
        _updaters->remove(*this);
}

void SelectionPositionUpdater::initialize()
{
    VORN_ASSERT(!_updaters);
    VORN_ASSERT(!weak_from_this().expired());
    _updaters = _actionTranslator.getSelectionUpdaters();
    _updaters->add(*this, *_reach);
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
    UserSelection selection = makeValidSelection(_actionTranslator, derefOpt(_selectionPosition),
                                                 !_isSetSelectionSessionActive, factory, _placed);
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
    _placed = true;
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
    _placed = false;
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
    bool const same = begin == end && !begin.hasRevertedOperations() && !end.hasRevertedOperations();
    _reach->setPass(_updaters ? _updaters->getPass() : 0);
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
    // as it is: carrying it would change nothing. A shifted end keeping no
    // such place moves by the shift alone. Otherwise the end is carried and
    // checked against its copy, kept in a buffer so that it reuses storage.
    auto const carried = [&](CollaborationEngine::NodeAddressWithTransformationData& position,
                             ChangeReach::Result const& reach, CollaborationEngine::OperationNodeAddress& copy) {
        if (!position.hasRevertedOperations())
        {
            if (reach.effect == ChangeReach::Effect::Shifted)
                shift(position, reach);
            return true;
        }
        if (reach.effect == ChangeReach::Effect::Shifted)
        {
            unsigned long const index =
                derefPtr(position.getAddress().getItemAs<NodeAddressing::AddressInList>(reach.depth)).getIndex() +
                reach.shift;
            carry(position);
            auto const* item = position.getAddress().getItemsCount() > reach.depth
                                   ? position.getAddress().getItemAs<NodeAddressing::AddressInList>(reach.depth)
                                   : nullptr;
            return item != nullptr && item->getIndex() == index;
        }
        copy = position.getAddress();
        carry(position);
        return position.getAddress() == copy;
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

bool SelectionPositionUpdater::hasWorkAfterChange() const
{
    if (_clientID == CollaborationEngine::LocalClientID)
        return true;
    if (!_selectionPosition)
        return false;
    return _touched || _selectionPosition->getSelectionBegin().getPosition().hasRevertedOperations() ||
           _selectionPosition->getSelectionEnd().getPosition().hasRevertedOperations();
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
    // The host may drop this updater while it is told.
    auto const self = shared_from_this();
    placeSelectionToValidPosition();
    notifySelectionPositionChanged(CollaborationEngine::EditingStateChangeSource::DocumentChanged);
}
} // namespace Controller
} // namespace Vorn
