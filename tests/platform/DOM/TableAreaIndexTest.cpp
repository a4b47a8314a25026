/*
 * Makes random edits to small tables and, after each one, compares the merge and pivot answers
 * with those worked out from the cells. The walked functions read the cells' own properties and
 * not the lookups being tested. One function makes an edit and returns its name, another compares
 * positions and ranges, and the main test alternates between them, with copies at intervals. Edits
 * and ranges draw on one random engine, so the seed governs the whole sequence.
 */
#include "DOM/Public/DOM_Table.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <random>
#include <string>

// The table answers merge and pivot questions from its index of areas; these
// tests hold it to a walk over every cell, the answer by definition, while a
// table meets every kind of change, seen by it or made on its cells.
namespace
{
using namespace Vorn;
using DOM::Cell;
using DOM::CellMergeProps;
using DOM::Table;
using IndexRange = CollaborationUtils::IndexRange<unsigned long>;
using FullIndex = Table::FullIndex;

// The first merge, in row-by-row order of roots, whose area holds the cell;
// none for its own root.
boost::optional<CellIndex> walkedMergeRoot(Table const& table, unsigned long row, unsigned long column)
{
    // A merge reaches down and to the right of its root, so rows below the cell, and entries to
    // the right of it, need no look.
    for (unsigned long r = 0; r < table.getRows().size() && r <= row; ++r)
        for (auto const& entry : table.getRows()[r])
        {
            // An entry may hold a null cell, so the pointer is tested before the merge is read.
            if (!entry.second || !entry.second->getMergeProps().isMerged() || entry.first > column)
                continue;
            CellMergeProps const& merge = entry.second->getMergeProps();
            // The captured counts leave out the root's own row and column, so the far ends are
            // inclusive: a root at (0, 0) capturing 2 and 2 covers rows 0 to 2 and columns 0 to 2.
            // The first hit ends the search even when it is the cell itself, which gives none.
            if (row <= r + merge.getCapturedRowsCount() && column <= entry.first + merge.getCapturedColsCount())
                return r == row && entry.first == column ? boost::none : boost::make_optional(CellIndex(r, entry.first));
        }
    return boost::none;
}

// A pivot table's result from its anchor, cut to the table when cut is set.
TableRange pivotRange(Table const& table, unsigned long row, unsigned long column, Cell const& cell, bool cut)
{
    // The cell must hold a pivot table; both callers test for it first.
    auto const& size = cell.getPivotTable()->getSize();
    // The ends are exclusive, and a height or width of 0 counts as 1, so an uncut area contains at
    // least its anchor.
    unsigned long endRow = row + std::max(size.height, 1u);
    unsigned long endColumn = column + std::max(size.width, 1u);
    if (cut)
    {
        // With 8 live rows, an anchor in row 6 of height 3 ends at 8 rather than 9.
        endRow = std::min(endRow, table.getLiveRowsCount().get());
        endColumn = std::min(endColumn, table.getLiveColsCount().get());
    }
    return TableRange(row, column, endRow, endColumn);
}

boost::optional<CellIndex> walkedPivotRoot(Table const& table, unsigned long row, unsigned long column)
{
    // Unlike a merge root, an anchor is the answer for its own position. Entries at or past the
    // last live column are left out, since cutting their area would put its end at or before its
    // beginning.
    for (unsigned long r = 0; r < table.getRows().size(); ++r)
        for (auto const& entry : table.getRows()[r])
            if (entry.second && entry.second->getPivotTable() && entry.first < table.getLiveColsCount().get() &&
                pivotRange(table, r, entry.first, *entry.second, true).contains(CellIndex(row, column)))
                return CellIndex(r, entry.first);
    return boost::none;
}

bool walkedPivotMeets(Table const& table, TableRange const& range)
{
    for (unsigned long r = 0; r < table.getRows().size(); ++r)
        for (auto const& entry : table.getRows()[r])
            if (entry.second && entry.second->getPivotTable())
            {
                // The area is left uncut here, so a range beyond the table's edge still meets a
                // result that would spill over it.
                TableRange const area = pivotRange(table, r, entry.first, *entry.second, false);
                // Two half-open ranges meet when each begins before the other ends. Rows 2 to 4
                // and rows 4 to 6 only touch, so they do not meet.
                if (area.getBeginRow() < range.getEndRow() && range.getBeginRow() < area.getEndRow() &&
                    area.getBeginColumn() < range.getEndColumn() && range.getBeginColumn() < area.getEndColumn())
                    return true;
            }
    return false;
}

// A failed ASSERT leaves this function but not its caller, so callers look at HasFatalFailure
// afterwards.
void expectIndexMatchesWalk(Table const& table, std::mt19937& random, std::string const& step)
{
    unsigned long const rows = table.getLiveRowsCount().get();
    unsigned long const columns = table.getLiveColsCount().get();
    // Runs two lines past the live size in both directions, so positions outside the table are
    // compared as well.
    for (unsigned long row = 0; row <= rows + 1; ++row)
        for (unsigned long column = 0; column <= columns + 1; ++column)
        {
            ASSERT_EQ(table.getMergedCellRoot(row, column), walkedMergeRoot(table, row, column))
                << step << " at " << row << ", " << column;
            ASSERT_EQ(table.getPivotRoot(row, column), walkedPivotRoot(table, row, column))
                << step << " at " << row << ", " << column;
        }
    for (int i = 0; i < 20; ++i)
    {
        // Ranges span 1 to 3 lines each way and may begin outside the table, up to one past its
        // live count.
        unsigned long const beginRow = random() % (rows + 2);
        unsigned long const beginColumn = random() % (columns + 2);
        TableRange const range(beginRow, beginColumn, beginRow + 1 + random() % 3, beginColumn + 1 + random() % 3);
        ASSERT_EQ(table.isPivotTablesInRange(range), walkedPivotMeets(table, range)) << step << " in " << range;
    }
}

DOM::PivotTable pivotOf(unsigned int height, unsigned int width)
{
    DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
    // Size2D takes the width first, the opposite of this function's parameters.
    pivot.setSize(Size2D<unsigned int>{width, height});
    return pivot;
}

// One random change of any kind a table meets; its name for the failure.
std::string change(Table& table, std::mt19937& random)
{
    // Gives 0 to n - 1, and 0 for n of 0, where the remainder would be undefined.
    auto const pick = [&](unsigned long n) { return n == 0 ? 0ul : static_cast<unsigned long>(random() % n); };
    unsigned long const rows = table.getLiveRowsCount().get();
    unsigned long const columns = table.getLiveColsCount().get();
    unsigned long const row = pick(rows);
    unsigned long const column = pick(columns);
    std::string const at = " at " + std::to_string(row) + ", " + std::to_string(column);
    switch (pick(12))
    {
    // Two of the twelve numbers lead here, so merges set through the table come up twice as often
    // as the other edits.
    case 0:
    case 1:
        table.setMergeProps(row, column, CellMergeProps(pick(4), pick(3)));
        return "table merge" + at;
    case 2:
        // One time in three the pivot is taken away instead of set.
        table.setPivotTable(row, column, pick(3) == 0 ? boost::none : boost::make_optional(pivotOf(pick(4), pick(4))));
        return "table pivot" + at;
    case 3:
        // The cell is changed through its pointer, without a call to the table's setter. The
        // table's answers have to follow all the same.
        table.getOrCreateCell(row, column).first->setMergeProps(CellMergeProps(pick(3), pick(3)));
        return "cell merge" + at;
    case 4:
        table.getOrCreateCell(row, column).first->setPivotTable(pivotOf(pick(3), pick(3)));
        return "cell pivot" + at;
    case 5:
    {
        auto cell = std::make_unique<Cell>(DOM::TextWithTombstones(), nullptr, CellMergeProps(pick(2), pick(2)));
        table.setCell(row, column, std::move(cell));
        return "set merged cell" + at;
    }
    case 6:
        table.eraseCell(row, column);
        return "erase cell" + at;
    case 7:
        // An earlier edit may have erased the cell; then nothing changes, and the comparison
        // simply runs again.
        if (Cell* const cell = table.getCell(row, column))
            *cell = Cell(DOM::TextWithTombstones(), nullptr, CellMergeProps(1, 0));
        return "assign over cell" + at;
    case 8:
        // Positions are picked among live lines and converted to full indexes, which count removed
        // lines too. Picking from rows + 1 includes the place after the last row.
        table.insertRows(table.convertRowIndex(Table::LiveIndex(pick(rows + 1))), 1 + pick(2));
        return "insert rows";
    case 9:
        // Lines are removed only while more than two are live, so the table does not run empty
        // during a long sequence.
        if (rows > 2)
            table.markRowsAsRemoved(IndexRange(table.convertRowIndex(Table::LiveIndex(row)).get(), 1));
        if (columns > 2 && pick(2) == 0)
            table.markColumnsAsRemoved(IndexRange(table.convertColIndex(Table::LiveIndex(column)).get(), 1));
        return "remove lines" + at;
    case 10:
        table.insertColumns(table.convertColIndex(Table::LiveIndex(pick(columns + 1))), 1);
        return "insert column";
    default:
    {
        // A row or column taken out and put back elsewhere, cells and all.
        if (pick(2) == 0 && rows > 1)
        {
            DOM::RowData data = table.eraseRow(table.convertRowIndex(Table::LiveIndex(row)));
            // The target is converted after the erase, against the table as it is now. With 5 rows
            // before, 4 remain and the pick gives 0 to 4, so the end is included.
            table.insertRow(table.convertRowIndex(Table::LiveIndex(pick(rows))), std::move(data));
            return "move row" + at;
        }
        if (columns > 1)
        {
            DOM::ColumnData data = table.eraseColumn(table.convertColIndex(Table::LiveIndex(column)));
            table.insertColumn(table.convertColIndex(Table::LiveIndex(pick(columns))), std::move(data));
        }
        return "move column" + at;
    }
    }
}

TEST(TableAreaIndexTest, AnswersAsAWalkOfTheCellsThroughRandomChanges)
{
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        std::mt19937 random(seed);
        Table table(8, 6);
        for (int step = 0; step < 60; ++step)
        {
            // The change is made while this name is being built, so the comparison below sees the
            // table after it.
            std::string const name = "seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " +
                                     change(table, random);
            expectIndexMatchesWalk(table, random, name);
            // Further steps would work on a table already known to differ, so the first failure
            // ends the test.
            if (HasFatalFailure())
                return;
            // A copy answers as its source does and changes on its own.
            if (step % 15 == 14)
            {
                // The copy is taken after steps 14, 29, 44 and 59. Changing it and then checking
                // both shows that neither reads the other's index.
                Table copy(table);
                change(copy, random);
                expectIndexMatchesWalk(copy, random, name + ", then a change of a copy");
                expectIndexMatchesWalk(table, random, name + ", beside a changed copy");
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// Overlapping merges come only from outside input; the first root in row
// order wins, and a root inside an earlier merge is covered, not its own.
TEST(TableAreaIndexTest, OverlappingMergesAnswerByTheFirstRoot)
{
    // The first merge covers rows and columns 0 to 2, the second 1 to 4. Position (3, 3) lies in
    // the second alone, and (4, 0) in neither.
    Table table(5, 5);
    table.setMergeProps(0, 0, CellMergeProps(2, 2));
    table.setMergeProps(1, 1, CellMergeProps(3, 3));
    EXPECT_EQ(table.getMergedCellRoot(1, 1), boost::make_optional(CellIndex(0, 0)));
    EXPECT_EQ(table.getMergedCellRoot(2, 2), boost::make_optional(CellIndex(0, 0)));
    EXPECT_EQ(table.getMergedCellRoot(3, 3), boost::make_optional(CellIndex(1, 1)));
    EXPECT_EQ(table.getMergedCellRoot(4, 0), boost::none);
    // Spans as large as the index wrap as a root plus its span always has.
    table.setMergeProps(4, 4, CellMergeProps(~0ul, 0));
    // In unsigned arithmetic 4 + ~0ul is 3, so this root's area ends before its own row. The
    // expected value comes from the walk, which makes the same sum.
    EXPECT_EQ(table.getMergedCellRoot(4, 4), walkedMergeRoot(table, 4, 4));
}
} // namespace
