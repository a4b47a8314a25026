#pragma once

#include "Utils/Public/TableIndices/TableRange.h"

#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOM
{
// Which values one column of a filtered range hides.
struct ColumnFilter
{
    // The column, counted from the first column of the filtered range.
    unsigned long column = 0;
    std::vector<std::string> hiddenValues;

    friend bool operator==(ColumnFilter const& a, ColumnFilter const& b)
    {
        return a.column == b.column && a.hiddenValues == b.hiddenValues;
    }
    friend bool operator!=(ColumnFilter const& a, ColumnFilter const& b) { return !(a == b); }
};

// The conditions a filter applies to the rows of its range, as the row
// predicates of the filter actions read them.
struct TableFilter
{
    std::vector<ColumnFilter> columns;

    friend bool operator==(TableFilter const& a, TableFilter const& b) { return a.columns == b.columns; }
    friend bool operator!=(TableFilter const& a, TableFilter const& b) { return !(a == b); }
};

// The filter of a table: the range it covers (its first row holds the
// filter buttons) and the conditions of the columns that have one, by
// ascending column.
struct TableFilterInfo
{
    explicit TableFilterInfo(TableRange range_, std::vector<ColumnFilter> columns_ = {})
        : range(range_)
        , columns(std::move(columns_))
    {
    }

    TableRange const& getFilterRange() const { return range; }

    TableRange range;
    std::vector<ColumnFilter> columns;

    friend bool operator==(TableFilterInfo const& a, TableFilterInfo const& b)
    {
        return a.range == b.range && a.columns == b.columns;
    }
    friend bool operator!=(TableFilterInfo const& a, TableFilterInfo const& b) { return !(a == b); }
};
} // namespace DOM
} // namespace Vorn
