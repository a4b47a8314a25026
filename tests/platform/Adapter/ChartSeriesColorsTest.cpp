/*
 * Checks two lookups that charts depend on: the color of a series by its index, and the number
 * format shown by a cell, taken from the cell or else from its table's default.
 */
#include "Adapter/Public/Adp_ChartSeriesColors.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Vorn;

DOM::SharedStylePtr<DOM::CellStyle> formatted(DOM::SharedObjectFactory const& factory, std::string code)
{
    DOM::CellProps props;
    props.setNumberFormat(std::move(code));
    DOM::CellStyle style;
    style.setCellProps(std::make_shared<DOM::CellProps const>(props));
    return factory.create(style);
}
} // namespace

TEST(ChartSeriesColors, ThePaletteIsFixedAndRepeats)
{
    Adapter::ChartSeriesColorsGenerator const colors;
    std::size_t const size = Adapter::ChartSeriesColorsGenerator::getPaletteSize();
    // With a palette of one color, index 1 would wrap to index 0 and the comparison below could
    // not hold.
    ASSERT_GT(size, 1u);
    EXPECT_NE(colors.getColorByIndex(0), colors.getColorByIndex(1));
    // Indices wrap at the palette size: with 10 colors, index 11 would give color 1.
    EXPECT_EQ(colors.getColorByIndex(size + 1), colors.getColorByIndex(1));
    EXPECT_EQ(colors.getColorByIndex(3), Adapter::ChartSeriesColorsGenerator().getColorByIndex(3));
}

TEST(ChartSeriesColors, ACellShowsItsOwnFormatElseItsTablesDefault)
{
    DOM::SharedObjectFactory const factory;
    DOM::Styles const styles;
    DOM::Table table(2, 2);
    auto own = std::make_unique<DOM::Cell>();
    own->setSharedStyle(formatted(factory, "0.00"));
    table.setCell(0, 0, std::move(own));
    table.setCell(0, 1, std::make_unique<DOM::Cell>());

    // Reads the table anew on each call, so the default set further down shows in later calls.
    auto const formatOf = [&](unsigned long column) {
        return Adapter::resolveCellFormat(table.getCellInfo(0, column), styles);
    };
    EXPECT_EQ(formatOf(1), nullptr);
    table.setSharedDefaultCellStyle(formatted(factory, "yyyy-mm-dd"));
    ASSERT_NE(formatOf(0), nullptr);
    // The default exists by now, yet the cell's own format still comes first.
    EXPECT_EQ(*formatOf(0), *formatted(factory, "0.00")->get().getCellFormat());
    ASSERT_NE(formatOf(1), nullptr);
    EXPECT_EQ(*formatOf(1), *formatted(factory, "yyyy-mm-dd")->get().getCellFormat());
}
