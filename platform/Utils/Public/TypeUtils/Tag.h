#pragma once

namespace Vorn
{
namespace TypeUtils
{
// An empty value that names a type, to pick an overload by the type it
// stands for when no argument of that type is at hand.
template <typename T>
struct Tag
{
    using Type = T;
};
} // namespace TypeUtils
} // namespace Vorn
