/*
 * Tells which pivot area covers a cell and walks the cells of a table range. An iterator keeps its
 * position as one offset into the range and looks pivots up in a list gathered when it was built,
 * which its copies share. Table's own lookups ask the area index at each call instead, so they can
 * see pivot changes that an existing iterator does not.
 */
#include "DOM/Public/DOM_TableCellInfo.h"

#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"

#include <algorithm>

namespace Vorn
{
namespace DOM
{
namespace TableCellInfoDetails
{
std::vector<PivotArea> collectPivotAreas(Table const& table)
{
    std::vector<PivotArea> areas;
    unsigned long const rows = table.getLiveRowsCount().get();
    unsigned long const columns = table.getLiveColsCount().get();
    for (TableAreaIndex::Area const& pivot : table.getPivotAreaIndex().getAreas())
    {
        // A pivot rooted outside the live table would give a range that ends before it begins.
        if (pivot.row >= rows || pivot.column >= columns)
            continue;
        // Cut to the table, as merged areas are; the anchor always counts.
        unsigned long const endRow = std::min(pivot.lastRow + 1, rows);
        // The index keeps inclusive last lines and TableRange takes exclusive ends, hence the + 1.
        // In a table of 10 columns, a pivot on columns 7 to 12 ends at 10.
        unsigned long const endColumn = std::min(pivot.lastColumn + 1, columns);
        areas.push_back(
            PivotArea{CellIndex(pivot.row, pivot.column), TableRange(pivot.row, pivot.column, endRow, endColumn)});
    }
    return areas;
}

boost::optional<CellIndex> findPivotRoot(std::vector<PivotArea> const& areas, unsigned long row,
                                         unsigned long column)
{
    // The list keeps the order of the index, so where areas overlap the first root wins, as it
    // does in getPivotRoot.
    for (PivotArea const& pivot : areas)
        if (pivot.area.contains(CellIndex(row, column)))
            return pivot.anchor;
    return boost::none;
}
} // namespace TableCellInfoDetails

TableLogicalIterator::TableLogicalIterator(Table const& table, TableRange const& range, bool atEnd)
    : _table(&table)
    , _range(range)
    , _offset(atEnd ? range.getRowCount() * range.getColumnCount() : 0)
    , _pivotAreas(std::make_shared<std::vector<TableCellInfoDetails::PivotArea> const>(
          TableCellInfoDetails::collectPivotAreas(table)))
{
}

Cell const* TableLogicalIterator::operator*() const
{
    return isEnd() ? nullptr : _table->getCell(getRowIndex(), getColIndex());
}

CellInfo TableLogicalIterator::getCellInfo() const
{
    // Unlike operator*, which gives null at the end, this needs a real position.
    VORN_ASSERT(!isEnd());
    unsigned long const row = getRowIndex();
    unsigned long const column = getColIndex();
    return CellInfo(*_table, row, column, _table->getCell(row, column),
                    TableCellInfoDetails::findPivotRoot(*_pivotAreas, row, column));
}

TableLogicalIterator& TableLogicalIterator::advance(long steps)
{
    // Signed, so that negative steps move back. A target equal to count() is allowed as the end
    // position: with a count of 6, offset 4 can advance by 2 but not by 3.
    long const target = static_cast<long>(_offset) + steps;
    VORN_ASSERT_MSG(target >= 0 && static_cast<unsigned long>(target) <= count(), "offset within the range");
    _offset = static_cast<unsigned long>(target);
    return *this;
}

std::pair<TableLogicalIterator, TableLogicalIterator> TableLogicalIterator::getRangeIterators(TableRange const& range) const
{
    // Copying this iterator reuses its table and pivot list without gathering the areas again. The
    // offset is reset because it counted cells of the old range.
    TableLogicalIterator begin(*this);
    begin._range = range;
    begin._offset = 0;
    TableLogicalIterator end = begin;
    end._offset = end.count();
    return {std::move(begin), std::move(end)};
}

std::pair<TableLogicalIterator, TableLogicalIterator> Table::getRangeLogicalIterators(TableRange const& range) const
{
    TableLogicalIterator begin(*this, range, false);
    // Copied from begin so that both ends share one pivot list; building the end on its own would
    // gather the areas a second time.
    TableLogicalIterator end = begin;
    end.advance(static_cast<long>(range.getRowCount() * range.getColumnCount()));
    return {std::move(begin), std::move(end)};
}

TableLogicalIterator Table::getRangeLogicalEndIt(TableRange const& range) const
{
    return TableLogicalIterator(*this, range, true);
}

CellInfo Table::getCellInfo(unsigned long row, unsigned long column) const
{
    return CellInfo(*this, row, column, getCell(row, column), getPivotRoot(row, column));
}

boost::optional<CellIndex> Table::getPivotRoot(unsigned long row, unsigned long column) const
{
    // Results are cut to the table, so no position outside it is covered.
    if (row >= getLiveRowsCount().get() || column >= getLiveColsCount().get())
        return boost::none;
    TableAreaIndex::Area const* const pivot = currentAreaIndexes().pivots.findContaining(row, column);
    return pivot == nullptr ? boost::none : boost::make_optional(CellIndex(pivot->row, pivot->column));
}

// Returns the position among all blocks, not among tables: a table that follows one other block
// has index 1. The first match wins.
boost::optional<std::size_t> findTableIndex(BlockVector const& blocks, UUID const& uuid)
{
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (auto const* table = cast<Table>(blocks[i].get()); table != nullptr && table->getUUID() == uuid)
            return i;
    return boost::none;
}
} // namespace DOM
} // namespace Vorn
