/*
 * Builds a new table from a rectangle of another one. The size, styles and props are set first;
 * then one walk over the rectangle puts in the cells with their merges and pivot tables, shifted
 * so that its top left corner lands at 0, 0. The text of a copied cell comes from the caller's
 * makeCellText, not from the source cell.
 */
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"

#include "Utils/Public/Assert/Assert.h"

#include <algorithm>

namespace Vorn
{
namespace DOM
{
Table Table::getRangeCustomCopy(Table const& table, unsigned long beginRow, unsigned long beginColumn,
                                unsigned long endRow, unsigned long endColumn,
                                std::function<TextWithTombstones(CellInfo const&)> const& makeCellText)
{
    // The ends are exclusive. All sizes and offsets below are unsigned subtractions, which would
    // wrap around for a reversed range.
    VORN_ASSERT(beginRow < endRow && beginColumn < endColumn);
    VORN_ASSERT(endRow <= table.getLiveRowsCount().get() && endColumn <= table.getLiveColsCount().get());
    unsigned long const rows = endRow - beginRow;
    unsigned long const columns = endColumn - beginColumn;
    // The copy keeps the source's UUID: what the clipboard records of its
    // cells is filed under it.
    Table copy(rows, columns, table.getUUID());
    copy._tableStyle = table._tableStyle;
    copy._defaultCellStyle = table._defaultCellStyle;
    copy._defaultRowStyle = table._defaultRowStyle;
    copy._defaultColumnStyle = table._defaultColumnStyle;
    copy._props = table._props;
    copy._settings = table._settings;
    copy._name = table._name;
    for (unsigned long row = 0; row < rows; ++row)
        copy._rowStyles.set(row, table._rowStyles.get(beginRow + row));
    for (unsigned long column = 0; column < columns; ++column)
        copy._columnStyles.set(column, table._columnStyles.get(beginColumn + column));

    // One logical walk collects the pivot areas once for the whole range.
    auto walk = table.getRangeLogicalIterators(TableRange(beginRow, beginColumn, endRow, endColumn));
    for (auto& it = walk.first; it != walk.second; ++it)
    {
        CellInfo const info = it.getCellInfo();
        Cell const* source = info.getCell();
        // A position with neither a cell nor a pivot area stays unset in the copy, and
        // makeCellText is not called for it.
        if (source == nullptr && !info.getPivotRoot())
            continue;
        unsigned long const row = info.getRowIndex() - beginRow;
        unsigned long const column = info.getColIndex() - beginColumn;
        // A position covered only by a pivot area has no style or merge to take, so it gets text
        // alone.
        if (source == nullptr)
        {
            copy.putCell(row, column, Cell(makeCellText(info)));
            continue;
        }
        // A merge the rectangle cuts keeps the part inside it.
        CellMergeProps merge = source->getMergeProps();
        // Captured counts leave out the root itself, hence the - 1: a merge at row 2 of a 4-row
        // copy that captures 3 more rows keeps min(3, 4 - 1 - 2) = 1.
        if (merge.isMerged())
            merge = CellMergeProps(std::min(merge.getCapturedRowsCount(), rows - 1 - row),
                                   std::min(merge.getCapturedColsCount(), columns - 1 - column));
        copy.putCell(row, column, Cell(makeCellText(info), source->getSharedStyle(), merge));
        if (source->getPivotTable())
            copy.setPivotTable(row, column, source->getPivotTable());
    }
    return copy;
}
} // namespace DOM
} // namespace Vorn
