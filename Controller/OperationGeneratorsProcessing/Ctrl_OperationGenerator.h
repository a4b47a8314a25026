#pragma once

#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationExecutor.h"

#include <type_traits>
#include <utility>

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
}

namespace Controller
{
// One deferred elementary change. When run it reads the live document,
// builds the operations that make the change and hands them to the executor,
// which applies each at once; so a generator sees what the generators before
// it did. A generator runs at most once.
class OperationGenerator
{
public:
    virtual ~OperationGenerator() = default;

    virtual void generate(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                          OperationExecutor& executor) = 0;
};

// A generator whose work is a callable taking (document, executor); the
// callable captures by value everything the change needs.
template <typename F>
class FuncOperationGenerator final : public OperationGenerator
{
public:
    explicit FuncOperationGenerator(F func)
        : _func(std::move(func))
    {
    }

    void generate(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                  OperationExecutor& executor) override
    {
        _func(document, executor);
    }

private:
    F _func;
};

template <typename F>
std::unique_ptr<OperationGenerator> makeFuncOperationGenerator(F&& func)
{
    return std::make_unique<FuncOperationGenerator<std::decay_t<F>>>(std::forward<F>(func));
}
} // namespace Controller
} // namespace Vorn
