#pragma once

#include "FormulaModel/Public/FM_FormulaValue.h"
#include "OfficeUtils/Public/OU_LocaleContext.h"
#include "Utils/Public/Numbers.h"

#include <boost/variant.hpp>

#include <string>

namespace Vorn
{
namespace OfficeUtils
{
namespace FormulaValueCast
{
// A number stays a number; every other value becomes the text a cell shows
// for it: the empty value "", a boolean the locale's word, an error its code
// ("#DIV/0!", ...).
boost::variant<std::string, FloatNumber> toStringOrNumber(FormulaModel::FormulaValue const& value,
                                                          LocaleContext const& locale);
// The code of an error value, as cells show it.
std::string toErrorCode(DOM::FormulaErrorType type);
} // namespace FormulaValueCast
} // namespace OfficeUtils
} // namespace Vorn
