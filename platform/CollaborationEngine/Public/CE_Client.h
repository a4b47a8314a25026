#pragma once

#include "CollaborationEngine/Public/CE_ClientBase.h"
#include "CollaborationEngine/Public/CE_ConnectionToServer.h"

#include <memory>

namespace Vorn
{
namespace CollaborationEngine
{
// A client of a server. Every unit it applies is recorded in its own history
// and handed to the connection; without a connection it works locally and
// its changes stay unsaved.
class Client final : public ClientBase
{
public:
    static std::shared_ptr<Client> makeClient(unsigned long clientId, std::shared_ptr<OperationExecutor> executor,
                                              std::shared_ptr<BaseOperationTransformer> transformer,
                                              std::shared_ptr<BaseClientEditingStateTransformer> editingStateTransformer,
                                              std::shared_ptr<ConnectionToServer> connection,
                                              std::unique_ptr<StorageStreamManager> storage);

    Client(unsigned long clientId, std::shared_ptr<OperationExecutor> executor,
           std::shared_ptr<BaseOperationTransformer> transformer,
           std::shared_ptr<BaseClientEditingStateTransformer> editingStateTransformer,
           std::shared_ptr<ConnectionToServer> connection, std::unique_ptr<StorageStreamManager> storage);

    bool areAllChangesSavedOnServer() const override;

    unsigned long getClientId() const { return _clientId; }
    std::shared_ptr<ConnectionToServer> const& getConnection() const { return _connection; }
    HistoryStorage<OperationInfo> const& getHistory() const { return _history; }
    // The server confirmed that it stored the units up to this local revision.
    void acknowledgeSavedRevision(unsigned long localRevision);

private:
    void handleLocalUnit(OperationInfo const& info) override;
    void handleLocalEditingState(ClientEditingState const& state) override;

    unsigned long _clientId;
    std::shared_ptr<ConnectionToServer> _connection;
    HistoryStorage<OperationInfo> _history;
    unsigned long _savedRevision = 0;
};
} // namespace CollaborationEngine
} // namespace Vorn
