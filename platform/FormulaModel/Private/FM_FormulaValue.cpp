/*
 * Tests a formula value for its number alternative and hands out its value and format; every other
 * alternative ends in the fallback, props with a null format or no result.
 */
#include "FormulaModel/Public/FM_FormulaValue.h"

namespace Vorn
{
namespace FormulaModel
{
FormulaValueProps getPropsFromFormulaValue(FormulaValue const& value)
{
    if (auto const* number = boost::get<FormulaNumber>(&value))
        return FormulaValueProps(number->format);
    return FormulaValueProps(nullptr);
}

boost::optional<std::pair<double, FormulaValueProps>> asFormulaNumberOpt(FormulaValue const& value)
{
    if (auto const* number = boost::get<FormulaNumber>(&value))
        return std::make_pair(number->value, FormulaValueProps(number->format));
    return boost::none;
}
} // namespace FormulaModel
} // namespace Vorn
