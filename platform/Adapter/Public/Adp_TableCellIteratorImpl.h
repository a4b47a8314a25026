#pragma once

#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/TableIndices/TableRange.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"

#include <boost/optional.hpp>

#include <type_traits>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Adapter
{
// The merged areas of a table found in one walk over its cells, for placing
// many iterators on a table whose merges stay as they are meanwhile: finding
// one position's merged root in the table walks every row above it.
class MergedAreas
{
public:
    explicit MergedAreas(DOM::Table const& table);

    // The root of the merged area covering the position; none when no area
    // covers it or it is a root itself.
    boost::optional<CellIndex> getRoot(unsigned long row, unsigned long column) const;

private:
    std::vector<std::pair<CellIndex, TableRange>> _areas;
};

// A position on the cells of a table, in row order over the live rows and
// columns. A cell covered by a merged cell is not a position of its own: it
// stands for the merge's top-left cell, and steps pass over it. After the
// last cell comes the end position (row = live row count, column 0).
// IsConst selects a read-only iterator over a const table.
template <bool IsConst>
class TableCellIteratorImpl
{
public:
    using TableType = std::conditional_t<IsConst, DOM::Table const, DOM::Table>;
    using CellType = std::conditional_t<IsConst, DOM::Cell const, DOM::Cell>;

    // At the first cell, or at the end.
    explicit TableCellIteratorImpl(TableType& table, bool atEnd = false);
    // At a cell; a row at or past the live row count is the end.
    TableCellIteratorImpl(TableType& table, RowIndex row, ColumnIndex column);
    TableCellIteratorImpl(TableType& table, unsigned long row, unsigned long column)
        : TableCellIteratorImpl(table, RowIndex(row), ColumnIndex(column))
    {
    }
    // The same with the table's merged areas already found.
    TableCellIteratorImpl(TableType& table, unsigned long row, unsigned long column, MergedAreas const& areas);

    TableType& getTable() const { return *_table; }
    RowIndex getRowIndex() const { return RowIndex(_row); }
    ColumnIndex getColIndex() const { return ColumnIndex(_column); }

    bool isBegin() const;
    bool isEnd() const { return _row >= rowsCount(); }

    // The cell object; null for a cell that holds nothing yet and at the end.
    CellType* operator*() const { return isEnd() ? nullptr : _table->getCell(_row, _column); }

    // To the next cell or the end; stepping past the end is fatal.
    TableCellIteratorImpl& operator++();
    // To the previous cell; stepping before the first cell is fatal.
    TableCellIteratorImpl& operator--();

    friend bool operator==(TableCellIteratorImpl const& a, TableCellIteratorImpl const& b)
    {
        return a._table == b._table && a._row == b._row && a._column == b._column;
    }
    friend bool operator!=(TableCellIteratorImpl const& a, TableCellIteratorImpl const& b) { return !(a == b); }
    // In row order; both must be on the same table.
    friend bool operator<(TableCellIteratorImpl const& a, TableCellIteratorImpl const& b)
    {
        return a._row != b._row ? a._row < b._row : a._column < b._column;
    }

private:
    unsigned long rowsCount() const { return _table->getLiveRowsCount().get(); }
    unsigned long colsCount() const { return _table->getLiveColsCount().get(); }
    bool isCovered(unsigned long row, unsigned long column) const;
    void setEnd();

    TableType* _table;
    unsigned long _row = 0;
    unsigned long _column = 0;
};

extern template class TableCellIteratorImpl<true>;
extern template class TableCellIteratorImpl<false>;
} // namespace Adapter
} // namespace Vorn
