#pragma once

#include <boost/optional.hpp>

namespace Vorn
{
// Equality of two doubles as far as their floating-point classes settle it;
// empty when the caller must compare the values (with its own tolerance when
// approximate is set).
boost::optional<bool> areEqualByClassification(double a, double b, bool approximate);
} // namespace Vorn
