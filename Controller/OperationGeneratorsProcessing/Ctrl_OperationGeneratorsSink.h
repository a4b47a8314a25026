#pragma once

#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGenerator.h"

#include <memory>
#include <vector>

namespace Vorn
{
namespace Controller
{
using OperationGenerators = std::vector<std::unique_ptr<OperationGenerator>>;

// Where action methods put their generators.
class OperationGeneratorsSink
{
public:
    virtual void add(std::unique_ptr<OperationGenerator> generator) = 0;
    virtual ~OperationGeneratorsSink() = default;
};

// Collects an action's generators, in order, for one execution.
class StoreToVectorOperationGeneratorsSink final : public OperationGeneratorsSink
{
public:
    explicit StoreToVectorOperationGeneratorsSink(OperationGenerators generators = {});

    // Null generators are kept; they fail when the unit runs them.
    void add(std::unique_ptr<OperationGenerator> generator) override;
    // Moves every element out of generators (which keeps its length) to the end.
    void add(OperationGenerators&& generators);
    // The stored generators; the sink is empty afterwards and may be filled again.
    OperationGenerators takeOperationGenerators();
    bool isEmpty() const { return _generators.empty(); }

private:
    OperationGenerators _generators;
};

// Runs each generator the moment it is added, against the given document and
// executor. Composite generators use it to run further generators between
// their own operations.
class ImmediateExecuteOperationGeneratorsSink final : public OperationGeneratorsSink
{
public:
    ImmediateExecuteOperationGeneratorsSink(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                            OperationExecutor& executor)
        : _document(document)
        , _executor(executor)
    {
    }

    // The generator is required ("plainPtr") and is destroyed once it ran.
    void add(std::unique_ptr<OperationGenerator> generator) override;

private:
    DOMCollaboration::DocumentAdapterWithNodeAdapter const& _document;
    OperationExecutor& _executor;
};
} // namespace Controller
} // namespace Vorn
