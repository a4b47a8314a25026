#pragma once

#include <cmath>
#include <type_traits>

namespace Vorn
{
// Equality of two numbers as values rather than as IEEE comparisons: two NaNs
// are equal, a NaN and a number are not. A copy of a number therefore always
// equals its source, which keeps "has it changed?" tests from reporting
// changes that are not there and from missing changes to or from NaN.
template <typename T>
bool areNumbersEqual(T a, T b)
{
    static_assert(std::is_arithmetic<T>::value, "numbers only");
    if constexpr (std::is_floating_point<T>::value)
    {
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) && std::isnan(b);
    }
    return a == b;
}
} // namespace Vorn
