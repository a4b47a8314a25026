#include "Adapter/Public/Adp_FormatHandler.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Table.h"
#include "Support/DocumentBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Vorn;
using VornTest::Documents::blocks;
using VornTest::Documents::cellOf;
using VornTest::Documents::paragraphOf;

std::unique_ptr<DOM::FieldBlock> field(DOM::FieldInfo info)
{
    return std::make_unique<DOM::FieldBlock>(std::move(info));
}

TEST(FormatHandler, ValuesShowThemselvesAndFormulasTheirLastResult)
{
    DOM::Table sheet(2, 3, UUID::generate());
    sheet.setCell(0, 0, cellOf(blocks(field(DOM::BlockValue<FloatNumber>{FloatNumber(4)}))));
    sheet.setCell(0, 1, cellOf(blocks(field(DOM::BlockValue<bool>{true}))));
    sheet.setCell(0, 2, cellOf(blocks(field(DOM::BlockValue<DOM::FormulaErrorType>{DOM::FormulaErrorType::Name}))));
    sheet.setCell(1, 0, cellOf(blocks(field(DOM::Formula()))));
    sheet.setCell(1, 1, cellOf(blocks(paragraphOf())));
    sheet.eraseCell(1, 2);
    Adapter::FormatHandler handler;
    auto const valueAt = [&](unsigned long row, unsigned long column)
    { return handler.getValue(sheet.getCellInfo(row, column)); };

    EXPECT_TRUE(valueAt(0, 0) == Adapter::CachedCellValue(FloatNumber(4)));
    EXPECT_TRUE(valueAt(0, 1) == Adapter::CachedCellValue(true));
    EXPECT_TRUE(valueAt(0, 2) == Adapter::CachedCellValue(DOM::FormulaErrorType::Name));
    // Nothing before the formula is calculated, then its result.
    EXPECT_EQ(valueAt(1, 0).which(), 0);
    handler.setCalculatedValue(sheet.getUUID(), CellIndex(1, 0), std::string("x"));
    EXPECT_TRUE(valueAt(1, 0) == Adapter::CachedCellValue(std::string("x")));
    // A result kept for another sheet's cell is not this one's.
    handler.setCalculatedValue(UUID::generate(), CellIndex(1, 0), FloatNumber(1));
    EXPECT_TRUE(valueAt(1, 0) == Adapter::CachedCellValue(std::string("x")));
    EXPECT_EQ(valueAt(1, 1).which(), 0);
    EXPECT_EQ(valueAt(1, 2).which(), 0);
}
} // namespace
