#pragma once

#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/TableIndices/CellIndex.h"

#include <boost/container/map.hpp>

namespace Vorn
{
namespace DOMCollaboration
{
namespace Utils
{
// Root cells of merged areas by the live position of the root.
using MergedCellsMap = boost::container::map<DOM::Cell const*, CellIndex>;

// Adds to the map the root of every merged area that meets the rows
// [firstRow, firstRow + count), the columns, or the rectangle, however far
// above or left of them the root lies. Lines beyond the table meet nothing;
// what the map held stays.
void getMergedCellsInRows(MergedCellsMap& map, DOM::Table const& table, unsigned long firstRow,
                          unsigned long count);
void getMergedCellsInCols(MergedCellsMap& map, DOM::Table const& table, unsigned long firstColumn,
                          unsigned long count);
void getMergedCellsInRect(MergedCellsMap& map, DOM::Table const& table, unsigned long firstRow,
                          unsigned long rowCount, unsigned long firstColumn, unsigned long columnCount);

// Lines inserted at the index fall inside merged areas only when they go
// between two live lines: never before the first or after the last.
inline bool isNeededUnmergeToInsertInTable(unsigned long liveCount, unsigned long index)
{
    return 0 < index && index < liveCount;
}
} // namespace Utils
} // namespace DOMCollaboration
} // namespace Vorn
