/*
 * Keeps a local document in step with a server while local units are still on their way. With a
 * connection, each local unit is recorded, queued and sent at once; the queue holds, oldest first,
 * the units not yet known to be ordered by the server. Incoming operations and editing states are
 * carried past that queue before use, and queued units past incoming operations in turn. Two
 * running counts tie the directions together: this client's units taken in by the server, and
 * server units taken in here.
 */
#include "CollaborationEngine/Public/CE_Client.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
namespace
{
// The client's own history follows the server's limits.
constexpr unsigned long RecordsKeptInMemory = 1000;
constexpr unsigned long RecordsPerDump = 200;

HistoryStorage<OperationInfo> makeHistory(std::unique_ptr<StorageStreamManager> storage)
{
    if (storage)
        return HistoryStorage<OperationInfo>::createDumpsWritingStorage(std::move(storage), RecordsKeptInMemory,
                                                                        RecordsPerDump);
    return HistoryStorage<OperationInfo>::createMemoryOnlyStorage();
}
} // namespace

std::shared_ptr<Client> Client::makeClient(unsigned long clientId, std::shared_ptr<OperationExecutor> executor,
                                           std::shared_ptr<BaseOperationTransformer> transformer,
                                           std::shared_ptr<BaseClientEditingStateTransformer> editingStateTransformer,
                                           std::shared_ptr<ConnectionToServer> connection,
                                           std::unique_ptr<StorageStreamManager> storage)
{
    return std::make_shared<Client>(clientId, std::move(executor), std::move(transformer),
                                    std::move(editingStateTransformer), std::move(connection), std::move(storage));
}

Client::Client(unsigned long clientId, std::shared_ptr<OperationExecutor> executor,
               std::shared_ptr<BaseOperationTransformer> transformer,
               std::shared_ptr<BaseClientEditingStateTransformer> editingStateTransformer,
               std::shared_ptr<ConnectionToServer> connection, std::unique_ptr<StorageStreamManager> storage)
    : ClientBase(std::move(executor), std::move(transformer), std::move(editingStateTransformer))
    , _clientId(clientId)
    , _connection(std::move(connection))
    , _history(makeHistory(std::move(storage)))
{
}

bool Client::areAllChangesSavedOnServer() const
{
    // Local units, undos and redos each raise the local revision: with revisions 1 to 3 made and 2
    // acknowledged, this is false until 3 is acknowledged too.
    return _savedRevision >= getLocalRevision();
}

void Client::acknowledgeSavedRevision(unsigned long localRevision)
{
    if (localRevision > _savedRevision)
        _savedRevision = localRevision;
}

void Client::handleLocalUnit(OperationInfo const& info)
{
    _history.add(info);
    if (!_connection)
        return;
    // Queued before it is sent, so a reply delivered from inside sendUnit() already finds the
    // unit.
    _unacknowledged.push_back(Unacknowledged{info.operation, info.revision});
    _connection->sendUnit(info, _serverUnitsTakenIn);
}

void Client::handleLocalEditingState(ClientEditingState const& state)
{
    if (!_connection)
        return;
    _connection->sendState(state, _serverUnitsTakenIn);
    // While units are pending, the state belongs to a document the server has not fully ordered,
    // so it is marked to go out again from resendStateOnceSettled().
    _stateUnsettled = !_unacknowledged.empty();
}

void Client::resendStateOnceSettled()
{
    if (!_unacknowledged.empty())
    {
        _stateUnsettled = _stateUnsettled || getLocalEditingState() != nullptr;
        return;
    }
    // Settled: every unit of this client is ordered, and both sides have
    // carried the state past the same forms since.
    if (!_stateUnsettled || !_connection || getLocalEditingState() == nullptr)
        return;
    _stateUnsettled = false;
    _connection->sendState(*getLocalEditingState(), _serverUnitsTakenIn);
}

// The argument is a running total: with 5 already counted and 3 units waiting, 7 gives 2, 20 is
// capped at 3, and a late 4 gives 0 instead of wrapping round.
std::size_t Client::countTakenIn(unsigned long unitsTakenIn) const
{
    if (unitsTakenIn <= _unitsTakenIn)
        return 0;
    return std::min<std::size_t>(unitsTakenIn - _unitsTakenIn, _unacknowledged.size());
}

void Client::dropTakenIn(std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        acknowledgeSavedRevision(_unacknowledged.front().localRevision);
        _unacknowledged.pop_front();
        ++_unitsTakenIn;
    }
}

void Client::receiveOperation(ClientID const& from, Operation const& operation, unsigned long unitsTakenIn)
{
    // A state the unit moves the local user to goes out counting the unit.
    HeldLocalEditingStates const held(*this);
    std::size_t const takenIn = countTakenIn(unitsTakenIn);
    // The server ordered the incoming unit before the units still waiting:
    // it wins their ties on both sides.
    std::unique_ptr<Operation> incoming = operation.cloneUnique();
    std::vector<std::shared_ptr<Operation const>> carried;
    for (std::size_t i = takenIn; i < _unacknowledged.size(); ++i)
    {
        Operation const& mine = *_unacknowledged[i].operation;
        // Both transforms need the pair as it stands before this round, so incoming is replaced
        // only after the queued unit is rewritten. The results wait in carried, so a transformer
        // that throws here leaves document and queue untouched.
        carried.emplace_back(getTransformer().transform(mine, *incoming));
        incoming = getTransformer().transformOrderedFirst(*incoming, mine);
    }
    applyCollaboratorOperation(from, std::move(incoming));

    dropTakenIn(takenIn);
    // carried starts at the first unit not taken in: of u1, u2, u3 with one taken in it holds u2
    // and u3, which after the drop sit at indices 0 and 1.
    for (std::size_t i = 0; i < carried.size(); ++i)
        _unacknowledged[i].operation = std::move(carried[i]);
    ++_serverUnitsTakenIn;
    resendStateOnceSettled();
}

void Client::receiveAcknowledgement(unsigned long unitsTakenIn)
{
    dropTakenIn(countTakenIn(unitsTakenIn));
    resendStateOnceSettled();
}

void Client::receiveEditingState(ClientID const& from, ClientEditingState const& state, unsigned long unitsTakenIn)
{
    std::size_t const takenIn = countTakenIn(unitsTakenIn);
    std::unique_ptr<ClientEditingState> carried = state.cloneUnique();
    // The sender's state does not yet reflect the units still waiting here, though the local
    // document already contains them.
    for (std::size_t i = takenIn; i < _unacknowledged.size(); ++i)
        getEditingStateTransformer().include(*_unacknowledged[i].operation, *carried);
    dropTakenIn(takenIn);
    setCollaboratorEditingState(from, std::move(carried));
}
} // namespace CollaborationEngine
} // namespace Vorn
