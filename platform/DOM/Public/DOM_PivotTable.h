#pragma once

#include "Utils/Public/TableIndices/TableRange.h"
#include "Utils/Public/UUID/UUID.h"

#include <cstdint>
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
    // The cells its result covers, from the corner cell that holds it on.
    unsigned long resultRows = 1;
    unsigned long resultColumns = 1;

    friend bool operator==(PivotTable const& a, PivotTable const& b)
    {
        return a.sourceTableUUID == b.sourceTableUUID && a.sourceRange == b.sourceRange &&
               a.rowFields == b.rowFields && a.columnFields == b.columnFields && a.dataFields == b.dataFields &&
               a.resultRows == b.resultRows && a.resultColumns == b.resultColumns;
    }
    friend bool operator!=(PivotTable const& a, PivotTable const& b) { return !(a == b); }
};
} // namespace DOM
} // namespace Vorn
