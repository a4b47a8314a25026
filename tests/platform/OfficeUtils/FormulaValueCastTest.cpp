/*
 * Checks how formula values are reduced to either a number or display text, with the words for
 * booleans taken from a locale.
 */
#include "OfficeUtils/Public/OU_FormulaValueCast.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Vorn;
using namespace Vorn::FormulaModel;
using Result = boost::variant<std::string, FloatNumber>;
} // namespace

TEST(FormulaValueCast, NumbersStayNumbersAndEverythingElseBecomesText)
{
    OfficeUtils::LocaleContext locale;
    // Changing just one word shows that the locale is consulted, while true keeps its default
    // text.
    locale.falseText = "FAUX";
    auto const cast = [&](FormulaValue const& value) { return OfficeUtils::FormulaValueCast::toStringOrNumber(value, locale); };
    // Variants compare by alternative as well as value, so the text "1.5" would not pass.
    EXPECT_EQ(cast(FormulaNumber{1.5, nullptr}), Result(FloatNumber(1.5)));
    EXPECT_EQ(cast(FormulaString{"abc"}), Result(std::string("abc")));
    EXPECT_EQ(cast(FormulaEmpty()), Result(std::string()));
    EXPECT_EQ(cast(FormulaBoolean{false}), Result(std::string("FAUX")));
    EXPECT_EQ(cast(FormulaBoolean{true}), Result(std::string("TRUE")));
    EXPECT_EQ(cast(FormulaError{DOM::FormulaErrorType::NotAvailable}), Result(std::string("#N/A")));
    EXPECT_EQ(cast(FormulaError{DOM::FormulaErrorType::Name}), Result(std::string("#NAME?")));
}
