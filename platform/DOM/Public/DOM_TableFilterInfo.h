#pragma once

#include "Utils/Public/Clonable/Clonable.h"
#include "Utils/Public/TableIndices/TableRange.h"

#include <memory>
#include <typeinfo>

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

// A filter condition on the rows of a table. Conditions are polymorphic and
// copied through their clone; they are equal when of the same class and that
// class's equality holds.
class TableFilter : public Clonable<TableFilter>
{
public:
    ~TableFilter() override = default;

    friend bool operator==(TableFilter const& a, TableFilter const& b)
    {
        return &a == &b || (typeid(a) == typeid(b) && a.isEqualTo(b));
    }
    friend bool operator!=(TableFilter const& a, TableFilter const& b) { return !(a == b); }

protected:
    TableFilter() = default;
    TableFilter(TableFilter const&) = default;
    TableFilter& operator=(TableFilter const&) = default;

    // Called with a filter of the same class only.
    virtual bool isEqualTo(TableFilter const& other) const = 0;
};

// Shows the rows whose value in one column is among the listed ones.
class ValuesTableFilter final : public TableFilter
{
public:
    ValuesTableFilter(unsigned long columnIndex, std::vector<std::string> shownValues)
        : _columnIndex(columnIndex)
        , _shownValues(std::move(shownValues))
    {
    }

    // An absolute column of the table.
    unsigned long getColumnIndex() const { return _columnIndex; }
    void setColumnIndex(unsigned long columnIndex) { _columnIndex = columnIndex; }
    std::vector<std::string> const& getShownValues() const { return _shownValues; }

    void clone(std::unique_ptr<TableFilter>& destination) const override
    {
        destination = std::make_unique<ValuesTableFilter>(*this);
    }
    using TableFilter::clone;

protected:
    bool isEqualTo(TableFilter const& other) const override
    {
        auto const& same = static_cast<ValuesTableFilter const&>(other);
        return _columnIndex == same._columnIndex && _shownValues == same._shownValues;
    }

private:
    unsigned long _columnIndex;
    std::vector<std::string> _shownValues;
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
