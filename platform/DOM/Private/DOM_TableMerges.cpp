#include "DOM/Public/DOM_Table.h"

#include <algorithm>

namespace Vorn
{
namespace DOM
{
boost::optional<TableRange> Table::getMergedRange(unsigned long row, unsigned long column) const
{
    auto const root = getMergedCellRoot(row, column);
    if (!root)
        return boost::none;
    Cell const* const rootCell = getCell(root->row, root->column);
    if (rootCell == nullptr)
        return boost::none;
    CellMergeProps const& merge = rootCell->getMergeProps();
    // A span reaching past the table (rows removed under it) ends with the table.
    unsigned long const endRow = std::min(root->row + merge.rowSpan, getLiveRowsCount().get());
    unsigned long const endColumn = std::min(root->column + merge.columnSpan, getLiveColsCount().get());
    return TableRange(root->row, root->column, endRow, endColumn);
}
} // namespace DOM
} // namespace Vorn
