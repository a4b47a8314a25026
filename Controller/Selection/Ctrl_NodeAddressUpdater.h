#pragma once

#include "CollaborationEngine/Public/CE_PositionTransformer.h"
#include "CollaborationEngine/Public/CE_Types.h"
#include "Controller/Notifications/Ctrl_DocumentChangedObserver.h"
#include "Controller/Notifications/Ctrl_NewDocumentActionObserver.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"

#include <boost/optional.hpp>

#include <memory>

namespace Vorn
{
namespace Controller
{
class ActionTranslator;

// Follows one node of the document through local and remote editing: every
// operation the client applies or takes back is carried into the tracked
// operation address, so that it keeps naming the same node while nodes
// before it come and go. Lives in a shared pointer made by create; the
// translator holds it weakly.
class NodeAddressUpdater : public DocumentChangedObserver, public NewDocumentActionObserver
{
    struct PrivateTag
    {
    };

public:
    // Subscribed to the translator in the selection group.
    static std::shared_ptr<NodeAddressUpdater> create(ActionTranslator& actionTranslator);

    NodeAddressUpdater(ActionTranslator const& actionTranslator, PrivateTag);

    void setOperationNodeAddress(CollaborationEngine::NodeAddressWithTransformationData nodeAddress);
    void clearOperationNodeAddress();
    boost::optional<CollaborationEngine::NodeAddressWithTransformationData> const& getNodeAddress() const
    {
        return _nodeAddress;
    }

    // The questions below need a tracked address ("opt").
    // Whether the tracked address still leads to a node, a removed one included.
    bool isValidAddress() const;
    // Whether that node is not a tombstone; ask isValidAddress first.
    bool isLiveElement() const;
    // The live part of the tracked address, as a native address.
    DOM::NativeNodeAddress getNodeAddressExcludingTombstones() const;

    void handleBeforeDocumentChanged(ActionTranslator const& actionTranslator,
                                     CollaborationEngine::ClientID const& clientID,
                                     CollaborationEngine::ActionOrigin origin) override;
    void handleAfterDocumentChanged(ActionTranslator const& actionTranslator) override;
    void handleNewDocumentAction(ActionTranslator const& actionTranslator,
                                 CollaborationEngine::ActionInfo const& actionInfo) override;

private:
    void checkTranslator(ActionTranslator const& actionTranslator) const;

    boost::optional<CollaborationEngine::NodeAddressWithTransformationData> _nodeAddress;
    DOMCollaboration::DocumentPositionTransformer _positionTransformer;
    ActionTranslator const& _actionTranslator;
};
} // namespace Controller
} // namespace Vorn
