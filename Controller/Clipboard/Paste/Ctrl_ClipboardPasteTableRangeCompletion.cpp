/*
 * Completes a paste into table cells once the destination and any question about its size are
 * settled. It finds the target cell again by address, then either places floating frames and
 * stops, or works out the affected rectangle and gathers operations for it. The order of those
 * operations matters: the table grows first, merged cells are split where needed, then a block
 * provider feeds contents and styles cell by cell, and notes come last. Nothing is applied until
 * the gathered operations are executed together at the end, so an early return leaves the document
 * unchanged.
 */
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteManager.h"

#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteData.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardTableStyleHelper.h"
#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardPastingBlockProvider.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_AssertSites.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_FormulaSyntaxTree.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_MergedCellsUtils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
namespace DC = DOMCollaboration;
namespace Sites = AssertSites::TableRangeCompletion;

// Whether a rectangle of that many lines from the top-left stays within the
// lines a sheet may have; a clipboard string may ask for any number of them.
bool fitsSheetLimits(std::size_t topRow, std::size_t leftColumn, std::size_t rows, std::size_t columns)
{
    using Axis = DOM::FormulaSyntaxTree::Axis;
    // The limits are the highest allowed indexes. Testing the start first keeps the unsigned
    // subtraction from wrapping, and comparing lengths avoids a sum that could overflow. With a
    // limit of 9 and a top row of 7, 3 rows fit because 2 <= 2, while 4 rows fail because 3 > 2.
    return rows > 0 && columns > 0 && topRow <= Axis::rowLimit && rows - 1 <= Axis::rowLimit - topRow &&
           leftColumn <= Axis::columnLimit && columns - 1 <= Axis::columnLimit - leftColumn;
}

// Covers both a cell that holds the array formula and one that only carries a shift for it. A
// missing cell holds neither.
bool holdsArrayFormula(DOM::Cell const* cell)
{
    return cell != nullptr && (cell->getArrayFormulaShift() != nullptr || cell->containsArrayFormula());
}

// The blocks as an insertion at the paste's place stores them: tracked as
// the local user's insertion when the document tracks changes.
void prepareBlocks(DC::DocumentAdapterWithNodeAdapter& adapter, boost::optional<DOM::TrackChangesInfo> const& track,
                   DOM::BlockVector& blocks)
{
    // Tracking marks that came with the copied blocks are removed first, so that only the local
    // user's mark remains. Without tracking, the blocks go in unmarked.
    ActionTranslator::excludeTrackedInfo(adapter, blocks);
    if (track)
        ActionTranslator::addTrackedInfo(adapter, nullptr, blocks, *track);
}

// Overwrites the last item of the address in place, so the address must already end in a table
// position; the caller appends a placeholder at row 0, column 0 for this.
void setCellAddress(DOM::NativeNodeAddress& cellAddress, CellIndex const& index)
{
    derefPtr(cellAddress.getItemFromEndAs<NodeAddressing::AddressInTable>(0)) =
        NodeAddressing::AddressInTable(RowIndex(index.row), ColumnIndex(index.column));
}
} // namespace

void PasteManager::finishPasteTextInTableRange(std::unique_ptr<PasteData> ownedPasteData,
                                               SelectionCallback const& onSelection)
{
    OperationsWithSelectionRange operations;
    PasteDataImpl::Data& pasteData = dynamic_cast<PasteDataImpl&>(derefPtr(ownedPasteData)).getData();
    DC::DocumentAdapterWithNodeAdapter& adapter = getAdapter();
    Context& context = _context;

    // The destination was followed by address while the host waited; a cell
    // or table removed meanwhile leaves nothing to paste into.
    boost::optional<DOM::NativeNodeAddress> const topLeftAddress = pasteData.topLeftCell.resolve();
    if (!topLeftAddress)
        return;
    // The cell is named by its address alone: an empty cell of a sheet has
    // no cell object for an iterator to stand on.
    std::size_t const level = getParaLevel(*topLeftAddress);
    // The cell's own level is one below its table, hence the step back by one. Level zero means
    // that the address is not inside a table, and the test keeps the subtraction from wrapping.
    DOM::Table* const destinationTable = level > 0 ? getTable(adapter, *topLeftAddress, level - 1) : nullptr;
    if (destinationTable == nullptr)
        return;
    NodeAddressing::AddressInTable const& topLeftItem =
        derefPtr(topLeftAddress->getItemFromEndAs<NodeAddressing::AddressInTable>(0));
    std::pair<unsigned long, unsigned long> const destTopLeftCellIndices(topLeftItem.getRow().get(),
                                                                         topLeftItem.getColumn().get());

    // Frames end the paste here: any blocks in the same data are not looked at. The top-left cell
    // only serves as the position the frames are placed from.
    if (!pasteData.frames.empty())
    {
        auto const collection = DOM::NodeAddressUtils::getLastFixedAddrIndex(*topLeftAddress, 0,
                                                                            DOM::NativeDOMNodeType::CellCollection);
        if (collection)
            fillPasteFrameOperations(topLeftAddress->getSubAddr(0, *collection),
                                     RowIndex(destTopLeftCellIndices.first), ColumnIndex(destTopLeftCellIndices.second),
                                     std::move(pasteData.frames), operations);
        executeOperationsAndSetSelection(context.getOperationsHandler(), operations, onSelection);
        return;
    }

    // Notes travel with the cells that name them; a content of notes alone
    // has no cell to land in.
    if (pasteData.blockInfos.empty())
        return;
    DOM::Table& table = *destinationTable;
    std::size_t const liveRows = table.getLiveRowsCount().get();
    std::size_t const liveColumns = table.getLiveColsCount().get();
    std::size_t const sourceRows = pasteData.sourceRowsCount.get();
    std::size_t const sourceColumns = pasteData.sourceColumnsCount.get();

    // A source larger than the selection may get this far only when the host has agreed to enlarge
    // the selection. A smaller or equal source needs no answer.
    if (pasteData.destColumnsCount.get() < sourceColumns || pasteData.destRowsCount.get() < sourceRows)
    {
        VORN_ASSERT_AT(Sites::Answered, pasteData.selectionTooSmallResolution);
        VORN_ASSERT_AT(Sites::AnsweredIncrease, *pasteData.selectionTooSmallResolution ==
                                                    PasteData::SelectionsTooSmallResolution::IncreaseSelection);
    }

    std::size_t const destTableHeight = liveRows;
    std::size_t const destTableWidth = liveColumns;
    // These two conditions keep the subtractions for the available rows and columns below from
    // wrapping around.
    VORN_ASSERT_AT(Sites::TopLeftRow, destTopLeftCellIndices.first < destTableHeight);
    VORN_ASSERT_AT(Sites::TopLeftColumn, destTopLeftCellIndices.second < destTableWidth);
    std::size_t const top = destTopLeftCellIndices.first;
    std::size_t const left = destTopLeftCellIndices.second;

    // The larger of selection and source counts on each axis separately: a 2 by 5 source over a
    // selection of 4 by 3 is checked as 4 by 5.
    std::size_t const pastedRows = std::max(pasteData.destRowsCount.get(), sourceRows);
    std::size_t const pastedColumns = std::max(pasteData.destColumnsCount.get(), sourceColumns);
    if (!fitsSheetLimits(top, left, pastedRows, pastedColumns))
        return;
    // Checked on the full rectangle before any operation is gathered, so a pivot table touched by
    // just one corner stops the whole paste.
    if (table.isPivotTablesInRange(TableRange(top, left, top + pastedRows, left + pastedColumns)))
        return;

    DOM::NativeNodeAddress cellCollection = *topLeftAddress;
    DOM::NodeAddressUtils::cutAfterLastCollection(cellCollection, DOM::NativeDOMNodeType::CellCollection);

    ActionTranslator& translator = context.getActionTranslator();
    std::size_t const rowsAvailable = liveRows - top;
    std::size_t const columnsAvailable = liveColumns - left;
    // Growth follows the source, not the selection. With 10 live rows, a top row of 8 and 4 source
    // rows, only 2 rows are available, so the table is to get 12. The maximum keeps the other axis
    // at its present size when only one is short.
    if (columnsAvailable < sourceColumns || rowsAvailable < sourceRows)
        translator.addTableSizeOperationGenerators(cellCollection.getTrimmedAtEnd(1),
                                                   std::max(top + sourceRows, liveRows),
                                                   std::max(left + sourceColumns, liveColumns), operations.sink);

    DOM::SharedObjectFactory const& factory = adapter.getSharedObjectFactory();
    DOM::Styles const& styles = getDocument(adapter).getStyles();
    std::unique_ptr<PastingBlockProvider> provider =
        PastingBlockProvider::makeNewAccessor(pasteData, factory, table, CellIndex(top, left));
    std::size_t const providerRows = provider->getRowsCount();
    std::size_t const providerColumns = provider->getColumnsCount();

    // A provider that cannot write into merged cells needs them split first, so that each position
    // is a cell of its own. The rectangle is cut to the live table, because the rows and columns
    // about to be added do not exist in it yet.
    if (!provider->canPasteToMergedCells())
    {
        DC::Utils::MergedCellsMap merged;
        DC::Utils::getMergedCellsInRect(merged, table, top, std::min(providerRows, rowsAvailable), left,
                                        std::min(providerColumns, columnsAvailable));
        ActionTranslator::addUnmergeCellsOpGenerators(cellCollection, merged, operations.sink);
    }

    DOM::NativeNodeAddress cellAddress(cellCollection);
    cellAddress.appendItems(NodeAddressing::AddressInTable(RowIndex(0), ColumnIndex(0)));
    bool refused = false;
    // The filter matters only if its range meets the pasted rectangle; dropping it otherwise means
    // that no cell is tested against it.
    boost::optional<DOM::TableFilterInfo> filter = table.getFilterInfo();
    if (filter && !filter->getFilterRange().intersects(TableRange(top, left, top + providerRows, left + providerColumns)))
        filter = boost::none;

    boost::optional<DOM::TrackChangesInfo> const track = translator.getTrackInfo();
    // The callbacks below capture these two by reference, so the loop must set both, and the cell
    // address, before each extraction.
    CellIndex destination;
    DOM::Cell const* destinationCell = nullptr;

    // Only the growth of this action makes cells beyond the live table: they
    // start without a style, so nothing was there to keep.
    auto const blockCallback = [&](std::unique_ptr<DOM::Block> block,
                                   std::shared_ptr<DOM::CellFormat const> cellFormat) {
        // An array formula's cells stay whole: one overwritten cell would
        // leave the others' shifts naming nothing.
        if (holdsArrayFormula(destinationCell))
            return;
        DOM::BlockVector blocks;
        blocks.push_back(std::move(block));
        prepareBlocks(adapter, track, blocks);
        translator.addSetBlocksToCellOpGenerators(cellAddress, std::move(blocks), operations.sink);
        if (!cellFormat)
            return;
        DOM::SharedStylePtr<DOM::CellStyle> const oldStyle =
            destinationCell ? destinationCell->getSharedStyle() : DOM::SharedStylePtr<DOM::CellStyle>();
        // The new style starts from the cell's resolved look and changes only the format, so the
        // rest of the formatting survives. A cell that does not exist yet starts from a default
        // style.
        DOM::CellStyle resolved = destinationCell
                                      ? Adapter::getResolvedCellStyle(table.getCellInfo(destination.row,
                                                                                        destination.column),
                                                                      styles)
                                      : DOM::CellStyle();
        resolved.setCellFormat(std::move(cellFormat));
        pasteData.styleHelper.addCellStyleOpGenerators(cellAddress, factory.create(std::move(resolved)), oldStyle, factory,
                                                  operations.sink);
    };

    auto const cellCallback = [&](DOM::Cell const* sourceCell, DOM::BlockVector blocks) {
        DOM::SharedStylePtr<DOM::CellStyle> sourceStyle;
        DOM::CellMergeProps mergeProps;
        if (sourceCell)
        {
            // One cell that the filter range does not accept refuses the whole paste, not just
            // itself: the flag makes the loop return before anything is executed.
            if (!isAllowedPasteCellToFilteredRange(filter, *sourceCell, destination))
            {
                refused = true;
                return;
            }
            sourceStyle = sourceCell->getSharedStyle();
            mergeProps = sourceCell->getMergeProps();
            prepareBlocks(adapter, track, blocks);
        }
        // Tested after the filter, so a refusal still counts for a cell that would have been
        // skipped here.
        if (holdsArrayFormula(destinationCell))
            return;
        DOM::SharedStylePtr<DOM::CellStyle> const oldStyle =
            destinationCell ? destinationCell->getSharedStyle() : DOM::SharedStylePtr<DOM::CellStyle>();
        // The whole content is one write, for cells the growth makes and
        // for cells that had content alike.
        translator.addSetBlocksToCellOpGenerators(cellAddress, std::move(blocks), operations.sink);
        // The helper gets both the style stored on the cell and its resolved form, along with the
        // source's style and merge properties; a position without a cell passes defaults.
        DOM::CellStyle resolved =
            destinationCell ? Adapter::getResolvedCellStyle(table.getCellInfo(destination.row, destination.column),
                                                            styles)
                            : DOM::CellStyle();
        pasteData.styleHelper.addSourceCellStyleOpGenerators(cellAddress, std::move(sourceStyle), mergeProps, oldStyle,
                                                        resolved, factory, operations.sink, track.has_value());
    };
    auto const blockRef =
        makeCallableRef<void(std::unique_ptr<DOM::Block>, std::shared_ptr<DOM::CellFormat const>)>(blockCallback);
    auto const cellRef = makeCallableRef<void(DOM::Cell const*, DOM::BlockVector)>(cellCallback);

    for (boost::optional<CellIndex> next = provider->getDestinationIndex(); next;
         next = provider->getDestinationIndex())
    {
        destination = *next;
        destinationCell = nullptr;
        // The growth is only a gathered operation at this point, so the table still has its old
        // size and must not be asked for cells beyond it.
        if (destination.row < liveRows && destination.column < liveColumns)
        {
            if (provider->canPasteToMergedCells())
            {
                boost::optional<CellIndex> const root = table.getMergedCellRoot(destination.row, destination.column);
                // A merged area kept as it is takes content only in its root cell; its other
                // positions are passed over. The provider must still be advanced for them, or the
                // loop would get the same position again.
                if (root && *root != destination)
                {
                    provider->nextBlock();
                    continue;
                }
            }
            destinationCell = table.getCell(destination.row, destination.column);
        }
        setCellAddress(cellAddress, destination);
        provider->extractBlock(blockRef, cellRef);
        // The operations gathered so far are local and are dropped with this return, so no half of
        // the paste reaches the document.
        if (refused)
            return;
        provider->nextBlock();
    }

    // The notes are asked for only after the loop, once the provider has gone through all its
    // cells.
    if (can(ModifyingCapabilities::CellNotes))
        for (auto& entry : provider->getNotesToPaste())
            OperationsFactory::addInsertNoteOpGenerators(std::move(entry.second), operations.sink);

    // The new selection covers what the provider set out to fill, including positions that were
    // passed over because of merged cells or array formulas.
    operations.selectionRange =
        makeTableRangeAddress(cellCollection, TableRange(top, left, top + providerRows, left + providerColumns));
    executeOperationsAndSetSelection(context.getOperationsHandler(), operations, onSelection);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
