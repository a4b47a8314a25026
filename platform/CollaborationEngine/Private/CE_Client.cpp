#include "CollaborationEngine/Public/CE_Client.h"

#include <utility>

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
    if (_connection)
        _connection->sendOperation(info);
}

void Client::handleLocalEditingState(ClientEditingState const& state)
{
    if (_connection)
        _connection->sendEditingState(state);
}
} // namespace CollaborationEngine
} // namespace Vorn
