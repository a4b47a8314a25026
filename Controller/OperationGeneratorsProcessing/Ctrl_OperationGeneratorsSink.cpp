/*
 * Gathers generators in order for a later run, or runs each one within the call that adds it, so
 * the caller's choice of sink decides when the document changes.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"

#include "Utils/Public/Ptr/PtrUtils.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
StoreToVectorOperationGeneratorsSink::StoreToVectorOperationGeneratorsSink(OperationGenerators generators)
    : _generators(std::move(generators))
{
}

void StoreToVectorOperationGeneratorsSink::add(std::unique_ptr<OperationGenerator> generator)
{
    _generators.push_back(std::move(generator));
}

void StoreToVectorOperationGeneratorsSink::add(OperationGenerators&& generators)
{
    _generators.reserve(_generators.size() + generators.size());
    for (auto& generator : generators)
        _generators.push_back(std::move(generator));
}

OperationGenerators StoreToVectorOperationGeneratorsSink::takeOperationGenerators()
{
    OperationGenerators taken = std::move(_generators);
    // Guarantees an empty vector whatever the move left behind, so later additions start afresh.
    _generators.clear();
    return taken;
}

void ImmediateExecuteOperationGeneratorsSink::add(std::unique_ptr<OperationGenerator> generator)
{
    // Fails on null; otherwise the operations have reached the executor before add returns.
    derefPtr(generator.get()).generate(_document, _executor);
}
} // namespace Controller
} // namespace Vorn
