// A peer's operations, decoded from the input, applied one by one to a
// small text document or workbook as a collaborator's operations.

#include "Fuzz_Harness.h"

#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"

#include <cstddef>
#include <cstdint>

using namespace VornFuzz;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::shared_ptr<DOM::Document> const document = input.ConsumeBool() ? smallWorkbook() : smallText();
    auto const adapter = adapterOf(document);
    auto const executor = std::make_shared<DC::DocumentOperationExecutor>(
        adapter, std::make_shared<DC::DocumentOperationTransformer>(), std::weak_ptr<DC::ExecutorNotificationObserver>());
    // The server gets the executor's own transformer, so both work with the same one, and keeps
    // its history in memory only.
    auto const server = CE::LocalServer::makeServer(executor, executor->getTransformer(),
                                                    std::make_shared<DC::DOMEditingStateTransformer>(),
                                                    CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage());
    Vorn::Adapter::EditorIteratorFactory const factory;
    for (int count = 0; count < 12 && input.remaining_bytes() > 0; ++count)
    {
        // Targets come from the document as the operations before left it. An input that yields no
        // operation still uses up one of the twelve rounds.
        std::unique_ptr<CE::Operation> operation = decodeOrNone(input, findTargets(*adapter, *document));
        if (!operation)
            continue;
        // The text and the copy are made before the call, because the operation is moved away and
        // the document may change.
        std::string const described = printed(*operation);
        DOM::Document const before(*document);
        try
        {
            server->applyCollaboratorOperation(CE::ClientID("peer"), std::move(operation));
        }
        catch (std::exception const& error)
        {
            // A refused operation is compared against the copy and the next one follows on the
            // same document; the walk is for operations that were applied.
            checkRefusal(error, before, *document, ("the collaborator's operation " + described).c_str());
            continue;
        }
        walk(*adapter, factory);
    }
    return 0;
}
