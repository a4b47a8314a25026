/*
 * Steps through the cells of a table row by row and stops once at each merged area, on its root
 * cell. Covered positions are skipped when stepping and replaced by their root when an iterator is
 * constructed on one. The end is stored as row rowsCount(), column 0. MergedAreas collects the
 * areas of a table up front, so that iterators can be constructed from it without a lookup in the
 * table.
 */
#include "Adapter/Public/Adp_TableCellIteratorImpl.h"

#include "Utils/Public/Assert/Assert.h"

namespace Vorn
{
namespace Adapter
{
// The areas are copied once, so a merge changed in the table afterwards isn't seen here.
MergedAreas::MergedAreas(DOM::Table const& table)
{
    auto const& rows = table.getRows();
    for (unsigned long row = 0; row < rows.size(); ++row)
        for (auto const& entry : rows[row])
        {
            if (!entry.second || !entry.second->getMergeProps().isMerged())
                continue;
            DOM::CellMergeProps const& merge = entry.second->getMergeProps();
            // The captured counts leave out the root's own row and column, hence the + 1. A root
            // at (1, 2) that captures 1 row and 2 columns gives the range (1, 2, 3, 5), whose ends
            // lie one past the last row and column.
            _areas.emplace_back(CellIndex(row, entry.first),
                                TableRange(row, entry.first, row + merge.getCapturedRowsCount() + 1,
                                           entry.first + merge.getCapturedColsCount() + 1));
        }
}

boost::optional<CellIndex> MergedAreas::getRoot(unsigned long row, unsigned long column) const
{
    // The first area in row order, as the table's own lookup finds it.
    for (auto const& area : _areas)
        if (area.second.contains(CellIndex(row, column)))
        {
            // A root isn't covered by itself, so a value is returned only for a position that has
            // to be moved elsewhere.
            if (area.first.row == row && area.first.column == column)
                return boost::none;
            return area.first;
        }
    return boost::none;
}

template <bool IsConst>
TableCellIteratorImpl<IsConst>::TableCellIteratorImpl(TableType& table, bool atEnd)
    : _table(&table)
{
    // Without columns there is no cell to stand on, so such a table starts at its end.
    if (atEnd || colsCount() == 0)
        setEnd();
}

template <bool IsConst>
TableCellIteratorImpl<IsConst>::TableCellIteratorImpl(TableType& table, RowIndex row, ColumnIndex column)
    : _table(&table)
    , _row(row.get())
    , _column(column.get())
{
    // A row past the last one is accepted and means the end, whereas a column out of range is a
    // caller's error and asserts below.
    if (_row >= rowsCount() || colsCount() == 0)
    {
        setEnd();
        return;
    }
    VORN_ASSERT(_column < colsCount());
    // A position inside a merged area is moved to the root, so the iterator may stand on another
    // cell than the one asked for.
    if (auto const root = _table->getMergedCellRoot(_row, _column))
    {
        _row = root->row;
        _column = root->column;
    }
}

template <bool IsConst>
TableCellIteratorImpl<IsConst>::TableCellIteratorImpl(TableType& table, unsigned long row, unsigned long column,
                                                      MergedAreas const& areas)
    : _table(&table)
    , _row(row)
    , _column(column)
{
    if (_row >= rowsCount() || colsCount() == 0)
    {
        setEnd();
        return;
    }
    VORN_ASSERT(_column < colsCount());
    // Differs from the constructor above only in taking the root from the prepared areas, which
    // must have been built from this same table.
    if (auto const root = areas.getRoot(_row, _column))
    {
        _row = root->row;
        _column = root->column;
    }
}

template <bool IsConst>
void TableCellIteratorImpl<IsConst>::setEnd()
{
    _row = rowsCount();
    // A fixed column gives all end positions the same coordinates.
    _column = 0;
}

template <bool IsConst>
bool TableCellIteratorImpl<IsConst>::isCovered(unsigned long row, unsigned long column) const
{
    auto const root = _table->getMergedCellRoot(row, column);
    // A root equal to the position itself doesn't make the cell covered.
    return root && (root->row != row || root->column != column);
}

template <bool IsConst>
bool TableCellIteratorImpl<IsConst>::isBegin() const
{
    // The first cell is never covered: nothing lies above or left of it.
    return rowsCount() == 0 || colsCount() == 0 || (_row == 0 && _column == 0);
}

template <bool IsConst>
TableCellIteratorImpl<IsConst>& TableCellIteratorImpl<IsConst>::operator++()
{
    VORN_ASSERT(!isEnd());
    do
    {
        // Wraps at the row's end: with 3 columns, (0, 2) is followed by (1, 0). The loop tests
        // isEnd() first so that isCovered isn't asked about a row outside the table.
        if (++_column >= colsCount())
        {
            _column = 0;
            ++_row;
        }
    } while (!isEnd() && isCovered(_row, _column));
    if (isEnd())
        setEnd();
    return *this;
}

template <bool IsConst>
TableCellIteratorImpl<IsConst>& TableCellIteratorImpl<IsConst>::operator--()
{
    VORN_ASSERT(!isBegin());
    do
    {
        if (isEnd())
        {
            // From the end, the step goes to the bottom right cell, which may be covered itself
            // and is then passed over by the loop.
            _row = rowsCount() - 1;
            _column = colsCount() - 1;
        }
        else if (_column == 0)
        {
            // The unsigned row can't drop below 0 here: the assertion rules out starting at (0,
            // 0), and the loop stops there because the first cell isn't covered.
            --_row;
            _column = colsCount() - 1;
        }
        else
        {
            --_column;
        }
    } while (isCovered(_row, _column));
    return *this;
}

// The member definitions are in this source file, so other code can link only to the two variants
// instantiated here.
template class TableCellIteratorImpl<true>;
template class TableCellIteratorImpl<false>;
} // namespace Adapter
} // namespace Vorn
