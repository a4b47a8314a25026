/*
 * Compares and deep-copies table filters, and ties a filter to the range it applies to. Filters
 * are held through unique pointers to a common base, so copying goes through cloneUnique and
 * equality checks the dynamic type before the content. A composite applies both to its children,
 * which lets nested filters be copied and compared as whole trees.
 */
#include "DOM/Public/DOM_TableFilterInfo.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace Vorn
{
namespace DOM
{
namespace
{
std::unique_ptr<TableFilter> cloneOrNull(TableFilter const* filter)
{
    return filter == nullptr ? nullptr : filter->cloneUnique();
}
} // namespace

bool operator==(TableFilter const& a, TableFilter const& b)
{
    // The type test comes first, so isEqualTo is only asked about a filter of the same concrete
    // type.
    return &a == &b || (typeid(a) == typeid(b) && a.isEqualTo(b));
}

bool areTableFiltersEqual(TableFilter const* a, TableFilter const* b)
{
    // Two absent filters are equal, and an absent one differs from any present one. Past this
    // point both can be dereferenced.
    if (a == nullptr || b == nullptr)
        return a == b;
    return *a == *b;
}

ValuesTableFilter::ValuesTableFilter(unsigned long columnIndex, std::vector<std::string> shownValues,
                                     bool showsBlanks)
    : TableFilterKind(columnIndex)
    , _shownValues(std::move(shownValues))
    , _showsBlanks(showsBlanks)
{
}

bool ValuesTableFilter::isSameCondition(ValuesTableFilter const& same) const
{
    // The values are compared in order, so the same values listed differently make a different
    // filter.
    return isSameColumn(same) && _shownValues == same._shownValues && _showsBlanks == same._showsBlanks;
}

NullaryConditionTableFilter::NullaryConditionTableFilter(unsigned long columnIndex,
                                                         NullaryTableFilterCondition condition)
    : TableFilterKind(columnIndex)
    , _condition(condition)
{
}

bool NullaryConditionTableFilter::isSameCondition(NullaryConditionTableFilter const& same) const
{
    return isSameColumn(same) && _condition == same._condition;
}

UnaryConditionTableFilter::UnaryConditionTableFilter(unsigned long columnIndex, UnaryTableFilterCondition condition,
                                                     std::string operand)
    : TableFilterKind(columnIndex)
    , _condition(condition)
    , _operand(std::move(operand))
{
}

bool UnaryConditionTableFilter::isSameCondition(UnaryConditionTableFilter const& same) const
{
    // Operands are compared as text: "1" and "1.0" differ.
    return isSameColumn(same) && _condition == same._condition && _operand == same._operand;
}

CompositeTableFilter::CompositeTableFilter(Filters filters, CompositeTableFilterOperator op)
    : _filters(std::move(filters))
    , _operator(op)
{
}

CompositeTableFilter::CompositeTableFilter(CompositeTableFilter const& other)
    : TableFilterKind(other)
    , _operator(other._operator)
{
    _filters.reserve(other._filters.size());
    // Unique pointers cannot be copied, so each child is cloned; a null child stays null and keeps
    // its place.
    for (auto const& child : other._filters)
        _filters.push_back(cloneOrNull(child.get()));
}

CompositeTableFilter& CompositeTableFilter::operator=(CompositeTableFilter const& other)
{
    // The full copy is made before the old children go, so a clone that throws leaves this filter
    // unchanged. The temporary must reach a move assignment, as otherwise this line would call
    // itself.
    if (this != &other)
        *this = CompositeTableFilter(other);
    return *this;
}

bool CompositeTableFilter::isSameCondition(CompositeTableFilter const& same) const
{
    // Passing both ends makes lists of different length unequal. Children are matched by position,
    // so swapping two of them makes the filters differ.
    return _operator == same._operator &&
           std::equal(_filters.begin(), _filters.end(), same._filters.begin(), same._filters.end(),
                      [](auto const& a, auto const& b) { return areTableFiltersEqual(a.get(), b.get()); });
}

TableFilterInfo::TableFilterInfo(TableRange range)
    : _range(range)
{
}

TableFilterInfo::TableFilterInfo(TableRange range, std::unique_ptr<TableFilter> filter)
    : _range(range)
    , _filter(std::move(filter))
{
}

TableFilterInfo::TableFilterInfo(TableFilterInfo const& other)
    : _range(other._range)
    , _filter(cloneOrNull(other._filter.get()))
{
}

TableFilterInfo& TableFilterInfo::operator=(TableFilterInfo const& other)
{
    // Skips a needless clone on self-assignment.
    if (this != &other)
    {
        _range = other._range;
        _filter = cloneOrNull(other._filter.get());
    }
    return *this;
}

boost::optional<TableRange> TableFilterInfo::getFilterRangeWithoutHeader() const
{
    // A header alone leaves no rows to filter. Otherwise only the begin moves: rows 3 up to but
    // not including 7 become 4 up to 7.
    if (_range.getRowCount() < 2)
        return boost::none;
    return TableRange(_range.getBeginRow() + 1, _range.getBeginColumn(), _range.getEndRow(), _range.getEndColumn());
}

bool operator==(TableFilterInfo const& a, TableFilterInfo const& b)
{
    // Filters are compared by content, not by pointer, so a copy can equal its source although it
    // owns a separate clone.
    return a._range == b._range && areTableFiltersEqual(a._filter.get(), b._filter.get());
}
} // namespace DOM
} // namespace Vorn
