/*
 * Describes a rectangular block of cells by half-open row and column bounds and answers questions
 * of size, containment and overlap. The four-bound constructor checks that each begin lies below
 * its end, and the other operations rely on that. Nothing changes a range in place except
 * assignment: union, offset and intersection build new ranges through the same checked
 * constructor.
 */
#pragma once

#include "Utils/Public/Assert/AssertSites.h"
#include "Utils/Public/TableIndices/CellIndex.h"

#include <boost/optional.hpp>

#include <algorithm>
#include <ostream>

namespace Vorn
{
// A rectangle of cells: begin row and column inclusive, end row and column
// exclusive. Never empty.
class TableRange
{
public:
    TableRange(unsigned long beginRow, unsigned long beginColumn, unsigned long endRow, unsigned long endColumn)
        : _beginRow(beginRow)
        , _beginColumn(beginColumn)
        , _endRow(endRow)
        , _endColumn(endColumn)
    {
        // Equal bounds fail as well as reversed ones: rows 3 to 3 would hold no cell.
        if (!(_beginRow < _endRow))
            VORN_FAIL_AT(UtilsSites::TableRangeRows, "_beginRow < _endRow");
        if (!(_beginColumn < _endColumn))
            VORN_FAIL_AT(UtilsSites::TableRangeColumns, "_beginColumn < _endColumn");
    }

    // The one cell at index.
    explicit TableRange(CellIndex const& cell)
        : TableRange(cell.row, cell.column, cell.row + 1, cell.column + 1)
    {
    }

    unsigned long getBeginRow() const { return _beginRow; }
    unsigned long getBeginColumn() const { return _beginColumn; }
    unsigned long getEndRow() const { return _endRow; }
    unsigned long getEndColumn() const { return _endColumn; }
    // The exclusive end makes the difference the count: rows 2 to 5 are 2, 3 and 4, so 3. With
    // begin below end the unsigned subtraction cannot wrap.
    unsigned long getRowCount() const { return _endRow - _beginRow; }
    unsigned long getColumnCount() const { return _endColumn - _beginColumn; }
    CellIndex getBegin() const { return {_beginRow, _beginColumn}; }
    bool isSingleCell() const { return getRowCount() == 1 && getColumnCount() == 1; }
    // The smallest range that holds both.
    TableRange unionWith(TableRange const& other) const
    {
        // The result may cover cells in neither range: the single cells (0, 0) and (2, 2) give
        // rows 0 to 3 and columns 0 to 3, nine cells.
        return TableRange(std::min(_beginRow, other._beginRow), std::min(_beginColumn, other._beginColumn),
                          std::max(_endRow, other._endRow), std::max(_endColumn, other._endColumn));
    }

    // The same shape moved down and to the right.
    TableRange addOffset(unsigned long rows, unsigned long columns) const
    {
        return {_beginRow + rows, _beginColumn + columns, _endRow + rows, _endColumn + columns};
    }

    bool contains(CellIndex const& cell) const
    {
        return cell.row >= _beginRow && cell.row < _endRow && cell.column >= _beginColumn && cell.column < _endColumn;
    }

    // The other range lies wholly inside this one.
    bool contains(TableRange const& other) const
    {
        return other._beginRow >= _beginRow && other._endRow <= _endRow && other._beginColumn >= _beginColumn &&
               other._endColumn <= _endColumn;
    }
    // The two ranges share at least one cell.
    bool intersects(TableRange const& other) const
    {
        // The comparisons are strict because ends are exclusive: rows 0 to 2 and rows 2 to 4 touch
        // but share no row.
        return other._beginRow < _endRow && _beginRow < other._endRow && other._beginColumn < _endColumn &&
               _beginColumn < other._endColumn;
    }
    // The cells both ranges share; none when they share no cell.
    boost::optional<TableRange> intersectWith(TableRange const& other) const
    {
        // Must come first: for disjoint ranges the larger begin is not below the smaller end in
        // some direction, which the constructor rejects.
        if (!intersects(other))
            return boost::none;
        // Later begin and earlier end: rows 0 to 3 with rows 2 to 5 leave rows 2 to 3, that is row
        // 2 alone.
        return TableRange(std::max(_beginRow, other._beginRow), std::max(_beginColumn, other._beginColumn),
                          std::min(_endRow, other._endRow), std::min(_endColumn, other._endColumn));
    }

    friend bool operator==(TableRange const& a, TableRange const& b)
    {
        return a._beginRow == b._beginRow && a._beginColumn == b._beginColumn && a._endRow == b._endRow &&
               a._endColumn == b._endColumn;
    }
    friend bool operator!=(TableRange const& a, TableRange const& b) { return !(a == b); }
    friend std::ostream& operator<<(std::ostream& stream, TableRange const& range)
    {
        // The single cell (0, 1) prints as "[0, 1) - (1, 2)": begin pair first, then the exclusive
        // end pair.
        return stream << '[' << range._beginRow << ", " << range._beginColumn << ") - (" << range._endRow << ", "
                      << range._endColumn << ')';
    }

private:
    // No default values here, as all-zero bounds would be an empty range; each constructor sets
    // all four.
    unsigned long _beginRow;
    unsigned long _beginColumn;
    unsigned long _endRow;
    unsigned long _endColumn;
};
} // namespace Vorn
