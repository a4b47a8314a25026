#pragma once

#include <boost/optional.hpp>

#include <cstddef>
#include <vector>

namespace Vorn
{
namespace DOM
{
// Rectangles of a table held by their top-left cell (merged areas, pivot
// results), in the order a row-by-row walk meets those cells, with a tree of
// the furthest row each stretch of them reaches. The first rectangle that
// holds a position is found in O(log n) of the rectangles, plus one step per
// rectangle whose rows hold it but whose columns do not.
class TableAreaIndex
{
public:
    // Rows and columns [row, lastRow] x [column, lastColumn], both ends
    // inclusive so that a span as large as the index type keeps its meaning.
    struct Area
    {
        unsigned long row;
        unsigned long column;
        unsigned long lastRow;
        unsigned long lastColumn;
    };

    // The areas must be in root order and each root at most once.
    void assign(std::vector<Area> areas);
    std::vector<Area> const& getAreas() const { return _areas; }
    bool empty() const { return _areas.empty(); }

    // The first area, in root order, whose root lies at or before the row
    // and which holds the position.
    Area const* findContaining(unsigned long row, unsigned long column) const;
    // The first area rooted before endRow whose last row is at or past
    // beginRow and whose columns meet [beginColumn, endColumn).
    Area const* findMeeting(unsigned long beginRow, unsigned long endRow, unsigned long beginColumn,
                            unsigned long endColumn) const;

    // The area rooted at the cell becomes the given one, or goes.
    void set(unsigned long row, unsigned long column, boost::optional<Area> area);
    // Roots at or past the line move by count lines; for removal, roots in
    // [from, from + count) go first.
    void insertRows(unsigned long from, unsigned long count);
    void removeRows(unsigned long from, unsigned long count);
    void insertColumns(unsigned long from, unsigned long count);
    void removeColumns(unsigned long from, unsigned long count);

private:
    // The first index in [begin, end) whose area's last row is at or past
    // the row; none when there is none.
    boost::optional<std::size_t> firstReaching(std::size_t begin, std::size_t end, unsigned long row) const;
    boost::optional<std::size_t> firstReaching(std::size_t node, std::size_t nodeBegin, std::size_t nodeEnd,
                                               std::size_t begin, std::size_t end, unsigned long row) const;
    // The number of areas whose root lies at or before the row.
    std::size_t rootsUpTo(unsigned long row) const;
    // The first of the first candidates reaching the row whose columns meet.
    template <typename ColumnsMeet>
    Area const* findFirst(std::size_t candidates, unsigned long row, ColumnsMeet&& columnsMeet) const;
    void rebuildTree();

    std::vector<Area> _areas;
    // Node n holds the largest last row of its stretch; leaves from _leaves.
    std::vector<unsigned long> _tree;
    std::size_t _leaves = 0;
};
} // namespace DOM
} // namespace Vorn
