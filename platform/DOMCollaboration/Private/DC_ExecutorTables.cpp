/*
 * Applies operations on worksheets and their parts: rows and columns, node properties, frame and
 * conditional-format lists, worksheet insertions and moves. applyTableOperation picks a path by
 * the operation's class, and the helpers branch on node type or property id; null means that the
 * operation is none of these. A path resolves the address to a document node, changes it, notifies
 * the observer and returns the operation that takes the change back. Operations name slots, which
 * count removed lines and members, while observers get live indexes. A table resize runs as single
 * steps through the row and column path.
 */
#include "DOMCollaboration/Private/DC_ExecutorFamilies.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_ListWithTombstones.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"
#include "DOMCollaboration/Public/DC_RowOrColumnUtils.h"
#include "DOMCollaboration/Public/DC_TextElement.h"
#include "Utils/Public/Cast/Cast.h"

#include <boost/variant/static_visitor.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
namespace ExecutorFamilies
{
namespace
{
namespace CE = CollaborationEngine;
using O = OperationDOMNodeType;
using OperationTag = CE::OperationNodeAddressTag;
using Slot = CollaborationUtils::IndexIncludingTombstones;
using Live = CollaborationUtils::IndexExcludingTombstones;
using Range = CollaborationUtils::IndexRange<unsigned long>;

// An empty composite says that the operation was handled and had no effect. Null would not do,
// since applyTableOperation gives it for operations that are not handled here.
std::unique_ptr<CE::Operation> nothingToTakeBack()
{
    return std::make_unique<CE::CompositeOperation>();
}

// ---- Rows and columns

template <typename AxisTag>
struct Axis;

// LineApplier is written once against these names, and this version maps them to rows. insert and
// erase open and drop a slot, while remove and restore turn a slot into a tombstone and back, so
// each pair undoes itself.
template <>
struct Axis<CE::RowAxisTag>
{
    using Data = DOM::RowData;
    using Index = RowIndex;
    static constexpr PropertyId Style = PropertyId::RowStyle;

    // Returned by reference, so a caller that keeps it sees the tombstones change as rows come and
    // go. LineApplier relies on this after an insertion.
    static CollaborationUtils::TombstonesStorage const& slots(DOM::Table const& table)
    {
        return table.getRowTombstones();
    }
    // The cells of a row are placed by column, so the live columns set their limit.
    static unsigned long crossCount(DOM::Table const& table) { return table.getLiveColsCount().get(); }
    // A null result means that the line holds no row data, and the insertion is then refused.
    static Data const* dataOf(CE::RowOrColumn const& line) { return Utils::getRowData(line); }
    static void insert(DOM::Table& table, Slot at, Data data) { table.insertRow(at, std::move(data)); }
    static Data remove(DOM::Table& table, Slot at) { return table.removeRow(at); }
    static void restore(DOM::Table& table, Slot at, Data data) { table.restoreRow(at, std::move(data)); }
    static Data erase(DOM::Table& table, Slot at) { return table.eraseRow(at); }
    static void inserted(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live index)
    {
        observer.handleRowInserted(address, index);
    }
    static void removed(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live index,
                        Data const& data)
    {
        observer.handleRowRemoved(address, index, data);
    }
    static void styled(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live index)
    {
        observer.handleRowPropsChanged(address, index, Style);
    }
};

// The column counterpart. A member that LineApplier uses is needed in both versions, as
// applyTableOperation instantiates it for both axes.
template <>
struct Axis<CE::ColumnAxisTag>
{
    using Data = DOM::ColumnData;
    using Index = ColumnIndex;
    static constexpr PropertyId Style = PropertyId::ColumnStyle;

    static CollaborationUtils::TombstonesStorage const& slots(DOM::Table const& table)
    {
        return table.getColumnTombstones();
    }
    // The cells of a column are placed by row, so here the live rows set the limit.
    static unsigned long crossCount(DOM::Table const& table) { return table.getLiveRowsCount().get(); }
    static Data const* dataOf(CE::RowOrColumn const& line) { return Utils::getColumnData(line); }
    static void insert(DOM::Table& table, Slot at, Data data) { table.insertColumn(at, std::move(data)); }
    static Data remove(DOM::Table& table, Slot at) { return table.removeColumn(at); }
    static void restore(DOM::Table& table, Slot at, Data data) { table.restoreColumn(at, std::move(data)); }
    static Data erase(DOM::Table& table, Slot at) { return table.eraseColumn(at); }
    static void inserted(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live index)
    {
        observer.handleColInserted(address, index);
    }
    static void removed(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live index,
                        Data const& data)
    {
        observer.handleColRemoved(address, index, data);
    }
    static void styled(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live index)
    {
        observer.handleColPropsChanged(address, index, Style);
    }
};

// One row or column operation: node type 12 for the plain kinds, 36 for
// those that take an earlier one back exactly (an insertion that makes a
// removed line live again in its slot, a removal that leaves no tombstone).
template <typename AxisTag>
class LineApplier final : public boost::static_visitor<std::unique_ptr<CE::Operation>>
{
public:
    using A = Axis<AxisTag>;
    using Data = typename A::Data;
    using LineOperation = CE::TableRowOrColumnOperation<AxisTag>;
    using Cells = GenericCellCollectionNodeAdapter<OperationTag, unsigned long, false>;

    // Settles what the three handlers share: the mode, the table and the native address for
    // reports. The mode is taken from the node type first, so the check has to reject just those
    // types that are neither of the two.
    LineApplier(Context const& context, LineOperation const& operation)
        : _context(context)
        , _operation(operation)
        , _reverts(operation.getNodeType() == toUnderlying(O::CellCollectionRevert))
    {
        if (!_reverts && operation.getNodeType() != toUnderlying(O::CellCollection))
            malformed(operation, "a row or column operation works on a table's cells");
        // open fills _adapter, a member, so the adapter lives as long as the table pointer taken
        // from it.
        _table = &open<Cells>(context, operation, _adapter).getTable();
        _address = ElementPathUtils::convertNodeAddress(context.document, operation.getAddress());
    }

    // The inner operation is a variant; the visit calls the overload below that fits it:
    // insertion, removal or style change.
    std::unique_ptr<CE::Operation> apply() { return boost::apply_visitor(*this, _operation.getInnerOperation()); }

    std::unique_ptr<CE::Operation> operator()(CE::RowOrColumnInsertOperation const& insertion)
    {
        Data const* data = A::dataOf(insertion.getRowOrColumn());
        if (data == nullptr)
            malformed(_operation, "it inserts no row or column data");
        // Cells in the data are placed by live lines of the other axis. In a table with 5 live
        // columns, a row may hold cells at 0 to 4.
        if (!Utils::areCellsWithin(*data, A::crossCount(*_table)))
            malformed(_operation, "its cells lie beyond the table");
        Slot const slot(insertion.getIndex());
        auto const& slots = A::slots(*_table);
        // A plain insertion may name the slot count itself and then appends: with 6 slots, 6 is
        // accepted and 7 refused. A reverting one must name a tombstone; the bound is tested
        // first, so isRemoved is not asked about a slot that does not exist.
        if (_reverts ? !(slot.get() < slots.getTotalCount() && slots.isRemoved(slot))
                     : slot.get() > slots.getTotalCount())
            malformed(_operation, _reverts ? "it restores what is not removed" : "it inserts beyond the table");
        // The data goes in as a copy, so the operation keeps its own.
        if (_reverts)
            A::restore(*_table, slot, *data);
        else
            A::insert(*_table, slot, *data);
        // The tombstones are read through a reference, so they already include the new line. With
        // slot 2 removed and a row inserted at slot 4, the live index is 3.
        Live const live = slots.convertToLiveIndex(slot);
        // The second callable undoes the insertion with its counterpart: a restored line becomes a
        // tombstone again, a new one loses its slot.
        deliver(
            _context.observer, [&](ExecutorNotificationObserver& observer) { A::inserted(observer, _address, live); },
            [&] {
                if (_reverts)
                    A::remove(*_table, slot);
                else
                    A::erase(*_table, slot);
            });
        // The reverting operation works in the other mode. A plain insertion at slot 4 is taken
        // back by a reverting removal that leaves no tombstone, a reverting insertion by a plain
        // removal that leaves one.
        return make(_reverts ? O::CellCollection : O::CellCollectionRevert,
                    CE::RowOrColumnMarkAsRemovedOperation(slot.get()));
    }

    std::unique_ptr<CE::Operation> operator()(CE::RowOrColumnMarkAsRemovedOperation const& removal)
    {
        Slot const slot(removal.getIndex());
        auto const& slots = A::slots(*_table);
        if (!(slot.get() < slots.getTotalCount()))
            malformed(_operation, "it removes beyond the table");
        // Two peers may remove the same line. The later plain removal finds the tombstone and has
        // no effect, but an erasing one needs a live line whose content it can hand back, so it is
        // refused.
        if (slots.isRemoved(slot))
        {
            if (_reverts)
                malformed(_operation, "it erases what is removed already");
            return nothingToTakeBack();
        }
        // Must come before the removal, while the slot is live; an erased slot is gone afterwards.
        Live const live = slots.convertToLiveIndex(slot);
        Data removed = _reverts ? A::erase(*_table, slot) : A::remove(*_table, slot);
        // The undo moves the removed data back into the table, so it must not run on a path that
        // still goes on to build the reverting operation from that data.
        deliver(
            _context.observer,
            [&](ExecutorNotificationObserver& observer) { A::removed(observer, _address, live, removed); },
            [&] {
                if (_reverts)
                    A::insert(*_table, slot, std::move(removed));
                else
                    A::restore(*_table, slot, std::move(removed));
            });
        auto line = Utils::makeRowOrColumn(*_table, std::move(removed));
        // The removed content goes into the reverting insertion together with its old slot, so the
        // line returns to the same place.
        return make(_reverts ? O::CellCollection : O::CellCollectionRevert,
                    CE::RowOrColumnInsertOperation(slot.get(), std::move(line)));
    }

    // A style change has no reverting mode, as it neither adds nor drops slots; it is taken back
    // by another style change under the plain node type. The property must be the style of this
    // axis, so a row operation that carries the column style is refused.
    std::unique_ptr<CE::Operation> operator()(CE::SetRowOrColumnPropertyOperation const& change)
    {
        using Style = PropertyType<A::Style>;
        using Value = CE::SimpleDataValue<Style>;
        if (_reverts || change.getPropertyId() != static_cast<unsigned long>(A::Style))
            malformed(_operation, "it sets no style of its axis");
        Style const* style = CE::getSimpleDataValue<Style>(change.getNewValue());
        // The old value is checked for its type alone. What the line really had is read from the
        // table below.
        if (style == nullptr || CE::getSimpleDataValue<Style>(change.getOldValue()) == nullptr)
            malformed(_operation, "its values are not styles");
        Slot const slot(change.getIndex());
        auto const& slots = A::slots(*_table);
        if (!(slot.get() < slots.getTotalCount()))
            malformed(_operation, "it styles beyond the table");
        // A line removed meanwhile keeps no style.
        if (slots.isRemoved(slot))
            return nothingToTakeBack();
        // The type, RowIndex or ColumnIndex, selects the row or the column version of the table's
        // style calls.
        typename A::Index const live(slots.convertToLiveIndex(slot).get());
        // The operation may have been built on an earlier state, so its old value is not relied
        // on. If it says A to B while the line has C, the reverting operation goes from B to C.
        Style previous = _table->getSharedStyle(live);
        _table->setSharedStyle(live, *style);
        deliver(
            _context.observer,
            [&](ExecutorNotificationObserver& observer) { A::styled(observer, _address, Live(live.get())); },
            [&] { _table->setSharedStyle(live, previous); });
        // Old and new trade places: the style just set becomes the old value and the previous one
        // the new. The original values are swapped in the same way.
        return make(O::CellCollection, CE::SetRowOrColumnPropertyOperation(change.getIndex(), change.getPropertyId(),
                                                                           std::make_unique<Value>(*style),
                                                                           std::make_unique<Value>(std::move(previous)),
                                                                           change.getOriginalNewValue().cloneUnique(),
                                                                           change.getOriginalOldValue().cloneUnique()));
    }

private:
    // Keeps the address of the applied operation, so the reverting one reaches the same table; the
    // node type passed in decides its mode.
    std::unique_ptr<CE::Operation> make(O nodeType, CE::TableRowOrColumnInnerOperation inner) const
    {
        return std::make_unique<LineOperation>(_operation.getAddress(), toUnderlying(nodeType), std::move(inner));
    }

    // Context and operation belong to the caller and must live as long as the applier.
    Context const& _context;
    LineOperation const& _operation;
    bool _reverts;
    std::unique_ptr<OperationNodeAdapter> _adapter;
    DOM::Table* _table = nullptr;
    DOM::NativeNodeAddress _address;
};

// ---- Properties of tables, frames, charts, conditional formats and cells

// Sets property P of a node through read and write and hands the report the
// native address with the values before and after.
template <PropertyId P, typename Read, typename Write, typename Report>
std::unique_ptr<CE::Operation> setNodeProperty(Context const& context, CE::SetPropertyOperation const& operation,
                                               Read read, Write write, Report report)
{
    // The report wrapper captures this address by reference, so the wrapper is valid during this
    // call alone.
    auto const address = ElementPathUtils::convertNodeAddress(context.document, operation.getAddress());
    return setProperty<P>(context.observer, operation, read, write,
                          [&](ExecutorNotificationObserver& observer, CE::DataValue const& before,
                              CE::DataValue const& after) { report(observer, address, before, after); });
}

// It does not return, which lets the default branches of the property switches end without a
// return statement.
[[noreturn]] void notCarried(CE::SetPropertyOperation const& operation)
{
    unsupported(operation, "its node does not carry the property");
}

// The largest grid a table size may ask for, so that a peer's operation
// cannot make the document allocate without bound.
constexpr unsigned long MaxTableRows = 1048576;
// Both limits are inclusive: setTableSize accepts 16384 columns and refuses 16385.
constexpr unsigned long MaxTableColumns = 16384;

// Row or column steps of a table size change, applied one at a time through
// the row and column path; what takes them back exactly is kept newest
// first.
class SizeSteps
{
public:
    // The address is owned, since each step needs it again, but the context is held by reference
    // and must outlive the object.
    SizeSteps(Context const& context, CE::OperationNodeAddress cells)
        : _context(context)
        , _cells(std::move(cells))
    {
    }

    template <typename AxisTag>
    void apply(CE::TableRowOrColumnInnerOperation inner)
    {
        // Steps use the plain node type, so added lines get new slots and dropped ones become
        // tombstones.
        CE::TableRowOrColumnOperation<AxisTag> const step(_cells, toUnderlying(O::CellCollection), std::move(inner));
        // The step runs before the vector changes, so one that throws leaves no entry and takeBack
        // deals with completed steps alone. Putting each at the front gives the order in which
        // they have to be undone.
        _reverting.insert(_reverting.begin(), LineApplier<AxisTag>(_context, step).apply());
    }

    // Takes back what was applied, telling no one: the change as a whole
    // failed.
    void takeBack()
    {
        // The silent context differs from the real one in its observer; document and text handler
        // are the same.
        std::weak_ptr<ExecutorNotificationObserver> const nobody;
        Context const silent{_context.document, nobody, _context.applyToText};
        // The reverting operations take the same row and column path as the steps did. As they lie
        // newest first, each finds the table in the state its own step left behind.
        for (auto const& step : _reverting)
            applyTableOperation(silent, *step);
        // Emptied so that a second call could not undo the same steps again.
        _reverting.clear();
    }

    // Callable on an rvalue alone, because it moves the collected operations out and leaves the
    // object spent.
    std::unique_ptr<CE::Operation> takeReverting() &&
    {
        return std::make_unique<CE::CompositeOperation>(std::move(_reverting));
    }

private:
    Context const& _context;
    CE::OperationNodeAddress _cells;
    std::vector<std::unique_ptr<CE::Operation>> _reverting;
};

// Makes the table exactly rows by columns live: empty lines are appended
// after the last slot, the trailing live ones removed with their content.
// Taken back by the exact reverting operations of those steps.
std::unique_ptr<CE::Operation> setTableSize(Context const& context, CE::SetPropertyOperation const& operation,
                                            DOM::Table& table)
{
    using Value = CE::SimpleDataValue<CellIndex>;
    CellIndex const* size = CE::getSimpleDataValue<CellIndex>(operation.getNewValue());
    // Both values must be sizes, but just the new one is used as a target; the size before is read
    // from the table.
    if (size == nullptr || CE::getSimpleDataValue<CellIndex>(operation.getOldValue()) == nullptr)
        malformed(operation, "its values are not of the property's type");
    if (size->row > MaxTableRows || size->column > MaxTableColumns)
        malformed(operation, "it asks for a table larger than a table may be");
    // Read before the steps run, as it is reported later as the value before the change.
    CellIndex const before(table.getLiveRowsCount().get(), table.getLiveColsCount().get());
    // LineApplier opens a cell collection, so the table's address is extended by that node for the
    // steps.
    CE::OperationNodeAddress cells = operation.getAddress();
    cells.appendItems(CE::OperationFixedNodeAddress(toUnderlying(O::CellCollection)));
    auto const address = ElementPathUtils::convertNodeAddress(context.document, operation.getAddress());

    SizeSteps steps(context, std::move(cells));
    // Each loop reads the live count anew, as its step changes it by one, and for one axis at most
    // one of the two loops runs. Going from 3 rows by 5 columns to 5 by 4 removes one column and
    // then appends two rows; the reverting list then reads erase row, erase row, restore column.
    try
    {
        // The last live row need not be the last slot, so its live index is converted. With 6
        // slots and slot 5 removed, there are 5 live rows, and live index 4 leads to slot 4.
        while (table.getLiveRowsCount().get() > size->row)
            steps.apply<CE::RowAxisTag>(CE::RowOrColumnMarkAsRemovedOperation(
                table.convertRowIndex(Live(table.getLiveRowsCount().get() - 1)).get()));
        while (table.getLiveColsCount().get() > size->column)
            steps.apply<CE::ColumnAxisTag>(CE::RowOrColumnMarkAsRemovedOperation(
                table.convertColIndex(Live(table.getLiveColsCount().get() - 1)).get()));
        // getAllRowsCount includes tombstones, so the new row goes behind them. With 6 slots of
        // which one is removed, it becomes slot 6.
        while (table.getLiveRowsCount().get() < size->row)
            steps.apply<CE::RowAxisTag>(CE::RowOrColumnInsertOperation(
                table.getAllRowsCount().get(), Utils::makeRowOrColumn(table, DOM::RowData())));
        while (table.getLiveColsCount().get() < size->column)
            steps.apply<CE::ColumnAxisTag>(CE::RowOrColumnInsertOperation(
                table.getAllColsCount().get(), Utils::makeRowOrColumn(table, DOM::ColumnData())));
    }
    catch (...)
    {
        // If a step fails, the finished ones are undone silently before the caller gets the error,
        // so the table has its earlier lines again.
        steps.takeBack();
        throw;
    }
    Value const previous(before);
    // The steps have already told the observer about the single lines. This adds one report for
    // the property as a whole, once the table has its final size.
    deliver(
        context.observer,
        [&](ExecutorNotificationObserver& observer) {
            observer.handleTablePropsChanged(address, PropertyId::TableSize, previous, operation.getNewValue());
        },
        [&] { steps.takeBack(); });
    return std::move(steps).takeReverting();
}

std::unique_ptr<CE::Operation> applyTableProperty(Context const& context, CE::SetPropertyOperation const& operation)
{
    std::unique_ptr<OperationNodeAdapter> holder;
    DOM::Table& table = open<GenericTableNodeAdapter<OperationTag, unsigned long, false>>(context, operation, holder)
                            .getTable();
    // Builds a report for one property. The inner lambda captures the id by value because it
    // outlives the call that makes it.
    auto const report = [](auto property) {
        return [property](ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address,
                          CE::DataValue const& before, CE::DataValue const& after) {
            observer.handleTablePropsChanged(address, property, before, after);
        };
    };
    // The id is known at run time, but setNodeProperty needs it as a template argument, so each
    // property has a case of its own.
    switch (static_cast<PropertyId>(operation.getPropertyId()))
    {
    case PropertyId::TableFilterInfo:
        return setNodeProperty<PropertyId::TableFilterInfo>(
            context, operation, [&] { return table.getFilterInfo(); },
            [&](boost::optional<DOM::TableFilterInfo> info) { table.setFilterInfo(std::move(info)); },
            report(PropertyId::TableFilterInfo));
    case PropertyId::TableName:
        return setNodeProperty<PropertyId::TableName>(
            context, operation, [&] { return table.getName(); },
            [&](std::string name) { table.setName(std::move(name)); }, report(PropertyId::TableName));
    case PropertyId::TableProps:
        return setNodeProperty<PropertyId::TableProps>(
            context, operation, [&] { return table.getProps(); },
            [&](std::shared_ptr<DOM::TableProps const> props) { table.setProps(std::move(props)); },
            report(PropertyId::TableProps));
    case PropertyId::HeaderRowsCols:
        return setNodeProperty<PropertyId::HeaderRowsCols>(
            context, operation, [&] { return table.getHeaderRowsCols(); },
            [&](boost::optional<DOM::HeaderRowsCols> header) { table.setHeaderRowsCols(header); },
            report(PropertyId::HeaderRowsCols));
    case PropertyId::TableSettings:
        return setNodeProperty<PropertyId::TableSettings>(
            context, operation, [&] { return table.getSettings(); },
            [&](DOM::TableSettings settings) { table.setSettings(settings); }, report(PropertyId::TableSettings));
    // A new size means a series of line insertions and removals instead of one written value, so
    // it does not go through setNodeProperty.
    case PropertyId::TableSize: return setTableSize(context, operation, table);
    default: notCarried(operation);
    }
}

std::unique_ptr<CE::Operation> applyFrameProperty(Context const& context, CE::SetPropertyOperation const& operation)
{
    std::unique_ptr<OperationNodeAdapter> holder;
    DOM::Frame& frame =
        open<GenericFrameNodeAdapter<OperationTag, unsigned long, false>>(context, operation, holder).getFrame();
    auto const property = static_cast<PropertyId>(operation.getPropertyId());
    // Frame observers are told the property but no values, hence the unnamed parameters.
    auto const reportAs = [property](ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address,
                                     CE::DataValue const&, CE::DataValue const&) {
        observer.handleFramePropsChanged(address, property);
    };
    // Callers name a frame by the chart node type for its extent and anchor
    // too, so both node types reach every frame property.
    if (property == PropertyId::ChartSpace)
    {
        using Chart = std::unique_ptr<DOM::ChartSpace>;
        // Extent and anchor are open to both node types, the chart itself to the chart type alone.
        if (operation.getNodeType() != toUnderlying(O::Chart))
            notCarried(operation);
        if (!frame.getChartSpace())
            malformed(operation, "its address names no chart");
        // There are two kinds of null here. If the new value is no Chart at all, the pointer is
        // null and the operation goes on to setNodeProperty; a Chart value that holds an empty
        // pointer is refused, since it would leave the frame without a chart.
        Chart const* chart = CE::getSimpleDataValue<Chart>(operation.getNewValue());
        if (chart != nullptr && !*chart)
            malformed(operation, "a chart frame keeps a chart");
        // The reader copies the chart, so the earlier one stays intact while the frame gets the
        // new one. The copy dereferences the frame's chart, which is why its presence is checked
        // above.
        return setNodeProperty<PropertyId::ChartSpace>(
            context, operation, [&] { return std::make_unique<DOM::ChartSpace>(*frame.getChartSpace()); },
            [&](Chart value) { frame.setChartSpace(std::shared_ptr<DOM::ChartSpace const>(std::move(value))); },
            reportAs);
    }
    switch (property)
    {
    case PropertyId::FrameExtent:
        return setNodeProperty<PropertyId::FrameExtent>(
            context, operation, [&] { return frame.getExtent(); },
            [&](boost::optional<Size2D<float>> extent) { frame.setExtent(extent); }, reportAs);
    case PropertyId::FrameAnchor:
        return setNodeProperty<PropertyId::FrameAnchor>(
            context, operation, [&] { return frame.getAnchor(); },
            [&](DOM::FrameAnchor anchor) { frame.setAnchor(std::move(anchor)); }, reportAs);
    default: notCarried(operation);
    }
}

std::unique_ptr<CE::Operation> applyConditionalFormatProperty(Context const& context,
                                                              CE::SetPropertyOperation const& operation)
{
    std::unique_ptr<OperationNodeAdapter> holder;
    DOM::ConditionalFormat& format =
        open<GenericConditionalFormatNodeAdapter<OperationTag, unsigned long, false>>(context, operation, holder)
            .getConditionalFormat();
    // A single property can be set on a conditional format, so one comparison takes the place of a
    // switch.
    if (static_cast<PropertyId>(operation.getPropertyId()) != PropertyId::StopConditionalFormatCalculation)
        notCarried(operation);
    return setNodeProperty<PropertyId::StopConditionalFormatCalculation>(
        context, operation, [&] { return format.isStopCalculation(); },
        [&](bool stop) { format.setStopCalculation(stop); },
        [](ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, CE::DataValue const&,
           CE::DataValue const&) {
            observer.handleConditionalFormatChanged(address, PropertyId::StopConditionalFormatCalculation);
        });
}

// Must list the same ids as the cases of setCellProperty. An id left out here would still work on
// cells that exist, but no cell would be made for an empty position.
bool isCellProperty(PropertyId property)
{
    switch (property)
    {
    case PropertyId::CellBlocks:
    case PropertyId::CellStyle:
    case PropertyId::CellMergeProps:
    case PropertyId::PivotTable: return true;
    default: return false;
    }
}

// A live cell position of the table that holds no cell yet (an empty cell):
// where in the row it would go and how to take its making back.
struct MissingCell
{
    // Points to the table that the address led to; it is not owned here.
    DOM::Table* table = nullptr;
    // Row and column are live indexes, which is how getCell, setCell and eraseCell are called.
    unsigned long row = 0;
    unsigned long column = 0;
    // Whether the row holds a null entry for the cell rather than none.
    bool nullEntry = false;
};

// Gives none when the address does not end in a table position under a cell collection, when the
// row or column has been removed, and when a cell is already there. applyCellProperty then opens
// the address in the ordinary way, which is left to accept or refuse it.
boost::optional<MissingCell> findMissingCell(Context const& context, CE::SetPropertyOperation const& operation)
{
    auto const& address = operation.getAddress();
    auto const* position =
        address.isEmpty() ? nullptr : address.getItemFromEndAs<NodeAddressing::AddressInTable>(0);
    if (position == nullptr)
        return boost::none;
    // The address without its last item names the collection that holds the cell. The collection
    // is opened rather than the cell, because the cell may not exist.
    std::unique_ptr<OperationNodeAdapter> const parent =
        ElementPathUtils::createDOMNodeAdapter(context.document, address.getTrimmedAtEnd(1));
    auto* cells = cast<GenericCellCollectionNodeAdapter<OperationTag, unsigned long, false>>(parent.get());
    if (cells == nullptr)
        return boost::none;
    DOM::Table& table = cells->getTable();
    // The address counts removed lines, the table's cell calls do not. With column slot 1 removed,
    // column slot 3 becomes live column 2; a removed line has no live index.
    auto const row = table.convertRowIndex(DOM::Table::FullIndex(position->getRow().get()));
    auto const column = table.convertColIndex(DOM::Table::FullIndex(position->getColumn().get()));
    if (!row || !column || table.getCell(row->get(), column->get()) != nullptr)
        return boost::none;
    // A row stores pairs of column and cell, and the cell may be null. If column 3 has such a pair
    // and column 2 has none, getCell returns null for both, but this scan is true for 3 and false
    // for 2.
    auto const& entries = table.getRows()[row->get()];
    bool const nullEntry = std::any_of(entries.begin(), entries.end(), [&](DOM::Table::CellEntry const& entry) {
        return entry.first == column->get();
    });
    return MissingCell{&table, row->get(), column->get(), nullEntry};
}

// Serves both a cell that was there before and one that setMissingCellProperty has just put into
// the row. The cell is handed in, so the caller has to make sure that it exists.
std::unique_ptr<CE::Operation> setCellProperty(Context const& context, CE::SetPropertyOperation const& operation,
                                               DOM::Cell& cell)
{
    auto const report = [](PropertyId property) {
        return [property](ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address,
                          CE::DataValue const& before, CE::DataValue const& after) {
            observer.handleCellPropsChanged(address, before, after, property);
        };
    };
    switch (static_cast<PropertyId>(operation.getPropertyId()))
    {
    case PropertyId::CellBlocks:
        // The new text comes with no derived data of its own, so nothing
        // kept for the old text (its plane index) can serve it.
        return setNodeProperty<PropertyId::CellBlocks>(
            context, operation, [&]() -> DOM::TextWithTombstones const& { return cell.getTextWithTombstones(); },
            [&](DOM::TextWithTombstones text) { cell.setTextWithTombstones(std::move(text)); },
            report(PropertyId::CellBlocks));
    case PropertyId::CellStyle:
        return setNodeProperty<PropertyId::CellStyle>(
            context, operation, [&] { return cell.getSharedStyle(); },
            [&](DOM::SharedStylePtr<DOM::CellStyle> style) { cell.setSharedStyle(std::move(style)); },
            report(PropertyId::CellStyle));
    case PropertyId::CellMergeProps:
        return setNodeProperty<PropertyId::CellMergeProps>(
            context, operation, [&] { return cell.getMergeProps(); },
            [&](DOM::CellMergeProps merge) { cell.setMergeProps(merge); }, report(PropertyId::CellMergeProps));
    case PropertyId::PivotTable:
        return setNodeProperty<PropertyId::PivotTable>(
            context, operation, [&] { return cell.getPivotTable(); },
            [&](boost::optional<DOM::PivotTable> pivot) { cell.setPivotTable(std::move(pivot)); },
            report(PropertyId::PivotTable));
    default: notCarried(operation);
    }
}

// A property of a cell that holds nothing yet: the cell is made for it. What
// takes the change back is the row as it was: removed, then made live again
// in its slot with the content it had, which leaves no cell there.
std::unique_ptr<CE::Operation> setMissingCellProperty(Context const& context,
                                                      CE::SetPropertyOperation const& operation,
                                                      MissingCell const& missing)
{
    DOM::Table& table = *missing.table;
    RowIndex const row(missing.row);
    // Taken before the cell is made and deep copied, so the later change does not reach it. Style
    // and id go along with the entries, since the reverting insertion brings back the row as a
    // whole.
    DOM::RowData before(deepCopyImpl(table.getRows()[missing.row]), table.getSharedStyle(row),
                        table.getRowId(row));
    // Both reverting operations name the row by its slot, not by its live index.
    unsigned long const slot = table.convertRowIndex(Live(missing.row)).get();
    // The property needs a cell to be set on, so an empty one goes in first. From here on a
    // failure has to take it out again.
    table.setCell(missing.row, missing.column, std::make_unique<DOM::Cell>());
    // Leaves the row as findMissingCell saw it: a null entry becomes a null entry again, and no
    // entry becomes none.
    auto const unmake = [&] {
        if (missing.nullEntry)
            table.setCell(missing.row, missing.column, nullptr);
        else
            table.eraseCell(missing.row, missing.column);
    };
    try
    {
        // The operation returned here is dropped: it would set the property back but leave a cell
        // where there was none.
        setCellProperty(context, operation, *table.getCell(missing.row, missing.column));
    }
    catch (...)
    {
        // The row is put back before the error goes on, so a refused operation does not leave a
        // new cell in the table.
        unmake();
        throw;
    }
    CE::OperationNodeAddress cells = operation.getAddress().getTrimmedAtEnd(1);
    // The two work on one slot, say 4: the plain removal turns it into a tombstone and the
    // reverting insertion fills that tombstone with the earlier row. In the other order the
    // insertion would be refused, as slot 4 would still be live.
    std::vector<std::unique_ptr<CE::Operation>> reverting;
    reverting.push_back(std::make_unique<CE::TableRowOperation>(cells, toUnderlying(O::CellCollection),
                                                                CE::RowOrColumnMarkAsRemovedOperation(slot)));
    reverting.push_back(std::make_unique<CE::TableRowOperation>(
        cells, toUnderlying(O::CellCollectionRevert),
        CE::RowOrColumnInsertOperation(slot, Utils::makeRowOrColumn(table, std::move(before)))));
    return std::make_unique<CE::CompositeOperation>(std::move(reverting));
}

std::unique_ptr<CE::Operation> applyCellProperty(Context const& context, CE::SetPropertyOperation const& operation)
{
    // The property is tested before the position, so an id that cells do not carry cannot cause a
    // cell to be made; setCellProperty refuses it once the cell is open.
    if (isCellProperty(static_cast<PropertyId>(operation.getPropertyId())))
        if (auto const missing = findMissingCell(context, operation))
            return setMissingCellProperty(context, operation, *missing);
    std::unique_ptr<OperationNodeAdapter> holder;
    DOM::Cell& cell =
        open<GenericCellNodeAdapter<OperationTag, unsigned long, false>>(context, operation, holder).getCell();
    return setCellProperty(context, operation, cell);
}

// Properties of the node kinds of this family; null for set-property
// operations on other nodes.
std::unique_ptr<CE::Operation> applyPropertyChange(Context const& context, CE::SetPropertyOperation const& operation)
{
    switch (static_cast<O>(operation.getNodeType()))
    {
    case O::Table: return applyTableProperty(context, operation);
    // Both node types name a frame and share a function, which tells them apart where the chart
    // itself is set.
    case O::Frame:
    case O::Chart: return applyFrameProperty(context, operation);
    case O::ConditionalFormat: return applyConditionalFormatProperty(context, operation);
    case O::Cell: return applyCellProperty(context, operation);
    default: return nullptr;
    }
}

// ---- Frame and conditional-format lists

template <typename Element>
struct AtomList;

// Ties the generic list code to frames. The list and its tombstones belong together:
// AtomListApplier passes both to each ListWithTombstones change, and changing one alone would
// break the match between slots and elements.
template <>
struct AtomList<DOM::Frame>
{
    using Adapter = GenericFrameCollectionNodeAdapter<OperationTag, unsigned long, false>;
    // An operation under one of the two types is taken back by an operation under the other.
    static constexpr O Plain = O::FrameCollection;
    static constexpr O Revert = O::FrameCollectionRevert;

    static std::vector<std::unique_ptr<DOM::Frame>>& elements(DOM::Table& table) { return table.getFrames(); }
    static CollaborationUtils::TombstonesStorage& slots(DOM::Table& table) { return table.getFrameTombstones(); }
    static void inserted(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address,
                         Range const& range)
    {
        observer.handleFramesInserted(address, range);
    }
    static void removed(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live index,
                        std::vector<std::unique_ptr<DOM::Frame>> const& frames)
    {
        observer.handleFramesRemoved(address, index, RemovedObjects<DOM::Frame>(frames));
    }
};

// Differs from the frame version in its types and calls; both have to offer the members that
// AtomListApplier uses.
template <>
struct AtomList<DOM::ConditionalFormat>
{
    using Adapter = GenericConditionalFormatCollectionNodeAdapter<OperationTag, unsigned long, false>;
    static constexpr O Plain = O::ConditionalFormatCollection;
    static constexpr O Revert = O::ConditionalFormatCollectionRevert;

    static std::vector<std::unique_ptr<DOM::ConditionalFormat>>& elements(DOM::Table& table)
    {
        return table.getConditionalFormats();
    }
    static CollaborationUtils::TombstonesStorage& slots(DOM::Table& table)
    {
        return table.getConditionalFormatTombstones();
    }
    static void inserted(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address,
                         Range const& range)
    {
        observer.handleConditionalFormatsInserted(address, range);
    }
    static void removed(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live index,
                        std::vector<std::unique_ptr<DOM::ConditionalFormat>> const& formats)
    {
        observer.handleConditionalFormatsRemoved(address, index, RemovedObjects<DOM::ConditionalFormat>(formats));
    }
};

// The slots of the range that are live, as stretches of consecutive slots.
std::vector<Range> liveStretches(CollaborationUtils::TombstonesStorage const& slots, Range const& range)
{
    // A live slot widens the last stretch if that ends exactly at it, and otherwise opens a new
    // one. Slots 0 to 4 with 1 and 2 removed give two stretches: begin 0 with count 1, and begin 3
    // with count 2.
    std::vector<Range> stretches;
    for (unsigned long slot = range.getBegin(); slot < range.getEnd(); ++slot)
    {
        if (slots.isRemoved(Slot(slot)))
            continue;
        if (!stretches.empty() && stretches.back().getEnd() == slot)
            stretches.back() = Range::fromBeginEnd(stretches.back().getBegin(), slot + 1);
        else
            stretches.emplace_back(slot, 1);
    }
    return stretches;
}

template <typename Element>
class AtomListApplier
{
public:
    using L = AtomList<Element>;
    using Elements = std::vector<std::unique_ptr<Element>>;

    // The mode is set once and steers both methods. A node type other than Revert counts as plain,
    // which holds because applyListOperation lets just the two types of each list through.
    AtomListApplier(Context const& context, CE::HierarchicalOperation const& operation)
        : _context(context)
        , _operation(operation)
        , _reverts(operation.getNodeType() == toUnderlying(L::Revert))
    {
        DOM::Table& table = open<typename L::Adapter>(context, operation, _adapter).getTable();
        _elements = &L::elements(table);
        _slots = &L::slots(table);
        _address = ElementPathUtils::convertNodeAddress(context.document, operation.getAddress());
    }

    std::unique_ptr<CE::Operation> insert(CE::ListInsertOperation const& insertion)
    {
        auto const* items = CE::getSimpleItems<std::unique_ptr<Element>>(insertion.getItems());
        Range const& range = insertion.getRange();
        // Null items are of another element type. The count must match because elements and slots
        // of the range are paired one to one.
        if (items == nullptr || items->size() != range.getCount())
            malformed(insertion, "its items are not one element per slot of its range");
        // The whole list is checked before the first element goes in, so an empty one cannot leave
        // the insertion half done.
        for (auto const& item : *items)
            if (!item)
                malformed(insertion, "it inserts an empty element");
        // With 4 slots of which 1 and 2 are removed, a reverting insertion may cover begin 1 with
        // count 2, while a plain one may begin anywhere from 0 to 4, where 4 appends.
        if (_reverts ? !(range.getEnd() <= _slots->getTotalCount() &&
                         DOM::ListWithTombstones::liveCount(*_slots, range) == 0)
                     : range.getBegin() > _slots->getTotalCount())
            malformed(insertion, _reverts ? "it restores what is not removed" : "it inserts beyond the list");
        // The operation is const and keeps its elements, so clones go into the table.
        Elements copies = CE::DataValueRules::clone(*items);
        if (_reverts)
            DOM::ListWithTombstones::restore(*_elements, *_slots, range, std::move(copies));
        else
            DOM::ListWithTombstones::insert(*_elements, *_slots, Slot(range.getBegin()), std::move(copies));
        // The inserted slots are consecutive and live, so one live range describes them. It has to
        // be computed after the change, because the slots were not live before.
        Range const live(_slots->convertToLiveIndex(Slot(range.getBegin())).get(), range.getCount());
        deliver(
            _context.observer, [&](ExecutorNotificationObserver& observer) { L::inserted(observer, _address, live); },
            [&] {
                if (_reverts)
                    DOM::ListWithTombstones::markAsRemoved(*_elements, *_slots, range);
                else
                    DOM::ListWithTombstones::erase(*_elements, *_slots, range);
            });
        // The range stays the same, since the elements occupy exactly these slots now; the mode is
        // the opposite one, so that slots opened here vanish and tombstones refilled here return.
        return std::make_unique<CE::ListMarkAsRemovedOperation>(insertion.getAddress(),
                                                                toUnderlying(_reverts ? L::Plain : L::Revert), range);
    }

    std::unique_ptr<CE::Operation> markAsRemoved(CE::ListMarkAsRemovedOperation const& removal)
    {
        Range const& range = removal.getRange();
        if (!(range.getEnd() <= _slots->getTotalCount()))
            malformed(removal, "it removes beyond the list");
        // The live count decides the outcome. Erasing needs the full range to be live; a plain
        // removal with none live has no effect, and with some live it takes just those.
        unsigned long const liveInRange = DOM::ListWithTombstones::liveCount(*_slots, range);
        if (_reverts && liveInRange != range.getCount())
            malformed(removal, "it erases what is removed already");
        if (liveInRange == 0)
            return nothingToTakeBack();
        // Index and stretches describe the list before the removal and cannot be worked out once
        // the slots have changed.
        Live const live = _slots->convertToLiveIndex(Slot(range.getBegin()));
        std::vector<Range> const stretches = liveStretches(*_slots, range);
        Elements removed = _reverts ? DOM::ListWithTombstones::erase(*_elements, *_slots, range)
                                    : DOM::ListWithTombstones::markAsRemoved(*_elements, *_slots, range);
        // The clone leaves the removed elements whole for the reverting operations that follow.
        deliver(
            _context.observer,
            [&](ExecutorNotificationObserver& observer) { L::removed(observer, _address, live, removed); },
            [&] { putBack(range, stretches, CE::DataValueRules::clone(removed)); });

        // The erased range was live throughout, so a single insertion of new slots over the same
        // range brings it back.
        if (_reverts)
            return insertion(L::Plain, range, std::move(removed));
        // Each stretch of live elements comes back in its own slots.
        std::vector<CE::ListInsertOperation> restores;
        // For a range of slots 2 to 5 with slot 4 removed there are 3 elements: the stretch at 2
        // takes elements 0 and 1 and moves the counter to 2, then the stretch at 5 takes element
        // 2.
        std::size_t next = 0;
        for (Range const& stretch : stretches)
        {
            Elements part(
                std::make_move_iterator(removed.begin() + static_cast<std::ptrdiff_t>(next)),
                std::make_move_iterator(removed.begin() + static_cast<std::ptrdiff_t>(next + stretch.getCount())));
            next += stretch.getCount();
            restores.emplace_back(removal.getAddress(), toUnderlying(L::Revert), itemsOf(std::move(part)), stretch);
        }
        // The multirange form is used from two stretches on. There is at least one, since a live
        // count of zero has returned above.
        if (restores.size() == 1)
            return std::make_unique<CE::ListInsertOperation>(std::move(restores.front()));
        return std::make_unique<CE::ListMultirangeOperationImpl<CE::InsertTag>>(std::move(restores));
    }

private:
    // Takes the elements by value and moves them on, so callers have to give them up.
    static SharedConstPtr<CE::ItemsCollection> itemsOf(Elements elements)
    {
        return SharedConstPtr<CE::ItemsCollection>(
            std::make_shared<CE::SimpleItemsCollection<std::unique_ptr<Element>>>(std::move(elements)));
    }

    std::unique_ptr<CE::Operation> insertion(O nodeType, Range const& range, Elements elements) const
    {
        return std::make_unique<CE::ListInsertOperation>(_operation.getAddress(), toUnderlying(nodeType),
                                                         itemsOf(std::move(elements)), range);
    }

    // Has to match the mode of the removal: erased slots no longer exist and are opened again by
    // an insertion, while tombstones are still in place and are refilled.
    void putBack(Range const& range, std::vector<Range> const& stretches, Elements elements)
    {
        if (_reverts)
        {
            DOM::ListWithTombstones::insert(*_elements, *_slots, Slot(range.getBegin()), std::move(elements));
            return;
        }
        // The elements are cut up by stretch lengths, as for the reverting operations. Restoring
        // the whole range at once would also cover slots that were removed before this operation.
        std::size_t next = 0;
        for (Range const& stretch : stretches)
        {
            Elements part(
                std::make_move_iterator(elements.begin() + static_cast<std::ptrdiff_t>(next)),
                std::make_move_iterator(elements.begin() + static_cast<std::ptrdiff_t>(next + stretch.getCount())));
            next += stretch.getCount();
            DOM::ListWithTombstones::restore(*_elements, *_slots, stretch, std::move(part));
        }
    }

    Context const& _context;
    CE::HierarchicalOperation const& _operation;
    bool _reverts;
    // Owns the adapter that open created, for as long as the pointers below are in use.
    std::unique_ptr<OperationNodeAdapter> _adapter;
    // Set in the constructor together with _slots; both lead into the table and own nothing.
    Elements* _elements = nullptr;
    CollaborationUtils::TombstonesStorage* _slots = nullptr;
    DOM::NativeNodeAddress _address;
};

template <typename Element, typename ListOperation>
std::unique_ptr<CE::Operation> applyToAtoms(Context const& context, ListOperation const& operation)
{
    AtomListApplier<Element> applier(context, operation);
    // Resolved at compile time, because each method takes its own operation type and the other
    // call would not compile.
    if constexpr (std::is_same<ListOperation, CE::ListInsertOperation>::value)
        return applier.insert(operation);
    else
        return applier.markAsRemoved(operation);
}

// Frames or conditional formats by the operation's node type; null for any
// other list.
template <typename ListOperation>
std::unique_ptr<CE::Operation> applyListOperation(Context const& context, ListOperation const& operation)
{
    // The reverting types are accepted as well, since the operations that AtomListApplier returns
    // come back through here when they are applied.
    unsigned long const type = operation.getNodeType();
    if (type == toUnderlying(O::FrameCollection) || type == toUnderlying(O::FrameCollectionRevert))
        return applyToAtoms<DOM::Frame>(context, operation);
    if (type == toUnderlying(O::ConditionalFormatCollection) ||
        type == toUnderlying(O::ConditionalFormatCollectionRevert))
        return applyToAtoms<DOM::ConditionalFormat>(context, operation);
    return nullptr;
}

// ---- Worksheets

// The worksheets of a workbook are the blocks of its main text, one element
// of its plane each. An insertion of worksheets goes in as their Block
// elements, through the text path.
std::unique_ptr<CE::Operation> applyWorksheetInsertion(Context const& context, CE::ListInsertOperation const& insertion)
{
    // Items that are not worksheets give null, so the operation counts as not handled here; an
    // empty entry among worksheets is an error.
    auto const* sheets = CE::getSimpleItems<std::unique_ptr<DOM::Table>>(insertion.getItems());
    if (sheets == nullptr)
        return nullptr;
    TextElements elements;
    elements.reserve(sheets->size());
    for (auto const& sheet : *sheets)
    {
        if (!sheet)
            malformed(insertion, "it inserts an empty worksheet");
        // The sheet is copied, as the operation remains its owner, and is passed as a pointer to
        // Block so that it becomes a block element of the text.
        elements.emplace_back(SharedConstPtr<DOM::Block>(std::make_shared<DOM::Table>(*sheet)));
    }
    // Address, node type and range stay the same; the items alone change from tables to text
    // elements.
    CE::ListInsertOperation const asText(
        insertion.getAddress(), insertion.getNodeType(),
        SharedConstPtr<CE::ItemsCollection>(
            std::make_shared<CE::SimpleItemsCollection<TextElement>>(std::move(elements))),
        insertion.getRange());
    // The text path makes the change, and the operation it returns is handed on as the one that
    // takes the insertion back.
    return context.applyToText(asText);
}

// ---- Moves

// Takes the live slot out and puts it back at slot + offset of the list
// without it; taken back by the opposite move.
template <typename T, typename Report>
std::unique_ptr<CE::Operation> move(Context const& context, CE::ListMoveOperation const& operation,
                                    std::vector<std::unique_ptr<T>>& elements,
                                    CollaborationUtils::TombstonesStorage& slots, Report report)
{
    unsigned long const from = operation.getIndex();
    // The sum is signed, so an offset past the start shows as a value below zero instead of
    // wrapping. Index 1 with offset 2 gives 3; index 1 with offset -2 gives -1 and is refused.
    long const target = static_cast<long>(from) + operation.getOffset();
    if (!(from < slots.getTotalCount()) || slots.isRemoved(Slot(from)))
        malformed(operation, "it moves no live member");
    // The target is a place in the list without the moved member. Of n slots n - 1 remain, and the
    // place behind them is n - 1, so the target must stay below the full slot count. The test for
    // a negative value comes first, before the cast to unsigned.
    if (target < 0 || !(static_cast<unsigned long>(target) < slots.getTotalCount()))
        malformed(operation, "it moves beyond the list");
    Slot const to(static_cast<unsigned long>(target));
    // The two live indexes belong to two states, one before the move and one after. With 5 slots
    // and slot 2 removed, moving slot 1 to 3 shifts slots 2 and 3 down by one, and the live index
    // goes from 1 to 2.
    Live const liveFrom = slots.convertToLiveIndex(Slot(from));
    DOM::ListWithTombstones::move(elements, slots, Slot(from), to);
    Live const liveTo = slots.convertToLiveIndex(to);
    auto const address = ElementPathUtils::convertNodeAddress(context.document, operation.getAddress());
    // Source and target change places in the undo, which works because the target already counts
    // the list without the member.
    deliver(
        context.observer, [&](ExecutorNotificationObserver& observer) { report(observer, address, liveFrom, liveTo); },
        [&] { DOM::ListWithTombstones::move(elements, slots, to, Slot(from)); });
    // A move from 1 to 3 is taken back by index 3 with offset -2.
    return std::make_unique<CE::ListMoveOperation>(operation.getAddress(), operation.getNodeType(), to.get(),
                                                   static_cast<int>(static_cast<long>(from) - target));
}

// A worksheet moves as its block and its slot. Every worksheet is one
// element of the main text's plane, so a move leaves the plane sizes of the
// blocks, and with them the text's plane index, as they were.
std::unique_ptr<CE::Operation> moveWorksheet(Context const& context, CE::ListMoveOperation const& operation)
{
    std::unique_ptr<OperationNodeAdapter> holder;
    DOM::TextWithTombstones& text =
        open<GenericTextWithTombstonesNodeAdapter<false>>(context, operation, holder).getTextWithTombstones();
    // That the address opens as text is not enough; the adapter must also report the worksheet
    // collection as its node type.
    if (holder->getNodeType() != toUnderlying(O::WorksheetCollection))
        malformed(operation, "its address names no worksheets");
    auto& blocks = text.getBlocks();
    auto& slots = text.getTombstones();
    // The block is looked at just when the slot exists and is live; other indexes are left to
    // move, which refuses them. Blocks are stored by live index, so the slot is converted first.
    if (operation.getIndex() < slots.getTotalCount() && !slots.isRemoved(Slot(operation.getIndex())) &&
        cast<DOM::Table>(blocks[slots.convertToLiveIndex(Slot(operation.getIndex())).get()].get()) == nullptr)
        malformed(operation, "it moves a block that is no worksheet");
    return move(context, operation, blocks, slots,
                [](ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live from, Live to) {
                    observer.handleBlockMoved(address, from, to);
                });
}

// Worksheets and conditional formats can be moved here, both under their plain node types. Other
// lists, frames among them, give null.
std::unique_ptr<CE::Operation> applyMove(Context const& context, CE::ListMoveOperation const& operation)
{
    if (operation.getNodeType() == toUnderlying(O::WorksheetCollection))
        return moveWorksheet(context, operation);
    if (operation.getNodeType() == toUnderlying(O::ConditionalFormatCollection))
    {
        std::unique_ptr<OperationNodeAdapter> holder;
        using Adapter = AtomList<DOM::ConditionalFormat>::Adapter;
        DOM::Table& table = open<Adapter>(context, operation, holder).getTable();
        return move(context, operation, table.getConditionalFormats(), table.getConditionalFormatTombstones(),
                    [](ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live from,
                       Live to) { observer.handleConditionalFormatMoved(address, from, to); });
    }
    return nullptr;
}
} // namespace

// SizeSteps::takeBack calls this again for the reverting row and column operations, with a context
// that has no observer, so these paths must work without one.
std::unique_ptr<CE::Operation> applyTableOperation(Context const& context, CE::Operation const& operation)
{
    if (auto const* row = cast<CE::TableRowOperation>(&operation))
        return LineApplier<CE::RowAxisTag>(context, *row).apply();
    if (auto const* column = cast<CE::TableColumnOperation>(&operation))
        return LineApplier<CE::ColumnAxisTag>(context, *column).apply();
    if (auto const* insertion = cast<CE::ListInsertOperation>(&operation))
    {
        // Worksheets are taken out before the general list path, which knows frames and
        // conditional formats alone and would give null for them.
        if (insertion->getNodeType() == toUnderlying(O::WorksheetCollection))
            return applyWorksheetInsertion(context, *insertion);
        return applyListOperation(context, *insertion);
    }
    if (auto const* removal = cast<CE::ListMarkAsRemovedOperation>(&operation))
        return applyListOperation(context, *removal);
    if (auto const* moving = cast<CE::ListMoveOperation>(&operation))
        return applyMove(context, *moving);
    if (auto const* setting = cast<CE::SetPropertyOperation>(&operation))
        return applyPropertyChange(context, *setting);
    return nullptr;
}
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
