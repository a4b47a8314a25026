/*
 * Checks how the run properties of a table cell are put together from several layers: the named
 * table style, the column, the row and the cell itself. One 2 x 2 table gives each cell a
 * different mix of layers, and each layer sets few properties, so the expected result shows which
 * layer each value came from.
 */
#include "Adapter/Public/Adp_CellStyles.h"

#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Table.h"
#include "Support/DocumentBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Vorn;

// boost::none leaves a property unset, so the layer beneath shows through, while false is a value
// that replaces it. Strikethrough is set by the named style alone and so survives in each cell.
std::shared_ptr<DOM::RunProps const> runProps(BoolOpt bold, BoolOpt italic, BoolOpt strikethrough = boost::none)
{
    DOM::RunProps props;
    props.setBold(bold);
    props.setItalic(italic);
    props.setStrikethrough(strikethrough);
    return std::make_shared<DOM::RunProps const>(props);
}

DOM::SharedStylePtr<DOM::CellStyle> cellStyle(std::shared_ptr<DOM::RunProps const> props)
{
    DOM::CellStyle style;
    style.setRunProps(std::move(props));
    return VornTest::Documents::factory().create(style);
}

TEST(ResolvedCellStyle, LaysTheCellOverItsRowColumnTableAndNamedStyle)
{
    auto const& factory = VornTest::Documents::factory();
    DOM::Styles styles;
    DOM::NamedTableStyle named(UUID::generate(), DOM::StyleName(std::string("grid")));
    named.setAreaProps(DOM::TableStyleArea::WholeTable, DOM::TableStyleAreaProps{nullptr, runProps(true, true, true),
                                                                               nullptr});
    styles.getTableStyles().insert(named);

    DOM::Table table(2, 2);
    DOM::TableStyle tableStyle;
    tableStyle.setParentUUID(DOM::ParentUUID(named.getUUID()));
    table.setSharedTableStyle(factory.create(tableStyle));
    DOM::ColumnStyle column;
    column.setCellStyle(cellStyle(runProps(false, boost::none)));
    table.setSharedStyle(ColumnIndex(1), factory.create(column));
    DOM::RowStyle row;
    row.setCellStyle(cellStyle(runProps(boost::none, false)));
    table.setSharedStyle(RowIndex(1), factory.create(row));
    table.setCell(1, 1, std::make_unique<DOM::Cell>(DOM::TextWithTombstones(), cellStyle(runProps(true, boost::none))));

    auto const resolvedAt = [&](unsigned long r, unsigned long c) {
        return Adapter::getResolvedCellStyle(table.getCellInfo(r, c), styles).getRunProps();
    };
    // Only the named style reaches (0, 0), which has no cell.
    EXPECT_TRUE(*resolvedAt(0, 0) == *runProps(true, true, true));
    // Column 1 turns bold off; italic and strikethrough come through from the named style.
    EXPECT_TRUE(*resolvedAt(0, 1) == *runProps(false, true, true));
    // Row 1 turns italic off and leaves bold unset, so the named style's bold stays.
    EXPECT_TRUE(*resolvedAt(1, 0) == *runProps(true, false, true));
    // The cell's own style comes last.
    EXPECT_TRUE(*resolvedAt(1, 1) == *runProps(true, false, true));

    // Without the named style nothing of it remains.
    DOM::Styles none;
    // The table still refers to the named style by UUID, but these styles do not hold it, so the
    // column's bold is all that is left.
    EXPECT_TRUE(*Adapter::getResolvedCellStyle(table.getCellInfo(0, 1), none).getRunProps() ==
                *runProps(false, boost::none));
    // No layer gives (0, 0) any run properties now, so the result is a null pointer, not an empty
    // set of properties.
    EXPECT_FALSE(Adapter::getResolvedCellStyle(table.getCellInfo(0, 0), none).getRunProps());
}
} // namespace
