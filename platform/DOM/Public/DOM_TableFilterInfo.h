#pragma once

#include "Utils/Public/Clonable/Clonable.h"
#include "Utils/Public/TableIndices/TableRange.h"
#include "Utils/Public/Visitor.h"

#include <boost/optional.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace DOM
{
class ValuesTableFilter;
class NullaryConditionTableFilter;
class UnaryConditionTableFilter;
class CompositeTableFilter;

using TableFilterTypes =
    TypeList<ValuesTableFilter, NullaryConditionTableFilter, UnaryConditionTableFilter, CompositeTableFilter>;
using ConstTableFilterTypes = TypeList<ValuesTableFilter const, NullaryConditionTableFilter const,
                                       UnaryConditionTableFilter const, CompositeTableFilter const>;
// A changing visitor (moving the columns of conditions) and a reading one
// (evaluating them).
using TableFilterVisitor = Visitor<TableFilterTypes, void>;
using ConstTableFilterVisitor = Visitor<ConstTableFilterTypes, void>;

// A filter condition on the rows of a table. Conditions are polymorphic and
// copied through their clone; they are equal when of the same class and that
// class's equality holds, down through composites.
class TableFilter : public Clonable<TableFilter>
{
public:
    ~TableFilter() override = default;

    virtual void accept(TableFilterVisitor& visitor) = 0;
    virtual void accept(ConstTableFilterVisitor& visitor) const = 0;

    friend bool operator==(TableFilter const& a, TableFilter const& b);
    friend bool operator!=(TableFilter const& a, TableFilter const& b) { return !(a == b); }

protected:
    TableFilter() = default;
    TableFilter(TableFilter const&) = default;
    TableFilter& operator=(TableFilter const&) = default;

    // Called with a filter of the same class only.
    virtual bool isEqualTo(TableFilter const& other) const = 0;
};

// Two owned conditions are equal when both are null or both deeply equal.
bool areTableFiltersEqual(TableFilter const* a, TableFilter const* b);

// A condition on the values of one column.
class ByColumnTableFilter : public TableFilter
{
public:
    // An absolute column of the table, not one counted from the filter range.
    unsigned long getColumnIndex() const { return _columnIndex; }
    void setColumnIndex(unsigned long columnIndex) { _columnIndex = columnIndex; }

protected:
    explicit ByColumnTableFilter(unsigned long columnIndex)
        : _columnIndex(columnIndex)
    {
    }
    ByColumnTableFilter(ByColumnTableFilter const&) = default;
    ByColumnTableFilter& operator=(ByColumnTableFilter const&) = default;

    bool isSameColumn(ByColumnTableFilter const& other) const { return _columnIndex == other._columnIndex; }

private:
    unsigned long _columnIndex;
};

// The copy, the visits and the comparison every concrete condition needs,
// written once: Derived (final) says only how two of its own compare, with
// a private isSameCondition(Derived const&) that befriends this base.
template <typename Derived, typename Base>
class TableFilterKind : public Base
{
public:
    void clone(std::unique_ptr<TableFilter>& destination) const final
    {
        destination = std::make_unique<Derived>(self());
    }
    using TableFilter::clone;
    void accept(TableFilterVisitor& visitor) final { visitor.visit(static_cast<Derived&>(*this)); }
    void accept(ConstTableFilterVisitor& visitor) const final { visitor.visit(self()); }

protected:
    using Base::Base;
    TableFilterKind() = default;
    TableFilterKind(TableFilterKind const&) = default;
    TableFilterKind& operator=(TableFilterKind const&) = default;

    bool isEqualTo(TableFilter const& other) const final
    {
        return self().isSameCondition(static_cast<Derived const&>(other));
    }

private:
    Derived const& self() const { return static_cast<Derived const&>(*this); }
};

// Shows the rows whose value in the column is among the listed ones.
class ValuesTableFilter final : public TableFilterKind<ValuesTableFilter, ByColumnTableFilter>
{
public:
    ValuesTableFilter(unsigned long columnIndex, std::vector<std::string> shownValues, bool showsBlanks = false);

    std::vector<std::string> const& getShownValues() const { return _shownValues; }
    void setShownValues(std::vector<std::string> shownValues) { _shownValues = std::move(shownValues); }
    // Whether an empty cell passes as well.
    bool showsBlanks() const { return _showsBlanks; }

private:
    friend class TableFilterKind<ValuesTableFilter, ByColumnTableFilter>;
    bool isSameCondition(ValuesTableFilter const& other) const;

    std::vector<std::string> _shownValues;
    bool _showsBlanks;
};

// A test of the column's values that needs no operand.
enum class NullaryTableFilterCondition
{
    Blank,
    NonBlank,
    AboveAverage,
    BelowAverage,
};

class NullaryConditionTableFilter final : public TableFilterKind<NullaryConditionTableFilter, ByColumnTableFilter>
{
public:
    NullaryConditionTableFilter(unsigned long columnIndex, NullaryTableFilterCondition condition);

    NullaryTableFilterCondition getCondition() const { return _condition; }

private:
    friend class TableFilterKind<NullaryConditionTableFilter, ByColumnTableFilter>;
    bool isSameCondition(NullaryConditionTableFilter const& other) const;

    NullaryTableFilterCondition _condition;
};

// A test of the column's values against one operand. The operand is kept as
// the user wrote it; the host reads it as a number or a text as the test needs.
enum class UnaryTableFilterCondition
{
    Equal,
    NotEqual,
    Greater,
    GreaterOrEqual,
    Less,
    LessOrEqual,
    BeginsWith,
    EndsWith,
    Contains,
    NotContains,
    // The operand is a count of rows, or a percentage of them.
    TopItems,
    BottomItems,
    TopPercent,
    BottomPercent,
};

class UnaryConditionTableFilter final : public TableFilterKind<UnaryConditionTableFilter, ByColumnTableFilter>
{
public:
    UnaryConditionTableFilter(unsigned long columnIndex, UnaryTableFilterCondition condition, std::string operand);

    UnaryTableFilterCondition getCondition() const { return _condition; }
    std::string const& getOperand() const { return _operand; }

private:
    friend class TableFilterKind<UnaryConditionTableFilter, ByColumnTableFilter>;
    bool isSameCondition(UnaryConditionTableFilter const& other) const;

    UnaryTableFilterCondition _condition;
    std::string _operand;
};

// How the children of a composite decide together.
enum class CompositeTableFilterOperator
{
    All,
    Any,
};

// Several conditions, most often one per filtered column. It owns its
// children; a copy copies each of them.
class CompositeTableFilter final : public TableFilterKind<CompositeTableFilter, TableFilter>
{
public:
    using Filters = std::vector<std::unique_ptr<TableFilter>>;

    explicit CompositeTableFilter(Filters filters = {},
                                  CompositeTableFilterOperator op = CompositeTableFilterOperator::All);
    CompositeTableFilter(CompositeTableFilter const& other);
    CompositeTableFilter& operator=(CompositeTableFilter const& other);
    CompositeTableFilter(CompositeTableFilter&&) = default;
    CompositeTableFilter& operator=(CompositeTableFilter&&) = default;
    ~CompositeTableFilter() override = default;

    Filters& getFilters() { return _filters; }
    Filters const& getFilters() const { return _filters; }
    CompositeTableFilterOperator getOperator() const { return _operator; }

private:
    friend class TableFilterKind<CompositeTableFilter, TableFilter>;
    bool isSameCondition(CompositeTableFilter const& other) const;

    Filters _filters;
    CompositeTableFilterOperator _operator;
};

// The filter of a table: the range it covers, whose first row is the header
// row holding the filter buttons, and the condition, if any, that decides
// which of the rows below it are shown. A copy copies the condition.
class TableFilterInfo
{
public:
    explicit TableFilterInfo(TableRange range);
    TableFilterInfo(TableRange range, std::unique_ptr<TableFilter> filter);
    TableFilterInfo(TableFilterInfo const& other);
    TableFilterInfo& operator=(TableFilterInfo const& other);
    TableFilterInfo(TableFilterInfo&&) = default;
    TableFilterInfo& operator=(TableFilterInfo&&) = default;
    ~TableFilterInfo() = default;

    TableRange const& getFilterRange() const { return _range; }
    // The data rows: the range without its header row; none when the range
    // is the header row alone.
    boost::optional<TableRange> getFilterRangeWithoutHeader() const;

    // Null when rows are not filtered.
    TableFilter const* getFilter() const { return _filter.get(); }
    void setFilter(std::unique_ptr<TableFilter> filter) { _filter = std::move(filter); }

    friend bool operator==(TableFilterInfo const& a, TableFilterInfo const& b);
    friend bool operator!=(TableFilterInfo const& a, TableFilterInfo const& b) { return !(a == b); }

private:
    TableRange _range;
    std::unique_ptr<TableFilter> _filter;
};
} // namespace DOM
} // namespace Vorn
