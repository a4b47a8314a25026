/*
 * Checks what a formula result passes on to its cell: a number brings its value and its format,
 * while text, booleans, empty values and errors bring neither.
 */
#include "FormulaModel/Public/FM_FormulaValue.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vorn;
using namespace Vorn::FormulaModel;

TEST(FormulaValueProps, OnlyNumbersImplyAFormat)
{
    auto const date = std::make_shared<DOM::CellFormat const>("yyyy-mm-dd");
    // The comparison is between shared pointers, so the very same format object must come back,
    // not an equal copy.
    EXPECT_EQ(getPropsFromFormulaValue(FormulaNumber{45000, date}).getFormatProps(), date);
    EXPECT_EQ(getPropsFromFormulaValue(FormulaNumber{1, nullptr}).getFormatProps(), nullptr);
    EXPECT_EQ(getPropsFromFormulaValue(FormulaString{"x"}).getFormatProps(), nullptr);
    EXPECT_EQ(getPropsFromFormulaValue(FormulaBoolean{true}).getFormatProps(), nullptr);
    EXPECT_EQ(getPropsFromFormulaValue(FormulaEmpty()).getFormatProps(), nullptr);
}

TEST(FormulaValue, OnlyANumberGivesANumberWithItsFormat)
{
    auto const percent = std::make_shared<DOM::CellFormat const>("0%");
    auto const number = asFormulaNumberOpt(FormulaNumber{0.25, percent});
    ASSERT_TRUE(number);
    EXPECT_EQ(number->first, 0.25);
    EXPECT_EQ(number->second.getFormatProps(), percent);
    // The string "1" and the boolean true are not converted, though both could be read as numbers.
    // which() names the failing alternative by its index in the variant.
    for (FormulaValue const& other : {FormulaValue(FormulaEmpty()), FormulaValue(FormulaString{"1"}),
                                      FormulaValue(FormulaBoolean{true}), getFormulaRefError()})
        EXPECT_FALSE(asFormulaNumberOpt(other)) << other.which();
}
