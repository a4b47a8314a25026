/*
 * Finds the merged area that covers a cell and returns it as a half-open rectangle cut to the live
 * size of the table, or none when no merge covers the cell.
 */
#include "DOM/Public/DOM_Table.h"

#include <algorithm>

namespace Vorn
{
namespace DOM
{
boost::optional<TableRange> Table::getMergedRange(unsigned long row, unsigned long column) const
{
    Cell const* const own = getCell(row, column);
    boost::optional<CellIndex> root;
    // A cell that carries a merge is its own root; any other position, even one without a cell, is
    // looked up.
    if (own != nullptr && own->getMergeProps().isMerged())
        root = CellIndex(row, column);
    else
        root = getMergedCellRoot(row, column);
    if (!root)
        return boost::none;
    Cell const* const rootCell = getCell(root->row, root->column);
    if (rootCell == nullptr)
        return boost::none;
    CellMergeProps const& merge = rootCell->getMergeProps();
    // A span reaching past the table (rows removed under it) ends with the table.
    unsigned long const endRow = std::min(root->row + merge.getRowSpan(), getLiveRowsCount().get());
    // A root at column 3 spanning 4 columns in a table of 5 live columns ends at min(3 + 4, 5) =
    // 5.
    unsigned long const endColumn = std::min(root->column + merge.getColumnSpan(), getLiveColsCount().get());
    return TableRange(root->row, root->column, endRow, endColumn);
}
} // namespace DOM
} // namespace Vorn
