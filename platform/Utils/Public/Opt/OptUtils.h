#pragma once

#include "Utils/Public/Assert/Assert.h"

#include <boost/optional.hpp>

#include <utility>

namespace Vorn
{
// The value of an optional that must be set.
template <typename T>
T derefOpt(boost::optional<T>&& opt)
{
    if (!opt)
        doFailAssert("Utils/Public/Opt/OptUtils", 73, "opt");
    return std::move(*opt);
}

template <typename T>
T const& derefOpt(boost::optional<T> const& opt)
{
    if (!opt)
        doFailAssert("Utils/Public/Opt/OptUtils", 73, "opt");
    return *opt;
}

template <typename T>
T& derefOpt(boost::optional<T>& opt)
{
    if (!opt)
        doFailAssert("Utils/Public/Opt/OptUtils", 73, "opt");
    return *opt;
}
} // namespace Vorn
