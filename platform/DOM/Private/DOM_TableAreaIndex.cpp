/*
 * Finds the first area, ordered by root row and then root column, that covers a cell or meets a
 * block of cells. The areas lie sorted in _areas, and _tree holds the maximum of their last rows
 * over ever larger groups. A query takes the prefix of areas rooted no lower than its last row,
 * lets the tree skip those that end too early, and tests columns one candidate at a time. Leaves
 * match areas by index, so the methods that change _areas rebuild the tree before they finish.
 */
#include "DOM/Public/DOM_TableAreaIndex.h"

#include <algorithm>
#include <utility>

namespace Vorn
{
namespace DOM
{
namespace
{
bool rootBefore(TableAreaIndex::Area const& area, unsigned long row, unsigned long column)
{
    return area.row < row || (area.row == row && area.column < column);
}

// Moving the lines at or past one point keeps the root order, so the areas
// need no sorting again. Ends move with the roots in modular arithmetic, as
// a root plus its span does.
template <unsigned long TableAreaIndex::Area::*Root, unsigned long TableAreaIndex::Area::*Last>
void insertLines(std::vector<TableAreaIndex::Area>& areas, unsigned long from, unsigned long count)
{
    for (TableAreaIndex::Area& area : areas)
        if (area.*Root >= from)
        {
            area.*Root += count;
            area.*Last += count;
        }
}

template <unsigned long TableAreaIndex::Area::*Root, unsigned long TableAreaIndex::Area::*Last>
void removeLines(std::vector<TableAreaIndex::Area>& areas, unsigned long from, unsigned long count)
{
    areas.erase(std::remove_if(areas.begin(), areas.end(),
                               [&](TableAreaIndex::Area const& area) {
                                   // Written as a difference because from + count could overflow;
                                   // the first test keeps the subtraction from wrapping.
                                   return area.*Root >= from && area.*Root - from < count;
                               }),
                areas.end());
    // Must follow the erase: any root still at or past from is now at least from + count, so the
    // subtraction cannot take it below from.
    for (TableAreaIndex::Area& area : areas)
        if (area.*Root >= from)
        {
            area.*Root -= count;
            area.*Last -= count;
        }
}
} // namespace

// The areas must arrive sorted by root row, then root column. Nothing here sorts them, and the
// binary searches rely on that order.
void TableAreaIndex::assign(std::vector<Area> areas)
{
    _areas = std::move(areas);
    rebuildTree();
}

void TableAreaIndex::rebuildTree()
{
    // Rounds up to a power of two, and to 1 when there are no areas. Three areas give 4 leaves and
    // 8 nodes: the areas sit at nodes 4 to 6, node 7 stays 0, and node 1 is the top.
    _leaves = 1;
    while (_leaves < _areas.size())
        _leaves *= 2;
    _tree.assign(2 * _leaves, 0);
    for (std::size_t i = 0; i < _areas.size(); ++i)
        _tree[_leaves + i] = _areas[i].lastRow;
    // Runs downwards so that both children are final before their parent reads them.
    for (std::size_t node = _leaves - 1; node > 0; --node)
        _tree[node] = std::max(_tree[2 * node], _tree[2 * node + 1]);
}

std::size_t TableAreaIndex::rootsUpTo(unsigned long row) const
{
    return static_cast<std::size_t>(
        std::upper_bound(_areas.begin(), _areas.end(), row,
                         [](unsigned long value, Area const& area) { return value < area.row; }) -
        _areas.begin());
}

boost::optional<std::size_t> TableAreaIndex::firstReaching(std::size_t begin, std::size_t end, unsigned long row) const
{
    if (begin >= end)
        return boost::none;
    return firstReaching(1, 0, _leaves, begin, end, row);
}

boost::optional<std::size_t> TableAreaIndex::firstReaching(std::size_t node, std::size_t nodeBegin,
                                                           std::size_t nodeEnd, std::size_t begin, std::size_t end,
                                                           unsigned long row) const
{
    // Leaves past the areas hold 0, which a row 0 would take for an area.
    if (nodeEnd <= begin || end <= nodeBegin || _tree[node] < row || nodeBegin >= _areas.size())
        return boost::none;
    if (nodeEnd - nodeBegin == 1)
        return nodeBegin;
    // The left half is searched first, which makes the result the lowest index. With last rows 2,
    // 9, 4 and row 4, leaf 0 is too short and index 1 is returned.
    std::size_t const middle = nodeBegin + (nodeEnd - nodeBegin) / 2;
    if (auto const found = firstReaching(2 * node, nodeBegin, middle, begin, end, row))
        return found;
    return firstReaching(2 * node + 1, middle, nodeEnd, begin, end, row);
}

template <typename ColumnsMeet>
TableAreaIndex::Area const* TableAreaIndex::findFirst(std::size_t candidates, unsigned long row,
                                                      ColumnsMeet&& columnsMeet) const
{
    for (std::size_t from = 0; from < candidates;)
    {
        auto const found = firstReaching(from, candidates, row);
        if (!found)
            return nullptr;
        if (columnsMeet(_areas[*found]))
            return &_areas[*found];
        // This area reaches the row but misses the columns, so the search resumes just after it.
        from = *found + 1;
    }
    return nullptr;
}

// Roots up to the row that also reach it cover it, so only the columns are left to test. The
// pointer leads into _areas and may dangle after the next change.
TableAreaIndex::Area const* TableAreaIndex::findContaining(unsigned long row, unsigned long column) const
{
    return findFirst(rootsUpTo(row), row,
                     [column](Area const& area) { return area.column <= column && column <= area.lastColumn; });
}

TableAreaIndex::Area const* TableAreaIndex::findMeeting(unsigned long beginRow, unsigned long endRow,
                                                        unsigned long beginColumn, unsigned long endColumn) const
{
    // The end row is exclusive, and endRow - 1 would wrap to the largest row here.
    if (endRow == 0)
        return nullptr;
    return findFirst(rootsUpTo(endRow - 1), beginRow, [&](Area const& area) {
        return area.column < endColumn && beginColumn <= area.lastColumn;
    });
}

// Replaces, adds or, given none, removes the area rooted at this cell. A given area must carry the
// same row and column, or the sort order breaks.
void TableAreaIndex::set(unsigned long row, unsigned long column, boost::optional<Area> area)
{
    auto const at = std::lower_bound(_areas.begin(), _areas.end(), std::make_pair(row, column),
                                     [](Area const& a, std::pair<unsigned long, unsigned long> const& root) {
                                         return rootBefore(a, root.first, root.second);
                                     });
    bool const present = at != _areas.end() && at->row == row && at->column == column;
    if (area)
    {
        if (present)
            *at = *area;
        else
            _areas.insert(at, *area);
    }
    else if (present)
        _areas.erase(at);
    else
        return;
    rebuildTree();
}

void TableAreaIndex::insertRows(unsigned long from, unsigned long count)
{
    insertLines<&Area::row, &Area::lastRow>(_areas, from, count);
    rebuildTree();
}

void TableAreaIndex::removeRows(unsigned long from, unsigned long count)
{
    removeLines<&Area::row, &Area::lastRow>(_areas, from, count);
    rebuildTree();
}

void TableAreaIndex::insertColumns(unsigned long from, unsigned long count)
{
    insertLines<&Area::column, &Area::lastColumn>(_areas, from, count);
    rebuildTree();
}

void TableAreaIndex::removeColumns(unsigned long from, unsigned long count)
{
    removeLines<&Area::column, &Area::lastColumn>(_areas, from, count);
    rebuildTree();
}
} // namespace DOM
} // namespace Vorn
