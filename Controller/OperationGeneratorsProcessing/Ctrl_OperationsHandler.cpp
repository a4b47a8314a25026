/*
 * Runs a batch of operation generators as one executable of the collaboration client.
 * handleOperations wraps the generators and the shared document; when the client calls run, each
 * generated operation goes through an ExecutionProcessor to the engine's executor and is stored,
 * and the stored operations return as one composite. Generators therefore work on a document that
 * already holds the changes of those before them. The constructor prepares this by registering the
 * document services in the container before it resolves the client.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsHandler.h"

#include "CollaborationEngine/Public/CE_Executable.h"
#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_DocumentOperationTransformer.h"
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace CE = CollaborationEngine;

namespace
{
// Applies each operation through the engine's executor the moment a
// generator hands it over, and keeps what it applied. Taking a failed unit
// back is the client's: its recorder keeps every reverting operation.
class ExecutionProcessor final : public OperationExecutor
{
public:
    explicit ExecutionProcessor(CE::OperationExecutor& executor)
        : _executor(executor)
    {
    }

    void execute(std::unique_ptr<CE::Operation> operation) override
    {
        // Stored before it is applied, so that _operations owns it during the call; the reference
        // has to come from the stored pointer, as the parameter is empty after the move.
        _operations.push_back(std::move(operation));
        CE::Operation const& applied = derefPtr(_operations.back().get());
        std::unique_ptr<CE::Operation> changedOp;
        bool const opChanged = _executor.execute(applied, changedOp);
        // The composite will hold the operation as it was generated, so an executor that applied a
        // changed one would leave the result out of step with the document.
        VORN_ASSERT(!opChanged && !changedOp);
    }

    // Empties the processor, so it is called once, after the last generator has finished.
    CE::OperationParts<std::unique_ptr<CE::Operation>> takeOperations() { return std::move(_operations); }

private:
    CE::OperationParts<std::unique_ptr<CE::Operation>> _operations;
    // Borrowed from the caller of run; the processor is local to that call and does not outlive
    // it.
    CE::OperationExecutor& _executor;
};

// Holds generators rather than finished operations: nothing is generated until the client calls
// run.
class OperationGeneratorBasedExecutable final : public CE::Executable
{
public:
    OperationGeneratorBasedExecutable(std::vector<std::unique_ptr<OperationGenerator>> generators,
                                      SharedPtr<DOMCollaboration::DocumentAdapterWithNodeAdapter> document)
        : _generators(std::move(generators))
        , _document(std::move(document))
    {
    }

    CE::ExecutionResult run(CE::OperationExecutor& executor) override
    {
        ExecutionProcessor processor(executor);
        // Order matters, because indices are worked out against the current document. If the first
        // generator inserts three children at index 0, the former child 2 is child 5 for the
        // second.
        for (auto const& generator : _generators)
        {
            OperationGenerator& next = derefPtr(generator.get());
            next.generate(*_document.get(), processor);
        }
        // Reached only when every generator has returned. If one throws, the stored list is
        // destroyed with the processor, while the operations applied so far stay in the document
        // until the client reverts them.
        return CE::ExecutionResult{std::make_unique<CE::CompositeOperation>(processor.takeOperations()), false};
    }

private:
    std::vector<std::unique_ptr<OperationGenerator>> _generators;
    SharedPtr<DOMCollaboration::DocumentAdapterWithNodeAdapter> _document;
};
} // namespace

DocumentServices makeDocumentServices(SharedPtr<DOMCollaboration::DocumentAdapterWithNodeAdapter> const& document,
                                      std::weak_ptr<DOMCollaboration::ExecutorNotificationObserver> observer)
{
    DocumentServices services;
    // One transformer instance serves both as the registered service and inside the executor. The
    // local keeps its concrete type, which the services field, a pointer to the base, would lose.
    auto transformer = std::make_shared<DOMCollaboration::DocumentOperationTransformer>();
    services.transformer = transformer;
    services.executor = std::make_shared<DOMCollaboration::DocumentOperationExecutor>(document.getShared(), transformer,
                                                                                      std::move(observer));
    services.editingStateTransformer =
        std::make_shared<DOMCollaboration::DOMEditingStateTransformer>(DOMCollaboration::DocumentPositionTransformer());
    return services;
}

OperationsHandler::OperationsHandler(SharedPtr<DOMCollaboration::DocumentAdapterWithNodeAdapter> const& document,
                                     Hypodermic::Container& container,
                                     std::weak_ptr<DOMCollaboration::ExecutorNotificationObserver> observer)
    : OperationsHandler(document, container, std::move(observer), makeDocumentServices)
{
}

OperationsHandler::OperationsHandler(SharedPtr<DOMCollaboration::DocumentAdapterWithNodeAdapter> const& document,
                                     Hypodermic::Container& container,
                                     std::weak_ptr<DOMCollaboration::ExecutorNotificationObserver> observer,
                                     DocumentServicesFactory const& makeServices)
    : _document(document)
{
    // The factory is called during construction and not kept, so it need not outlive this call.
    DocumentServices const services = makeServices(_document, std::move(observer));
    Hypodermic::ContainerBuilder builder;
    registerDocumentServices(builder, services);
    // Must come before the resolve below, so that the services are in the container when the
    // client is created. The client's own registration has to be there already, as none is added
    // here.
    builder.addRegistrations(container);
    // Creates the client (or local server) through the factory registered for it.
    _client = container.resolve<CE::ClientBase>();
}

CE::ClientBase& OperationsHandler::getClient()
{
    // The pointer is checked at each use and not in the constructor, so a handler without a client
    // can be built and stops at its first request for one.
    return derefPtr(_client.get());
}

CE::ClientBase const& OperationsHandler::getClient() const
{
    return derefPtr(_client);
}

bool OperationsHandler::handleOperations(std::vector<std::unique_ptr<OperationGenerator>> generators)
{
    // Returns before the client is asked for, so an empty batch starts no unit of work and needs
    // no client.
    if (generators.empty())
        return false;
    CE::ClientBase& client = getClient();
    std::unique_ptr<CE::Executable> executable =
        std::make_unique<OperationGeneratorBasedExecutable>(std::move(generators), _document);
    client.execute(std::move(executable));
    // True says that generators were handed over, not that they produced an operation.
    return true;
}
} // namespace Controller
} // namespace Vorn
