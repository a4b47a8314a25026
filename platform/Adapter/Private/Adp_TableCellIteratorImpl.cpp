#include "Adapter/Public/Adp_TableCellIteratorImpl.h"

#include "Utils/Public/Assert/Assert.h"

namespace Vorn
{
namespace Adapter
{
template <bool IsConst>
TableCellIteratorImpl<IsConst>::TableCellIteratorImpl(TableType& table, bool atEnd)
    : _table(&table)
{
    if (atEnd || colsCount() == 0)
        setEnd();
}

template <bool IsConst>
TableCellIteratorImpl<IsConst>::TableCellIteratorImpl(TableType& table, RowIndex row, ColumnIndex column)
    : _table(&table)
    , _row(row.get())
    , _column(column.get())
{
    if (_row >= rowsCount() || colsCount() == 0)
    {
        setEnd();
        return;
    }
    VORN_ASSERT(_column < colsCount());
    if (auto const root = _table->getMergedCellRoot(_row, _column))
    {
        _row = root->row;
        _column = root->column;
    }
}

template <bool IsConst>
void TableCellIteratorImpl<IsConst>::setEnd()
{
    _row = rowsCount();
    _column = 0;
}

template <bool IsConst>
bool TableCellIteratorImpl<IsConst>::isCovered(unsigned long row, unsigned long column) const
{
    auto const root = _table->getMergedCellRoot(row, column);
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
            _row = rowsCount() - 1;
            _column = colsCount() - 1;
        }
        else if (_column == 0)
        {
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

template class TableCellIteratorImpl<true>;
template class TableCellIteratorImpl<false>;
} // namespace Adapter
} // namespace Vorn
