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
} // namespace FormulaModel
} // namespace Vorn
