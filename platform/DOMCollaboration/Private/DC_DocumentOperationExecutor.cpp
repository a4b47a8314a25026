#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"

#include "Utils/Public/Ptr/PtrUtils.h"

#include <sstream>
#include <utility>

namespace Vorn
{
namespace DOMCollaboration
{
DocumentOperationExecutor::DocumentOperationExecutor(std::shared_ptr<DocumentAdapterWithNodeAdapter> document,
                                                     std::shared_ptr<DocumentOperationTransformer> transformer,
                                                     std::weak_ptr<ExecutorNotificationObserver> observer)
    : _document(std::move(document))
    , _transformer(std::move(transformer))
    , _observer(std::move(observer))
{
    derefPtr(_document);
}

DocumentOperationExecutor::~DocumentOperationExecutor() = default;

std::unique_ptr<CollaborationEngine::Operation> DocumentOperationExecutor::applyOperation(
    CollaborationEngine::Operation const& operation)
{
    std::ostringstream message;
    message << "The document cannot apply " << operation << " yet";
    throw OperationNotSupportedError(message.str());
}
} // namespace DOMCollaboration
} // namespace Vorn
