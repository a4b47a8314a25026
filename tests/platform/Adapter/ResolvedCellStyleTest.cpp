/*
 * Checks which style a cell ends up with when the cell, its row, its column and the table may each
 * supply one, and how document defaults are added beneath it. Each source marks itself with a
 * different run property, so the resolved props reveal where they came from. Styles go through a
 * shared factory into the table, and are resolved from getCellInfo together with the document's
 * styles.
 */
#include "Adapter/Public/Adp_ResolvedCellStyle.h"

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

// boost::none leaves a property unset, which differs from false: an unset property lets a lower
// layer show through, a false one overrides it.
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

TEST(ResolvedCellStyle, TakesTheFirstStyleFromTheCellOutAndLaysItOverTheTableStyle)
{
    auto const& factory = VornTest::Documents::factory();
    DOM::Styles styles;
    DOM::Table table(3, 3);
    // The table style stays empty, so it adds nothing to the props expected below.
    DOM::TableStyle tableStyle;
    DOM::CellStyle defaultCell;
    defaultCell.setRunProps(runProps(boost::none, boost::none, true));
    table.setSharedDefaultCellStyle(factory.create(defaultCell));
    table.setSharedTableStyle(factory.create(tableStyle));
    DOM::ColumnStyle column;
    // The column is marked by bold false and the row by italic false, explicit values that cannot
    // be confused with unset ones.
    column.setCellStyle(cellStyle(runProps(false, boost::none)));
    table.setSharedStyle(ColumnIndex(1), factory.create(column));
    DOM::RowStyle row;
    row.setCellStyle(cellStyle(runProps(boost::none, false)));
    table.setSharedStyle(RowIndex(1), factory.create(row));
    // This cell lies in both the styled row and the styled column. Its expected props have bold
    // only, so the row's italic false must not be merged in.
    table.setCell(1, 1, std::make_unique<DOM::Cell>(DOM::TextWithTombstones(), cellStyle(runProps(true, boost::none))));
    // A cell that exists but has a null style must resolve like a position with no cell, falling
    // through to the default.
    table.setCell(2, 2, std::make_unique<DOM::Cell>(DOM::TextWithTombstones(), nullptr));

    auto const resolvedAt = [&](unsigned long r, unsigned long c) {
        return Adapter::getResolvedCellStyle(table.getCellInfo(r, c), styles).getRunProps();
    };
    // The cell's own style, else its row's, else its column's, else the
    // table's default: the first found wins whole.
    EXPECT_TRUE(*resolvedAt(1, 1) == *runProps(true, boost::none));
    EXPECT_TRUE(*resolvedAt(1, 0) == *runProps(boost::none, false));
    EXPECT_TRUE(*resolvedAt(1, 2) == *runProps(boost::none, false));
    EXPECT_TRUE(*resolvedAt(0, 1) == *runProps(false, boost::none));
    EXPECT_TRUE(*resolvedAt(0, 0) == *runProps(boost::none, boost::none, true));
    // A cell without a style of its own shows the table's.
    EXPECT_TRUE(*resolvedAt(2, 2) == *runProps(boost::none, boost::none, true));
}
TEST(ResolvedCellStyle, WithDefaultsTheDocumentPropsLieUnderTheCellsOwn)
{
    DOM::Styles styles;
    // Column 0 has a styled cell and column 1 has none, so the second shows what the defaults give
    // by themselves.
    DOM::Table table(1, 2);
    table.setCell(0, 0, std::make_unique<DOM::Cell>(DOM::TextWithTombstones(), cellStyle(runProps(true, boost::none))));
    auto const resolvedAt = [&](unsigned long c) {
        return Adapter::getResolvedCellStyleWithTableAndDefaultPropsOverride(table.getCellInfo(0, c), styles,
                                                                             DOM::TrackChangesViewMode::Properties);
    };
    // Without document defaults it is the resolved style.
    EXPECT_TRUE(resolvedAt(0) == Adapter::getResolvedCellStyle(table.getCellInfo(0, 0), styles));
    EXPECT_TRUE(resolvedAt(1).isEmpty());

    // The lambda resolves afresh on each call and refers to these styles, so the defaults set here
    // affect the calls that follow.
    styles.setDefaultRunProps(runProps(false, true));
    DOM::ParaProps paragraph;
    paragraph.setLeftIndent(6.F);
    styles.setDefaultParaProps(std::make_shared<DOM::ParaProps const>(paragraph));
    // Here the merge is per property: the cell's bold true beats the default false, while its
    // unset italic takes the default true.
    EXPECT_TRUE(*resolvedAt(0).getRunProps() == *runProps(true, true));
    EXPECT_TRUE(*resolvedAt(1).getRunProps() == *runProps(false, true));
    EXPECT_TRUE(*resolvedAt(1).getParaProps() == paragraph);
    // The same position was empty before, so the defaults alone are enough to make its style
    // non-empty.
    EXPECT_FALSE(resolvedAt(1).isEmpty());
}
} // namespace
