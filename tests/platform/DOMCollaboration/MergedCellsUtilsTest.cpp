/*
 * Checks which merged areas are found by rows, by columns or by rectangle, and when an insertion
 * has to undo merges. The first two tests share a table layout: a collecting function adds the
 * areas it meets to a MergedCellsMap, which is then turned into a sorted list of root positions.
 * Collectors keep what the map already holds, so each independent query needs a fresh map.
 */
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_MergedCellsUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::DOMCollaboration::Utils;
using Roots = std::vector<CellIndex>;

// 6 rows, 5 columns: a 2x2 area at (0, 0), three rows of column 3 from
// (2, 3), and three columns of row 5 from (5, 1).
DOM::Table mergedTable()
{
    DOM::Table table(6, 5);
    // Both numbers count lines beyond the root cell, so (1, 1) covers 2x2 cells and (2, 0) covers
    // three rows of one column.
    table.getCell(0, 0)->setMergeProps(DOM::CellMergeProps(1, 1));
    table.getCell(2, 3)->setMergeProps(DOM::CellMergeProps(2, 0));
    table.getCell(5, 1)->setMergeProps(DOM::CellMergeProps(0, 2));
    return table;
}

// The roots in the map, checking each key is the cell at its position.
Roots rootsIn(MergedCellsMap const& map, DOM::Table const& table)
{
    Roots roots;
    for (auto const& entry : map)
    {
        EXPECT_EQ(entry.first, table.getCell(entry.second.row, entry.second.column));
        roots.push_back(entry.second);
    }
    // The map is keyed by cell, so its order need not follow the layout; the expected lists are
    // written in reading order.
    std::sort(roots.begin(), roots.end(),
              [](CellIndex const& a, CellIndex const& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    return roots;
}
} // namespace

TEST(MergedCellsUtils, EveryAreaMeetingTheLinesOrRectangleIsReportedByItsRoot)
{
    // Added to a start row of 2 this wraps round to 1, so an end found by plain addition would lie
    // before the start.
    unsigned long const far = std::numeric_limits<unsigned long>::max();
    struct Case
    {
        char const* label;
        // A plain function pointer, so the lambdas below must stay without captures; they can
        // still name far because it is a constant passed by value.
        void (*collect)(MergedCellsMap&, DOM::Table const&);
        Roots roots;
    };
    // The rectangle takes start row, row count, start column, column count: 1, 2, 1, 3 means rows
    // 1 to 2 and columns 1 to 3, which meets the first area at (1, 1) and the second at its root.
    std::vector<Case> const cases{
        {"a row the root area captures", [](MergedCellsMap& m, DOM::Table const& t) { getMergedCellsInRows(m, t, 1, 1); },
         {{0, 0}}},
        {"rows below a root", [](MergedCellsMap& m, DOM::Table const& t) { getMergedCellsInRows(m, t, 3, 2); },
         {{2, 3}}},
        {"all rows", [](MergedCellsMap& m, DOM::Table const& t) { getMergedCellsInRows(m, t, 0, 6); },
         {{0, 0}, {2, 3}, {5, 1}}},
        {"a count reaching past every table",
         [](MergedCellsMap& m, DOM::Table const& t) { getMergedCellsInRows(m, t, 2, far); }, {{2, 3}, {5, 1}}},
        {"no rows", [](MergedCellsMap& m, DOM::Table const& t) { getMergedCellsInRows(m, t, 1, 0); }, {}},
        {"rows beyond the table", [](MergedCellsMap& m, DOM::Table const& t) { getMergedCellsInRows(m, t, 6, 3); },
         {}},
        {"a column two areas cross", [](MergedCellsMap& m, DOM::Table const& t) { getMergedCellsInCols(m, t, 3, 1); },
         {{2, 3}, {5, 1}}},
        {"the first column", [](MergedCellsMap& m, DOM::Table const& t) { getMergedCellsInCols(m, t, 0, 1); },
         {{0, 0}}},
        {"an unmerged column", [](MergedCellsMap& m, DOM::Table const& t) { getMergedCellsInCols(m, t, 4, 1); }, {}},
        {"a rectangle left and below roots",
         [](MergedCellsMap& m, DOM::Table const& t) { getMergedCellsInRect(m, t, 1, 2, 1, 3); }, {{0, 0}, {2, 3}}},
        {"a rectangle touching a row area's first column",
         [](MergedCellsMap& m, DOM::Table const& t) { getMergedCellsInRect(m, t, 4, 2, 0, 2); }, {{5, 1}}},
        {"a rectangle between areas",
         [](MergedCellsMap& m, DOM::Table const& t) { getMergedCellsInRect(m, t, 2, 3, 0, 3); }, {}},
    };
    DOM::Table const table = mergedTable();
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.label);
        MergedCellsMap map;
        c.collect(map, table);
        EXPECT_EQ(rootsIn(map, table), c.roots);
    }
}

TEST(MergedCellsUtils, TheMapKeepsWhatItHeldAndAnAreaCutByTheTableEndsThere)
{
    DOM::Table table = mergedTable();
    MergedCellsMap map;
    // Row 0 finds (0, 0), column 2 adds (5, 1), and row 1 meets (0, 0) again without a second
    // entry.
    getMergedCellsInRows(map, table, 0, 1);
    getMergedCellsInCols(map, table, 2, 1);
    getMergedCellsInRows(map, table, 1, 1);
    EXPECT_EQ(rootsIn(map, table), (Roots{{0, 0}, {5, 1}}));

    // A root may count rows past the table (rows removed under it); only
    // the live part of its area meets anything.
    table.getCell(4, 0)->setMergeProps(DOM::CellMergeProps(5, 0));
    MergedCellsMap below;
    getMergedCellsInRows(below, table, 5, 10);
    EXPECT_EQ(rootsIn(below, table), (Roots{{4, 0}, {5, 1}}));
    MergedCellsMap beyond;
    // The area at (4, 0) claims rows 4 to 9, so rows 6 and 7 lie inside the claim but outside the
    // table.
    getMergedCellsInRows(beyond, table, 6, 2);
    EXPECT_TRUE(beyond.empty());
}

// Merges need undoing only for 0 < index < liveCount; at index 5 of 5 the insertion is an append
// and splits nothing.
TEST(MergedCellsUtils, AnInsertionCutsMergesOnlyBetweenTwoLiveLines)
{
    struct Case
    {
        unsigned long liveCount;
        unsigned long index;
        bool cuts;
    };
    for (auto const& c : std::vector<Case>{{5, 0, false}, {5, 1, true}, {5, 4, true}, {5, 5, false}, {5, 9, false},
                                           {1, 0, false}, {1, 1, false}, {0, 0, false}})
        EXPECT_EQ(isNeededUnmergeToInsertInTable(c.liveCount, c.index), c.cuts) << c.liveCount << ", " << c.index;
}
