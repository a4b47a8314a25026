/*
 * Walks ranges of a table position by position and checks the cell, the indices and the pivot
 * table root reported at each, along with the bounds of the walk. Positions run row by row and
 * include those covered by a merge or without a cell, so the count depends on the range alone. An
 * end iterator can be compared, stepped back and dereferenced to null, but asking it for cell info
 * is fatal. The remaining tests cover finding a table among blocks and reading formulas from a
 * cell.
 */
#include "Support/FormulaLiterals.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOM/Public/DOM_TableLogicalIt.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::DOM;

std::unique_ptr<Cell> mergedCell(unsigned long rows, unsigned long columns)
{
    // Spanning rows x columns: the root captures one fewer of each.
    CellMergeProps const merge(rows - 1, columns - 1);
    // The cell has no text; the tests need just its merge extent.
    return std::make_unique<Cell>(TextWithTombstones(), SharedStylePtr<CellStyle>(), merge);
}

// The start is taken by value, so the caller's iterator does not move.
std::vector<CellIndex> walk(TableLogicalIterator it, TableLogicalIterator const& end)
{
    std::vector<CellIndex> positions;
    for (; it != end; ++it)
        positions.push_back(it.getCellInfo().getCellIndex());
    return positions;
}
} // namespace

TEST(TableLogicalIterator, VisitsEveryPositionOfTheRangeRowByRowAndBack)
{
    Table table(4, 4);
    // The merge covers rows 1 and 2 and columns 1 and 2, so three of the positions walked below
    // lie under the root at (1, 1).
    table.setCell(1, 1, mergedCell(2, 2));
    table.eraseCell(2, 3);
    // The ends are exclusive: rows 1 and 2 by columns 1 to 3 make six positions.
    auto const iterators = table.getRangeLogicalIterators(TableRange(1, 1, 3, 4));

    std::vector<CellIndex> const expected{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}};
    EXPECT_EQ(walk(iterators.first, iterators.second), expected);
    EXPECT_TRUE(iterators.second == table.getRangeLogicalEndIt(TableRange(1, 1, 3, 4)));

    // Covered positions are positions of their own; a missing cell is null.
    TableLogicalIterator it = iterators.first;
    // Four steps in rows of three are one full row and one column more, from (1, 1) to (2, 2).
    it.advance(4);
    EXPECT_EQ(it.getRowIndex(), 2u);
    EXPECT_EQ(it.getColIndex(), 2u);
    EXPECT_EQ(*it, table.getCell(2, 2));
    // The next position is (2, 3), whose cell was erased above.
    ++it;
    EXPECT_EQ(*it, nullptr);
    EXPECT_EQ(it.getCellInfo().getCell(), nullptr);

    std::vector<CellIndex> backwards;
    // Steps back before reading, because the end has no cell info. The loop stops once the first
    // position has been read.
    for (TableLogicalIterator back = iterators.second; back != iterators.first;)
        backwards.push_back((--back).getCellInfo().getCellIndex());
    EXPECT_EQ(backwards, std::vector<CellIndex>(expected.rbegin(), expected.rend()));

    TableLogicalIterator skipping = iterators.second;
    // Six steps back from the end cross the whole range and land exactly on its first position.
    skipping.advance(-6);
    EXPECT_TRUE(skipping.isBegin());
    // Reading the cell at the end gives null, the same answer as for a missing cell, so null does
    // not mark the end of a walk.
    EXPECT_EQ(*iterators.second, nullptr);
}

TEST(TableLogicalIteratorDeathTest, StepsOutsideTheRangeAreFatal)
{
    Table table(2, 2);
    auto iterators = table.getRangeLogicalIterators(TableRange(0, 0, 2, 2));
    // Each death statement runs in a child process, so the iterators here stay where they were for
    // the next check.
    EXPECT_DEATH(--iterators.first, "offset within the range");
    EXPECT_DEATH(iterators.second.advance(1), "offset within the range");
    // The expected text is a regular expression, hence the escaped brackets.
    EXPECT_DEATH(iterators.second.getCellInfo(), "!isEnd\\(\\)");
}

TEST(TableLogicalIterator, PivotTablesCoverTheirResultAreaCutToTheTable)
{
    Table table(4, 4);
    auto anchor = std::make_unique<Cell>();
    PivotTable pivot(UUID::generate(), TableRange(0, 0, 3, 2));
    pivot.setSize(Size2D<unsigned int>(3, 5)); // 3 columns, 5 rows: cut at the last row
    anchor->setPivotTable(pivot);
    table.setCell(1, 1, std::move(anchor));
    // No size is set on this pivot table, so its result area is empty.
    auto empty = std::make_unique<Cell>();
    empty->setPivotTable(PivotTable(UUID::generate(), TableRange(0, 0, 1, 1)));
    table.setCell(0, 3, std::move(empty));

    EXPECT_EQ(table.getPivotRoot(1, 1), CellIndex(1, 1));
    // The area starts at the anchor (1, 1) and spans columns 1 to 3. Five rows would reach row 5,
    // but the table ends at row 3, so (3, 3) is its last position.
    EXPECT_EQ(table.getPivotRoot(3, 3), CellIndex(1, 1));
    EXPECT_EQ(table.getPivotRoot(0, 3), CellIndex(0, 3)); // an empty pivot table keeps its anchor
    // Directly above the area, as (3, 0) below is directly to its left; neither belongs to it.
    EXPECT_EQ(table.getPivotRoot(0, 1), boost::none);
    EXPECT_EQ(table.getPivotRoot(3, 0), boost::none);

    auto const iterators = table.getRangeLogicalIterators(TableRange(2, 0, 3, 3));
    // The walk starts at (2, 0), left of the area, and its next step enters it at (2, 1).
    TableLogicalIterator it = iterators.first;
    EXPECT_EQ(it.getCellInfo().getPivotRoot(), boost::none);
    ++it;
    EXPECT_EQ(it.getCellInfo().getPivotRoot(), CellIndex(1, 1));
    EXPECT_EQ(it.getCellInfo(), table.getCellInfo(2, 1));
    EXPECT_EQ(&it.getCellInfo().getTable(), &table);
}

// Iterators over another range made from an existing one walk the same
// positions, pivot roots included, as the table's own iterators over it.
TEST(TableLogicalIterator, IteratorsOverAnotherRangeWalkAsTheTablesOwn)
{
    Table table(5, 3);
    auto anchor = std::make_unique<Cell>();
    PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
    pivot.setSize(Size2D<unsigned int>(2, 2));
    anchor->setPivotTable(pivot);
    table.setCell(2, 1, std::move(anchor));
    table.eraseCell(3, 0);

    // The source is the end of a one-cell range, so neither its position nor its range can supply
    // what the new iterators need.
    TableLogicalIterator const from = table.getRangeLogicalEndIt(TableRange(0, 0, 1, 1));
    // Rows 2 and 3 by columns 0 to 2 take in the whole 2 x 2 pivot area anchored at (2, 1) and the
    // erased cell at (3, 0).
    TableRange const other(2, 0, 4, 3);
    auto const own = table.getRangeLogicalIterators(other);
    auto const made = from.getRangeIterators(other);
    EXPECT_TRUE(made.first == own.first);
    EXPECT_TRUE(made.second == own.second);
    EXPECT_EQ(walk(own.first, own.second), walk(made.first, made.second));
    // Both iterators advance together. The equal ends checked above let one end test serve for
    // both.
    for (TableLogicalIterator a = own.first, b = made.first; a != own.second; ++a, ++b)
    {
        EXPECT_EQ(a.getCellInfo(), b.getCellInfo());
        EXPECT_EQ(*a, *b);
    }
    TableLogicalIterator back = made.second;
    // The last position is (3, 2), the far corner of the pivot area, so its root is the anchor at
    // (2, 1).
    --back;
    EXPECT_EQ(CellIndex(3, 2), back.getCellInfo().getCellIndex());
    EXPECT_EQ(CellIndex(2, 1), back.getCellInfo().getPivotRoot());
}

TEST(TableLookups, FindTableIndexSkipsOtherBlocksAndUUIDs)
{
    UUID const wanted = UUID::generate();
    BlockVector blocks;
    blocks.push_back(std::make_unique<Paragraph>());
    blocks.push_back(std::make_unique<Table>(1, 1, UUID::generate()));
    blocks.push_back(std::make_unique<Table>(1, 1, wanted));
    // The index counts blocks of all kinds: the paragraph is 0, the other table 1 and the wanted
    // one 2.
    EXPECT_EQ(findTableIndex(blocks, wanted), std::size_t(2));
    EXPECT_EQ(findTableIndex(blocks, UUID::generate()), boost::none);
}

TEST(CellFormulas, FormulaArrayShiftAndArrayMembershipComeFromTheOneFieldBlock)
{
    Formula array = VornTest::cellFormula(0, 0);
    // The size is what sets this formula apart from the plain one below, which does not count as
    // an array formula.
    array.setArrayFormulaSize(Size2D<unsigned int>(2, 2));
    // Wraps the field in the cell's single block. The parameter type lets the same helper take a
    // formula, an array shift or a plain value.
    auto cellWith = [](FieldInfo info) {
        BlockVector blocks;
        blocks.push_back(std::make_unique<FieldBlock>(std::move(info)));
        return Cell(TextWithTombstones(std::move(blocks), {}));
    };

    Cell const plain = cellWith(VornTest::numberFormula(1));
    ASSERT_NE(plain.getFormula(), nullptr);
    EXPECT_EQ(*plain.getFormula(), VornTest::numberFormula(1));
    EXPECT_FALSE(plain.containsArrayFormula());

    EXPECT_TRUE(cellWith(array).containsArrayFormula());
    // A shift marks a cell that belongs to an array formula without holding the formula itself, so
    // it counts as a member while getFormula() gives null.
    Cell const shifted = cellWith(ArrayFormulaShift{1, 0});
    EXPECT_EQ(shifted.getFormula(), nullptr);
    ASSERT_NE(shifted.getArrayFormulaShift(), nullptr);
    EXPECT_EQ(shifted.getArrayFormulaShift()->rowOffset, 1u);
    EXPECT_TRUE(shifted.containsArrayFormula());

    // A plain value in the field block is no formula, and a cell without blocks gives null as
    // well.
    EXPECT_EQ(cellWith(BlockValue<bool>{true}).getFormula(), nullptr);
    EXPECT_EQ(Cell().getFormula(), nullptr);
    EXPECT_EQ(Cell().getArrayFormulaShift(), nullptr);
}

namespace
{
TEST(TableLogicalIterator, TheWholeTableIteratorStandsAtItsPositionAndWalksOnToTheEnd)
{
    Table table(3, 2);
    TableLogicalIterator it = getTableLogicalIt(table, 1, 1);
    EXPECT_EQ(it.getRowIndex(), 1u);
    EXPECT_EQ(it.getColIndex(), 1u);
    EXPECT_EQ(*it, table.getCell(1, 1));
    // Row 3, column 0 is one row past the last and serves as the end. From (1, 1), the last
    // column, the walk wraps to (2, 0) and finishes at (2, 1).
    EXPECT_EQ(walk(it, getTableLogicalIt(table, 3, 0)), (std::vector<CellIndex>{{1, 1}, {2, 0}, {2, 1}}));
    EXPECT_TRUE(getTableLogicalIt(table, 0, 0).isBegin());
    EXPECT_TRUE(getTableLogicalIt(table, 3, 0) == table.getRangeLogicalEndIt(TableRange(0, 0, 3, 2)));
}
} // namespace
