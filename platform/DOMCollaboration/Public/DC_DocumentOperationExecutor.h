#pragma once

#include "CollaborationEngine/Public/CE_OperationExecutor.h"

#include <memory>
#include <stdexcept>

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
class DocumentOperationTransformer;
class ExecutorNotificationObserver;

// An operation the executor does not know how to apply to the document (yet).
class OperationNotSupportedError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Applies operations to the document tree behind the adapter, reports every
// change to the observer (held weakly: the observer may go first) and hands
// back the operation that reverts each one it applied; composites and
// multiranges are split by the engine's base.
//
// This is the seam the text-plane work fills in: applyOperation learns one
// operation kind at a time, each with its change reports and its reverting
// operation. A kind it does not know yet is refused with
// OperationNotSupportedError before anything is touched, so nothing is ever
// recorded as applied that was not.
class DocumentOperationExecutor final : public CollaborationEngine::BaseOperationExecutor
{
public:
    // The document is required.
    DocumentOperationExecutor(std::shared_ptr<DocumentAdapterWithNodeAdapter> document,
                              std::shared_ptr<DocumentOperationTransformer> transformer,
                              std::weak_ptr<ExecutorNotificationObserver> observer);
    ~DocumentOperationExecutor() override;

    DocumentAdapterWithNodeAdapter& getDocument() const { return *_document; }
    std::shared_ptr<DocumentOperationTransformer> const& getTransformer() const { return _transformer; }
    std::weak_ptr<ExecutorNotificationObserver> const& getObserver() const { return _observer; }

private:
    std::unique_ptr<CollaborationEngine::Operation> applyOperation(CollaborationEngine::Operation const& operation) override;

    std::shared_ptr<DocumentAdapterWithNodeAdapter> _document;
    std::shared_ptr<DocumentOperationTransformer> _transformer;
    std::weak_ptr<ExecutorNotificationObserver> _observer;
};
} // namespace DOMCollaboration
} // namespace Vorn
