/*
 * Casts a formula value to a number or to display text by visiting its variant with one overload
 * per kind, errors going through toErrorCode.
 */
#include "OfficeUtils/Public/OU_FormulaValueCast.h"

namespace Vorn
{
namespace OfficeUtils
{
namespace FormulaValueCast
{
namespace
{
using Result = boost::variant<std::string, FloatNumber>;

struct ToStringOrNumber : boost::static_visitor<Result>
{
    // Has no default, so it must be set before the visit; it is borrowed, and read only for
    // booleans.
    LocaleContext const* locale;

    Result operator()(FormulaModel::FormulaEmpty const&) const { return std::string(); }
    // Only the value is taken over; a format attached to the number is dropped.
    Result operator()(FormulaModel::FormulaNumber const& number) const { return FloatNumber(number.value); }
    Result operator()(FormulaModel::FormulaString const& text) const { return text.value; }
    Result operator()(FormulaModel::FormulaBoolean const& boolean) const
    {
        return boolean.value ? locale->trueText : locale->falseText;
    }
    Result operator()(FormulaModel::FormulaError const& error) const { return toErrorCode(error.type); }
};
} // namespace

std::string toErrorCode(DOM::FormulaErrorType type)
{
    switch (type)
    {
    case DOM::FormulaErrorType::Null: return "#NULL!";
    case DOM::FormulaErrorType::DivisionByZero: return "#DIV/0!";
    case DOM::FormulaErrorType::Value: return "#VALUE!";
    case DOM::FormulaErrorType::Reference: return "#REF!";
    case DOM::FormulaErrorType::Name: return "#NAME?";
    case DOM::FormulaErrorType::Number: return "#NUM!";
    case DOM::FormulaErrorType::NotAvailable: return "#N/A";
    }
    // Reached only by a value outside the listed enumerators, which then reads as a plain value
    // error.
    return "#VALUE!";
}

boost::variant<std::string, FloatNumber> toStringOrNumber(FormulaModel::FormulaValue const& value,
                                                          LocaleContext const& locale)
{
    ToStringOrNumber visitor;
    visitor.locale = &locale;
    return boost::apply_visitor(visitor, value);
}
} // namespace FormulaValueCast
} // namespace OfficeUtils
} // namespace Vorn
