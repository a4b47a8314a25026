/*
 * Fills a destination rectangle with copies of one source block or one table cell. The caller
 * alternates getDestinationIndex, extractBlock and nextBlock, and the relative index kept by the
 * base class holds the position, running left to right and then down. extractBlock hands out
 * clones and leaves the source in place for the next cell, while formulas are read against the
 * current destination and list tags and the note are renewed on the source as the walk goes on.
 */
#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardOneBlockProvider.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
OneBlockProvider::OneBlockProvider(DOM::SharedObjectFactory const& factory, Blocks blocks,
                                   Content::VerbatimMap verbatimContent,
                                   Content::TablePtrToFormulaDatasetMap detectedFormulas, Notes notes,
                                   UsedListsInfo usedListsInfo, PasteTableBlocksPolicy const& policy,
                                   std::size_t destinationRowsCount, std::size_t destinationColumnsCount,
                                   DOM::Table const& destinationTable, CellIndex const& leftTopDestinationIndex)
    : PastingBlockProvider(factory, std::move(blocks), std::move(verbatimContent), std::move(detectedFormulas),
                           std::move(notes), std::move(usedListsInfo), policy, destinationTable,
                           leftTopDestinationIndex)
    , _rowsCount(destinationRowsCount)
    , _columnsCount(destinationColumnsCount)
{
}

OneBlockProvider::~OneBlockProvider() = default;

bool OneBlockProvider::canPasteToMergedCells() const
{
    return true;
}

std::size_t OneBlockProvider::getColumnsCount() const
{
    return _columnsCount;
}

std::size_t OneBlockProvider::getRowsCount() const
{
    return _rowsCount;
}

// With three columns the step from column 2 makes the column 3, which wraps to column 0 of the
// next row. Nothing stops here after the last row; getDestinationIndex reports the end once the
// row reaches _rowsCount.
void OneBlockProvider::nextBlock()
{
    switchToNextColumn();
    if (getRelativeIndex().column >= _columnsCount)
    {
        switchToNextRow();
        switchToColumn(ColumnIndex(0));
    }
}

boost::optional<CellIndex> OneBlockProvider::getDestinationIndex()
{
    if (getRelativeIndex().column < _columnsCount && getRelativeIndex().row < _rowsCount)
        return calculateDestinationIndex();
    return boost::none;
}

void OneBlockProvider::extractBlock(ExtractedBlockAccessorRef const& blockAccessor,
                                    ExtractedCellAccessorRef const& cellAccessor)
{
    // Every copy carries list tags of its own.
    regenerateListsUUIDs();
    if (getBlocks().empty() || !getBlocks().front().getBlockUPtrRef())
    {
        cellAccessor(nullptr, {});
        return;
    }
    PasteBlockInfo& info = getBlocks().front();
    if (boost::get<std::string>(&info.getBlockProps()) != nullptr)
    {
        // The formula is read anew at every cell and the source stays text:
        // a cell where it does not parse gets the text, the others still
        // get the formula.
        if (std::unique_ptr<DOM::Block> parsed = parseFormulaAtDestination(info))
            blockAccessor(std::move(parsed), nullptr);
        else
            blockAccessor(info.getBlock().cloneUnique(), nullptr);
        return;
    }
    auto onBlock = [&](DOM::Block& block, std::shared_ptr<DOM::CellFormat const> cellFormat)
    { blockAccessor(block.cloneUnique(), std::move(cellFormat)); };
    auto onTable = [&](DOM::Table& table)
    {
        // The source table has one cell, so its top-left cell stands at the current destination.
        // This runs before the blocks are cloned, so the clones carry the formula as read for this
        // cell.
        pasteFormulas(table, calculateDestinationIndex());
        DOM::Cell* const cell = table.getCell(0, 0);
        if (cell == nullptr)
        {
            cellAccessor(nullptr, {});
            return;
        }
        std::vector<std::unique_ptr<DOM::Block>> clones = cloneBlocks(cell->getRawBlocks());
        // This changes the source cell's style, so it must come before the accessor gets the cell.
        updateNoteUUIDIfNeeded(*cell);
        cellAccessor(cell, std::move(clones));
    };
    // False means a section tag or a shape; the null cell keeps the promise of one callback per
    // extraction.
    if (!extractBlockInfoAndVisitBlock(
            info, makeCallableRef<void(DOM::Block&, std::shared_ptr<DOM::CellFormat const>)>(onBlock),
            makeCallableRef<void(DOM::Table&)>(onTable)))
        cellAccessor(nullptr, {});
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
