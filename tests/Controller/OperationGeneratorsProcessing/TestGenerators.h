/*
 * Turns ready operations or plain callables into generators, packs them into the list type the
 * controller takes, and prints what they hand to an executor. A test builds generators here, lets
 * the code under test run them, and compares the collected strings.
 */
#pragma once

#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "Controller/OperationGeneratorsProcessing/TestDocumentAdapter.h"
#include "platform/CollaborationEngine/TestDocument.h"

#include <functional>
#include <memory>
#include <vector>

namespace TestDoc
{
using Vorn::Controller::OperationGenerator;
using Vorn::Controller::OperationGenerators;
using Adapter = Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter;

// A generator that hands the given operations to the executor.
inline std::unique_ptr<OperationGenerator> emitting(std::vector<std::shared_ptr<CE::Operation const>> operations)
{
    // The lambda holds shared, const operations and hands out clones, so the same generator can
    // run more than once. The pointers must not be null.
    return Vorn::Controller::makeFuncOperationGenerator(
        [operations](Adapter const&, Vorn::Controller::OperationExecutor& executor) {
            for (auto const& operation : operations)
                executor.execute(operation->cloneUnique());
        });
}

inline std::unique_ptr<OperationGenerator> emitting(std::unique_ptr<CE::Operation> operation)
{
    return emitting(std::vector<std::shared_ptr<CE::Operation const>>{std::move(operation)});
}

inline std::unique_ptr<OperationGenerator> doing(std::function<void(Adapter const&, Vorn::Controller::OperationExecutor&)> body)
{
    return Vorn::Controller::makeFuncOperationGenerator(std::move(body));
}

// Generators are move-only and cannot come from an initializer list, so a comma fold pushes them
// one by one in argument order.
template <typename... Generators>
OperationGenerators generatorsOf(Generators... generators)
{
    OperationGenerators result;
    (result.push_back(std::move(generators)), ...);
    return result;
}

// Collects the operations generators hand over, in order.
class CollectingExecutor final : public Vorn::Controller::OperationExecutor
{
public:
    // Holds printed forms because each operation is destroyed when execute returns.
    std::vector<std::string> operations;
    void execute(std::unique_ptr<CE::Operation> operation) override { operations.push_back(printed(*operation)); }
};
} // namespace TestDoc
