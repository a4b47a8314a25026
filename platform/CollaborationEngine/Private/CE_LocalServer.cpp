/*
 * Runs the server side of shared editing for clients in the same process. An arriving unit is
 * carried past the units its sender had not seen, applied and acknowledged; the unit handlers
 * number units in the history and queue them for the clients that did not author them. Each link
 * keeps the units its client has not yet reported seeing, with running counts that let both sides
 * line up. Editing states are carried past the same units and passed on, but are neither recorded
 * nor counted.
 */
#include "CollaborationEngine/Public/CE_LocalServer.h"

#include "CollaborationEngine/Public/CE_InProcessConnection.h"
#include "Utils/Public/Assert/Assert.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Vorn
{
namespace CollaborationEngine
{
std::shared_ptr<LocalServer> LocalServer::makeServer(
    std::shared_ptr<OperationExecutor> executor, std::shared_ptr<BaseOperationTransformer> transformer,
    std::shared_ptr<BaseClientEditingStateTransformer> editingStateTransformer, HistoryStorage<OperationInfo> history)
{
    return std::make_shared<LocalServer>(std::move(executor), std::move(transformer), std::move(editingStateTransformer),
                                         std::move(history));
}

LocalServer::LocalServer(std::shared_ptr<OperationExecutor> executor,
                         std::shared_ptr<BaseOperationTransformer> transformer,
                         std::shared_ptr<BaseClientEditingStateTransformer> editingStateTransformer,
                         HistoryStorage<OperationInfo> history)
    : ClientBase(std::move(executor), std::move(transformer), std::move(editingStateTransformer))
    , _history(std::move(history))
{
}

LocalServer::~LocalServer() = default;

ClientID const& LocalServer::getOwnClientID()
{
    static ClientID const own{std::string("server")};
    return own;
}

void LocalServer::join(InProcessConnection& connection)
{
    ClientID const& id = connection.getClientID();
    VORN_ASSERT_MSG(id != LocalClientID && id != getOwnClientID(), "A joining client needs an identifier of its own");
    // Sending skips the author's link by client ID, so two clients under one ID would miss each
    // other's units.
    for (Link const& link : _links)
        VORN_ASSERT_MSG(link.clientID != id, "Two clients joined under one identifier");
    // A new link starts with nothing unseen and both counts at zero; units applied before the join
    // are not queued for it.
    _links.push_back(Link{&connection, id, {}, 0, 0});
}

void LocalServer::leave(InProcessConnection& connection)
{
    _links.erase(std::remove_if(_links.begin(), _links.end(),
                                [&connection](Link const& link) { return link.connection == &connection; }),
                 _links.end());
}

// The reference holds only until the next join or leave, which may move or remove links.
LocalServer::Link& LocalServer::linkOf(InProcessConnection const& connection)
{
    auto const found = std::find_if(_links.begin(), _links.end(),
                                    [&connection](Link const& link) { return link.connection == &connection; });
    VORN_ASSERT_MSG(found != _links.end(), "The connection has not joined this server");
    return *found;
}

// Turns the client's total into a number of leading entries of the unseen list. With 5 units sent
// and 3 unseen, the first 2 are known to be seen: a total of 4 gives 2, an older total of 1 gives
// 0, and a total of 9 is cut to 3.
std::size_t LocalServer::countSeen(Link const& link, unsigned long serverUnitsTakenIn)
{
    unsigned long const firstUnseen = link.sent - link.unseen.size();
    if (serverUnitsTakenIn <= firstUnseen)
        return 0;
    return std::min<std::size_t>(serverUnitsTakenIn - firstUnseen, link.unseen.size());
}

void LocalServer::receiveUnit(InProcessConnection& connection, Operation const& operation,
                              unsigned long serverUnitsTakenIn)
{
    // A state the unit moves this server's user to goes out counting the unit.
    HeldLocalEditingStates const held(*this);
    Link& link = linkOf(connection);
    std::size_t const seen = countSeen(link, serverUnitsTakenIn);
    // What the server sent first and the client had not seen goes first; the
    // client carries those units past its own the same way when they arrive.
    std::unique_ptr<Operation> incoming = operation.cloneUnique();
    std::vector<std::shared_ptr<Operation const>> carried;
    for (std::size_t i = seen; i < link.unseen.size(); ++i)
    {
        Operation const& sent = *link.unseen[i];
        // Both results start from the same state, so the sent unit is carried past incoming before
        // incoming itself changes. In the other order it would be carried past a form that already
        // includes it.
        carried.emplace_back(getTransformer().transformOrderedFirst(sent, *incoming));
        incoming = getTransformer().transform(*incoming, sent);
    }
    // Copied because the links may change while the operation is applied; the link is looked up
    // again afterwards for the same reason.
    ClientID const from = link.clientID;
    applyCollaboratorOperation(from, std::move(incoming));

    Link& updated = linkOf(connection);
    // With three units unseen and one seen, the first is dropped and the other two are replaced by
    // their carried forms. Only this link's pointers change, since other links may share the same
    // operations.
    updated.unseen.erase(updated.unseen.begin(), updated.unseen.begin() + static_cast<std::ptrdiff_t>(seen));
    for (std::size_t i = 0; i < carried.size(); ++i)
        updated.unseen[i] = std::move(carried[i]);
    // Counted first, so that the acknowledgement and the states queued after it include this unit.
    ++updated.takenIn;
    connection.queueForClient(
        InProcessConnection::Message{InProcessConnection::Message::Kind::Acknowledgement, from, nullptr, nullptr,
                                     updated.takenIn});
    sendStatesAgain(updated);
}

// Stamps each state with the link's current count. A null state is skipped, and a client does not
// get its own state back.
void LocalServer::sendStatesAgain(Link& link)
{
    auto const sendAgain = [&link](ClientID const& whose, ClientEditingState const* state) {
        if (state != nullptr)
            link.connection->queueForClient(InProcessConnection::Message{
                InProcessConnection::Message::Kind::EditingState, whose, nullptr,
                std::shared_ptr<ClientEditingState const>(state->cloneUnique()), link.takenIn});
    };
    sendAgain(getOwnClientID(), getLocalEditingState());
    for (Link const& other : _links)
        if (other.clientID != link.clientID)
            sendAgain(other.clientID, getCollaboratorEditingState(other.clientID));
}

void LocalServer::receiveEditingState(InProcessConnection& connection, ClientEditingState const& state,
                                      unsigned long serverUnitsTakenIn)
{
    Link& link = linkOf(connection);
    std::size_t const seen = countSeen(link, serverUnitsTakenIn);
    std::unique_ptr<ClientEditingState> carried = state.cloneUnique();
    // Only the state is carried here. The unseen units keep their form, as a state does not change
    // the content they apply to.
    for (std::size_t i = seen; i < link.unseen.size(); ++i)
        getEditingStateTransformer().include(*link.unseen[i], *carried);
    link.unseen.erase(link.unseen.begin(), link.unseen.begin() + static_cast<std::ptrdiff_t>(seen));

    ClientID const from = link.clientID;
    std::shared_ptr<ClientEditingState const> const shared(carried->cloneUnique());
    setCollaboratorEditingState(from, std::move(carried));
    for (Link& other : _links)
        if (other.clientID != from)
            other.connection->queueForClient(InProcessConnection::Message{
                InProcessConnection::Message::Kind::EditingState, from, nullptr, shared, other.takenIn});
}

void LocalServer::sendOn(ClientID const& from, std::shared_ptr<Operation const> const& operation)
{
    for (Link& link : _links)
    {
        if (link.clientID == from)
            continue;
        // List and count grow together; countSeen relies on their difference being the number of
        // units already seen.
        link.unseen.push_back(operation);
        ++link.sent;
        link.connection->queueForClient(InProcessConnection::Message{InProcessConnection::Message::Kind::Unit, from,
                                                                     operation, nullptr, link.takenIn});
    }
}

void LocalServer::handleLocalUnit(OperationInfo const& info)
{
    OperationInfo record = info;
    // An empty history gives revision 1, and one holding 10 records gives 11.
    record.revision = _history.getSize() + 1;
    _history.add(std::move(record));
    // The history keeps the local ID as it came, while clients are told the server's own ID.
    sendOn(info.clientID == LocalClientID ? getOwnClientID() : info.clientID, info.operation);
}

void LocalServer::handleCollaboratorUnit(OperationInfo const& info)
{
    handleLocalUnit(info);
}

void LocalServer::handleLocalEditingState(ClientEditingState const& state)
{
    if (_links.empty())
        return;
    std::shared_ptr<ClientEditingState const> const shared(state.cloneUnique());
    for (Link& link : _links)
        link.connection->queueForClient(InProcessConnection::Message{
            InProcessConnection::Message::Kind::EditingState, getOwnClientID(), nullptr, shared, link.takenIn});
}
} // namespace CollaborationEngine
} // namespace Vorn
