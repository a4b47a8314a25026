#pragma once

#include "Utils/Public/TableIndices/TableRange.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOM
{
enum class ChartType : std::uint8_t
{
    Bar = 0,
    Column = 1,
    Line = 2,
    Pie = 3,
    Area = 4,
    Scatter = 5,
};

// One data series of a chart, read from cells of its worksheet.
struct ChartSeries
{
    std::string name;
    boost::optional<TableRange> categories;
    boost::optional<TableRange> values;

    friend bool operator==(ChartSeries const& a, ChartSeries const& b)
    {
        return a.name == b.name && a.categories == b.categories && a.values == b.values;
    }
    friend bool operator!=(ChartSeries const& a, ChartSeries const& b) { return !(a == b); }
};

// The content of a chart frame.
struct ChartSpace
{
    ChartType type = ChartType::Column;
    std::string title;
    bool showLegend = true;
    std::vector<ChartSeries> series;

    friend bool operator==(ChartSpace const& a, ChartSpace const& b)
    {
        return a.type == b.type && a.title == b.title && a.showLegend == b.showLegend && a.series == b.series;
    }
    friend bool operator!=(ChartSpace const& a, ChartSpace const& b) { return !(a == b); }
};
} // namespace DOM
} // namespace Vorn
