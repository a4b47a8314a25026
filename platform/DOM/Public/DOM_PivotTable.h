#pragma once

#include "DOM/Public/DOM_Block.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/TableIndices/TableRange.h"
#include "Utils/Public/UUID/UUID.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOM
{
enum class PivotAggregation : std::uint8_t
{
    Sum = 0,
    Count = 1,
    Average = 2,
    Min = 3,
    Max = 4,
};

struct PivotDataField
{
    // The source column, counted from the first column of the source range.
    unsigned long column = 0;
    PivotAggregation aggregation = PivotAggregation::Sum;

    friend bool operator==(PivotDataField const& a, PivotDataField const& b)
    {
        return a.column == b.column && a.aggregation == b.aggregation;
    }
    friend bool operator!=(PivotDataField const& a, PivotDataField const& b) { return !(a == b); }
};

// What the pivot table shows at one position of its result. The blocks are
// shared and never changed, so copies of a pivot table stay cheap.
class PivotTableValue
{
public:
    PivotTableValue() = default;
    explicit PivotTableValue(BlockVector blocks)
        : _blocks(std::make_shared<BlockVector const>(std::move(blocks)))
    {
    }

    BlockVector const& getBlocks() const { return _blocks ? *_blocks : getEmptyBlocks(); }

    friend bool operator==(PivotTableValue const& a, PivotTableValue const& b)
    {
        return ComparisonDetails::areVectorsDeeplyEqual(a.getBlocks(), b.getBlocks());
    }
    friend bool operator!=(PivotTableValue const& a, PivotTableValue const& b) { return !(a == b); }

private:
    std::shared_ptr<BlockVector const> _blocks;
};

// What a pivot table read from its source at its last calculation: the
// source range row by row, one value per source column. It stays with the
// pivot table when the source changes or goes.
struct PivotCache
{
    std::vector<std::vector<PivotTableValue>> records;

    friend bool operator==(PivotCache const& a, PivotCache const& b) { return a.records == b.records; }
    friend bool operator!=(PivotCache const& a, PivotCache const& b) { return !(a == b); }
};

// A pivot table, held by the cell at its top-left corner: where its data
// comes from and how it is grouped. The cells it fills are ordinary cells.
struct PivotTable
{
    PivotTable(UUID sourceTableUUID_, TableRange sourceRange_)
        : sourceTableUUID(std::move(sourceTableUUID_))
        , sourceRange(sourceRange_)
    {
    }

    UUID sourceTableUUID;
    TableRange sourceRange;
    // Source columns whose values become rows and columns of the result.
    std::vector<unsigned long> rowFields;
    std::vector<unsigned long> columnFields;
    std::vector<PivotDataField> dataFields;
    // The extent of the result from the anchor cell: width in columns, height
    // in rows. The anchor belongs to the pivot table even while it is empty.
    Size2D<unsigned int> size;

    // The result's values by position from the anchor (row, column).
    std::map<std::pair<unsigned long, unsigned long>, PivotTableValue> values;
    PivotCache cache;

    Size2D<unsigned int> const& getSize() const { return size; }
    void setSize(Size2D<unsigned int> value) { size = value; }

    // Null where the result holds nothing.
    PivotTableValue const* getValue(unsigned long row, unsigned long column) const
    {
        auto const found = values.find({row, column});
        return found != values.end() ? &found->second : nullptr;
    }
    void setValue(unsigned long row, unsigned long column, PivotTableValue value)
    {
        values[{row, column}] = std::move(value);
    }
    // Forgets the whole result, before a new one is stored.
    void clearValues() { values.clear(); }

    PivotCache const& getCache() const { return cache; }
    void setCache(PivotCache value) { cache = std::move(value); }

    friend bool operator==(PivotTable const& a, PivotTable const& b)
    {
        return a.sourceTableUUID == b.sourceTableUUID && a.sourceRange == b.sourceRange &&
               a.rowFields == b.rowFields && a.columnFields == b.columnFields && a.dataFields == b.dataFields &&
               a.size == b.size && a.values == b.values && a.cache == b.cache;
    }
    friend bool operator!=(PivotTable const& a, PivotTable const& b) { return !(a == b); }
};
} // namespace DOM
} // namespace Vorn
