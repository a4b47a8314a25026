#pragma once

#include "CollaborationEngine/Public/CE_ClientBase.h"
#include "CollaborationEngine/Public/CE_ServerBase.h"

#include <memory>

namespace Vorn
{
namespace CollaborationEngine
{
// Client and server in one, for documents edited without a server: every
// unit applied goes straight into the server history, so nothing is ever
// waiting to be saved.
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

    bool areAllChangesSavedOnServer() const override { return true; }

    HistoryStorage<OperationInfo> const& getHistory() const override { return _history; }
    unsigned long getServerRevision() const override { return _history.getSize(); }

private:
    void handleLocalUnit(OperationInfo const& info) override;
    void handleCollaboratorUnit(OperationInfo const& info) override;

    HistoryStorage<OperationInfo> _history;
};
} // namespace CollaborationEngine
} // namespace Vorn
