/*
 * Keeps a table's filter: the range it covers, the condition on its columns and the hidden flags
 * of its rows. Setting or applying a filter evaluates the condition where needed, turns the result
 * into row property changes and stores range and condition together as one table property. When
 * rows or columns are inserted or removed, the range is shifted and, for columns, the condition is
 * rewritten to match. The stored filter is not modified in place: changes are made on a clone, and
 * the old info goes along with the new.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace
{
using TableAdapter = DOMCollaboration::GenericTableNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>;
using FilterPtr = std::unique_ptr<DOM::TableFilter>;
using RowPropsPtr = std::shared_ptr<DOM::RowProps const>;

DOM::Table const& tableAt(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                          DOM::NativeNodeAddress const& table)
{
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<TableAdapter>(adapter, table).getTable();
}

// A filter may have a range and no condition yet, so null is a normal value and is passed on as
// null.
FilterPtr cloneOrNull(DOM::TableFilter const* filter)
{
    return filter == nullptr ? nullptr : filter->cloneUnique();
}

// Adds exactly one item to the table's address; addSetTableFilterOperationIfNecessary takes one
// item off again to get back to the table.
DOM::NativeNodeAddress cellCollectionOf(DOM::NativeNodeAddress const& table)
{
    DOM::NativeNodeAddress result = table;
    result.appendItems(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CellCollection));
    return result;
}

void addSetFilterInfoOpGenerators(DOM::NativeNodeAddress const& table, boost::optional<DOM::TableFilterInfo> oldInfo,
                                  boost::optional<DOM::TableFilterInfo> newInfo, OperationGeneratorsSink& sink)
{
    OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::TableFilterInfo>(
        table, DOM::NativeDOMNodeType::Table, std::move(oldInfo), std::move(newInfo), sink);
}

using RowTag = RowOrColumnTag<RowOrColumn::Row>;
using NewRowProps = std::shared_ptr<DOM::RowProps>;
using RowPropsUpdateSignature = NewRowProps(RowPropsPtr const&);

// The hidden flag a filter gives a row that passes and one that does not;
// null leaves the row as it is.
NewRowProps shownProps(RowPropsPtr const& props)
{
    // A row without properties or without a hidden flag counts as visible, so it needs no change.
    if (!props || !props->isHidden().value_or(false))
        return nullptr;
    // The present properties are const and shared, so the flag is changed on a copy that keeps the
    // row's other properties.
    auto shown = std::make_shared<DOM::RowProps>(*props);
    shown->setHidden(false);
    return shown;
}

NewRowProps hiddenProps(RowPropsPtr const& props)
{
    if (props && props->isHidden().value_or(false))
        return nullptr;
    // A row that has no properties yet gets fresh ones, as there is nothing to copy.
    auto hidden = props ? std::make_shared<DOM::RowProps>(*props) : std::make_shared<DOM::RowProps>();
    hidden->setHidden(true);
    return hidden;
}

// Moves the columns a condition tests after count columns were inserted at,
// or removed from, index. A condition whose column goes is marked dropped;
// a composite prunes such children and, left with one, marks that child's
// slot as its replacement.
template <FilterUpdateOperationType Type>
class TableFiltersColumnUpdater final : public DOM::TableFilterVisitor
{
public:
    TableFiltersColumnUpdater(std::size_t index, std::size_t count)
        : _index(index)
        , _count(count)
    {
    }

    // Works from the leaves up: a visited child leaves its outcome in _drop or _replacement, and
    // the loop acts on it and clears it before the next child. What is set after the loop is the
    // outcome of this composite, for its own parent or for updateFilterColumns to read.
    void visit(DOM::CompositeTableFilter& filter) override
    {
        auto& children = filter.getFilters();
        for (auto& child : children)
        {
            VORN_ASSERT(child);
            child->accept(*this);
            if (_drop)
            {
                // Only emptied here and swept out after the loop, because erasing now would upset
                // the iteration.
                child.reset();
                // Without this the next child would be dropped as well, since a condition that
                // stays does not clear the flag.
                _drop = false;
            }
            else if (_replacement != nullptr)
            {
                // The slot lies inside the child: take it out before the
                // child goes.
                FilterPtr replacement = std::move(*_replacement);
                // This destroys the old child together with the slot that _replacement points to,
                // so the pointer must not be used again and is cleared next.
                child = std::move(replacement);
                _replacement = nullptr;
            }
        }
        // Has to come before the slot address is taken below, because erasing shifts the remaining
        // children to other slots.
        children.erase(std::remove(children.begin(), children.end(), nullptr), children.end());
        // A composite without children tests nothing, so it goes too and lets its parent shrink in
        // turn.
        _drop = children.empty();
        if (children.size() == 1)
            _replacement = &children.front();
    }
    void visit(DOM::UnaryConditionTableFilter& filter) override { updateColumn(filter); }
    void visit(DOM::NullaryConditionTableFilter& filter) override { updateColumn(filter); }
    void visit(DOM::ValuesTableFilter& filter) override { updateColumn(filter); }

    bool isDropped() const { return _drop; }
    // Points into the filter that was visited and is valid only as long as that filter lives and
    // its list of children stays unchanged.
    FilterPtr* getReplacement() const { return _replacement; }

private:
    void updateColumn(DOM::ByColumnTableFilter& filter)
    {
        // Take conditions on columns 1, 3 and 5. Removing two columns at 3 keeps 1, drops 3 and
        // turns 5 into 3. Inserting two columns at 3 keeps 1 and turns 3 into 5 and 5 into 7.
        std::size_t const column = filter.getColumnIndex();
        if constexpr (Type == FilterUpdateOperationType::Insertion)
        {
            if (column >= _index)
                filter.setColumnIndex(column + _count);
        }
        else if (column >= _index + _count)
            filter.setColumnIndex(column - _count);
        else if (column >= _index)
            _drop = true;
    }

    // First column that was inserted or removed, counted like the column index of the conditions.
    std::size_t _index;
    std::size_t _count;
    // Outcome of the last visit; a composite resets it after each child.
    bool _drop = false;
    FilterPtr* _replacement = nullptr;
};

// The condition after the columns changed; null when none is left.
template <FilterUpdateOperationType Type>
FilterPtr updateFilterColumns(FilterPtr filter, std::size_t index, std::size_t count)
{
    if (!filter)
        return nullptr;
    // The updater carries the outcome of one pass, so each pass needs a new one.
    TableFiltersColumnUpdater<Type> updater(index, count);
    filter->accept(updater);
    if (updater.isDropped())
        return nullptr;
    if (FilterPtr* const replacement = updater.getReplacement())
    {
        // Moved out while filter still owns the composite around it; the composite is destroyed
        // when the function returns. A composite of columns 1 and 3 that loses column 3 thus comes
        // back as the bare condition on column 1.
        FilterPtr taken = std::move(*replacement);
        return taken;
    }
    return filter;
}

// What differs between a row change and a column change of the filter.
template <typename Index>
struct FilterAxis;

// Lets one template handle both directions: begin and end read the bounds that move, and with puts
// new ones in while keeping those of the other direction. The general template has no body, so
// another index type does not compile.
template <>
struct FilterAxis<RowIndex>
{
    static unsigned long begin(TableRange const& range) { return range.getBeginRow(); }
    static unsigned long end(TableRange const& range) { return range.getEndRow(); }
    static TableRange with(TableRange const& range, unsigned long begin, unsigned long end)
    {
        return TableRange(begin, range.getBeginColumn(), end, range.getEndColumn());
    }
    // Conditions test columns: rows leave them as they are.
    template <FilterUpdateOperationType>
    static FilterPtr updateFilter(FilterPtr filter, std::size_t, std::size_t)
    {
        return filter;
    }
};

template <>
struct FilterAxis<ColumnIndex>
{
    static unsigned long begin(TableRange const& range) { return range.getBeginColumn(); }
    static unsigned long end(TableRange const& range) { return range.getEndColumn(); }
    static TableRange with(TableRange const& range, unsigned long begin, unsigned long end)
    {
        return TableRange(range.getBeginRow(), begin, range.getEndRow(), end);
    }
    template <FilterUpdateOperationType Type>
    static FilterPtr updateFilter(FilterPtr filter, std::size_t index, std::size_t count)
    {
        return updateFilterColumns<Type>(std::move(filter), index, count);
    }
};
} // namespace

void ActionTranslator::setTableFilterRange(NativeAddress const& table, boost::optional<TableRange> const& range)
{
    StoreToVectorOperationGeneratorsSink sink;
    addSetTableFilterRangeOpGenerators(table, range, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

// Covers four cases. Without a filter, a range creates one that has no condition, and no range
// does nothing. With a filter, a different range keeps the condition and an equal one changes
// nothing; no range removes the filter.
void ActionTranslator::addSetTableFilterRangeOpGenerators(NativeAddress const& table,
                                                          boost::optional<TableRange> const& range,
                                                          OperationGeneratorsSink& sink)
{
    DOM::Table const& current = tableAt(*getAdapter(), table);
    boost::optional<DOM::TableFilterInfo> const& info = current.getFilterInfo();
    if (!info)
    {
        if (range)
            addSetFilterInfoOpGenerators(table, boost::none, DOM::TableFilterInfo(*range), sink);
        return;
    }
    if (range)
    {
        if (*range != info->getFilterRange())
            addSetFilterInfoOpGenerators(table, info, DOM::TableFilterInfo(*range, cloneOrNull(info->getFilter())),
                                         sink);
        return;
    }
    TableFilterPredicate const passesEveryRow = [](std::vector<DOM::CellInfo> const&, TableRange const&,
                                                   DOM::TableFilter const&) { return true; };
    // Rows hidden by the filter have to be shown again before the filter goes, or nothing would be
    // left to bring them back. The null condition and the predicate that accepts each row ask for
    // exactly that.
    addHideShowRowByFilterOpGenerators(current, table, nullptr, passesEveryRow, sink);
    addSetFilterInfoOpGenerators(table, info, boost::none, sink);
}

void ActionTranslator::applyTableFilter(NativeAddress const& table, std::unique_ptr<DOM::TableFilter> filter,
                                        TableFilterPredicate const& predicate)
{
    StoreToVectorOperationGeneratorsSink sink;
    addApplyTableFilterOpGenerators(table, std::move(filter), predicate, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::addApplyTableFilterOpGenerators(NativeAddress const& table,
                                                       std::unique_ptr<DOM::TableFilter> filter,
                                                       TableFilterPredicate const& predicate,
                                                       OperationGeneratorsSink& sink)
{
    DOM::Table const& current = tableAt(*getAdapter(), table);
    // The host asks on what it saw; a collaborator may have removed the
    // filter since.
    if (!current.getFilterInfo())
        return;
    // The filter is only lent here and moved away in the next call, so the two calls cannot be
    // swapped.
    addHideShowRowByFilterOpGenerators(current, table, filter.get(), predicate, sink);
    addSetTableFilterOpGenerators(current, table, std::move(filter), sink);
}

void ActionTranslator::addSetTableFilterOpGenerators(DOM::Table const& table, NativeAddress const& tableAddress,
                                                     std::unique_ptr<DOM::TableFilter> filter,
                                                     OperationGeneratorsSink& sink)
{
    boost::optional<DOM::TableFilterInfo> const& info = table.getFilterInfo();
    if (!info)
        return;
    // Replaces the condition and keeps the range. A null filter leaves a range without a
    // condition.
    addSetFilterInfoOpGenerators(tableAddress, info, DOM::TableFilterInfo(info->getFilterRange(), std::move(filter)),
                                 sink);
}

// Evaluates the filter for the rows below the header and adds property changes for those whose
// hidden flag has to change. The table must have filter info, as it is dereferenced without a
// test.
void ActionTranslator::addHideShowRowByFilterOpGenerators(DOM::Table const& table, NativeAddress const& tableAddress,
                                                          DOM::TableFilter const* filter,
                                                          TableFilterPredicate const& predicate,
                                                          OperationGeneratorsSink& sink)
{
    NativeAddress const cellCollection = cellCollectionOf(tableAddress);
    boost::optional<TableRange> const dataRows = derefOpt(table.getFilterInfo()).getFilterRangeWithoutHeader();
    std::vector<bool> const filterRunResult = runTableFilter(table, filter, predicate);
    if (!dataRows)
    {
        // A range of the header row alone has no rows to filter.
        VORN_ASSERT(filterRunResult.empty());
        return;
    }
    TableRange const& filterRange = *dataRows;
    // There is one result per data row, so result i belongs to row begin + i.
    VORN_ASSERT(filterRange.getRowCount() == filterRunResult.size());

    // A collaborator's removal of rows may leave the range reaching past the
    // table's last row: past it there is no row to show or hide.
    unsigned long const liveRows = table.getLiveRowsCount().get();
    unsigned long const begin = filterRange.getBeginRow();
    // With data rows from row 1, nine results and six live rows, five are used: rows 1 to 5. The
    // comparison guards the unsigned subtraction, which would wrap if the range began past the
    // last row.
    std::size_t const rows = std::min<std::size_t>(filterRunResult.size(), liveRows > begin ? liveRows - begin : 0);
    auto const flags = filterRunResult.begin();
    // Counted first so that both lists can be reserved at their exact size.
    auto const passing = static_cast<std::size_t>(std::count(flags, flags + static_cast<std::ptrdiff_t>(rows), true));
    std::vector<std::size_t> shown;
    std::vector<std::size_t> hidden;
    shown.reserve(passing);
    hidden.reserve(rows - passing);
    // Results true, false, true from row 1 on give 1 and 3 as shown and 2 as hidden, both in
    // rising order.
    for (std::size_t i = 0; i < rows; ++i)
        (filterRunResult[i] ? shown : hidden).push_back(begin + i);
    auto const show = makeCallableRef<RowPropsUpdateSignature>(shownProps);
    auto const hide = makeCallableRef<RowPropsUpdateSignature>(hiddenProps);
    updateRowColumnProps<RowTag>(cellCollection, shown, show, sink);
    updateRowColumnProps<RowTag>(cellCollection, hidden, hide, sink);
}

// Adjusts the filter after count rows or columns were inserted at, or removed from, index. It adds
// nothing if the change lies wholly behind the range.
template <FilterUpdateOperationType Type, typename Index>
void ActionTranslator::addSetTableFilterOperationIfNecessary(DOM::Table const& table,
                                                             NativeAddress const& cellCollection,
                                                             DOM::TableFilterInfo const& info, Index index,
                                                             std::size_t count, OperationGeneratorsSink& sink)
{
    using Axis = FilterAxis<Index>;
    TableRange const& range = info.getFilterRange();
    unsigned long const at = index.get();
    unsigned long first = Axis::begin(range);
    // The end of the range is exclusive, so this is the last row or column inside it. The range
    // must not be empty, or the subtraction would give no usable position.
    unsigned long last = Axis::end(range) - 1;
    if constexpr (Type == FilterUpdateOperationType::Insertion)
    {
        // Take 2 to 6 as the range. Inserting two at 4 stretches it to 2 to 8, and inserting them
        // at 2 moves it to 4 to 8. An insertion at 7 comes right after the last one and does not
        // extend it.
        if (first < at && last < at)
            return;
        if (first >= at)
            first += count;
        if (last >= at)
            last += count;
    }
    else
    {
        // Again with 2 to 6: removing three at 1 takes 1, 2 and 3, so first drops by min(3, 1) to
        // 1 and last by min(3, 5) to 3, which leaves the three that were 4 to 6.
        bool const firstMoves = first > at;
        bool const lastMoves = last >= at;
        if (!firstMoves && !lastMoves)
            return;
        if (firstMoves)
            first -= std::min<unsigned long>(count, first - at);
        // The minimum counts only removed items up to last. Removing five at 4 from 2 to 6 lowers
        // last by three, to 3, and not by five.
        if (lastMoves)
            last -= std::min<unsigned long>(count, last - at + 1);
    }
    FilterPtr filter = Axis::template updateFilter<Type>(cloneOrNull(info.getFilter()), at, count);
    // Cutting one item off the cell collection's address gives the table's own, where the filter
    // info is stored. Adding one to last makes the end exclusive again.
    addSetFilterInfoOpGenerators(cellCollection.getTrimmedAtEnd(1), table.getFilterInfo(),
                                 DOM::TableFilterInfo(Axis::with(range, first, last + 1), std::move(filter)), sink);
}

// The template is defined in this source file, so the combinations that other files call have to
// be instantiated here; a new index type needs its own line as well as a FilterAxis.
#define VORN_INSTANTIATE_FILTER_UPDATE(Type, Index)                                                              \
    template void ActionTranslator::addSetTableFilterOperationIfNecessary<FilterUpdateOperationType::Type, Index>( \
        DOM::Table const&, NativeAddress const&, DOM::TableFilterInfo const&, Index, std::size_t,                \
        OperationGeneratorsSink&);

VORN_INSTANTIATE_FILTER_UPDATE(Insertion, RowIndex)
VORN_INSTANTIATE_FILTER_UPDATE(Removal, RowIndex)
VORN_INSTANTIATE_FILTER_UPDATE(Insertion, ColumnIndex)
VORN_INSTANTIATE_FILTER_UPDATE(Removal, ColumnIndex)
#undef VORN_INSTANTIATE_FILTER_UPDATE
} // namespace Controller
} // namespace Vorn
