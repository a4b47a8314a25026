#pragma once

#include <boost/optional.hpp>
#include <gtest/gtest.h>

#include <ostream>

// Lets failure messages show optionals of types without a stream operator.
namespace boost
{
template <typename T>
void PrintTo(optional<T> const& value, std::ostream* stream)
{
    if (value)
        *stream << "some(" << ::testing::PrintToString(*value) << ')';
    else
        *stream << "none";
}
} // namespace boost
