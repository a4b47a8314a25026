#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>

namespace Hypodermic
{
// What an instance factory sees of its container: resolution by type, so that
// a factory can ask for the services its product depends on.
class ComponentContext
{
public:
    virtual ~ComponentContext() = default;

    ComponentContext(ComponentContext const&) = delete;
    ComponentContext& operator=(ComponentContext const&) = delete;

    // The instance registered for T (the latest registration wins), or an empty
    // pointer when nothing is registered as T or its factory produced nothing.
    template <class T>
    std::shared_ptr<T> resolve()
    {
        // The erased pointer already points at the T subobject, so the cast back is exact.
        return std::static_pointer_cast<T>(resolveByType(std::type_index(typeid(T))));
    }

protected:
    ComponentContext() = default;

private:
    virtual std::shared_ptr<void> resolveByType(std::type_index type) = 0;
};
} // namespace Hypodermic
