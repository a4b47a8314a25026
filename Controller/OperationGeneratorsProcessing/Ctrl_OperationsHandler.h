#pragma once

#include "CollaborationEngine/Public/CE_ClientBase.h"
#include "CollaborationEngine/Public/CE_EditingState.h"
#include "CollaborationEngine/Public/CE_OperationExecutor.h"
#include "CollaborationEngine/Public/CE_OperationTransformer.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "Hypodermic/Public/Hyp_Container.h"
#include "Utils/Public/Ptr/CheckedPtr.h"

#include <functional>
#include <memory>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
class ExecutorNotificationObserver;
} // namespace DOMCollaboration

namespace Controller
{
// The document-side services the collaboration client works with.
struct DocumentServices
{
    std::shared_ptr<CollaborationEngine::BaseOperationTransformer> transformer;
    std::shared_ptr<CollaborationEngine::OperationExecutor> executor;
    std::shared_ptr<CollaborationEngine::BaseClientEditingStateTransformer> editingStateTransformer;
};

using DocumentServicesFactory = std::function<DocumentServices(
    SharedPtr<DOMCollaboration::DocumentAdapterWithNodeAdapter> const& document,
    std::weak_ptr<DOMCollaboration::ExecutorNotificationObserver> observer)>;

// The document collaboration library's services for a document, made in this
// order: the operation transformer, the operation executor over the document
// (reporting to observer), the editing-state transformer.
DocumentServices makeDocumentServices(SharedPtr<DOMCollaboration::DocumentAdapterWithNodeAdapter> const& document,
                                      std::weak_ptr<DOMCollaboration::ExecutorNotificationObserver> observer);

// Registers the services as provided instances, in this order: the
// transformer as BaseOperationTransformer, the executor as OperationExecutor,
// the editing-state transformer as BaseClientEditingStateTransformer. Any
// builder with the container builder's registerInstance and as works.
template <class Builder>
void registerDocumentServices(Builder& builder, DocumentServices const& services)
{
    builder.registerInstance(services.transformer).template as<CollaborationEngine::BaseOperationTransformer>();
    builder.registerInstance(services.executor).template as<CollaborationEngine::OperationExecutor>();
    builder.registerInstance(services.editingStateTransformer)
        .template as<CollaborationEngine::BaseClientEditingStateTransformer>();
}

// Turns the generators of one editor action into one unit of work of the
// collaboration client. It makes the document services, adds them to the
// container and takes the client from it; one handler exists per document.
class OperationsHandler
{
public:
    OperationsHandler(SharedPtr<DOMCollaboration::DocumentAdapterWithNodeAdapter> const& document,
                      Hypodermic::Container& container,
                      std::weak_ptr<DOMCollaboration::ExecutorNotificationObserver> observer);
    // With the services made by makeServices instead of the document collaboration library's.
    OperationsHandler(SharedPtr<DOMCollaboration::DocumentAdapterWithNodeAdapter> const& document,
                      Hypodermic::Container& container,
                      std::weak_ptr<DOMCollaboration::ExecutorNotificationObserver> observer,
                      DocumentServicesFactory const& makeServices);

    // The client; a handler whose container had none stops here ("plainPtr").
    CollaborationEngine::ClientBase& getClient();
    CollaborationEngine::ClientBase const& getClient() const;

    // Hands the generators to the client as one unit, which runs them in
    // order and applies each operation as it is produced. Returns whether
    // there was anything to hand over.
    bool handleOperations(std::vector<std::unique_ptr<OperationGenerator>> generators);

private:
    std::shared_ptr<CollaborationEngine::ClientBase> _client;
    SharedPtr<DOMCollaboration::DocumentAdapterWithNodeAdapter> _document;
};
} // namespace Controller
} // namespace Vorn
