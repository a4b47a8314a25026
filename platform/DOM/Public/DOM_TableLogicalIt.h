#pragma once

#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "Utils/Public/TableIndices/TableRange.h"

namespace Vorn
{
namespace DOM
{
// A logical iterator over every position of the whole table (its live rows
// and columns, row by row), standing at a position of it; the end of the
// table for a row at or past the live row count.
inline TableLogicalIterator getTableLogicalIt(Table const& table, unsigned long row, unsigned long column)
{
    unsigned long const rows = table.getLiveRowsCount().get();
    unsigned long const columns = table.getLiveColsCount().get();
    TableRange const whole(0, 0, rows, columns);
    if (row >= rows)
        return table.getRangeLogicalEndIt(whole);
    TableLogicalIterator it = table.getRangeLogicalIterators(whole).first;
    it.advance(static_cast<long>(row * columns + column));
    return it;
}
} // namespace DOM
} // namespace Vorn
