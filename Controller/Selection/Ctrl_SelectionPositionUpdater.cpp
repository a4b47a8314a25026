#include "Controller/Selection/Ctrl_SelectionPositionUpdater.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Notifications/Ctrl_ObserverGroups.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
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
    placeToValidPosition(state.getSelectionBegin(), toEnd);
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
    switch (actionInfo.getActionType())
    {
    case CollaborationEngine::ActionInfo::OperationApplied:
        _positionTransformer.include(actionInfo.getOperation(), begin);
        _positionTransformer.include(actionInfo.getOperation(), end);
        break;
    case CollaborationEngine::ActionInfo::OperationTakenBack:
        _positionTransformer.exclude(actionInfo.getOperation(), begin);
        _positionTransformer.exclude(actionInfo.getOperation(), end);
        break;
    default:
        break;
    }
}

void SelectionPositionUpdater::handleAfterDocumentChanged(ActionTranslator const& actionTranslator)
{
    checkTranslator(actionTranslator);
    if (!_selectionPosition)
        return;
    _selectionPosition->clearCache();
    placeSelectionToValidPosition();
    notifySelectionPositionChanged(CollaborationEngine::EditingStateChangeSource::DocumentChanged);
}
} // namespace Controller
} // namespace Vorn
