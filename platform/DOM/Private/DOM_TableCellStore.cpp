#include "DOM/Public/DOM_Table.h"

#include "Utils/Public/Assert/Assert.h"

#include <algorithm>
#include <new>

namespace Vorn
{
namespace DOM
{
namespace
{
// Chunks grow with the store, up to a size whose unused tail stays small.
std::size_t const smallestChunk = 16;
std::size_t const largestGrownChunk = 4096;
} // namespace

void TableCellStore::reserve(std::size_t count)
{
    if (count <= _free.size() + (_lastChunkSize - _lastChunkUsed))
        return;
    // The tail of the last chunk is given up: the new chunk holds them all.
    std::size_t const size = count - std::min(count, _free.size());
    _chunks.push_back(std::make_unique<Cell[]>(size));
    _lastChunkSize = size;
    _lastChunkUsed = 0;
}

Cell* TableCellStore::hold(Cell&& cell)
{
    Cell* place = nullptr;
    if (!_free.empty())
    {
        place = _free.back();
        _free.pop_back();
    }
    else
    {
        if (_lastChunkUsed == _lastChunkSize)
        {
            std::size_t const size = std::min(std::max(smallestChunk, _made), largestGrownChunk);
            _chunks.push_back(std::make_unique<Cell[]>(size));
            _lastChunkSize = size;
            _lastChunkUsed = 0;
        }
        place = &_chunks.back()[_lastChunkUsed++];
        ++_made;
    }
    replace(*place, std::move(cell));
    return place;
}

void TableCellStore::replace(Cell& held, Cell&& cell)
{
    // Member by member: assigning a whole cell would count a change of its
    // merge or pivot table as one no table has seen.
    held.takeContent(std::exchange(cell._compact, Cell::Compact()), std::move(cell._full));
    held._mergeProps = cell._mergeProps;
    held._style = std::move(cell._style);
    held._pivotTable = std::move(cell._pivotTable);
}

void TableCellStore::release(Cell* held)
{
    VORN_ASSERT(held != nullptr);
    replace(*held, Cell());
    _free.push_back(held);
}
} // namespace DOM
} // namespace Vorn
