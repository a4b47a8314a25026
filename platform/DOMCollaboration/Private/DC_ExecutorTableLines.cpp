/*
 * Applies row, column and table size operations to a table and returns, for each one applied, the
 * operation that takes it back. A row or column operation goes to a LineApplier, which opens the
 * table, picks the edit by the kind of inner operation, performs it through Axis and then notifies
 * the observer. A size change is turned into the same line operations by SizeSteps, so both paths
 * share one set of checks and edits. Operations number lines by slot, tombstones included, while
 * observers and styles use live indices, so each edit converts between the two at the moment the
 * slot is live.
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
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"
#include "DOMCollaboration/Public/DC_RowOrColumnUtils.h"
#include "Utils/Public/Cast/Cast.h"

#include <boost/variant/static_visitor.hpp>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// Rows and columns of tables (their insertion, removal and styles) and the
// table size, which runs as row and column steps.

namespace Vorn
{
namespace DOMCollaboration
{
namespace ExecutorFamilies
{
namespace
{
// ---- Rows and columns

template <typename AxisTag>
struct Axis;

// Lets LineApplier treat both axes with one body of code: every call that differs between rows and
// columns is named here, and the column specialization must offer the same set with the same
// meaning.
template <>
struct Axis<CE::RowAxisTag>
{
    using Data = DOM::RowData;
    using Index = RowIndex;
    static constexpr PropertyId Style = PropertyId::RowStyle;

    static CollaborationUtils::TombstonesStorage const& slots(DOM::Table const& table)
    {
        return table.getRowTombstones();
    }
    // A row's cells run along the columns, so the limit for them is the count of live columns;
    // removed columns do not count.
    static unsigned long crossCount(DOM::Table const& table) { return table.getLiveColsCount().get(); }
    // Takes the tombstones of the columns, not of the rows, because it is the row's cells that
    // have to be matched to the table's columns. An empty result makes the insertion malformed.
    static boost::optional<Data> dataOf(CE::RowOrColumn const& line, DOM::Table const& table)
    {
        return Utils::resolveRowData(line, table.getColumnTombstones());
    }
    // The four edits form two pairs. insert makes a new slot and erase takes a slot away without a
    // tombstone; remove turns a live slot into a tombstone and restore makes that tombstone live
    // again. Undoing with the member of the other pair would leave the slot count wrong and shift
    // the slots that later operations name.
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

// The mirror of the row axis: here the cross direction is the rows, so the cell limit is the live
// row count and the data is resolved against the row tombstones.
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
    static unsigned long crossCount(DOM::Table const& table) { return table.getLiveRowsCount().get(); }
    static boost::optional<Data> dataOf(CE::RowOrColumn const& line, DOM::Table const& table)
    {
        return Utils::resolveColumnData(line, table.getRowTombstones());
    }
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
// removed line live again in its slot, a removal that leaves no tombstone,
// of a live line or of a removed one's slot), 40 for an insertion of a
// removed slot and for its erasure (which take each other back).
template <typename AxisTag>
class LineApplier final : public boost::static_visitor<std::unique_ptr<CE::Operation>>
{
public:
    using A = Axis<AxisTag>;
    using Data = typename A::Data;
    using LineOperation = CE::TableRowOrColumnOperation<AxisTag>;
    using Cells = GenericCellCollectionNodeAdapter<OperationTag, unsigned long, false>;

    // Keeps references to context and operation, so both must outlive the applier. At most one of
    // the two flags is set, as the node type is compared with two different values; with neither
    // set the operation is handled as a plain one.
    LineApplier(Context const& context, LineOperation const& operation)
        : _context(context)
        , _operation(operation)
        , _reverts(operation.getNodeType() == toUnderlying(O::CellCollectionRevert))
        , _removedSlot(operation.getNodeType() == toUnderlying(O::CellCollectionRevertRemoved))
    {
        // The table is reached through the adapter that _adapter holds, so the adapter is kept as
        // a member for as long as _table is used.
        _table = &open<Cells>(context, operation, _adapter).getTable();
        _address = ElementPathUtils::convertNodeAddress(context.document, operation.getAddress());
    }

    std::unique_ptr<CE::Operation> apply() { return boost::apply_visitor(*this, _operation.getInnerOperation()); }

    // Inserts a new line, or with _reverts brings a removed one back in its slot. All checks come
    // before the edit, so a malformed operation leaves the table as it was. The code relies on
    // malformed not returning, since data is dereferenced right after the test.
    std::unique_ptr<CE::Operation> operator()(CE::RowOrColumnInsertOperation const& insertion)
    {
        boost::optional<Data> data = A::dataOf(insertion.getRowOrColumn(), *_table);
        if (!data)
            malformed(_operation, "it inserts no row or column data");
        if (_removedSlot)
            return insertRemovedSlot(insertion, *data);
        if (!Utils::areCellsWithin(*data, A::crossCount(*_table)))
            malformed(_operation, "its cells lie beyond the table");
        Slot const slot(insertion.getIndex());
        auto const& slots = A::slots(*_table);
        // With 4 slots a plain insertion may name slots 0 to 4, where 4 appends. A restoring one
        // may name only 0 to 3, and that slot must be a tombstone; the range is tested first so
        // that isRemoved is asked only about an existing slot.
        if (_reverts ? !(slot.get() < slots.getTotalCount() && slots.isRemoved(slot))
                     : slot.get() > slots.getTotalCount())
            malformed(_operation, _reverts ? "it restores what is not removed" : "it inserts beyond the table");
        if (_reverts)
            A::restore(*_table, slot, std::move(*data));
        else
            A::insert(*_table, slot, std::move(*data));
        // Converted after the edit, because only now is the slot live. With slots 0 to 3 of which
        // 1 is removed, a line inserted at slot 3 has the live slots 0 and 2 before it and is
        // reported as live index 2.
        Live const live = slots.convertToLiveIndex(slot);
        deliver(
            _context.observer, [&](ExecutorNotificationObserver& observer) { A::inserted(observer, _address, live); },
            [&] {
                // Undoes by the pair the edit came from: a restored line becomes a tombstone
                // again, a newly inserted one loses its slot altogether.
                if (_reverts)
                    A::remove(*_table, slot);
                else
                    A::erase(*_table, slot);
            });
        // The node type alternates so that undo and redo are exact. A plain insertion into 4 slots
        // gives 5, and the reverting removal erases the slot, giving 4 again; a restoring
        // insertion is answered by a plain removal, which leaves the tombstone it started from.
        return make(_reverts ? O::CellCollection : O::CellCollectionRevert,
                    CE::RowOrColumnMarkAsRemovedOperation(slot.get()));
    }

    // Removes a line in one of three ways: to a tombstone (plain), without a trace (_reverts), or
    // by dropping a slot that is already a tombstone (_reverts or _removedSlot).
    std::unique_ptr<CE::Operation> operator()(CE::RowOrColumnMarkAsRemovedOperation const& removal)
    {
        Slot const slot(removal.getIndex());
        auto const& slots = A::slots(*_table);
        if (!(slot.get() < slots.getTotalCount()))
            malformed(_operation, "it removes beyond the table");
        if (_removedSlot && !slots.isRemoved(slot))
            malformed(_operation, "it erases no removed slot");
        // The line is already gone, for instance because two sides removed it. A plain removal
        // then has nothing to change, and its reverting operation must not bring back a line that
        // this operation did not remove.
        if (slots.isRemoved(slot))
        {
            if (_reverts || _removedSlot)
                return eraseRemovedSlot(slot);
            return nothingToTakeBack();
        }
        // Converted before the edit, the reverse of the insertion: once the line is removed or
        // erased, its slot has no live index to report.
        Live const live = slots.convertToLiveIndex(slot);
        Data removed = _reverts ? A::erase(*_table, slot) : A::remove(*_table, slot);
        deliver(
            _context.observer,
            [&](ExecutorNotificationObserver& observer) { A::removed(observer, _address, live, removed); },
            [&] {
                // The undo moves the data out of removed, and the reverting operation below moves
                // from the same object, so the code relies on deliver not returning normally after
                // it has run the undo.
                if (_reverts)
                    A::insert(*_table, slot, std::move(removed));
                else
                    A::restore(*_table, slot, std::move(removed));
            });
        auto line = Utils::makeRowOrColumn(*_table, std::move(removed));
        return make(_reverts ? O::CellCollection : O::CellCollectionRevert,
                    CE::RowOrColumnInsertOperation(slot.get(), std::move(line)));
    }

    // Sets the style of one live line. Only the plain node type is accepted, as taking a style
    // back is just another plain style change. The old value is checked for its type but not
    // compared with the table's style.
    std::unique_ptr<CE::Operation> operator()(CE::SetRowOrColumnPropertyOperation const& change)
    {
        using Style = PropertyType<A::Style>;
        using Value = CE::SimpleDataValue<Style>;
        if (_reverts || _removedSlot || change.getPropertyId() != static_cast<unsigned long>(A::Style))
            malformed(_operation, "it sets no style of its axis");
        Style const* style = CE::getSimpleDataValue<Style>(change.getNewValue());
        if (style == nullptr || CE::getSimpleDataValue<Style>(change.getOldValue()) == nullptr)
            malformed(_operation, "its values are not styles");
        Slot const slot(change.getIndex());
        auto const& slots = A::slots(*_table);
        if (!(slot.get() < slots.getTotalCount()))
            malformed(_operation, "it styles beyond the table");
        // A line removed meanwhile keeps no style.
        if (slots.isRemoved(slot))
            return nothingToTakeBack();
        // The table keeps styles by live index while the operation names a slot. The tombstone
        // test above must come first, since a removed slot has no live index.
        typename A::Index const live(slots.convertToLiveIndex(slot).get());
        Style previous = _table->getSharedStyle(live);
        _table->setSharedStyle(live, *style);
        deliver(
            _context.observer,
            [&](ExecutorNotificationObserver& observer) { A::styled(observer, _address, Live(live.get())); },
            [&] { _table->setSharedStyle(live, previous); });
        // Carries the style read from the table, not the operation's old value, so taking it back
        // gives what the table really had even if another change came in between. It names the
        // slot again, not the live index.
        return make(O::CellCollection, CE::SetRowOrColumnPropertyOperation(change.getIndex(), change.getPropertyId(),
                                                                           std::make_unique<Value>(*style),
                                                                           std::make_unique<Value>(std::move(previous)),
                                                                           change.getOriginalNewValue().cloneUnique(),
                                                                           change.getOriginalOldValue().cloneUnique()));
    }

private:
    // A collaborator removed the line an erasure takes back: only its slot
    // is left to go. The table goes through a live empty line in the slot,
    // which changes nothing anyone sees, so nobody is told.
    std::unique_ptr<CE::Operation> eraseRemovedSlot(Slot slot)
    {
        // The empty line has no cells, so the tombstone's slot can be made live and erased at once
        // without any content passing through the table.
        A::restore(*_table, slot, Data());
        A::erase(*_table, slot);
        return make(O::CellCollectionRevertRemoved,
                    CE::RowOrColumnInsertOperation(slot.get(), Utils::makeRowOrColumn(*_table, Data())));
    }

    // The counterpart of eraseRemovedSlot: it puts a tombstone back by inserting an empty line and
    // removing it at once. The slot count grows by one while the live count stays the same, so no
    // observer is called.
    std::unique_ptr<CE::Operation> insertRemovedSlot(CE::RowOrColumnInsertOperation const& insertion, Data const& data)
    {
        Slot const slot(insertion.getIndex());
        // Cells are refused because the tombstone is made from an empty line, and cells sent along
        // would be lost without notice.
        if (!data.getCells().empty())
            malformed(_operation, "a removed slot holds no cells");
        if (slot.get() > A::slots(*_table).getTotalCount())
            malformed(_operation, "it inserts beyond the table");
        A::insert(*_table, slot, Data());
        A::remove(*_table, slot);
        return make(O::CellCollectionRevertRemoved, CE::RowOrColumnMarkAsRemovedOperation(slot.get()));
    }

    // Builds the reverting operation for the same address as the one applied, so that only the
    // node type and the inner operation differ.
    std::unique_ptr<CE::Operation> make(O nodeType, CE::TableRowOrColumnInnerOperation inner) const
    {
        return std::make_unique<LineOperation>(_operation.getAddress(), toUnderlying(nodeType), std::move(inner));
    }

    Context const& _context;
    LineOperation const& _operation;
    bool _reverts;
    bool _removedSlot;
    std::unique_ptr<OperationNodeAdapter> _adapter;
    DOM::Table* _table = nullptr;
    DOM::NativeNodeAddress _address;
};


// The largest grid a table size may ask for, so that a peer's operation
// cannot make the document allocate without bound.
constexpr unsigned long MaxTableRows = 1048576;
constexpr unsigned long MaxTableColumns = 16384;

// Row or column steps of a table size change, applied one at a time through
// the row and column path; what takes them back exactly is kept in the order
// applied and handed out newest first.
class SizeSteps
{
public:
    SizeSteps(Context const& context, CE::OperationNodeAddress cells)
        : _context(context)
        , _cells(std::move(cells))
    {
    }

    // Runs one plain step at once; the next step is worked out from the table as this one left it.
    // If the step throws, nothing is recorded for it, so takeBack undoes only completed steps.
    template <typename AxisTag>
    void apply(CE::TableRowOrColumnInnerOperation inner)
    {
        auto step = std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(_cells, toUnderlying(O::CellCollection),
                                                                             std::move(inner));
        _reverting.push_back(LineApplier<AxisTag>(_context, *step).apply());
        // Must be read before step is moved into _applied. Once one step removes a line the flag
        // stays set for the whole size change.
        _removes = _removes || step->template getInnerOperationAs<CE::RowOrColumnMarkAsRemovedOperation>() != nullptr;
        _applied.push_back(std::move(step));
    }

    bool removesLines() const { return _removes; }

    // The steps as applied, in order: the form the size change applied as.
    std::unique_ptr<CE::Operation> takeApplied()
    {
        return std::make_unique<CE::CompositeOperation>(std::move(_applied));
    }

    // Takes back what was applied, telling no one: the change as a whole
    // failed.
    void takeBack()
    {
        // An empty weak pointer never yields an observer, so steps run with this context find
        // nobody to notify.
        std::weak_ptr<ExecutorNotificationObserver> const nobody;
        Context const silent{_context.document, nobody};
        for (auto step = _reverting.rbegin(); step != _reverting.rend(); ++step)
            applySilently(silent, **step);
        // Leaves nothing to take back, so that a second call has no effect.
        _reverting.clear();
    }

    // Newest first matters because steps name slots. If slots 3 and 4 were appended, 4 must be
    // erased before 3; the other way round the table would have only 4 slots left and slot 4 would
    // be refused as beyond it. It empties the list, hence the call on an rvalue only.
    std::unique_ptr<CE::Operation> takeReverting() &&
    {
        std::reverse(_reverting.begin(), _reverting.end());
        return std::make_unique<CE::CompositeOperation>(std::move(_reverting));
    }

private:
    // A step that changed nothing is taken back by an empty composite.
    static void applySilently(Context const& silent, CE::Operation const& step)
    {
        if (auto const* composite = cast<CE::CompositeOperation>(&step))
        {
            for (auto const& part : composite->getOperations())
                applySilently(silent, *part);
            return;
        }
        // Qualified because the member template apply would otherwise hide the function of the
        // namespace.
        ExecutorFamilies::apply(silent, step);
    }

    Context const& _context;
    CE::OperationNodeAddress _cells;
    std::vector<std::unique_ptr<CE::Operation>> _reverting;
    std::vector<std::unique_ptr<CE::Operation>> _applied;
    bool _removes = false;
};

// Makes the table exactly rows by columns live: empty lines are appended
// after the last slot, the trailing live ones removed with their content.
// Taken back by the exact reverting operations of those steps. Which lines
// are trailing only this table knows (it depends on its tombstones), so a
// change that removes lines applies as those steps: that form is what is
// recorded and sent, and what the collaborators' changes are transformed
// past.
} // namespace

std::unique_ptr<CE::Operation> setTableSize(Setting<DOM::Table> const& setting)
{
    Context const& context = setting.context;
    CE::SetPropertyOperation const& operation = setting.operation;
    DOM::Table& table = setting.node;
    using Value = CE::SimpleDataValue<CellIndex>;
    CellIndex const* size = CE::getSimpleDataValue<CellIndex>(operation.getNewValue());
    if (size == nullptr || CE::getSimpleDataValue<CellIndex>(operation.getOldValue()) == nullptr)
        malformed(operation, "its values are not of the property's type");
    // Checked before the first step, so a refusal changes nothing. The limits themselves are
    // allowed: 16384 columns pass, 16385 do not.
    if (size->row > MaxTableRows || size->column > MaxTableColumns)
        malformed(operation, "it asks for a table larger than a table may be");
    // The size is taken from the table, not from the operation's old value, so observers are told
    // what was really there.
    CellIndex const before(table.getLiveRowsCount().get(), table.getLiveColsCount().get());
    CE::OperationNodeAddress cells = operation.getAddress();
    // Line operations address the cell collection below the table node. The loops below count
    // lines in table while the steps edit through this address, so they end only if both lead to
    // the same table.
    cells.appendItems(CE::OperationFixedNodeAddress(toUnderlying(O::CellCollection)));

    SizeSteps steps(context, std::move(cells));
    try
    {
        // Converting the last live index to a slot skips trailing tombstones. With 5 slots of
        // which 3 is removed, going from 4 live rows to 2 removes slot 4 and then slot 2. The
        // count is read anew each time, as every step lowers it by one.
        while (table.getLiveRowsCount().get() > size->row)
            steps.apply<CE::RowAxisTag>(CE::RowOrColumnMarkAsRemovedOperation(
                table.convertRowIndex(Live(table.getLiveRowsCount().get() - 1)).get()));
        while (table.getLiveColsCount().get() > size->column)
            steps.apply<CE::ColumnAxisTag>(CE::RowOrColumnMarkAsRemovedOperation(
                table.convertColIndex(Live(table.getLiveColsCount().get() - 1)).get()));
        // Appends after all slots, tombstones included: with 5 slots and 3 live rows the new row
        // goes to slot 5, not 3. Both axes have shrunk before either grows, so no line is added
        // only to lose cells again.
        while (table.getLiveRowsCount().get() < size->row)
            steps.apply<CE::RowAxisTag>(CE::RowOrColumnInsertOperation(
                table.getAllRowsCount().get(), Utils::makeRowOrColumn(table, DOM::RowData())));
        while (table.getLiveColsCount().get() < size->column)
            steps.apply<CE::ColumnAxisTag>(CE::RowOrColumnInsertOperation(
                table.getAllColsCount().get(), Utils::makeRowOrColumn(table, DOM::ColumnData())));
    }
    catch (...)
    {
        // A step failed midway: the completed ones are undone so that the table is not left at a
        // size between the old and the new, and the caller gets the original exception.
        steps.takeBack();
        throw;
    }
    Value const previous(before);
    // Reports the size change as a whole, after the steps have each reported their own line.
    deliver(
        context.observer,
        [&](ExecutorNotificationObserver& observer) { setting.reportTo(observer, previous, operation.getNewValue()); },
        [&] { steps.takeBack(); });
    // A change that only adds lines leaves appliedForm untouched. The applied and the reverting
    // steps are separate lists, so handing out the first does not disturb the second.
    if (steps.removesLines() && context.appliedForm != nullptr)
        *context.appliedForm = steps.takeApplied();
    return std::move(steps).takeReverting();
}

// An applier serves a single operation, since its table, address and flags are fixed on
// construction; it is made for this call and dropped after it.
std::unique_ptr<CE::Operation> applyToRows(Context const& context, CE::TableRowOperation const& operation)
{
    return LineApplier<CE::RowAxisTag>(context, operation).apply();
}

std::unique_ptr<CE::Operation> applyToColumns(Context const& context, CE::TableColumnOperation const& operation)
{
    return LineApplier<CE::ColumnAxisTag>(context, operation).apply();
}
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
