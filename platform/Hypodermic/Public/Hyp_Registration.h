#pragma once

#include "Hypodermic/Public/Hyp_ComponentContext.h"

#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Hypodermic
{
namespace Details
{
// An instance with its static type erased. It always points at the object of
// the registered type; an alias's upcast adjusts it to the alias's subobject.
using ErasedInstance = std::shared_ptr<void>;
using Upcast = ErasedInstance (*)(ErasedInstance const& instance);

template <class T, class I>
ErasedInstance upcast(ErasedInstance const& instance)
{
    std::shared_ptr<I> service = std::static_pointer_cast<T>(instance);
    return service;
}

template <class T>
struct IsSharedPtr : std::false_type
{
};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type
{
};

class InstanceFactory
{
public:
    virtual ~InstanceFactory() = default;
    virtual ErasedInstance create(ComponentContext& context) = 0;
};

// Holds the callable itself, so move-only factories (capturing a unique_ptr) work.
template <class T, class Factory>
class TypedInstanceFactory final : public InstanceFactory
{
public:
    template <class F>
    explicit TypedInstanceFactory(F&& factory)
        : _factory(std::forward<F>(factory))
    {
    }

    ErasedInstance create(ComponentContext& context) override
    {
        std::shared_ptr<T> instance = _factory(context);
        return instance;
    }

private:
    Factory _factory;
};

struct Alias
{
    std::type_index type;
    Upcast upcast;
};

// What a builder records for one registration; each container built from it
// gets its own copy, with its own cached instance.
struct RegistrationBlueprint
{
    RegistrationBlueprint(std::type_index ownType, Upcast ownUpcast)
        : self{ownType, ownUpcast}
    {
    }

    void addAlias(std::type_index type, Upcast cast)
    {
        for (Alias const& alias : aliases)
            if (alias.type == type)
                return;
        aliases.push_back(Alias{type, cast});
    }

    Alias self;
    std::vector<Alias> aliases;
    std::shared_ptr<InstanceFactory> factory; // empty for a provided instance
    ErasedInstance providedInstance;
    bool singleInstance = false;
};
} // namespace Details
} // namespace Hypodermic
