/*
 * Unwraps a boost::optional after checking that it holds a value, with overloads for expiring,
 * const and mutable optionals.
 */
#pragma once

#include "Utils/Public/Assert/AssertSites.h"

#include <boost/optional.hpp>

#include <utility>

namespace Vorn
{
// The value of an optional that must be set.
template <typename T>
T derefOpt(boost::optional<T>&& opt)
{
    if (!opt)
        VORN_FAIL_AT(UtilsSites::OptDeref, "opt");
    // Returned by value, because a reference into an expiring optional could dangle.
    return std::move(*opt);
}

template <typename T>
T const& derefOpt(boost::optional<T> const& opt)
{
    if (!opt)
        VORN_FAIL_AT(UtilsSites::OptDeref, "opt");
    return *opt;
}

template <typename T>
T& derefOpt(boost::optional<T>& opt)
{
    if (!opt)
        VORN_FAIL_AT(UtilsSites::OptDeref, "opt");
    return *opt;
}
} // namespace Vorn
