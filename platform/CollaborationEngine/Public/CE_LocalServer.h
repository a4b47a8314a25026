#pragma once

#include "CollaborationEngine/Public/CE_ClientBase.h"
#include "CollaborationEngine/Public/CE_ServerBase.h"

#include <deque>
#include <memory>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
class InProcessConnection;

// Client and server in one, for documents edited without a server: every
// unit applied goes straight into the server history, so nothing is ever
// waiting to be saved.
//
// Clients in the same process can join it through InProcessConnection. The
// server orders the units they send: each is carried past the units the
// server had sent that client and the client had not yet seen, applied
// (through the same executor and signals as its own user's changes, so its
// own undo steps are carried along), recorded, acknowledged to its sender
// and sent on to every other client. Editing states travel the same way.
class LocalServer final : public ClientBase, public ServerBase
{
public:
    static std::shared_ptr<LocalServer> makeServer(std::shared_ptr<OperationExecutor> executor,
                                                   std::shared_ptr<BaseOperationTransformer> transformer,
                                                   std::shared_ptr<BaseClientEditingStateTransformer> editingStateTransformer,
                                                   HistoryStorage<OperationInfo> history);

    LocalServer(std::shared_ptr<OperationExecutor> executor, std::shared_ptr<BaseOperationTransformer> transformer,
                std::shared_ptr<BaseClientEditingStateTransformer> editingStateTransformer,
                HistoryStorage<OperationInfo> history);
    ~LocalServer() override;

    bool areAllChangesSavedOnServer() const override { return true; }

    HistoryStorage<OperationInfo> const& getHistory() const override { return _history; }
    unsigned long getServerRevision() const override { return _history.getSize(); }

    // The identifier under which this server's own user reaches its clients.
    static ClientID const& getOwnClientID();

    // From a joined client, through its connection: a unit made after the
    // client had taken in serverUnitsTakenIn of the units sent to it. If the
    // transformation or the executor fails, the server is left as it was and
    // the error leaves.
    void receiveUnit(InProcessConnection& connection, Operation const& operation, unsigned long serverUnitsTakenIn);
    void receiveEditingState(InProcessConnection& connection, ClientEditingState const& state,
                             unsigned long serverUnitsTakenIn);

private:
    friend class InProcessConnection;
    struct Link
    {
        InProcessConnection* connection;
        ClientID clientID;
        // The units sent to the client that it had not taken in when it last
        // said so, as they apply after the client's units taken in since.
        std::deque<std::shared_ptr<Operation const>> unseen;
        unsigned long sent = 0;
        unsigned long takenIn = 0;
    };

    void join(InProcessConnection& connection);
    void leave(InProcessConnection& connection);
    Link& linkOf(InProcessConnection const& connection);
    // How many of the link's unseen units the client had taken in by the count.
    static std::size_t countSeen(Link const& link, unsigned long serverUnitsTakenIn);
    void sendOn(ClientID const& from, std::shared_ptr<Operation const> const& operation);
    // A client carries each state it receives past its own units still on
    // their way, in the forms it has; the server carries its copy past them
    // in the forms it orders them in. So on taking in a unit of a client the
    // server sends it again its copies of everyone else's states: once its
    // units have all arrived, the client holds the server's copies.
    void sendStatesAgain(Link& link);

    void handleLocalUnit(OperationInfo const& info) override;
    void handleCollaboratorUnit(OperationInfo const& info) override;
    void handleLocalEditingState(ClientEditingState const& state) override;

    HistoryStorage<OperationInfo> _history;
    std::vector<Link> _links;
};
} // namespace CollaborationEngine
} // namespace Vorn
