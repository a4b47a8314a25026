/*
 * Keeps an optional operation address in step with the edits of one translator. While an address
 * is set, each operation applied is included into it and each one taken back is excluded, and the
 * end of a change cleans up what was kept for reverted operations. The queries resolve the address
 * against the adapter the translator gives at the time of the call, so no result is cached between
 * edits.
 */
#include "Controller/Selection/Ctrl_NodeAddressUpdater.h"

#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Notifications/Ctrl_ObserverGroups.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
namespace
{
namespace DC = DOMCollaboration;
using OperationTag = CollaborationEngine::OperationNodeAddressTag;
} // namespace

std::shared_ptr<NodeAddressUpdater> NodeAddressUpdater::create(ActionTranslator& actionTranslator)
{
    // The constructor is public for make_shared, while code outside the class cannot name
    // PrivateTag and so goes through create.
    auto updater = std::make_shared<NodeAddressUpdater>(actionTranslator, PrivateTag());
    // One subscription for each observer interface; the casts share ownership with updater and
    // choose which interface is registered.
    actionTranslator.subscribe(std::static_pointer_cast<DocumentChangedObserver>(updater),
                               getSelectionObserverGroup().getShared());
    actionTranslator.subscribe(std::static_pointer_cast<NewDocumentActionObserver>(updater),
                               getSelectionObserverGroup().getShared());
    return updater;
}

// Only a reference is kept, so the translator must outlive the use of this object.
NodeAddressUpdater::NodeAddressUpdater(ActionTranslator const& actionTranslator, PrivateTag)
    : _actionTranslator(actionTranslator)
{
}

void NodeAddressUpdater::setOperationNodeAddress(CollaborationEngine::NodeAddressWithTransformationData nodeAddress)
{
    _nodeAddress = std::move(nodeAddress);
}

void NodeAddressUpdater::clearOperationNodeAddress()
{
    _nodeAddress = boost::none;
}

bool NodeAddressUpdater::isValidAddress() const
{
    DC::DocumentAdapterWithNodeAdapter const& adapter = derefPtr(_actionTranslator.getAdapter().get());
    auto const& tracked = derefOpt(_nodeAddress);
    return DC::ElementPathUtils::createDOMNodeAdapterIfPossible(adapter, tracked.getAddress()) != nullptr;
}

bool NodeAddressUpdater::isLiveElement() const
{
    DC::DocumentAdapterWithNodeAdapter const& adapter = derefPtr(_actionTranslator.getAdapter().get());
    auto const& tracked = derefOpt(_nodeAddress);
    // The read-only form: the tombstone it gives is the one of that exact class.
    auto const node = DC::ElementPathUtils::createDOMNodeAdapterOfForm<OperationTag, unsigned long, true>(
        adapter, tracked.getAddress());
    // A failed cast means live: the node is not a tombstone.
    return cast<DC::GenericTombstoneNodeAdapter<OperationTag, unsigned long, true>>(node.get()) == nullptr;
}

DOM::NativeNodeAddress NodeAddressUpdater::getNodeAddressExcludingTombstones() const
{
    DC::DocumentAdapterWithNodeAdapter const& adapter = derefPtr(_actionTranslator.getAdapter().get());
    // Trimming works in place, so it gets a copy; the tracked address keeps its full path for
    // later operations.
    CollaborationEngine::OperationNodeAddress live = derefOpt(_nodeAddress).getAddress();
    DC::ElementPathUtils::trimAddressToLive(adapter, live);
    return DC::ElementPathUtils::convertNodeAddress(adapter, live);
}

void NodeAddressUpdater::checkTranslator(ActionTranslator const& actionTranslator) const
{
    // Compares identity, as the address has meaning only in the document of its own translator.
    VORN_ASSERT(&_actionTranslator == &actionTranslator);
}

void NodeAddressUpdater::handleBeforeDocumentChanged(ActionTranslator const& actionTranslator,
                                                     CollaborationEngine::ClientID const&,
                                                     CollaborationEngine::ActionOrigin)
{
    checkTranslator(actionTranslator);
}

void NodeAddressUpdater::handleNewDocumentAction(ActionTranslator const& actionTranslator,
                                                 CollaborationEngine::ActionInfo const& actionInfo)
{
    checkTranslator(actionTranslator);
    // Operations heard while no address is set are not replayed later, so an address must fit the
    // document as it stands when set.
    if (!_nodeAddress)
        return;
    switch (actionInfo.getActionType())
    {
    case CollaborationEngine::ActionInfo::OperationApplied:
        // With the tracked node at index 4, including an insertion of one sibling before it gives
        // 5; excluding that operation when it is taken back gives 4 again.
        _positionTransformer.include(actionInfo.getOperation(), *_nodeAddress);
        break;
    case CollaborationEngine::ActionInfo::OperationTakenBack:
        _positionTransformer.exclude(actionInfo.getOperation(), *_nodeAddress);
        break;
    default:
        break;
    }
}

void NodeAddressUpdater::handleAfterDocumentChanged(ActionTranslator const& actionTranslator)
{
    checkTranslator(actionTranslator);
    // Waits for the end of the change, so that what is kept for reverted operations is there for
    // all its operations.
    if (_nodeAddress)
        _nodeAddress->cleanRevertedOperationsStack();
}
} // namespace Controller
} // namespace Vorn
