/*
 * Builds and executes the operations that insert or remove table rows and columns, with one
 * template body serving both axes through a tag and its traits. Merged areas in the way are split
 * first, lines and filter change next, and areas split only for the filter are merged again last,
 * because their new addresses count the changed lines. Everything collects in one
 * OperationsWithSelectionRange, which also carries the selection to set afterwards. Removing all
 * lines is handled apart: a worksheet is emptied, while another table is removed as a block.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_MergedCellsUtils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/container/map.hpp>

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInTable;
using MergedCellsMap = DOMCollaboration::Utils::MergedCellsMap;
using Rows = RowOrColumnTag<RowOrColumn::Row>;
using Columns = RowOrColumnTag<RowOrColumn::Column>;

// Merge props are kept on an area's top-left cell, so its address stands for the area. An area
// starting at row 2, column 1 gives the table's address followed by the cell collection and (2,
// 1).
NativeNodeAddress rootAddress(NativeNodeAddress const& tableAddress, TableRange const& area)
{
    NativeNodeAddress address(tableAddress);
    address.appendItems(DOM::NativeFixedNodeAddress(NativeDOMNodeType::CellCollection),
                        AddressInTable(area.getBeginRow(), area.getBeginColumn()));
    return address;
}

// Only the last item of the address is tested. The callers depend on it: they trim one item to get
// the table, or two to get the list that holds it.
void checkCellCollectionAddress(NativeNodeAddress const& addressToCellCollection)
{
    if (derefPtr(addressToCellCollection.getItemFromEndAs<DOM::NativeFixedNodeAddress>(0)).getNodeType() !=
        NativeDOMNodeType::CellCollection)
        doFailAssert(__FILE__, __LINE__,
                     "NativeDOMNodeType::CellCollection == "
                     "derefPtr(addressToCellCollection.getItemFromEndAs<FixedNativeNodeAddress>(0)).getNodeType()");
}

// The lines of a worksheet are its whole content: [F4, L(i), F13].
bool isWorksheetCellCollection(NativeNodeAddress const& cellCollection)
{
    // The length and the first item decide; the item in between is not looked at. A table placed
    // deeper in a document has a longer address and fails the first test.
    if (cellCollection.getItemsCount() != 3)
        return false;
    auto const* list = cellCollection.getItemAs<DOM::NativeFixedNodeAddress>(0);
    return list != nullptr && list->getNodeType() == NativeDOMNodeType::WorksheetCollection;
}

// The areas found are added to the caller's map. The axis is chosen at compile time, so each
// instantiation holds just one of the two calls.
template <typename Tag>
void getMergedCellsInLines(MergedCellsMap& map, DOM::Table const& table, unsigned long first, unsigned long count)
{
    if constexpr (Tag::value == RowOrColumn::Row)
        DOMCollaboration::Utils::getMergedCellsInRows(map, table, first, count);
    else
        DOMCollaboration::Utils::getMergedCellsInCols(map, table, first, count);
}

// The range's rows (or columns) as a selection; the other axis as it is.
template <typename Tag>
NativeAddressPair lineSelection(NativeNodeAddress const& cellCollection, TableRange const& range,
                                unsigned long line)
{
    if constexpr (Tag::value == RowOrColumn::Row)
        return {makeCellAddress(cellCollection, line, range.getBeginColumn()),
                makeCellAddress(cellCollection, line, range.getEndColumn() - 1)};
    else
        return {makeCellAddress(cellCollection, range.getBeginRow(), line),
                makeCellAddress(cellCollection, range.getEndRow() - 1, line)};
}

// Selects the whole range by its first and last cell, both inclusive. The range needs at least one
// row and one column, or the subtraction wraps.
NativeAddressPair rangeSelection(NativeNodeAddress const& cellCollection, TableRange const& range)
{
    return {makeCellAddress(cellCollection, range.getBeginRow(), range.getBeginColumn()),
            makeCellAddress(cellCollection, range.getEndRow() - 1, range.getEndColumn() - 1)};
}

// The same area count lines further along the axis, or back (negative).
template <typename Tag>
TableRange moveAlong(TableRange const& area, long offset)
{
    using Traits = ActionTranslator::RowColumnTraits<Tag>;
    // A negative offset becomes a huge unsigned value, and the addition wraps back to the right
    // index: begin 5 with offset -2 gives 3. This holds only while the area starts at or beyond
    // the number of lines it moves back.
    unsigned long const begin = Traits::getBeginIndex(area) + static_cast<unsigned long>(offset);
    return Traits::withItems(area, begin, begin + Traits::getCount(area));
}

// Inserted lines never refer to comments: the comments stay with the cells
// the data was taken from.
template <typename Data>
void dropCommentReferences(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter, Data& data)
{
    for (auto& entry : data.getCells())
    {
        // Cell entries can be null, and those have no text to change.
        if (!entry.second)
            continue;
        for (auto& block : entry.second->getTextWithTombstones().getBlocks())
        {
            // Blocks that are not paragraphs are left untouched, including whatever they contain.
            auto* const paragraph = cast<DOM::Paragraph>(block.get());
            if (paragraph == nullptr)
                continue;
            for (auto& run : paragraph->getRuns())
            {
                // The style pointer is fetched, changed and stored back, so that the run ends up
                // with the style the call leaves in the local pointer. An empty UUID list replaces
                // the comment references.
                DOM::SharedStylePtr<DOM::RunStyle> style = derefPtr(run.get()).getSharedStyle();
                DOM::setToSharedStyle(adapter, style, std::vector<UUID>{});
                run->setSharedStyle(std::move(style));
            }
            // The paragraph mark has a style of its own outside the list of runs, so it needs the
            // same treatment.
            DOM::SharedStylePtr<DOM::RunStyle> mark = paragraph->getSharedParaMarkStyle();
            DOM::setToSharedStyle(adapter, mark, std::vector<UUID>{});
            paragraph->setSharedParaMarkStyle(std::move(mark));
        }
    }
}

// The line is taken by value and moved on, so the caller decides whether to give up its data or
// pass a copy.
template <typename Tag>
void addInsertLineOpGenerators(NativeNodeAddress const& cellCollection, unsigned long index,
                               typename ActionTranslator::RowColumnTraits<Tag>::SparseData line,
                               OperationGeneratorsSink& sink)
{
    if constexpr (Tag::value == RowOrColumn::Row)
        OperationsFactory::addInsertTableRowOpGenerators(cellCollection, index, std::move(line), sink);
    else
        OperationsFactory::addInsertTableColumnOpGenerators(cellCollection, index, std::move(line), sink);
}

template <typename Tag>
void addRemoveLineOpGenerators(NativeNodeAddress const& cellCollection, unsigned long index,
                               OperationGeneratorsSink& sink)
{
    if constexpr (Tag::value == RowOrColumn::Row)
        OperationsFactory::addRemoveTableRowOpGenerators(cellCollection, index, sink);
    else
        OperationsFactory::addRemoveTableColumnOpGenerators(cellCollection, index, sink);
}

// Every line of a worksheet removed: the sheet stays, its lines emptied of
// their cells' content, style and merge and of their own style.
template <typename Tag>
void addEmptyLinesOpGenerators(ActionTranslator& translator, NativeNodeAddress const& cellCollection,
                               DOM::Table const& table, OperationGeneratorsSink& sink)
{
    // Cells are cleared through the translator one by one; the loop below then handles the styles
    // of the lines themselves.
    for (auto const& cell : table.getTableIterators())
        translator.addClearCellOpGenerators(makeCellAddress(cellCollection, cell.row, cell.column), sink);
    unsigned long const count = ActionTranslator::RowColumnTraits<Tag>::getLiveItemsCount(table);
    for (unsigned long line = 0; line < count; ++line)
    {
        // The current shared style is passed as the old value and null as the new one, which
        // leaves the line without a style.
        if constexpr (Tag::value == RowOrColumn::Row)
            OperationsFactory::addUpdateColumnRowStyleOpGenerators<DOMCollaboration::PropertyId::RowStyle>(
                cellCollection, line, table.getSharedStyle(RowIndex(line)), nullptr, sink);
        else
            OperationsFactory::addUpdateColumnRowStyleOpGenerators<DOMCollaboration::PropertyId::ColumnStyle>(
                cellCollection, line, table.getSharedStyle(ColumnIndex(line)), nullptr, sink);
    }
}

// A removal that takes the filter's header row or all its data rows (all
// its columns, for columns) leaves nothing to filter.
template <typename Tag>
bool dropsFilter(TableRange const& filterRange, unsigned long first, unsigned long count)
{
    using Traits = ActionTranslator::RowColumnTraits<Tag>;
    unsigned long const begin = Traits::getBeginIndex(filterRange);
    unsigned long const last = Traits::getLastIndex(filterRange).get();
    // Take a filter on rows 2 to 6, with 2 as the header. Removing row 2 drops it, and so does
    // removing 3 to 6, as 3 <= 3 and 7 > 6. Removing 4 to 6 keeps it, since row 3 still holds
    // data. On columns 1 to 3, removing 1 and 2 keeps the filter, and removing all three drops it.
    if constexpr (Tag::value == RowOrColumn::Row)
        return (first <= begin && begin < first + count) || (first <= begin + 1 && first + count > last);
    else
        return first <= begin && first + count > last;
}

// Lets merged areas be kept in an unordered set, so that an area met through several of its cells
// is handled once.
struct TableRangeHash
{
    std::size_t operator()(TableRange const& range) const
    {
        // The four bounds are mixed in a fixed order, and each step feeds the earlier seed back
        // in. Equal ranges therefore get equal hashes, while the position of a value also counts.
        std::size_t seed = 0;
        for (unsigned long value :
             {range.getBeginRow(), range.getBeginColumn(), range.getEndRow(), range.getEndColumn()})
            seed ^= std::hash<unsigned long>()(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};
} // namespace

// Splits the merged areas that meet the range and appends them to result, so the caller can move
// them and merge them again. Areas whose root cell is in alreadyUnmerged are left out of both,
// since their split is queued already. That map is keyed by cell pointer, so it must have been
// filled from this same table.
void addUnmergeCellsInRangeOpGenerators(std::vector<TableRange>& result, MergedCellsMap const& alreadyUnmerged,
                                        DOM::Table const& table, NativeNodeAddress const& tableAddress,
                                        TableRange const& range, OperationGeneratorsSink& sink)
{
    std::unordered_set<TableRange, TableRangeHash> seen;
    // Every cell of the range is visited, so a 2 by 2 area can turn up four times; the set lets
    // only the first visit through.
    for (auto it = table.getRangeLogicalIterators(range).first; !it.isEnd(); ++it)
    {
        boost::optional<TableRange> const area = table.getMergedRange(it.getRowIndex(), it.getColIndex());
        if (!area || !area->intersects(range))
            continue;
        DOM::Cell const& root = derefPtr(table.getCell(area->getBeginRow(), area->getBeginColumn()));
        // An area that was split earlier is skipped before it reaches the set. The insertion
        // reports false for a repeated area.
        if (alreadyUnmerged.count(&root) != 0 || !seen.insert(*area).second)
            continue;
        result.push_back(*area);
        // The root's present merge props are the old value and empty props the new one, which
        // undoes the merge.
        OperationsFactory::addUpdateCellMergePropsOpGenerators(rootAddress(tableAddress, *area), root.getMergeProps(),
                                                               DOM::CellMergeProps(), sink);
    }
}

// Merges each area again from its root cell. The old props are given as empty, so the areas must
// have been split by earlier operations, and their positions must already fit the table as it is
// after the line changes.
void addMergeCellRangesOpGenerators(NativeNodeAddress const& tableAddress, std::vector<TableRange> const& areas,
                                    OperationGeneratorsSink& sink)
{
    for (TableRange const& range : areas)
    {
        // A count of zero would wrap to a huge number in the subtraction below.
        VORN_ASSERT(range.getRowCount() && range.getColumnCount());
        // Merge props count the rows and columns captured beyond the root: an area of 2 rows and 3
        // columns gives (1, 2).
        OperationsFactory::addUpdateCellMergePropsOpGenerators(
            rootAddress(tableAddress, range), DOM::CellMergeProps(),
            DOM::CellMergeProps(range.getRowCount() - 1, range.getColumnCount() - 1), sink);
    }
}

// Collects all operations first, then executes them together with the selection they lead to.
void ActionTranslator::insertTableRows(NativeAddress&& cellCollection, TableRange range, std::size_t count,
                                       bool after, SelectionCallback const& onSelection,
                                       boost::optional<DOM::RowData> rowData)
{
    OperationsWithSelectionRange ops;
    addInsertTableRowsOpGenerators(std::move(cellCollection), range, count, after, rowData, ops);
    executeOperationsAndSetSelection(getOperationsHandler(), ops, onSelection);
}

void ActionTranslator::insertTableCols(NativeAddress&& cellCollection, TableRange range, std::size_t count,
                                       bool after, SelectionCallback const& onSelection,
                                       boost::optional<DOM::ColumnData> columnData)
{
    OperationsWithSelectionRange ops;
    addInsertTableColsOpGenerators(std::move(cellCollection), range, count, after, columnData, ops);
    executeOperationsAndSetSelection(getOperationsHandler(), ops, onSelection);
}

void ActionTranslator::addInsertTableRowsOpGenerators(NativeAddress cellCollection, TableRange const& range,
                                                      std::size_t count, bool after,
                                                      boost::optional<DOM::RowData> const& rowData,
                                                      OperationsWithSelectionRange& ops)
{
    // The copy owns copies of the cells and shares the style.
    addInsertTableRowsColsOpGenerators<Rows>(std::move(cellCollection), range, count, after, rowData, ops);
}

void ActionTranslator::addInsertTableColsOpGenerators(NativeAddress cellCollection, TableRange const& range,
                                                      std::size_t count, bool after,
                                                      boost::optional<DOM::ColumnData> const& columnData,
                                                      OperationsWithSelectionRange& ops)
{
    addInsertTableRowsColsOpGenerators<Columns>(std::move(cellCollection), range, count, after, columnData, ops);
}

// Inserts count lines before or after the range. Data, when given, is the template for each new
// line; otherwise the lines start from default data with a fresh identifier. The table is read as
// it was before the insertion, so indices derived from it are old ones until they are shifted at
// the end.
template <typename Tag>
void ActionTranslator::addInsertTableRowsColsOpGenerators(NativeAddress cellCollection, TableRange const& range,
                                                          std::size_t count, bool after,
                                                          typename RowColumnTraits<Tag>::SparseDataOpt data,
                                                          OperationsWithSelectionRange& ops)
{
    using Traits = RowColumnTraits<Tag>;
    using Data = typename Traits::SparseData;
    checkCellCollectionAddress(cellCollection);
    DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter = *getAdapter();
    DOM::Table const& table = getTableOfCellCollection(NativeAddress(cellCollection)).second;
    // The cell collection is the last item, so trimming one leaves the table's address.
    NativeAddress const tableAddress = cellCollection.getTrimmedAtEnd(1);
    unsigned long const liveCount = Traits::getLiveItemsCount(table);

    // For rows 2 to 4, inserting before gives index 2 and inserting after gives 2 + 3 = 5. An
    // index equal to the live count is allowed and appends at the end.
    unsigned long const index = Traits::getBeginIndex(range) + (after ? Traits::getCount(range) : 0);
    if (!(liveCount >= index))
        doFailAssert(__FILE__, __LINE__, "Traits::getLiveItemsCount(table) >= indexToInsert.get()");

    // Only areas that reach over the insertion point are cut; one that starts
    // at it moves along with its lines.
    MergedCellsMap unmerged;
    if (DOMCollaboration::Utils::isNeededUnmergeToInsertInTable(liveCount, index))
    {
        MergedCellsMap meeting;
        getMergedCellsInLines<Tag>(meeting, table, index, 1);
        // An area over rows 1 to 3 is cut by an insertion at 2, as its root row 1 lies before it,
        // but not by one at 1. Areas cut here are not merged again, because only those in remerged
        // are.
        for (auto const& entry : meeting)
            if ((Tag::value == RowOrColumn::Row ? entry.second.row : entry.second.column) < index)
                unmerged.insert(entry);
        addUnmergeCellsOpGenerators(cellCollection, unmerged, ops.sink);
    }

    std::vector<TableRange> remerged;
    boost::optional<DOM::TableFilterInfo> const& filterInfo = table.getFilterInfo();
    if (filterInfo)
    {
        // filterEnd is exclusive. Passing unmerged along keeps areas cut above from being split a
        // second time or restored later.
        TableRange const& filterRange = filterInfo->getFilterRange();
        unsigned long const filterEnd = Traits::getBeginIndex(filterRange) + Traits::getCount(filterRange);
        if (index < filterEnd - 1)
            addUnmergeCellsInRangeOpGenerators(remerged, unmerged, table, tableAddress,
                                               Traits::withItems(filterRange, index, filterEnd), ops.sink);
    }

    Data templateLine;
    if (data)
    {
        // The data came in by value, so it can be moved out. Comment references are dropped once
        // on the template, and the copies made from it have none either.
        templateLine = std::move(*data);
        dropCommentReferences(adapter, templateLine);
    }
    else
        templateLine.setId(table.template generateID<Data>());

    // The identifiers given out in this call are remembered, because the new lines must differ
    // from each other as well as from the table's existing lines.
    std::unordered_set<std::size_t> used;
    for (std::size_t i = 0; i < count; ++i)
    {
        Data line(templateLine);
        // The first line may keep the template's identifier unless a line of
        // the table has it (data copied from the same table, say).
        if (i != 0 || line.getId() == 0 || table.template usesID<Data>(line.getId()))
            line.setId(table.template generateID<Data>());
        while (!used.insert(line.getId()).second)
            line.setId(table.template generateID<Data>());
        // Each line goes behind the one before it: index 5 with count 3 fills 5, 6 and 7.
        addInsertLineOpGenerators<Tag>(cellCollection, index + i, std::move(line), ops.sink);
    }

    // The filter is told the insertion index and count together with its range from before the
    // insertion.
    if (filterInfo)
        addSetTableFilterOperationIfNecessary<FilterUpdateOperationType::Insertion>(
            table, cellCollection, *filterInfo, typename Traits::Index(index), count, ops.sink);

    // The checked cast gives a signed offset for moveAlong.
    long const offset = numCast<int>(count);
    for (TableRange& area : remerged)
    {
        // With 2 lines inserted at 5, an area on rows 6 to 7 moves to 8 to 9. One that ends before
        // 5 stays. One reaching over 5 cannot be among these, as it was cut earlier, so meeting
        // one is an error.
        if (index <= Traits::getBeginIndex(area))
            area = moveAlong<Tag>(area, offset);
        else if (!(Traits::getLastIndex(area).get() < index))
            doFailAssert(__FILE__, __LINE__, "Traits::getLastIndex(range).get() < index");
    }
    addMergeCellRangesOpGenerators(tableAddress, remerged, ops.sink);

    // The selection has the size of the given range, not of count. After rows 2 to 3 it becomes 4
    // to 5; when inserting before, the unchanged range now falls on the new lines first.
    TableRange const selected = after ? moveAlong<Tag>(range, static_cast<long>(Traits::getCount(range))) : range;
    ops.selectionRange = rangeSelection(cellCollection, selected);
}

// Adds rows and columns behind the range in one execution. A count of zero skips that axis. The
// selection gathered in ops is not used, since the editing state is kept instead.
void ActionTranslator::addTableRowsColumns(NativeAddress&& cellCollection, TableRange const& range, std::size_t rows,
                                           std::size_t columns)
{
    OperationsWithSelectionRange ops;
    // The address is copied here because the column step may still need it; that step can then
    // move it.
    if (rows != 0)
        addInsertTableRowsOpGenerators(cellCollection, range, rows, true, boost::none, ops);
    if (columns != 0)
        addInsertTableColsOpGenerators(std::move(cellCollection), range, columns, true, boost::none, ops);
    executeOperationsAndKeepEditingStateForRedo(ops.sink.takeOperationGenerators());
}

template <typename Tag>
void ActionTranslator::removeTableRowsCols(NativeAddress cellCollection, TableRange range,
                                           SelectionCallback const& onSelection)
{
    OperationsWithSelectionRange ops;
    addRemoveTableRowsColsOpGenerators<Tag>(std::move(cellCollection), range, ops);
    executeOperationsAndSetSelection(getOperationsHandler(), ops, onSelection);
}

// Removes the lines of the range, splitting merged areas and adjusting the filter on the way. A
// selection already present in ops is kept, except when the table itself is removed as a block.
template <typename Tag>
void ActionTranslator::addRemoveTableRowsColsOpGenerators(NativeAddress cellCollection, TableRange const& range,
                                                          OperationsWithSelectionRange& ops)
{
    using Traits = RowColumnTraits<Tag>;
    checkCellCollectionAddress(cellCollection);
    DOM::Table const& table = getTableOfCellCollection(NativeAddress(cellCollection)).second;
    NativeAddress const tableAddress = cellCollection.getTrimmedAtEnd(1);
    unsigned long const liveCount = Traits::getLiveItemsCount(table);
    unsigned long const first = Traits::getBeginIndex(range);

    // A single merged cell stands for every line it spans, as far as the
    // table still reaches.
    unsigned long count = Traits::getCount(range);
    if (range.isSingleCell())
    {
        DOM::Cell const* const cell = table.getCell(range.getBeginRow(), range.getBeginColumn());
        count = 1;
        if (cell != nullptr)
        {
            // A cell in row 4 that captures 3 more rows spans 4, but with 6 live rows only min(4,
            // 6 - 4) = 2 are removed. When first is not below the live count the subtraction would
            // wrap, so the span is left as it is and the check further down fails.
            unsigned long const spanned = Traits::getCapturedCount(cell->getMergeProps()) + 1;
            count = first < liveCount ? std::min(spanned, liveCount - first) : spanned;
        }
    }
    if (!(count > 0))
        doFailAssert(__FILE__, __LINE__, "count > 0");
    if (!(liveCount >= first + count))
        doFailAssert(__FILE__, __LINE__, "Traits::getLiveItemsCount(table) >= (beginIndex + count).get()");

    boost::optional<DOM::TableFilterInfo> const& filterInfo = table.getFilterInfo();
    // All lines go, so there would be no table left to adjust; the two kinds of table part ways
    // here.
    if (first == 0 && count == liveCount)
    {
        if (isWorksheetCellCollection(cellCollection))
        {
            if (filterInfo)
                addSetTableFilterRangeOpGenerators(tableAddress, boost::none, ops.sink);
            addEmptyLinesOpGenerators<Tag>(*this, cellCollection, table, ops.sink);
        }
        else
        {
            // The item before the cell collection holds the table's position in its block list,
            // and trimming two items gives that list.
            auto const* const addrInList = cellCollection.getItemFromEndAs<NodeAddressing::AddressInList>(1);
            if (addrInList == nullptr)
                doFailAssert(__FILE__, __LINE__, "addrInList");
            NativeAddress const blockCollection = cellCollection.getTrimmedAtEnd(2);
            OperationsFactory::addRemoveBlockOpGenerators(blockCollection, addrInList->getIndex(), ops.sink);
            // No cell remains to be selected, so both ends point to the block list. The early
            // return keeps the line selection at the bottom from being built for a removed table.
            ops.selectionRange = NativeAddressPair(blockCollection, blockCollection);
            return;
        }
    }
    else
    {
        // Areas that meet a removed line are split and, unlike those in remerged, stay split.
        MergedCellsMap unmerged;
        getMergedCellsInLines<Tag>(unmerged, table, first, count);
        addUnmergeCellsOpGenerators(cellCollection, unmerged, ops.sink);

        std::vector<TableRange> remerged;
        if (filterInfo)
        {
            TableRange const& filterRange = filterInfo->getFilterRange();
            unsigned long const filterEnd = Traits::getBeginIndex(filterRange) + Traits::getCount(filterRange);
            // Lines past the live ones are not visited.
            unsigned long const end = std::min(filterEnd + count, liveCount);
            // Lines removed behind the filter need no splitting here. The second test keeps the
            // range passed on from being empty or reversed.
            if (first <= filterEnd - 1 && first + 1 < end)
                addUnmergeCellsInRangeOpGenerators(remerged, unmerged, table, tableAddress,
                                                   Traits::withItems(filterRange, first + 1, end), ops.sink);
        }

        if (filterInfo)
        {
            // The filter is dropped or updated before the lines go, while its range and the
            // removal index still refer to the same state of the table.
            if (dropsFilter<Tag>(filterInfo->getFilterRange(), first, count))
                addSetTableFilterRangeOpGenerators(tableAddress, boost::none, ops.sink);
            else
                addSetTableFilterOperationIfNecessary<FilterUpdateOperationType::Removal>(
                    table, cellCollection, *filterInfo, typename Traits::Index(first), count, ops.sink);
        }

        // The index stays at first because each removal moves the next line into its place.
        // Removing rows 3 and 4 means removing row 3 twice.
        for (unsigned long i = 0; i < count; ++i)
            addRemoveLineOpGenerators<Tag>(cellCollection, first, ops.sink);

        // The count is made signed before it is negated; negating the unsigned value would wrap.
        long const offset = -static_cast<long>(numCast<int>(count));
        std::vector<TableRange> moved;
        for (TableRange const& area : remerged)
        {
            unsigned long const areaBegin = Traits::getBeginIndex(area);
            unsigned long const areaLast = Traits::getLastIndex(area).get();
            // With rows 3 and 4 removed, an area on 3 to 4 vanishes with them, one on 6 to 7 moves
            // to 4 to 5, and one on 1 to 2 stays where it is.
            if (areaBegin >= first && areaLast < first + count)
                continue;
            moved.push_back(areaLast >= first + count ? moveAlong<Tag>(area, offset) : area);
        }
        addMergeCellRangesOpGenerators(tableAddress, moved, ops.sink);
    }

    // An emptied worksheet also comes through here: first is 0 then, so its first line is
    // selected.
    if (!ops.selectionRange)
    {
        // Removed lines that reach the last one leave the line before them
        // as the nearest one.
        unsigned long const line = first != 0 && first + count == liveCount ? first - 1 : first;
        // Of 6 rows, removing 4 and 5 selects row 3. Removing 1 and 2 selects row 1, which is the
        // row that followed them. The other axis keeps the range's extent.
        ops.selectionRange = lineSelection<Tag>(cellCollection, range, line);
    }
}

// The template bodies are defined in this source file, so other translation units can link to them
// only through these explicit instantiations for rows and columns.
template void ActionTranslator::addInsertTableRowsColsOpGenerators<RowOrColumnTag<RowOrColumn::Row>>(
    NativeAddress, TableRange const&, std::size_t, bool, RowColumnTraits<RowOrColumnTag<RowOrColumn::Row>>::SparseDataOpt,
    OperationsWithSelectionRange&);
template void ActionTranslator::addInsertTableRowsColsOpGenerators<RowOrColumnTag<RowOrColumn::Column>>(
    NativeAddress, TableRange const&, std::size_t, bool,
    RowColumnTraits<RowOrColumnTag<RowOrColumn::Column>>::SparseDataOpt, OperationsWithSelectionRange&);
template void ActionTranslator::removeTableRowsCols<RowOrColumnTag<RowOrColumn::Row>>(NativeAddress, TableRange,
                                                                                    SelectionCallback const&);
template void ActionTranslator::removeTableRowsCols<RowOrColumnTag<RowOrColumn::Column>>(NativeAddress, TableRange,
                                                                                       SelectionCallback const&);
template void ActionTranslator::addRemoveTableRowsColsOpGenerators<RowOrColumnTag<RowOrColumn::Row>>(
    NativeAddress, TableRange const&, OperationsWithSelectionRange&);
template void ActionTranslator::addRemoveTableRowsColsOpGenerators<RowOrColumnTag<RowOrColumn::Column>>(
    NativeAddress, TableRange const&, OperationsWithSelectionRange&);
} // namespace Controller
} // namespace Vorn
