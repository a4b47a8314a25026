// Painting one border set over a range of worksheet cells through the
// translator on a local server: the lines each region gets, merged areas,
// neighbours, pivot tables, and the regions of a range.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorWorkbookFixture.h"

#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "Support/DocumentBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
using Controller::ActionTranslator;
using Line = DOM::BordersProps::Line;
namespace Docs = VornTest::Documents;

// Lines told apart by their width.
Line line(float width)
{
    // The dash style is the same for every line, which leaves the width as the only difference.
    // Each call makes a new object, so the tests compare widths and not pointers.
    DOM::LineProps props;
    props.dashStyle = 1;
    props.width = width;
    return std::make_shared<DOM::LineProps const>(props);
}

// L 1, T 2, R 3, B 4, H 5, V 6, diagonal down 7, diagonal up 8.
std::shared_ptr<DOM::BordersProps> request()
{
    // Eight different widths, so a line put on the wrong side shows up as a wrong digit in the
    // text that sides returns.
    auto borders = std::make_shared<DOM::BordersProps>();
    borders->setLeft(line(1));
    borders->setTop(line(2));
    borders->setRight(line(3));
    borders->setBottom(line(4));
    borders->setHorizontal(line(5));
    borders->setVertical(line(6));
    borders->setDiagonalDown(line(7));
    borders->setDiagonalUp(line(8));
    return borders;
}

// The tests use whole widths, so the cast to int loses nothing.
std::string width(Line const& side) { return side ? std::to_string(static_cast<int>(*side->width)) : "-"; }

// "L T R B H V Dd Du" by width, - for an unset side; "none" without borders.
std::string sides(DOM::Table const& sheet, unsigned long row, unsigned long column)
{
    // A position without a cell object, a cell without cell properties and one without borders all
    // read as "none". Borders that exist with no side set would read as eight dashes instead, so
    // the two can be told apart.
    DOM::Cell const* cell = sheet.getCell(row, column);
    auto const& props = cell != nullptr ? cell->getStyle().getCellProps() : nullptr;
    if (!props || !props->getBorders())
        return "none";
    DOM::BordersProps const& b = *props->getBorders();
    return width(b.getLeft()) + " " + width(b.getTop()) + " " + width(b.getRight()) + " " + width(b.getBottom()) +
           " " + width(b.getHorizontal()) + " " + width(b.getVertical()) + " " + width(b.getDiagonalDown()) + " " +
           width(b.getDiagonalUp());
}

std::unique_ptr<DOM::Cell> cellWithBorders(std::shared_ptr<DOM::BordersProps const> borders)
{
    DOM::CellProps props;
    props.setBorders(std::move(borders));
    // A marker beside the borders: tests read it back to see that painting left the rest of the
    // style alone. With null borders the cell still has a style, but sides gives "none".
    props.setNumberFormat(std::string("0.00"));
    DOM::CellStyle style;
    style.setCellProps(std::make_shared<DOM::CellProps const>(props));
    auto cell = Docs::cellOf(Docs::blocks());
    cell->setSharedStyle(Docs::factory().create(style));
    return cell;
}

std::shared_ptr<DOM::BordersProps const> bordersWith(Line top, Line diagonalUp)
{
    // Sets at most two of the eight sides; a null line leaves its side unset. What the other six
    // show after painting therefore comes from the request.
    auto borders = std::make_shared<DOM::BordersProps>();
    borders->setTop(std::move(top));
    borders->setDiagonalUp(std::move(diagonalUp));
    return borders;
}

Native cells() { return A({F(4), L(0), F(13)}); }

// A test first prepares cells through sheet, then calls start, paints, and reads the result
// through painted. The order is fixed, because start gives the sheets away.
struct Borders : ::testing::Test
{
    // A 5 x 5 sheet without cell objects, unless a test adds some.
    std::vector<std::unique_ptr<DOM::Table>> sheets = FactoryTest::sheets(1, 5, 5);
    // Refers to the table that the vector's pointer owns, so sheets must be declared before it. It
    // is for use before start.
    DOM::Table& sheet = *sheets.front();
    std::unique_ptr<VornTest::TranslatorOnWorkbook> fixture;

    ActionTranslator& start()
    {
        // Moves the sheets into the fixture, so a test calls this once, after its last change to
        // sheet.
        fixture = std::make_unique<VornTest::TranslatorOnWorkbook>(std::move(sheets));
        return *fixture->translator;
    }
    // Needs start to have run, since fixture is null until then.
    DOM::Table const& painted() { return fixture->sheet(0); }
};

TEST_F(Borders, OneCellGetsTheOuterLinesAndBothDiagonals)
{
    ActionTranslator& translator = start();
    // The end row and column are exclusive, so (1, 1, 2, 2) is the single cell in row 1, column 1.
    // It has no inner edges, and so widths 5 and 6 do not appear below.
    EXPECT_EQ(translator.createSetTableBordersOpGenerators(cells(), TableRange(1, 1, 2, 2), request()).size(), 1u);
    translator.setTableBorders(cells(), TableRange(1, 1, 2, 2), request());
    EXPECT_EQ(sides(painted(), 1, 1), "1 2 3 4 - - 7 8");
    // The cell above has no borders of its own, so it does not get the shared edge either.
    EXPECT_EQ(sides(painted(), 0, 1), "none");
    fixture->expectExactUndoAndRedo();
}

TEST_F(Borders, InnerEdgesTakeTheInnerLines)
{
    struct Case
    {
        TableRange range;
        std::vector<std::vector<std::string>> expected;
    };
    // An edge between two cells of the range takes 5 when it is horizontal and 6 when it is
    // vertical, on both cells; an edge on the rim keeps 1 to 4. In one row of three, the middle
    // cell has 6 left and right but 2 above and 4 below. In the 3 x 3 range the centre has only
    // inner edges and reads 6 5 6 5. H and V stay unset throughout, as they are turned into sides.
    std::vector<Case> const cases = {
        {TableRange(1, 1, 2, 4), {{"1 2 6 4 - - 7 8", "6 2 6 4 - - 7 8", "6 2 3 4 - - 7 8"}}},
        {TableRange(1, 1, 3, 2), {{"1 2 3 5 - - 7 8"}, {"1 5 3 4 - - 7 8"}}},
        {TableRange(1, 1, 4, 4),
         {{"1 2 6 5 - - 7 8", "6 2 6 5 - - 7 8", "6 2 3 5 - - 7 8"},
          {"1 5 6 5 - - 7 8", "6 5 6 5 - - 7 8", "6 5 3 5 - - 7 8"},
          {"1 5 6 4 - - 7 8", "6 5 6 4 - - 7 8", "6 5 3 4 - - 7 8"}}},
    };
    for (Case const& c : cases)
    {
        // A new workbook for each case, so that lines painted by an earlier one cannot show up in
        // the next.
        VornTest::TranslatorOnWorkbook workbook(FactoryTest::sheets(1, 5, 5));
        workbook.translator->setTableBorders(cells(), c.range, request());
        for (unsigned long r = 0; r < c.expected.size(); ++r)
            for (unsigned long column = 0; column < c.expected[r].size(); ++column)
                EXPECT_EQ(sides(workbook.sheet(0), c.range.getBeginRow() + r, c.range.getBeginColumn() + column),
                          c.expected[r][column])
                    << "cell " << r << ", " << column << " of a " << c.range.getRowCount() << " x "
                    << c.range.getColumnCount() << " range";
        // Nothing outside the range.
        EXPECT_EQ(sides(workbook.sheet(0), c.range.getEndRow(), c.range.getBeginColumn()), "none");
        // The end indexes are exclusive, so they name the first row below and the first column to
        // the right. For (1, 1, 2, 4) the two cells are (2, 1) and (1, 4).
        EXPECT_EQ(sides(workbook.sheet(0), c.range.getBeginRow(), c.range.getEndColumn()), "none");
    }
}

TEST_F(Borders, ARangeThatIsOneMergedCellGetsOneStyle)
{
    sheet.setCell(1, 1, Docs::cellOf(Docs::blocks()));
    // The merge counts are the rows and columns beyond the root: 2 and 2 from (1, 1) cover rows 1
    // to 3 and columns 1 to 3, which is the whole range. It is then painted like a single cell,
    // with the outer lines on all four sides and one generator.
    sheet.getCell(1, 1)->setMergeProps(DOM::CellMergeProps{2, 2});
    ActionTranslator& translator = start();
    EXPECT_EQ(translator.createSetTableBordersOpGenerators(cells(), TableRange(1, 1, 4, 4), request()).size(), 1u);
    translator.setTableBorders(cells(), TableRange(1, 1, 4, 4), request());
    EXPECT_EQ(sides(painted(), 1, 1), "1 2 3 4 - - 7 8");
    fixture->expectExactUndoAndRedo();
}

TEST_F(Borders, AMergedAreaInsideTheRangeTakesTheStyleOfTheFirstRegionThatReachesIt)
{
    // Rows 1-2, columns 2-3 of a 3 x 3 range from (1, 1): its root lies in
    // the top row's inner part, and the top-right corner reaches it too.
    sheet.setCell(1, 2, Docs::cellOf(Docs::blocks()));
    sheet.getCell(1, 2)->setMergeProps(DOM::CellMergeProps{1, 1});
    ActionTranslator& translator = start();
    translator.setTableBorders(cells(), TableRange(1, 1, 4, 4), request());
    EXPECT_EQ(sides(painted(), 1, 2), "6 2 3 5 - - 7 8");
    EXPECT_EQ(sides(painted(), 1, 1), "1 2 6 5 - - 7 8");
    EXPECT_EQ(sides(painted(), 3, 3), "6 5 3 4 - - 7 8");
    // Covered positions get no style of their own.
    EXPECT_EQ(sides(painted(), 2, 3), "none");
    fixture->expectExactUndoAndRedo();
}

TEST_F(Borders, NeighboursWithBordersGetTheFacingLineOnly)
{
    // Each neighbour starts with a top line of 9, and the one above has a diagonal of 9 too. These
    // must still be there after painting.
    sheet.setCell(0, 1, cellWithBorders(bordersWith(line(9), line(9))));
    sheet.setCell(1, 2, cellWithBorders(bordersWith(line(9), nullptr)));
    // The left neighbour has a style but no borders.
    sheet.setCell(1, 0, cellWithBorders(nullptr));
    ActionTranslator& translator = start();
    translator.setTableBorders(cells(), TableRange(1, 1, 2, 2), request());
    // The edge shared with the painted cell is this cell's bottom, so it takes the request's top
    // line, 2. In the same way the right neighbour below takes 3 as its left line.
    EXPECT_EQ(sides(painted(), 0, 1), "- 9 - 2 - - - 9");
    EXPECT_EQ(sides(painted(), 1, 2), "3 9 - - - - - -");
    EXPECT_EQ(sides(painted(), 1, 0), "none");
    EXPECT_EQ(*painted().getCell(0, 1)->getStyle().getCellProps()->getNumberFormat(), "0.00");
    fixture->expectExactUndoAndRedo();
}

TEST_F(Borders, ASetSideReplacesTheCellsAndTheOthersStay)
{
    sheet.setCell(2, 2, cellWithBorders(bordersWith(line(9), line(9))));
    // A side that the request leaves unset means no change, not removal: the cell goes from top 9
    // and diagonal 9 to the same two plus left 1.
    auto onlyLeft = std::make_shared<DOM::BordersProps>();
    onlyLeft->setLeft(line(1));
    ActionTranslator& translator = start();
    translator.setTableBorders(cells(), TableRange(2, 2, 3, 3), onlyLeft);
    EXPECT_EQ(sides(painted(), 2, 2), "1 9 - - - - - 9");
    EXPECT_EQ(*painted().getCell(2, 2)->getStyle().getCellProps()->getNumberFormat(), "0.00");
}

TEST_F(Borders, PivotTableCellsKeepTheirStyle)
{
    DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
    // The pivot table sits in cell (2, 2) and is 2 x 2, so it takes up rows 2 to 3 and columns 2
    // to 3. Only its first position has a cell object; the other three must be recognised from the
    // size.
    pivot.setSize(Size2D<unsigned int>(2, 2));
    sheet.setCell(2, 2, Docs::cellOf(Docs::blocks()));
    sheet.getCell(2, 2)->setPivotTable(pivot);
    ActionTranslator& translator = start();
    translator.setTableBorders(cells(), TableRange(1, 1, 4, 4), request());
    for (unsigned long row = 2; row < 4; ++row)
        for (unsigned long column = 2; column < 4; ++column)
            EXPECT_EQ(sides(painted(), row, column), "none") << row << ", " << column;
    // The cells around the pivot table get the lines they would have in a plain 3 x 3 range,
    // including the inner lines on the edges that face it.
    EXPECT_EQ(sides(painted(), 1, 1), "1 2 6 5 - - 7 8");
    EXPECT_EQ(sides(painted(), 3, 1), "1 5 6 4 - - 7 8");
}

TEST(BorderRegions, EachRegionOfARange)
{
    using F = TableRange (*)(TableRange const&);
    struct Case
    {
        // A plain function pointer fits because the region functions need no translator object.
        F function;
        TableRange expected;
    };
    // Rows 2 to 5 and columns 3 to 7. The unequal start and size make swapped rows and columns
    // visible. The first nine regions divide the range without overlap: 4 corners, 3 + 3 cells in
    // the top and bottom rows, 2 + 2 in the side columns and 6 inside make 20 = 4 x 5. The last
    // four are strips one cell wide just outside it.
    TableRange const range(2, 3, 6, 8);
    Case const cases[] = {
        {&ActionTranslator::getTopLeftCellRange, TableRange(2, 3, 3, 4)},
        {&ActionTranslator::getTopRightCellRange, TableRange(2, 7, 3, 8)},
        {&ActionTranslator::getBottomLeftCellRange, TableRange(5, 3, 6, 4)},
        {&ActionTranslator::getBottomRightCellRange, TableRange(5, 7, 6, 8)},
        {&ActionTranslator::getTopRowInnerRange, TableRange(2, 4, 3, 7)},
        {&ActionTranslator::getBottomRowInnerRange, TableRange(5, 4, 6, 7)},
        {&ActionTranslator::getLeftColumnInnerRange, TableRange(3, 3, 5, 4)},
        {&ActionTranslator::getRightColumnInnerRange, TableRange(3, 7, 5, 8)},
        {&ActionTranslator::getInnerRange, TableRange(3, 4, 5, 7)},
        {&ActionTranslator::getColumnLeftRange, TableRange(2, 2, 6, 3)},
        {&ActionTranslator::getColumnRightRange, TableRange(2, 8, 6, 9)},
        {&ActionTranslator::getRowAboveRange, TableRange(1, 3, 2, 8)},
        {&ActionTranslator::getRowBelowRange, TableRange(6, 3, 7, 8)},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.function(range), c.expected);
}

TEST(BorderRegions, InnerPartsAndOuterStripsNeedRoomForThem)
{
    // With two columns both cells of the top row are corners and nothing lies between them. The
    // expected text is a regular expression, so the brackets of the condition have to be escaped.
    EXPECT_DEATH(ActionTranslator::getTopRowInnerRange(TableRange(0, 0, 3, 2)),
                 escapeRegex("range.getColumnCount() > 2"));
    // Three columns would be enough, so it is the row condition that must stop this call.
    EXPECT_DEATH(ActionTranslator::getInnerRange(TableRange(0, 0, 2, 3)), escapeRegex("range.getRowCount() > 2"));
    // Column 0 has no column to its left; the call has to stop instead of forming an index below
    // 0.
    EXPECT_DEATH(ActionTranslator::getColumnLeftRange(TableRange(0, 0, 1, 1)),
                 escapeRegex("range.getBeginColumn() > 0u"));
    EXPECT_DEATH(ActionTranslator::getRowAboveRange(TableRange(0, 0, 1, 1)), escapeRegex("range.getBeginRow() > 0u"));
}

TEST(ResolvedCellStyle, TheCellsOwnStyleThenItsRowsColumnsAndTablesOverTheTableStyle)
{
    DOM::Table table(3, 3, UUID::generate());
    // Each level gets a format named after itself, so the text that comes back says which level
    // won.
    auto styleWithFormat = [](std::string format) {
        DOM::CellProps props;
        props.setNumberFormat(std::move(format));
        DOM::CellStyle style;
        style.setCellProps(std::make_shared<DOM::CellProps const>(props));
        return Docs::factory().create(style);
    };
    DOM::RowStyle row;
    row.setCellStyle(styleWithFormat("row"));
    table.setSharedStyle(RowIndex(1), Docs::factory().create(row));
    DOM::ColumnStyle column;
    column.setCellStyle(styleWithFormat("column"));
    table.setSharedStyle(ColumnIndex(2), Docs::factory().create(column));
    table.setSharedDefaultCellStyle(styleWithFormat("default"));
    DOM::CellProps tableProps;
    // Wrapping is set in the table style only. Finding it in every result shows that the levels
    // are laid over each other property by property, and that a higher level does not replace the
    // table style as a whole.
    tableProps.setWrapText(true);
    tableProps.setNumberFormat(std::string("table"));
    DOM::TableStyle tableStyle;
    tableStyle.setCellProps(std::make_shared<DOM::CellProps const>(tableProps));
    table.setSharedTableStyle(Docs::factory().create(tableStyle));
    table.setCell(0, 0, Docs::cellOf(Docs::blocks()));
    table.getCell(0, 0)->setSharedStyle(styleWithFormat("own"));

    DOM::Styles const styles;
    auto formatAt = [&](unsigned long r, unsigned long c) {
        auto const props = Adapter::resolveCellProps(table.getCellInfo(r, c), styles);
        EXPECT_TRUE(props && props->isWrapText());
        // The expectation above does not end the test when it fails, so a null result has to be
        // handled here.
        return props ? *props->getNumberFormat() : std::string();
    };
    EXPECT_EQ(formatAt(0, 0), "own");
    // Row 1 and column 2 both have a style at this position, and the row wins. In (0, 2) only the
    // column has one, and (2, 1) has neither, so the default applies.
    EXPECT_EQ(formatAt(1, 2), "row");
    EXPECT_EQ(formatAt(0, 2), "column");
    EXPECT_EQ(formatAt(2, 1), "default");

    DOM::Table const bare(1, 1, UUID::generate());
    // With no style at any level the result is null, so callers have to check before they read a
    // property.
    EXPECT_EQ(Adapter::resolveCellProps(bare.getCellInfo(0, 0), styles), nullptr);
}
} // namespace
