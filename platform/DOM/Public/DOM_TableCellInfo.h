#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/TableIndices/TableRange.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOM
{
// One logical position of a table: its live row and column, the cell there
// (null when the position holds none) and the anchor of the pivot table
// whose result covers it (none outside pivot tables).
class CellInfo
{
public:
    CellInfo(Table const& table, unsigned long row, unsigned long column, Cell const* cell,
             boost::optional<CellIndex> pivotRoot)
        : _table(&table)
        , _row(row)
        , _column(column)
        , _cell(cell)
        , _pivotRoot(pivotRoot)
    {
    }

    Table const& getTable() const { return *_table; }
    unsigned long getRowIndex() const { return _row; }
    unsigned long getColIndex() const { return _column; }
    CellIndex getCellIndex() const { return {_row, _column}; }
    Cell const* getCell() const { return _cell; }
    boost::optional<CellIndex> const& getPivotRoot() const { return _pivotRoot; }

    friend bool operator==(CellInfo const& a, CellInfo const& b)
    {
        return a._table == b._table && a._row == b._row && a._column == b._column && a._cell == b._cell &&
               a._pivotRoot == b._pivotRoot;
    }
    friend bool operator!=(CellInfo const& a, CellInfo const& b) { return !(a == b); }

private:
    Table const* _table;
    unsigned long _row;
    unsigned long _column;
    Cell const* _cell;
    boost::optional<CellIndex> _pivotRoot;
};

namespace TableCellInfoDetails
{
// The area a pivot table's result covers, with its anchor.
struct PivotArea
{
    CellIndex anchor;
    TableRange area;
};
// The pivot areas of a table, in row order of their anchors.
std::vector<PivotArea> collectPivotAreas(Table const& table);
boost::optional<CellIndex> findPivotRoot(std::vector<PivotArea> const& areas, unsigned long row,
                                         unsigned long column);
} // namespace TableCellInfoDetails

// A position among the cells of a range, row by row from its top-left to
// its bottom-right cell and then the end. It steps both ways and skips any
// number of positions; every position is a cell of the range, also one that
// lies under a merged cell. It reads the table as it was when the iterators
// were made: the table must keep its structure while they are used.
class TableLogicalIterator
{
public:
    TableLogicalIterator(Table const& table, TableRange const& range, bool atEnd);

    unsigned long getRowIndex() const { return _range.getBeginRow() + _offset / _range.getColumnCount(); }
    unsigned long getColIndex() const { return _range.getBeginColumn() + _offset % _range.getColumnCount(); }
    bool isBegin() const { return _offset == 0; }
    bool isEnd() const { return _offset == count(); }

    // The cell at the position; null for none and at the end.
    Cell const* operator*() const;
    // At the end, asserts "!isEnd()".
    CellInfo getCellInfo() const;

    // Stepping past the end or before the first position asserts
    // "offset within the range".
    TableLogicalIterator& operator++() { return advance(1); }
    TableLogicalIterator& operator--() { return advance(-1); }
    TableLogicalIterator& advance(long steps);

    // Begin and end over another range of the same table, sharing what this
    // iterator read of it, so that a walk over many ranges of a large table
    // reads the table once.
    std::pair<TableLogicalIterator, TableLogicalIterator> getRangeIterators(TableRange const& range) const;

    friend bool operator==(TableLogicalIterator const& a, TableLogicalIterator const& b)
    {
        return a._table == b._table && a._range == b._range && a._offset == b._offset;
    }
    friend bool operator!=(TableLogicalIterator const& a, TableLogicalIterator const& b) { return !(a == b); }

private:
    unsigned long count() const { return _range.getRowCount() * _range.getColumnCount(); }

    Table const* _table;
    TableRange _range;
    unsigned long _offset;
    std::shared_ptr<std::vector<TableCellInfoDetails::PivotArea> const> _pivotAreas;
};

// The index in the block list of the first table with that UUID; none when
// no table has it.
boost::optional<std::size_t> findTableIndex(BlockVector const& blocks, UUID const& uuid);
} // namespace DOM
} // namespace Vorn
