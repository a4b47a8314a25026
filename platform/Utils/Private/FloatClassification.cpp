/*
 * Settles equality from the classes and signs of the two values, ruling on NaN and infinity before
 * anything else.
 */
#include "Utils/Public/Compare/FloatClassification.h"

#include <cmath>

namespace Vorn
{
boost::optional<bool> areEqualByClassification(double a, double b, bool approximate)
{
    int const classA = std::fpclassify(a);
    int const classB = std::fpclassify(b);
    if (classB == FP_NAN)
        return false;
    if (classB == FP_INFINITE)
        return classA != FP_NAN && a == b;
    if (classA == FP_NAN || classA == FP_INFINITE)
        return false;
    // Must precede the zero and sign tests: within a tolerance, 0 and 1e-12 may still count as
    // equal.
    if (approximate)
        return boost::none;
    if (classA == FP_ZERO || classB == FP_ZERO)
        return classA == FP_ZERO && classB == FP_ZERO;
    if (std::signbit(a) == std::signbit(b))
        return boost::none;
    return false;
}
} // namespace Vorn
