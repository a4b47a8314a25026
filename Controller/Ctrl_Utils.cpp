/*
 * Holds lookups and small edits that controller actions share: finding worksheets by UUID or
 * index, running a table filter, testing cells and merged areas against a range, scaling sizes and
 * building cell addresses. The functions keep nothing between calls; they reach the document
 * through an adapter, or work on the table, cell or paragraph handed in. Table ranges have
 * exclusive ends, while the address pair made from one names its last cell.
 */
#include "Controller/Ctrl_Utils.h"

#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "RTE/Public/RTE_BlockType.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <typeinfo>

namespace Vorn
{
namespace Controller
{
using DOMCollaboration::DocumentAdapterWithNodeAdapter;
using DOMCollaboration::WorkbookDocumentAdapter;
using LiveIndex = CollaborationUtils::IndexExcludingTombstones;
using FullIndex = CollaborationUtils::IndexIncludingTombstones;

namespace
{
using NativeTableAdapter =
    DOMCollaboration::GenericTableNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>;
using OperationTableAdapter =
    DOMCollaboration::GenericTableNodeAdapter<CollaborationEngine::OperationNodeAddressTag, unsigned long, false>;
using NativeFrameAdapter =
    DOMCollaboration::GenericFrameNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>;
using BlockCollectionAdapter = DOMCollaboration::GenericBlockCollectionNodeAdapter<false>;

// A merged cell met in the first row of a filter range it covers, carried
// into the rows below it.
struct MergedCellRecord
{
    // The absolute table column of the merge's first cell, compared with the column the iterator
    // stands on.
    unsigned long column;
    unsigned long columnSpan;
    // Rows of the merge still to be filled, the current one included; the record is erased when
    // this reaches 0.
    unsigned long remainingRows;
    DOM::CellInfo cellInfo;
};

DOM::BlockVector const* getWorkbookBlocks(DocumentAdapterWithNodeAdapter const& adapter)
{
    auto const* workbook = cast<WorkbookDocumentAdapter>(&adapter);
    return workbook != nullptr ? &workbook->getDocument().getMainText().getBlocks() : nullptr;
}

DOM::Table const& asTable(DOM::Block const& block)
{
    // Anything but a table throws std::bad_cast, so callers that may meet other blocks have to
    // test the type first.
    auto const* table = cast<DOM::Table>(&block);
    if (table == nullptr)
        throw std::bad_cast();
    return *table;
}
} // namespace

std::vector<bool> runTableFilter(DOM::Table const& table, DOM::TableFilter const* filter,
                                 TableFilterPredicate const& predicate)
{
    TableRange const filterRange = derefOpt(table.getFilterInfo()).getFilterRange();
    unsigned long const colsInRange = filterRange.getColumnCount();
    std::vector<bool> result;
    // The first row of the range gets no result, so 5 rows give 4 entries. The range must hold at
    // least one row, or the unsigned subtraction wraps.
    result.reserve(filterRange.getRowCount() - 1);
    // Holds one entry per column of the range, with a merged cell repeated for each column it
    // covers. Four columns whose second and third are merged give a, b, b, d, so the predicate can
    // index by column.
    std::vector<DOM::CellInfo> row;
    row.reserve(colsInRange);
    unsigned long rowIndex = filterRange.getBeginRow();
    // Kept in column order. k is the next record that can match in the current row; those before
    // it have already been passed.
    std::vector<MergedCellRecord> records;
    std::size_t k = 0;
    // Where no merged area meets the range, no cell of it roots one: its
    // cells need not be read for merges.
    bool const mayHoldMerges =
        table.getMergedAreaIndex().findMeeting(filterRange.getBeginRow(), filterRange.getEndRow(),
                                               filterRange.getBeginColumn(), filterRange.getEndColumn()) != nullptr;

    auto const iterators = table.getRangeLogicalIterators(filterRange);
    for (auto cellIt = iterators.first; cellIt != iterators.second; ++cellIt)
    {
        VORN_ASSERT(cellIt.getColIndex() == filterRange.getBeginColumn() + row.size());
        VORN_ASSERT(cellIt.getRowIndex() == rowIndex);
        DOM::CellInfo const info = cellIt.getCellInfo();
        DOM::Cell const* const cell = info.getCell();
        if (mayHoldMerges && cell != nullptr && cell->getMergeProps().isMerged())
        {
            DOM::CellMergeProps const& merge = cell->getMergeProps();
            // Inserting at k keeps the column order: with records at columns 1 and 6 and k at 1, a
            // merge found at column 4 goes between them. The test below then picks it up at once
            // for its own first row.
            records.insert(records.begin() + static_cast<std::ptrdiff_t>(k),
                           MergedCellRecord{info.getColIndex(), merge.getColumnSpan(), merge.getRowSpan(), info});
        }
        if (k < records.size() && records[k].column == info.getColIndex())
        {
            // Copied, because the record may be erased before the value is used. A merge of 3 rows
            // counts 2, 1, 0 and is erased in its third row. After an erase k stays, since the
            // next record has moved into its place.
            DOM::CellInfo const covering = records[k].cellInfo;
            // A merge reaching past the range's last column is seen only
            // where it lies inside the range.
            unsigned long const span = std::min(records[k].columnSpan, colsInRange - row.size());
            if (--records[k].remainingRows == 0)
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(k));
            else
                ++k;
            row.insert(row.end(), span, covering);
            // The loop's own increment supplies the last step: a span of 3 advances 2 here and 1
            // there, which keeps the iterator's column in line with the row's size.
            cellIt.advance(static_cast<long>(span) - 1);
        }
        else
        {
            row.push_back(info);
        }
        VORN_ASSERT(row.size() <= colsInRange);
        if (row.size() == colsInRange)
        {
            // The range's first row is gathered only for the merges that start in it and is not
            // judged. Without a filter each later row passes.
            if (info.getRowIndex() != filterRange.getBeginRow())
                result.push_back(filter == nullptr || predicate(row, filterRange, *filter));
            ++rowIndex;
            // The next row starts again at the leftmost open merge.
            k = 0;
            row.clear();
        }
    }
    return result;
}

DOM::Table const* getWorksheetByUUID(DocumentAdapterWithNodeAdapter const& adapter, UUID const& uuid)
{
    DOM::BlockVector const* const blocks = getWorkbookBlocks(adapter);
    if (blocks == nullptr)
        return nullptr;
    // Blocks that are not tables are skipped, and the first table with the UUID wins.
    for (auto const& block : *blocks)
        if (auto const* table = cast<DOM::Table>(&derefPtr(block)); table != nullptr && table->getUUID() == uuid)
            return table;
    return nullptr;
}

DOM::Table const* getTableByUUID(DocumentAdapterWithNodeAdapter const& adapter, boost::optional<UUID> const& uuid)
{
    if (!uuid)
        return nullptr;
    // Unlike getWorksheetByUUID, this needs the adapter to be a workbook once a UUID is given,
    // because the cast result is dereferenced.
    auto const& workbook = derefPtr(cast<WorkbookDocumentAdapter>(&adapter));
    DOM::BlockVector const& blocks = workbook.getDocument().getMainText().getBlocks();
    boost::optional<std::size_t> const index = DOM::findTableIndex(blocks, *uuid);
    if (!index)
        return nullptr;
    return cast<DOM::Table>(blocks[*index].get());
}

boost::optional<LiveIndex> getNearestVisibleWorksheetIndex(DocumentAdapterWithNodeAdapter const& adapter,
                                                           LiveIndex index)
{
    auto const worksheets = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<BlockCollectionAdapter>(
        adapter, DOM::NativeNodeAddress(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::WorksheetCollection)));
    auto const blocks = worksheets.getBlocks();
    unsigned long const count = blocks.size();
    auto const isVisibleWorksheet = [&](unsigned long i) {
        DOM::Block const& block = blocks[i];
        // The type test must come first, as isTableVisible throws on a block that is not a table.
        return cast<DOM::Table>(&block) != nullptr && isTableVisible(block);
    };
    // The sheet at the index and those after it take precedence over closer ones before it. With
    // sheets 0 and 3 visible and index 1, the result is 3.
    for (unsigned long i = index.get(); i < count; ++i)
        if (isVisibleWorksheet(i))
            return LiveIndex(i);
    // An index past the end is clamped, so index 9 among 3 sheets starts at 2. The comparison
    // happens before the decrement, which lets the unsigned counter visit 0 and then stop.
    for (unsigned long i = std::min(index.get(), count); i-- > 0;)
        if (isVisibleWorksheet(i))
            return LiveIndex(i);
    return boost::none;
}

UUID getWorksheetUUIDByIndex(DocumentAdapterWithNodeAdapter const& adapter, LiveIndex index)
{
    DOM::NativeNodeAddress const address(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::WorksheetCollection),
                                         NodeAddressing::AddressInList(index.get()));
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<NativeTableAdapter>(adapter, address)
        .getTable()
        .getUUID();
}

UUID getWorksheetUUIDByIndex(DocumentAdapterWithNodeAdapter const& adapter, FullIndex index)
{
    // This index counts tombstones, so it is resolved through an operation address instead of the
    // native one. Operation addresses carry the node type as a plain number, hence the cast.
    CollaborationEngine::OperationNodeAddress const address(
        CollaborationEngine::OperationFixedNodeAddress(static_cast<unsigned long>(
            DOM::NativeDOMNodeType::WorksheetCollection)),
        NodeAddressing::AddressInList(index.get()));
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<OperationTableAdapter>(adapter, address)
        .getTable()
        .getUUID();
}

bool isTableVisible(DOM::Block const& block)
{
    // Called only for its exception: a block that is not a table must not reach the visibility
    // test.
    asTable(block);
    return DOMCollaboration::Utils::isVisibleBlock(block);
}

bool isCellEmpty(Adapter::EditorCharIterator const& position)
{
    // A position of another editor is in none of our tables.
    if (position.getImpl() == nullptr)
        return false;
    Adapter::EditorIteratorImpl const& impl = *position;
    if (impl.getTopBlockType() != RTE::BlockType::Table)
        return false;
    // Level 0 goes with the top block, which was just found to be a table.
    Adapter::TableCellIteratorImpl<true> const& cellIter = impl.getTableCellIterator(0);
    VORN_ASSERT(!cellIter.isEnd());
    DOM::CellInfo const info = cellIter.getTable().getCellInfo(cellIter.getRowIndex().get(),
                                                               cellIter.getColIndex().get());
    // A cell that belongs to a pivot counts as filled even when it stores nothing itself.
    if (info.getPivotRoot())
        return false;
    // A cell that is not stored is empty, and so is one whose remaining content is only
    // tombstones.
    return info.getCell() == nullptr || info.getCell()->isContentEmpty(CollaborationUtils::WithTombstones::No);
}

bool isCellEmpty(RTE::CharIterator const& position)
{
    return isCellEmpty(Adapter::makeEditorCharIterator(position));
}

DOM::TextRun* getFirstRunAsTextRun(DOM::Paragraph& paragraph)
{
    // front() on an empty vector is undefined. A null result means either no runs or a first run
    // that is not text; otherwise the paragraph still owns the run.
    if (paragraph.getRuns().empty())
        return nullptr;
    return cast<DOM::TextRun>(paragraph.getRuns().front().get());
}

bool isMergedRangeNotFullyCoveredOrContainsPivot(DOM::Table const& table, TableRange const& range)
{
    auto const iterators = table.getRangeLogicalIterators(range);
    for (auto it = iterators.first; it != iterators.second; ++it)
    {
        if (it.getCellInfo().getPivotRoot())
            return true;
        // Asks for the whole merged area, so a merge that begins outside the range is found too. A
        // range of rows 0 to 2 with a merge over rows 1 to 3 gives true, while a merge lying
        // wholly inside does not.
        boost::optional<TableRange> const merged = table.getMergedRange(it.getRowIndex(), it.getColIndex());
        if (merged && merged->intersects(range) && !range.contains(*merged))
            return true;
    }
    return false;
}

bool isAllowedPasteCellToFilteredRange(boost::optional<DOM::TableFilterInfo> const& filterInfo, DOM::Cell const& cell,
                                       CellIndex const& index)
{
    if (!filterInfo || !cell.getMergeProps().isMerged())
        return true;
    DOM::CellMergeProps const& merge = cell.getMergeProps();
    // The area the cell would take up at the target: at (4, 2) with spans of 2 rows and 3 columns,
    // rows 4 to 6 and columns 2 to 5. A filter range ending at row 5 in those columns would cut
    // it, so the paste is refused; wholly inside or wholly outside is allowed.
    TableRange const merged(index.row, index.column, index.row + merge.getRowSpan(),
                            index.column + merge.getColumnSpan());
    TableRange const& filterRange = filterInfo->getFilterRange();
    return !filterRange.intersects(merged) || filterRange.contains(merged);
}

Size2D<float> getScaledSizeForMaxSize(Size2D<float> const& size, Size2D<float> const& maximum)
{
    if (size.width <= maximum.width && size.height <= maximum.height)
        return size;
    // The smaller ratio fits both sides and keeps the proportions: 400 by 300 into 200 by 200
    // gives min(0.5, 0.67) = 0.5, hence 200 by 150. Sizes that already fit have returned above, so
    // nothing is enlarged.
    float const scale = std::min(maximum.width / size.width, maximum.height / size.height);
    return Size2D<float>(size.width * scale, size.height * scale);
}

DOM::ChartSpace const& getChartSpace(DocumentAdapterWithNodeAdapter const& adapter, DOM::NativeNodeAddress const& frame)
{
    auto const frameAdapter = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<NativeFrameAdapter>(adapter, frame);
    // The frame must hold a chart, since the pointer is dereferenced without a fallback.
    return derefPtr(frameAdapter.getFrame().getChartSpace());
}

void removeNoteUUIDInCellIfNeeded(DOM::Cell& cell, DOM::SharedObjectFactory const& factory)
{
    // A nil UUID means there is no note, and the cell keeps its style record untouched.
    if (cell.getStyle().getNoteUUID().get().isNil())
        return;
    // The style is shared, so the change is made through the factory on a local pointer, and the
    // cell takes the result only at the end.
    DOM::SharedStylePtr<DOM::CellStyle> style = cell.getSharedStyle();
    DOM::SetToSharedStyleDetails::setToSharedStyleVariadicImpl(factory, style, DOM::NoteUUID(UUID::nil()));
    cell.setSharedStyle(std::move(style));
}

DOM::NativeNodeAddress makeCellAddress(DOM::NativeNodeAddress table, unsigned long row, unsigned long column)
{
    // The table address came in by value, so the caller's own address is not extended.
    table.appendItems(NodeAddressing::AddressInTable(row, column));
    return table;
}

std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress> makeTableRangeAddress(DOM::NativeNodeAddress const& table,
                                                                                TableRange range)
{
    // Rows 2 to 5 and columns 1 to 4 give the cells (2, 1) and (4, 3). The range must not be
    // empty: an end of 0 would wrap when 1 is taken off.
    return {makeCellAddress(table, range.getBeginRow(), range.getBeginColumn()),
            makeCellAddress(table, range.getEndRow() - 1, range.getEndColumn() - 1)};
}

namespace
{
// The document property that switches tracking; a bare block list has none.
class TrackChangesSwitch final : public DOMCollaboration::DocumentAdapterVisitor
{
public:
    void visit(DOMCollaboration::PresentationDocumentAdapter const& document) override { readFrom(document); }
    void visit(DOMCollaboration::TextDocumentAdapter const& document) override { readFrom(document); }
    void visit(DOMCollaboration::WorkbookDocumentAdapter const& document) override { readFrom(document); }
    // Leaves the flag at its initial false, so a bare block list reports no tracking.
    void visit(DOMCollaboration::BlocksAdapterWithNodeAdapter const&) override {}

    bool on = false;

private:
    void readFrom(DOMCollaboration::DocumentAdapter const& document)
    {
        on = document.getDocument().getProps().trackChanges;
    }
};
} // namespace

bool tracksChanges(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document)
{
    TrackChangesSwitch trackChanges;
    document.accept(trackChanges);
    return trackChanges.on;
}
} // namespace Controller
} // namespace Vorn
