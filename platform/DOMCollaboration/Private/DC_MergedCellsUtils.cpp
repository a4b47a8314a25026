#include "DOMCollaboration/Public/DC_MergedCellsUtils.h"

#include <algorithm>
#include <limits>

namespace Vorn
{
namespace DOMCollaboration
{
namespace Utils
{
namespace
{
// The last of count lines from first; the count may reach past any table.
unsigned long lastOf(unsigned long first, unsigned long count)
{
    unsigned long const max = std::numeric_limits<unsigned long>::max();
    return count - 1 > max - first ? max : first + count - 1;
}
} // namespace

void getMergedCellsInRect(MergedCellsMap& map, DOM::Table const& table, unsigned long firstRow,
                          unsigned long rowCount, unsigned long firstColumn, unsigned long columnCount)
{
    unsigned long const liveRows = table.getLiveRowsCount().get();
    unsigned long const liveColumns = table.getLiveColsCount().get();
    if (rowCount == 0 || columnCount == 0 || firstRow >= liveRows || firstColumn >= liveColumns)
        return;
    // A merge reaching past the table (lines removed under it) ends with it.
    unsigned long const lastRow = std::min(lastOf(firstRow, rowCount), liveRows - 1);
    unsigned long const lastColumn = std::min(lastOf(firstColumn, columnCount), liveColumns - 1);
    auto const& rows = table.getRows();
    // A root lies at or above and left of every cell of its area.
    for (unsigned long r = 0; r < rows.size() && r <= lastRow; ++r)
    {
        for (auto const& entry : rows[r])
        {
            if (entry.first > lastColumn)
                break;
            if (!entry.second || !entry.second->getMergeProps().isMerged())
                continue;
            DOM::CellMergeProps const& merge = entry.second->getMergeProps();
            // Compared as distances, so that no captured count can overflow.
            bool const meetsRows = firstRow <= r || firstRow - r <= merge.getCapturedRowsCount();
            bool const meetsColumns =
                firstColumn <= entry.first || firstColumn - entry.first <= merge.getCapturedColsCount();
            if (meetsRows && meetsColumns)
                map.emplace(entry.second, CellIndex(r, entry.first));
        }
    }
}

void getMergedCellsInRows(MergedCellsMap& map, DOM::Table const& table, unsigned long firstRow,
                          unsigned long count)
{
    getMergedCellsInRect(map, table, firstRow, count, 0, table.getLiveColsCount().get());
}

void getMergedCellsInCols(MergedCellsMap& map, DOM::Table const& table, unsigned long firstColumn,
                          unsigned long count)
{
    getMergedCellsInRect(map, table, 0, table.getLiveRowsCount().get(), firstColumn, count);
}
} // namespace Utils
} // namespace DOMCollaboration
} // namespace Vorn
