#include "CollaborationEngine/Public/CE_LocalServer.h"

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

void LocalServer::handleLocalUnit(OperationInfo const& info)
{
    OperationInfo record = info;
    record.revision = _history.getSize() + 1;
    _history.add(std::move(record));
}

void LocalServer::handleCollaboratorUnit(OperationInfo const& info)
{
    handleLocalUnit(info);
}
} // namespace CollaborationEngine
} // namespace Vorn
