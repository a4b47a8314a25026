#pragma once

#include "CollaborationEngine/Public/CE_ConnectionToServer.h"
#include "CollaborationEngine/Public/CE_Types.h"

#include <deque>
#include <memory>

namespace Vorn
{
namespace CollaborationEngine
{
class Client;
class LocalServer;

// One client's link to a LocalServer in the same process. What either side
// sends waits in its queue, in order, until the host delivers it, one
// message at a time; so a host (or a test) decides how the deliveries of
// several clients interleave and how long each waits.
class InProcessConnection final : public ConnectionToServer
{
public:
    // A link to the server for a client it knows as clientID (one per
    // client, not the local user's). The client is attached once it is made
    // over the link.
    static std::shared_ptr<InProcessConnection> connect(std::shared_ptr<LocalServer> const& server, ClientID clientID);
    ~InProcessConnection() override;

    void attachClient(std::weak_ptr<Client> client) { _client = std::move(client); }
    ClientID const& getClientID() const { return _clientID; }

    std::size_t getMessagesToServerCount() const { return _toServer.size(); }
    std::size_t getMessagesToClientCount() const { return _toClient.size(); }
    // The oldest message waiting reaches the server (or the client); false
    // when none waits. A message whose delivery throws stays first in its
    // queue, and the error leaves.
    bool deliverToServer();
    bool deliverToClient();

    // The client's side.
    void sendOperation(OperationInfo const& info) override;
    void sendEditingState(ClientEditingState const& state) override;
    void sendUnit(OperationInfo const& info, unsigned long serverUnitsTakenIn) override;
    void sendState(ClientEditingState const& state, unsigned long serverUnitsTakenIn) override;

private:
    friend class LocalServer;
    struct Message
    {
        enum class Kind
        {
            Unit,
            Acknowledgement,
            EditingState,
        };
        Kind kind;
        ClientID from;
        std::shared_ptr<Operation const> operation;
        std::shared_ptr<ClientEditingState const> state;
        // Of the receiving side's units, how many the sender had taken in.
        unsigned long takenIn;
    };

    InProcessConnection(std::weak_ptr<LocalServer> server, ClientID clientID);
    // The server's side.
    void queueForClient(Message message) { _toClient.push_back(std::move(message)); }

    std::weak_ptr<LocalServer> _server;
    std::weak_ptr<Client> _client;
    ClientID _clientID;
    std::deque<Message> _toServer;
    std::deque<Message> _toClient;
};
} // namespace CollaborationEngine
} // namespace Vorn
