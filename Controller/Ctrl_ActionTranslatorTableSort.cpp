#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_HiddenRows.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"

#include <boost/optional.hpp>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace
{
namespace DC = DOMCollaboration;
using CellCollectionAdapter =
    DC::GenericCellCollectionNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>;
using CellStylePtr = DOM::SharedStylePtr<DOM::CellStyle>;

template <typename T>
bool isPtrNull(T const* pointer)
{
    return pointer == nullptr;
}

// One visible row of the range as it was read: the cell style the row gives
// its cells and, per column of the range, the position's cell (a cell merged
// over columns fills one slot per column it spans). Sorting moves these, so
// it moves a pointer and a vector, never cell content.
struct RowRecord
{
    CellStylePtr defaultStyle;
    std::vector<DOM::CellInfo> cells;
};

template <typename Style>
CellStylePtr defaultCellStyleOf(DOM::SharedStylePtr<Style> const& lineStyle)
{
    return lineStyle ? lineStyle->get().getSharedCellStyle() : CellStylePtr();
}

CellStylePtr rowDefaultCellStyle(DOM::Table const& table, unsigned long row)
{
    return defaultCellStyleOf(table.getSharedStyle(RowIndex(row)));
}

// Rows merged together cannot change places one by one.
bool meetsVerticalMerge(DOM::Table const& table, TableRange const& range)
{
    for (unsigned long row = range.getBeginRow(); row < range.getEndRow(); ++row)
        for (unsigned long column = range.getBeginColumn(); column < range.getEndColumn(); ++column)
        {
            boost::optional<TableRange> const merged = table.getMergedRange(row, column);
            if (merged && merged->getRowCount() > 1)
                return true;
        }
    return false;
}

bool isHidden(std::vector<bool> const& hidden, unsigned long row)
{
    return row < hidden.size() && hidden[row];
}

// Reads every visible row of the range, in table order.
std::vector<RowRecord> readRows(DOM::Table const& table, TableRange const& range, std::vector<bool> const& hidden)
{
    std::size_t const width = range.getColumnCount();
    DOM::CellInfo const unread(table, range.getBeginRow(), range.getBeginColumn(), nullptr, boost::none);
    std::vector<RowRecord> records(range.getRowCount(), RowRecord{CellStylePtr(), std::vector<DOM::CellInfo>()});
    std::size_t filled = 0;
    DOM::TableLogicalIterator it = table.getRangeLogicalIterators(range).first;
    for (unsigned long row = range.getBeginRow(); row < range.getEndRow(); ++row)
    {
        if (isHidden(hidden, row))
        {
            it.advance(static_cast<long>(width));
            continue;
        }
        RowRecord& record = records[filled++];
        record.defaultStyle = rowDefaultCellStyle(table, row);
        record.cells.assign(width, unread);
        for (std::size_t slot = 0; slot < width; ++it)
        {
            DOM::Cell const* const cell = *it;
            if (cell == nullptr)
            {
                record.cells[slot++] = it.getCellInfo();
                continue;
            }
            DOM::CellMergeProps const& mergeProps = cell->getMergeProps();
            VORN_ASSERT_MSG(mergeProps.getCapturedRowsCount() == 0U, "Vertical merged cells are not supported");
            // A merge reaching past the range is the host's to prevent; cut
            // at the range's edge, the walk stays in step with the rows.
            std::size_t const captured = std::min<std::size_t>(mergeProps.getCapturedColsCount(), width - slot - 1);
            DOM::CellInfo const info = it.getCellInfo();
            std::fill_n(record.cells.begin() + static_cast<std::ptrdiff_t>(slot), captured + 1, info);
            slot += captured + 1;
            it.advance(static_cast<long>(captured));
        }
    }
    records.resize(filled);
    return records;
}

// The row order of the conditions: the first condition that tells the two
// rows apart decides.
class RowComparator
{
public:
    RowComparator(std::vector<SortCondition> const& conditions, unsigned long firstColumn)
        : _conditions(conditions)
        , _firstColumn(firstColumn)
    {
    }

    bool operator()(RowRecord const& a, RowRecord const& b) const
    {
        for (SortCondition const& condition : _conditions)
        {
            std::size_t const slot = condition.column - _firstColumn;
            DOM::CellInfo const& x = a.cells[slot];
            DOM::CellInfo const& y = b.cells[slot];
            if (condition.comparison(x, y))
                return true;
            if (condition.comparison(y, x))
                return false;
        }
        return false;
    }

private:
    std::vector<SortCondition> const& _conditions;
    unsigned long _firstColumn;
};

// A merge over columns of one row, written once the row has passed it.
struct PendingMerge
{
    unsigned long row;
    unsigned long firstColumn;
    unsigned long capturedColumns;

    bool covers(unsigned long column) const { return column >= firstColumn && column <= firstColumn + capturedColumns; }
};

void addPendingMerge(DOM::NativeNodeAddress const& table, PendingMerge const& merge, OperationGeneratorsSink& sink)
{
    OperationsFactory::addUpdateCellMergePropsOpGenerators(makeCellAddress(table, merge.row, merge.firstColumn),
                                                           DOM::CellMergeProps(),
                                                           DOM::CellMergeProps(0, merge.capturedColumns), sink);
}

// What a destination cell is written with so that it looks as its source
// did: the source's own style, else what its row, column or the document
// gave it; nothing when the destination row gives it already.
class StyleToWrite
{
public:
    StyleToWrite(DOM::Table const& table, CellStylePtr documentDefault)
        : _table(table)
        , _documentDefault(std::move(documentDefault))
    {
    }

    CellStylePtr operator()(DOM::Cell const* source, RowRecord const& record, CellStylePtr const& destinationRowDefault,
                            unsigned long column) const
    {
        CellStylePtr style = shownStyle(source, record, destinationRowDefault, column);
        if (ComparisonDetails::arePointersDeeplyEqual(style, destinationRowDefault))
            return CellStylePtr();
        return style;
    }

private:
    CellStylePtr shownStyle(DOM::Cell const* source, RowRecord const& record,
                            CellStylePtr const& destinationRowDefault, unsigned long column) const
    {
        if (source != nullptr && source->getSharedStyle())
            return source->getSharedStyle();
        if (record.defaultStyle)
            return record.defaultStyle;
        // Without a row default the source showed its column's or the
        // document's; the destination does too unless its row has a default.
        if (!destinationRowDefault)
            return CellStylePtr();
        CellStylePtr columnDefault = defaultCellStyleOf(_table.getSharedStyle(ColumnIndex(column)));
        return columnDefault ? columnDefault : _documentDefault;
    }

    DOM::Table const& _table;
    CellStylePtr _documentDefault;
};
} // namespace

void ActionTranslator::sortTableRange(NativeAddress const& table, TableRange const& range,
                                      std::vector<SortCondition> const& conditions)
{
    if (conditions.empty())
        return;
    StoreToVectorOperationGeneratorsSink sink;
    addTableRangeSortOpGenerators(table, range, conditions, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::addTableRangeSortOpGenerators(NativeAddress const& tableAddress, TableRange const& range,
                                                     std::vector<SortCondition> const& conditions,
                                                     OperationGeneratorsSink& sink)
{
    auto const adapter = DC::ElementPathUtils::createDOMNodeAdapter(*getAdapter(), tableAddress);
    auto const* const dest = cast<CellCollectionAdapter>(adapter.get());
    VORN_ASSERT(!isPtrNull(dest));
    if (range.getRowCount() == 0 || range.getColumnCount() == 0)
        return;
    // A key outside the range would read past its row records.
    for (SortCondition const& condition : conditions)
        VORN_ASSERT_MSG(condition.column >= range.getBeginColumn() && condition.column < range.getEndColumn(),
                        "The sort column lies inside the range");
    DOM::Table const& table = dest->getTable();
    // A user may select a range that meets rows merged together: it is left
    // as it is.
    if (meetsVerticalMerge(table, range))
        return;
    std::vector<bool> const hidden = Adapter::getHiddenRows(table);

    std::vector<RowRecord> records = readRows(table, range, hidden);
    std::sort(records.begin(), records.end(), RowComparator(conditions, range.getBeginColumn()));

    // The document gives a cell without any style of its own, row or column
    // the empty cell style.
    StyleToWrite const styleToWrite(table, createSharedCellStyle(DOM::CellStyle()));
    auto record = records.cbegin();
    for (unsigned long row = range.getBeginRow(); row < range.getEndRow() && record != records.cend(); ++row)
    {
        if (isHidden(hidden, row))
            continue;
        CellStylePtr const destinationRowDefault = rowDefaultCellStyle(table, row);
        boost::optional<PendingMerge> pending;
        for (std::size_t slot = 0; slot < record->cells.size(); ++slot)
        {
            unsigned long const column = range.getBeginColumn() + static_cast<unsigned long>(slot);
            if (pending && !pending->covers(column))
            {
                addPendingMerge(tableAddress, *pending, sink);
                pending.reset();
            }
            DOM::Cell const* const target = table.getCell(row, column);
            DOM::Cell const* source = record->cells[slot].getCell();
            // The covered columns of a merged cell repeat it; only its first
            // slot carries it.
            if (slot > 0 && source == record->cells[slot - 1].getCell())
                source = nullptr;
            if (source == target)
                continue;
            DOM::NativeNodeAddress destination = makeCellAddress(tableAddress, row, column);
            CellStylePtr style = styleToWrite(source, *record, destinationRowDefault, column);
            if (source == nullptr)
            {
                addClearCellAndSetStyleOpGenerators(destination, sink, style);
                continue;
            }
            if (unsigned long const captured = source->getMergeProps().getCapturedColsCount())
                pending = PendingMerge{row, column, captured};
            // The factory would drop an unchanged style or merge itself; asking
            // first spares copying the address for nothing, which a large sort
            // does for nearly every cell.
            CellStylePtr oldStyle = target != nullptr ? target->getSharedStyle() : CellStylePtr();
            bool const styleChanges = !ComparisonDetails::arePointersDeeplyEqual(oldStyle, style);
            bool const unmerges = target != nullptr && target->getMergeProps() != DOM::CellMergeProps();
            OperationsFactory::addReplaceBlocksOpGenerators(destination, deepCopy(source->getRawBlocks()), sink);
            if (styleChanges)
                OperationsFactory::addUpdateCellStyleOpGenerators(unmerges ? destination : std::move(destination),
                                                                  std::move(oldStyle), std::move(style), sink);
            if (unmerges)
                OperationsFactory::addUpdateCellMergePropsOpGenerators(std::move(destination), target->getMergeProps(),
                                                                       DOM::CellMergeProps(), sink);
        }
        if (pending)
            addPendingMerge(tableAddress, *pending, sink);
        ++record;
    }
}
} // namespace Controller
} // namespace Vorn
