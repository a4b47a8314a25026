/*
 * Carries messages between one client and a server in the same process through two queues, one for
 * each direction. Sending only appends; nothing reaches the other side until a deliver call hands
 * over the oldest message. Each message carries a count of the units taken in from its receiver,
 * so the receiver can tell which of its own units were still unseen. Server and client are both
 * held weakly.
 */
#include "CollaborationEngine/Public/CE_InProcessConnection.h"

#include "CollaborationEngine/Public/CE_Client.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <utility>

namespace Vorn
{
namespace CollaborationEngine
{
std::shared_ptr<InProcessConnection> InProcessConnection::connect(std::shared_ptr<LocalServer> const& server,
                                                                  ClientID clientID)
{
    LocalServer& joined = derefPtr(server.get());
    std::shared_ptr<InProcessConnection> connection(new InProcessConnection(server, std::move(clientID)));
    // The server keeps the bare address of the connection, so the object must already be in its
    // final place on the heap. The destructor takes that address out again.
    joined.join(*connection);
    return connection;
}

InProcessConnection::InProcessConnection(std::weak_ptr<LocalServer> server, ClientID clientID)
    : _server(std::move(server))
    , _clientID(std::move(clientID))
{
}

InProcessConnection::~InProcessConnection()
{
    if (auto server = _server.lock())
        server->leave(*this);
}

void InProcessConnection::sendOperation(OperationInfo const&)
{
    VORN_FAIL("A unit for an in-process server needs the count of server units the client took in");
}

void InProcessConnection::sendEditingState(ClientEditingState const&)
{
    VORN_FAIL("An editing state for an in-process server needs the count of server units the client took in");
}

void InProcessConnection::sendUnit(OperationInfo const& info, unsigned long serverUnitsTakenIn)
{
    _toServer.push_back(Message{Message::Kind::Unit, _clientID, info.operation, nullptr, serverUnitsTakenIn});
}

void InProcessConnection::sendState(ClientEditingState const& state, unsigned long serverUnitsTakenIn)
{
    // The state is cloned because the message waits in the queue while the caller's object may
    // change.
    _toServer.push_back(Message{Message::Kind::EditingState, _clientID, nullptr,
                                std::shared_ptr<ClientEditingState const>(state.cloneUnique()), serverUnitsTakenIn});
}

bool InProcessConnection::deliverToServer()
{
    // One message goes out per call, so a caller can loop until false. An empty queue returns
    // before the server is needed.
    if (_toServer.empty())
        return false;
    std::shared_ptr<LocalServer> const server = _server.lock();
    LocalServer& receiver = derefPtr(server.get());
    // This refers into the queue, so the message is popped only after the receiver returns.
    Message const& message = _toServer.front();
    if (message.kind == Message::Kind::Unit)
        receiver.receiveUnit(*this, *message.operation, message.takenIn);
    else
        receiver.receiveEditingState(*this, *message.state, message.takenIn);
    _toServer.pop_front();
    return true;
}

bool InProcessConnection::deliverToClient()
{
    if (_toClient.empty())
        return false;
    std::shared_ptr<Client> const client = _client.lock();
    Client& receiver = derefPtr(client.get());
    Message const& message = _toClient.front();
    switch (message.kind)
    {
    case Message::Kind::Unit: receiver.receiveOperation(message.from, *message.operation, message.takenIn); break;
    case Message::Kind::Acknowledgement: receiver.receiveAcknowledgement(message.takenIn); break;
    case Message::Kind::EditingState:
        receiver.receiveEditingState(message.from, *message.state, message.takenIn);
        break;
    }
    _toClient.pop_front();
    return true;
}
} // namespace CollaborationEngine
} // namespace Vorn
