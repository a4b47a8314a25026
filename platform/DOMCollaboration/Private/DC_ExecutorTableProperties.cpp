/*
 * Binds properties of tables, frames, charts, conditional formats and cells to getters and setters
 * of the document nodes, and sets properties of cells. Each accessor builds its BoundProperties at
 * the first call and returns the same object from then on; it joins the way to open the node, the
 * report to the observer and the bindings. Simple properties are field bindings, while table size,
 * charts, merges and pivot tables go through custom functions. A cell change first looks for a
 * position without a cell, because a cell must then be made before the property can be set.
 */
#include "DOMCollaboration/Private/DC_ExecutorProperties.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_RowOrColumnUtils.h"
#include "Utils/Public/Cast/Cast.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The properties of tables (the size among them), frames, charts,
// conditional formats and cells.

namespace Vorn
{
namespace DOMCollaboration
{
namespace ExecutorFamilies
{
namespace
{
// The refusal of a property these node kinds do not carry.
char const* const NotCarried = "its node does not carry the property";

// Table size is custom because no single getter and setter pair covers it; the work is left to
// setTableSize.
std::vector<PropertyBinding<DOM::Table>> tableBindings()
{
    using Node = DOM::Table;
    return {
        field<P::TableFilterInfo, Node>(
            [](Node const& table) { return table.getFilterInfo(); },
            [](Node& table, boost::optional<DOM::TableFilterInfo> info) { table.setFilterInfo(std::move(info)); }),
        field<P::TableName, Node>([](Node const& table) { return table.getName(); },
                                  [](Node& table, std::string name) { table.setName(std::move(name)); }),
        field<P::TableProps, Node>(
            [](Node const& table) { return table.getProps(); },
            [](Node& table, std::shared_ptr<DOM::TableProps const> props) { table.setProps(std::move(props)); }),
        field<P::HeaderRowsCols, Node>(
            [](Node const& table) { return table.getHeaderRowsCols(); },
            [](Node& table, boost::optional<DOM::HeaderRowsCols> header) { table.setHeaderRowsCols(header); }),
        field<P::TableSettings, Node>([](Node const& table) { return table.getSettings(); },
                                      [](Node& table, DOM::TableSettings settings) { table.setSettings(settings); }),
        custom<P::TableSize, Node, &setTableSize>(),
    };
}

// Returned by value: frameProperties takes the list as it is and chartProperties extends its own
// copy. A binding added here therefore holds for both node kinds.
std::vector<PropertyBinding<DOM::Frame>> frameBindings()
{
    using Node = DOM::Frame;
    return {
        field<P::FrameExtent, Node>(
            [](Node const& frame) { return frame.getExtent(); },
            [](Node& frame, boost::optional<Size2D<float>> extent) { frame.setExtent(extent); }),
        field<P::FrameAnchor, Node>([](Node const& frame) { return frame.getAnchor(); },
                                    [](Node& frame, DOM::FrameAnchor anchor) { frame.setAnchor(std::move(anchor)); }),
    };
}

// The chart of a chart frame; the frame keeps one always.
std::unique_ptr<CE::Operation> setChart(Setting<DOM::Frame> const& setting)
{
    using Chart = std::unique_ptr<DOM::ChartSpace>;
    DOM::Frame& frame = setting.node;
    // Must be checked before setProperty, whose reader dereferences the chart space.
    if (!frame.getChartSpace())
        malformed(setting.operation, "its address names no chart");
    // A null result means that the new value is of another type, and it passes on to setProperty.
    // A value of the right type that holds an empty pointer would strip the frame of its chart, so
    // it is refused here.
    Chart const* chart = CE::getSimpleDataValue<Chart>(setting.operation.getNewValue());
    if (chart != nullptr && !*chart)
        malformed(setting.operation, "a chart frame keeps a chart");
    // The reader hands out a copy, so the earlier chart does not share state with the frame. The
    // writer turns the sole owner into a shared pointer to const, the form in which it is given to
    // the frame.
    return setProperty<P::ChartSpace>(
        setting.context.observer, setting.operation,
        [&] { return std::make_unique<DOM::ChartSpace>(*frame.getChartSpace()); },
        [&](Chart value) { frame.setChartSpace(std::shared_ptr<DOM::ChartSpace const>(std::move(value))); },
        [&](Observer& observer, Value const& before, Value const& after)
        { setting.reportTo(observer, before, after); });
}

using FrameAdapter = GenericFrameNodeAdapter<OperationTag, unsigned long, false>;

// The values stay unnamed because the observer is told which property of which frame changed, not
// what it was or became.
void reportFrame(Observer& observer, Setting<DOM::Frame> const& setting, Value const&, Value const&)
{
    observer.handleFramePropsChanged(setting.address, setting.property());
}

// A live cell position of the table that holds no cell yet (an empty cell):
// where in the row it would go and how to take its making back.
struct MissingCell
{
    // Not owned; it points to the table that the cell's address led to.
    DOM::Table* table = nullptr;
    // Row and column are live indexes. setMissingCellProperty converts the row to its slot for the
    // reverting operations.
    unsigned long row = 0;
    unsigned long column = 0;
    // Whether the row holds a null entry for the cell rather than none.
    bool nullEntry = false;
};

// The table of a cell address and the live position the address names in it.
struct CellPosition
{
    DOM::Table* table = nullptr;
    unsigned long row = 0;
    unsigned long column = 0;
};

// Works from the end of the address: the last item must be a table position and the rest must name
// a cell collection. The indexes in the position count removed lines, so they are converted to
// live ones; with row slot 2 removed, row slot 4 becomes live row 3. A removed row or column gives
// none, as does an address of another shape.
boost::optional<CellPosition> findCellPosition(Context const& context, CE::SetPropertyOperation const& operation)
{
    auto const& address = operation.getAddress();
    auto const* position =
        address.isEmpty() ? nullptr : address.getItemFromEndAs<NodeAddressing::AddressInTable>(0);
    if (position == nullptr)
        return boost::none;
    std::unique_ptr<OperationNodeAdapter> const parent =
        ElementPathUtils::createDOMNodeAdapter(context.document, address.getTrimmedAtEnd(1));
    auto* cells = cast<GenericCellCollectionNodeAdapter<OperationTag, unsigned long, false>>(parent.get());
    if (cells == nullptr)
        return boost::none;
    DOM::Table& table = cells->getTable();
    auto const row = table.convertRowIndex(DOM::Table::FullIndex(position->getRow().get()));
    auto const column = table.convertColIndex(DOM::Table::FullIndex(position->getColumn().get()));
    if (!row || !column)
        return boost::none;
    return CellPosition{&table, row->get(), column->get()};
}

boost::optional<MissingCell> findMissingCell(Context const& context, CE::SetPropertyOperation const& operation)
{
    auto const position = findCellPosition(context, operation);
    if (!position || position->table->getCell(position->row, position->column) != nullptr)
        return boost::none;
    // getCell gives null both for a column without an entry and for an entry that holds null. The
    // scan tells them apart, because undoing must leave the same kind of emptiness behind.
    auto const& entries = position->table->getRows()[position->row];
    bool const nullEntry = std::any_of(entries.begin(), entries.end(), [&](DOM::Table::CellEntry const& entry) {
        return entry.first == position->column;
    });
    return MissingCell{position->table, position->row, position->column, nullEntry};
}

// A merge spreads over live cells of the table only. The table sets it, so
// that its index of merged areas follows.
std::unique_ptr<CE::Operation> setMerge(Setting<DOM::Cell> const& setting)
{
    auto const position = findCellPosition(setting.context, setting.operation);
    if (auto const* merge = CE::getSimpleDataValue<DOM::CellMergeProps>(setting.operation.getNewValue()))
        if (position)
        {
            DOM::Table const& table = *position->table;
            // With 10 live rows and the cell in row 8, a merge may span at most 2 rows. The
            // subtraction cannot wrap, since a live index is below the live count, whereas the sum
            // of row and a huge span could.
            if (merge->getRowSpan() > table.getLiveRowsCount().get() - position->row ||
                merge->getColumnSpan() > table.getLiveColsCount().get() - position->column)
                malformed(setting.operation, "its merge spans past the table");
        }
    DOM::Cell& cell = setting.node;
    // The position decides the writer: with one, the merge goes through the table by live row and
    // column; without one, the cell is written directly.
    return setProperty<P::CellMergeProps>(
        setting.context.observer, setting.operation, [&] { return cell.getMergeProps(); },
        [&](DOM::CellMergeProps merge) {
            if (position)
                position->table->setMergeProps(position->row, position->column, merge);
            else
                cell.setMergeProps(merge);
        },
        [&](Observer& observer, Value const& before, Value const& after)
        { setting.reportTo(observer, before, after); });
}

// The table sets a pivot table, so that its index of pivot tables follows.
std::unique_ptr<CE::Operation> setPivot(Setting<DOM::Cell> const& setting)
{
    // The setting gives the cell, but the table's setter needs the table with the live row and
    // column, so these are worked out from the address.
    auto const position = findCellPosition(setting.context, setting.operation);
    DOM::Cell& cell = setting.node;
    return setProperty<P::PivotTable>(
        setting.context.observer, setting.operation, [&] { return cell.getPivotTable(); },
        [&](boost::optional<DOM::PivotTable> pivot) {
            if (position)
                position->table->setPivotTable(position->row, position->column, std::move(pivot));
            else
                cell.setPivotTable(std::move(pivot));
        },
        [&](Observer& observer, Value const& before, Value const& after)
        { setting.reportTo(observer, before, after); });
}

using CellAdapter = GenericCellNodeAdapter<OperationTag, unsigned long, false>;

// The one list of cell bindings: cellProperties hands it out, setCellProperty asks it whether a
// property is carried, and setMissingCellProperty applies an operation through it to a cell it has
// just made.
BoundProperties<DOM::Cell> const& cellKind()
{
    using Node = DOM::Cell;
    static BoundProperties<Node> const kind(
        &openAs<CellAdapter, Node, &CellAdapter::getCell>, true,
        [](Observer& observer, Setting<Node> const& setting, Value const& before, Value const& after)
        { observer.handleCellPropsChanged(setting.address, before, after, setting.property()); },
        {
            // The new text comes with no derived data of its own, so nothing
            // kept for the old text (its plane index) can serve it.
            field<P::CellBlocks, Node>(
                [](Node const& cell) -> DOM::TextWithTombstones const& { return cell.getTextWithTombstones(); },
                [](Node& cell, DOM::TextWithTombstones text) { cell.setTextWithTombstones(std::move(text)); }),
            field<P::CellStyle, Node>(
                [](Node const& cell) { return cell.getSharedStyle(); },
                [](Node& cell, DOM::SharedStylePtr<DOM::CellStyle> style) { cell.setSharedStyle(std::move(style)); }),
            custom<P::CellMergeProps, Node, &setMerge>(),
            custom<P::PivotTable, Node, &setPivot>(),
        },
        NotCarried);
    return kind;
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
    // The snapshot must be taken before the cell is made and with the entries deep copied, or the
    // reverting insertion would bring back a row that already has the new cell.
    DOM::RowData before(deepCopyImpl(table.getRows()[missing.row]), table.getSharedStyle(row),
                        table.getRowId(row));
    // Operations name rows by slot. With slot 2 removed, live row 3 is slot 4.
    unsigned long const slot = table.convertRowIndex(Live(missing.row)).get();
    table.setCell(missing.row, missing.column, std::make_unique<DOM::Cell>());
    // Puts back the exact emptiness found before: an entry that held null gets null again, a
    // missing one is erased.
    auto const unmake = [&] {
        if (missing.nullEntry)
            table.setCell(missing.row, missing.column, nullptr);
        else
            table.eraseCell(missing.row, missing.column);
    };
    try
    {
        // The result is not used. Resetting the property alone would leave the new cell in the
        // row, so the reverting operations are built from the snapshot instead.
        cellKind().applyTo(context, operation, *table.getCell(missing.row, missing.column));
    }
    catch (...)
    {
        // A refused value must not leave an empty cell behind, so the row is put back before the
        // exception goes on.
        unmake();
        throw;
    }
    CE::OperationNodeAddress cells = operation.getAddress().getTrimmedAtEnd(1);
    // The order matters: the first operation turns the row into a tombstone, which the second
    // needs, as a reverting insertion accepts no live slot.
    std::vector<std::unique_ptr<CE::Operation>> reverting;
    reverting.push_back(std::make_unique<CE::TableRowOperation>(cells, toUnderlying(O::CellCollection),
                                                                CE::RowOrColumnMarkAsRemovedOperation(slot)));
    reverting.push_back(std::make_unique<CE::TableRowOperation>(
        cells, toUnderlying(O::CellCollectionRevert),
        CE::RowOrColumnInsertOperation(slot, Utils::makeRowOrColumn(table, std::move(before)))));
    return std::make_unique<CE::CompositeOperation>(std::move(reverting));
}
} // namespace

// The report passes on the values before and after, unlike the one for frames.
NodeProperties const& tableProperties()
{
    using Adapter = GenericTableNodeAdapter<OperationTag, unsigned long, false>;
    static BoundProperties<DOM::Table> const kind(
        &openAs<Adapter, DOM::Table, &Adapter::getTable>, true,
        [](Observer& observer, Setting<DOM::Table> const& setting, Value const& before, Value const& after)
        { observer.handleTablePropsChanged(setting.address, setting.property(), before, after); },
        tableBindings(), NotCarried);
    return kind;
}

// ChartSpace is not among these bindings, so it is not carried under the plain frame kind.
NodeProperties const& frameProperties()
{
    static BoundProperties<DOM::Frame> const kind(&openAs<FrameAdapter, DOM::Frame, &FrameAdapter::getFrame>, true,
                                                  &reportFrame, frameBindings(), NotCarried);
    return kind;
}

// Charts are frames under another node kind: the adapter, report and frame bindings are the same,
// with the chart space added. The lambda is called on the spot, so that push_back can run inside
// the initialiser of the static.
NodeProperties const& chartProperties()
{
    static BoundProperties<DOM::Frame> const kind(
        &openAs<FrameAdapter, DOM::Frame, &FrameAdapter::getFrame>, true, &reportFrame,
        []
        {
            auto bindings = frameBindings();
            bindings.push_back(custom<P::ChartSpace, DOM::Frame, &setChart>());
            return bindings;
        }(),
        NotCarried);
    return kind;
}

NodeProperties const& conditionalFormatProperties()
{
    using Node = DOM::ConditionalFormat;
    using Adapter = GenericConditionalFormatNodeAdapter<OperationTag, unsigned long, false>;
    static BoundProperties<Node> const kind(
        &openAs<Adapter, Node, &Adapter::getConditionalFormat>, true,
        [](Observer& observer, Setting<Node> const& setting, Value const&, Value const&)
        { observer.handleConditionalFormatChanged(setting.address, setting.property()); },
        {
            field<P::StopConditionalFormatCalculation, Node>(
                [](Node const& format) { return format.isStopCalculation(); },
                [](Node& format, bool stop) { format.setStopCalculation(stop); }),
        },
        NotCarried);
    return kind;
}

NodeProperties const& cellProperties()
{
    return cellKind();
}

std::unique_ptr<CE::Operation> setCellProperty(Context const& context, CE::SetPropertyOperation const& operation)
{
    // The property is tested first, so one that cells do not carry cannot cause a cell to be made.
    // It goes to apply, as does a change to a cell that exists.
    if (cellKind().carries(static_cast<PropertyId>(operation.getPropertyId())))
        if (auto const missing = findMissingCell(context, operation))
            return setMissingCellProperty(context, operation, *missing);
    return cellKind().apply(context, operation);
}
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
