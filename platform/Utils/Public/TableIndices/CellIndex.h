/*
 * Holds a row and column pair as a plain value, with equality, ordering, hashing and printing so
 * that it can serve as a key in sorted and boost hashed containers.
 */
#pragma once

#include <boost/functional/hash.hpp>

#include <cstddef>
#include <ostream>

namespace Vorn
{
// A cell position in a grid.
struct CellIndex
{
    unsigned long row = 0;
    unsigned long column = 0;

    CellIndex() = default;
    CellIndex(unsigned long row_, unsigned long column_)
        : row(row_)
        , column(column_)
    {
    }

    unsigned long getRow() const { return row; }
    unsigned long getColumn() const { return column; }

    friend bool operator==(CellIndex const& a, CellIndex const& b) { return a.row == b.row && a.column == b.column; }
    friend bool operator!=(CellIndex const& a, CellIndex const& b) { return !(a == b); }
    friend bool operator<(CellIndex const& a, CellIndex const& b)
    {
        // Row first, column only on equal rows, which gives reading order: (1, 9) comes before (2,
        // 0).
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    }
    friend std::size_t hash_value(CellIndex const& index)
    {
        // Combining depends on order, so (1, 2) and (2, 1) are fed in differently. Equal cells
        // hash equally, as both use the same two fields.
        std::size_t seed = 0;
        boost::hash_combine(seed, index.row);
        boost::hash_combine(seed, index.column);
        return seed;
    }
    friend std::ostream& operator<<(std::ostream& stream, CellIndex const& index)
    {
        return stream << '(' << index.row << ", " << index.column << ')';
    }
};
} // namespace Vorn
