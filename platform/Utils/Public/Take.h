#pragma once

#include <utility>

namespace Vorn
{
// Moves the value out and leaves a default-constructed one in its place,
// whatever the type's own moved-from state is.
template <typename T>
T take(T& value)
{
    T taken(std::move(value));
    value = T();
    return taken;
}
} // namespace Vorn
