#include "FormulaModel/Public/FM_FormulaValue.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vorn;
using namespace Vorn::FormulaModel;

TEST(FormulaValueProps, OnlyNumbersImplyAFormat)
{
    auto const date = std::make_shared<DOM::CellFormat const>("yyyy-mm-dd");
    EXPECT_EQ(getPropsFromFormulaValue(FormulaNumber{45000, date}).getFormatProps(), date);
    EXPECT_EQ(getPropsFromFormulaValue(FormulaNumber{1, nullptr}).getFormatProps(), nullptr);
    EXPECT_EQ(getPropsFromFormulaValue(FormulaString{"x"}).getFormatProps(), nullptr);
    EXPECT_EQ(getPropsFromFormulaValue(FormulaBoolean{true}).getFormatProps(), nullptr);
    EXPECT_EQ(getPropsFromFormulaValue(FormulaEmpty()).getFormatProps(), nullptr);
}
