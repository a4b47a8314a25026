#include "Controller/Selection/Ctrl_SelectionPositionUpdater.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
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

// Whether a change of the node at the address may reach the position: the
// node, or a sibling of it, is one of the position's ancestors, or the
// position lies above it. A change inside another paragraph's runs, another
// text body or another sheet cannot.
bool changeOfNodeMayReach(CE::OperationNodeAddress const& changed, CE::OperationNodeAddress const& position)
{
    if (changed.getItemsCount() == 0)
        return true;
    std::size_t const parent = changed.getItemsCount() - 1;
    return position.getSamePrefixSize(changed) >= std::min(parent, position.getItemsCount());
}

// The same for items inserted into, or removed from, the list at the
// address from an index on: a position at an earlier item of the list keeps
// its place and everything before it, so it is not reached either.
bool changeOfListMayReach(CE::OperationNodeAddress const& list, unsigned long begin,
                          CE::OperationNodeAddress const& position)
{
    std::size_t const depth = list.getItemsCount();
    if (position.getItemsCount() > depth && position.hasSamePrefix(list, depth))
        if (auto const* item = position.getItemAs<NodeAddressing::AddressInList>(depth))
            return item->getIndex() >= begin;
    return changeOfNodeMayReach(list, position);
}

template <typename Tag>
bool partsMayReach(CE::Operation const& operation, CE::OperationNodeAddress const& position, bool& known)
{
    if (auto const* single = cast<CE::ListModificationOperation<Tag>>(&operation))
    {
        known = true;
        return changeOfListMayReach(single->getAddress(), single->getRange().getBegin(), position);
    }
    // Each part counts the list as the parts before it left it; none of
    // them moves an item before its own range.
    if (auto const* multirange = cast<CE::ListMultirangeOperationImpl<Tag>>(&operation))
    {
        known = true;
        return std::any_of(multirange->getOperations().begin(), multirange->getOperations().end(),
                           [&](CE::ListModificationOperation<Tag> const& part) {
                               return changeOfListMayReach(part.getAddress(), part.getRange().getBegin(), position);
                           });
    }
    return false;
}

// Whether the operation may move the position or change where it is valid.
bool mayReach(CE::Operation const& operation, CE::OperationNodeAddress const& position)
{
    if (auto const* composite = cast<CE::CompositeOperation>(&operation))
        return std::any_of(composite->getOperations().begin(), composite->getOperations().end(),
                           [&](std::unique_ptr<CE::Operation> const& part) { return part && mayReach(*part, position); });
    bool known = false;
    bool const insertion = partsMayReach<CE::InsertTag>(operation, position, known);
    if (known)
        return insertion;
    bool const removal = partsMayReach<CE::MarkAsRemovedTag>(operation, position, known);
    if (known)
        return removal;
    auto const* hierarchical = cast<CE::HierarchicalOperation>(&operation);
    return hierarchical == nullptr || changeOfNodeMayReach(hierarchical->getAddress(), position);
}
} // namespace

std::shared_ptr<SelectionPositionUpdater> SelectionPositionUpdater::create(ActionTranslator& actionTranslator,
                                                                           CollaborationEngine::ClientID clientID)
{
    auto updater = std::make_shared<SelectionPositionUpdater>(actionTranslator, std::move(clientID), PrivateTag());
    VORN_ASSERT(updater);
    updater->initialize();
    return updater;
}

SelectionPositionUpdater::SelectionPositionUpdater(ActionTranslator& actionTranslator,
                                                   CollaborationEngine::ClientID clientID, PrivateTag const&)
    : _clientID(std::move(clientID))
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
    return create(_actionTranslator, _clientID);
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
    bool const reached = _touched || mayReach(operation, begin.getAddress()) || mayReach(operation, end.getAddress());
    // Carrying a position the operation cannot reach leaves it as it is;
    // the copies check that.
    boost::optional<std::pair<CollaborationEngine::OperationNodeAddress, CollaborationEngine::OperationNodeAddress>>
        before;
    if (!reached)
        before.emplace(begin.getAddress(), end.getAddress());
    switch (actionInfo.getActionType())
    {
    case CollaborationEngine::ActionInfo::OperationApplied:
        _positionTransformer.include(operation, begin);
        _positionTransformer.include(operation, end);
        break;
    case CollaborationEngine::ActionInfo::OperationTakenBack:
        _positionTransformer.exclude(operation, begin);
        _positionTransformer.exclude(operation, end);
        break;
    default:
        _touched = true;
        break;
    }
    _touched = _touched || reached || before->first != begin.getAddress() || before->second != end.getAddress();
}

void SelectionPositionUpdater::handleAfterDocumentChanged(ActionTranslator const& actionTranslator)
{
    checkTranslator(actionTranslator);
    if (!_selectionPosition)
        return;
    _selectionPosition->clearCache();
    bool const touched = std::exchange(_touched, false);
    // A collaborator's cursor no change reached is where placing it again
    // would put it, and has not moved; the local selection is always placed
    // and told, as its holder sends it on.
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
