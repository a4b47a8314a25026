/*
 * Checks how a table answers questions about merged areas when only the root cell stores the
 * merge, as counts of captured rows and columns. Each test sets the counts on one cell, then asks
 * for the range or the root at positions of the table. Ranges end one past their last row and
 * column.
 */
#include "DOM/Public/DOM_Table.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

namespace
{
using namespace Vorn;
using DOM::CellMergeProps;
using DOM::Table;
using IndexRange = CollaborationUtils::IndexRange<unsigned long>;

TEST(TableMergesTest, EveryCellOfAMergeReportsTheWholeArea)
{
    Table table(3, 3);
    table.getCell(0, 1)->setMergeProps(CellMergeProps{1, 1});
    for (auto const& cell : {CellIndex(0, 1), CellIndex(0, 2), CellIndex(1, 1), CellIndex(1, 2)})
        EXPECT_EQ(table.getMergedRange(cell.row, cell.column), TableRange(0, 1, 2, 3)) << cell;
    EXPECT_EQ(table.getMergedRange(0, 0), boost::none);
    EXPECT_EQ(table.getMergedRange(2, 1), boost::none);
}

// Captured counts name the rows and columns past the root.
TEST(TableMergesTest, ARootCapturesTheRowsAndColumnsItCounts)
{
    Table table(4, 5);
    table.getCell(1, 1)->setMergeProps(CellMergeProps(1, 2));
    EXPECT_EQ(table.getMergedCellRoot(2, 3), boost::optional<CellIndex>(CellIndex(1, 1)));
    EXPECT_EQ(table.getMergedCellRoot(1, 1), boost::none);
    EXPECT_EQ(table.getMergedCellRoot(3, 1), boost::none);
    EXPECT_EQ(table.getMergedCellRoot(1, 4), boost::none);
    EXPECT_EQ(table.getMergedRange(2, 2), TableRange(1, 1, 3, 4));
    EXPECT_EQ(table.getMergedRange(1, 1), TableRange(1, 1, 3, 4));
    EXPECT_FALSE(CellMergeProps().isMerged());
    EXPECT_TRUE(CellMergeProps(0, 1).isMerged());
}

TEST(TableMergesTest, AMergeEndsWithTheTable)
{
    Table table(3, 2);
    table.getCell(1, 0)->setMergeProps(CellMergeProps{1, 1});
    // The root still counts one row past itself, but row 2 is gone, so the range is cut at the two
    // rows left and ends at 2 instead of 3.
    table.markRowsAsRemoved(IndexRange(2, 1));
    EXPECT_EQ(table.getMergedRange(1, 1), TableRange(1, 0, 2, 2));
}
} // namespace
