/*
 * Continues a lone source value by stepping it once per block. fill() passes the block number as
 * the step count to the chosen algorithm, then writes the result or, for infinity, an error. The
 * steps are taken from the source value, not from the previous block, so no state is kept between
 * calls.
 */
#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillSingleValueAlgorithm.h"

#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillNumbersAlgorithm.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillUtils.h"
#include "Utils/Public/Cast/Cast.h"

#include <cmath>
#include <limits>

namespace Vorn
{
namespace Controller
{
namespace
{
// n comes from an unsigned count narrowed to int, so it is not negative and -n cannot overflow.
int signedSteps(int n, AutoFillValueMode mode)
{
    return mode == AutoFillValueMode::Decrease ? -n : n;
}
} // namespace

FloatNumber AutoFillNumberSingleValueAlgorithm::calculateValue(FloatNumber value, std::size_t n,
                                                               AutoFillValueMode mode) const
{
    // Stepping 5 by 3 gives 8, or 2 for Decrease.
    double const steps = static_cast<double>(n);
    double const result = mode == AutoFillValueMode::Decrease ? value.getValue() - steps : value.getValue() + steps;
    return FloatNumber(AutoFillNumbers::positiveZero(result));
}

FloatNumber AutoFillChangeDateSingleValueAlgorithm::calculateValue(FloatNumber value, std::size_t n,
                                                                   AutoFillValueMode mode) const
{
    // Infinity stands for a missing date, so an invalid serial, a failed shift and a count too
    // large for int all reach fill() the same way.
    FloatNumber const none(std::numeric_limits<double>::infinity());
    try
    {
        OfficeUtils::DateTime date(value, _locale);
        shiftDate(date, numCast<int, unsigned long>(n), mode);
        double const result = date.calculateDaysAndPartOfDay();
        return OfficeUtils::isDateValid(result) ? FloatNumber(AutoFillNumbers::positiveZero(result)) : none;
    }
    catch (OfficeUtils::ICUError const&)
    {
        return none;
    }
    catch (OfficeUtils::DateLimitException const&)
    {
        return none;
    }
    catch (BadNumCastError const&)
    {
        return none;
    }
}

void AutoFillChangeDaySingleValueAlgorithm::shiftDate(OfficeUtils::DateTime& date, int n,
                                                      AutoFillValueMode mode) const
{
    date.shiftBy(static_cast<std::int64_t>(signedSteps(n, mode)));
}

void AutoFillChangeHourSingleValueAlgorithm::shiftDate(OfficeUtils::DateTime& date, int n,
                                                       AutoFillValueMode mode) const
{
    // Only the first of the four amounts moves; the day version uses the one-argument form
    // instead.
    date.shiftBy(static_cast<std::int64_t>(signedSteps(n, mode)), 0, 0, 0);
}

void AutoFillSingleValueFillInfo::fill(DOM::Table& table, std::size_t block, AutoFillValueMode mode)
{
    FloatNumber const value = _algorithm->calculateValue(_value, block, mode);
    // Must be tested before writing, or the marker would land in the cell as a value.
    if (isinf(value))
        AutoFillUtils::setNumErrorInCell(table, _cell);
    else
        AutoFillUtils::updateValueInCell(table, _cell, value);
}
} // namespace Controller
} // namespace Vorn
