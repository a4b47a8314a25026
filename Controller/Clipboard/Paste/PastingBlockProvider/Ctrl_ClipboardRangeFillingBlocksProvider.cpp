/*
 * Repeats the source blocks over a larger destination by walking them backwards once per tile. The
 * relative row kept by the base class and _tileLeftColumn together say where the current block
 * lands. When the blocks run out, the walk restarts from the last block one row higher, or at the
 * bottom row of the next column of tiles, or stays past the first block, which ends it.
 */
#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardRangeFillingBlocksProvider.h"

#include "Controller/Ctrl_AssertSites.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// With 6 destination and 2 source columns _tileLeftColumn starts at 4, then becomes 2 and 0. The
// comparisons keep the unsigned subtractions from wrapping when a count is zero or the source is
// wider.
RangeFillingBlocksProvider::RangeFillingBlocksProvider(
    DOM::SharedObjectFactory const& factory, Blocks blocks, Content::VerbatimMap verbatimContent,
    Content::TablePtrToFormulaDatasetMap detectedFormulas, Notes notes, UsedListsInfo usedListsInfo,
    PasteTableBlocksPolicy const& policy, std::size_t /*sourceRowsCount*/, std::size_t sourceColumnsCount,
    std::size_t destinationRowsCount, std::size_t destinationColumnsCount, DOM::Table const& destinationTable,
    CellIndex const& leftTopDestinationIndex)
    : RangeBlocksProvider(factory, std::move(blocks), std::move(verbatimContent), std::move(detectedFormulas),
                          std::move(notes), std::move(usedListsInfo), policy, destinationTable,
                          leftTopDestinationIndex)
    , _sourceColumnsCount(sourceColumnsCount)
    , _rowsCount(destinationRowsCount)
    , _columnsCount(destinationColumnsCount)
    , _tileLeftColumn(destinationColumnsCount >= sourceColumnsCount ? destinationColumnsCount - sourceColumnsCount
                                                                     : 0)
{
    switchToRow(RowIndex(destinationRowsCount == 0 ? 0 : destinationRowsCount - 1));
    // Must follow the row switch, because placing a table block also pastes its formulas at the
    // current position.
    calculateDestinationColumn();
}

RangeFillingBlocksProvider::~RangeFillingBlocksProvider() = default;

std::size_t RangeFillingBlocksProvider::getColumnsCount() const
{
    return _columnsCount;
}

std::size_t RangeFillingBlocksProvider::getRowsCount() const
{
    return _rowsCount;
}

void RangeFillingBlocksProvider::switchToPreviousParagraph()
{
    switchToPreviousBlock();
    if (isBlocksItEnd())
    {
        startNewBlocksLoopIfPossible();
        return;
    }
    switchToPreviousRow();
    calculateDestinationColumn();
}

void RangeFillingBlocksProvider::switchToPreviousCell()
{
    // A false result means nothing was moved, so the step to the row above is still to be made by
    // the block switch.
    if (stepBackInSubTable(_tileLeftColumn))
        return;
    switchToPreviousParagraph();
}

std::unique_ptr<DOM::Block> RangeFillingBlocksProvider::moveOrCopyBlock(std::unique_ptr<DOM::Block>& block)
{
    return block ? block->cloneUnique() : nullptr;
}

std::vector<std::unique_ptr<DOM::Block>> RangeFillingBlocksProvider::moveOrCopyBlocks(
    std::vector<std::unique_ptr<DOM::Block>>& blocks)
{
    return cloneBlocks(blocks);
}

void RangeFillingBlocksProvider::calculateDestinationColumn()
{
    placeCurrentBlock(_tileLeftColumn, _tileLeftColumn);
}

void RangeFillingBlocksProvider::startNewBlocksLoopIfPossible()
{
    // The next tile's copies number apart from this one's.
    regenerateListsUUIDs();
    // A row other than 0 means tiles remain above: with 4 rows and a 2-row source the first tile
    // takes rows 3 and 2, the next 1 and 0.
    if (getRelativeIndex().row != 0)
    {
        switchToLastBlock();
        switchToPreviousRow();
        calculateDestinationColumn();
        return;
    }
    // The block iterator is left past the first block here, and that is what marks the end of the
    // whole walk.
    if (_tileLeftColumn == 0)
        return;
    switchToLastBlock();
    if (getRelativeIndex().row != 0)
        VORN_FAIL_AT(AssertSites::PastingBlockProvider::RangeFillingTopRow, "getRelativeIndex().rowIndex.get() == 0");
    switchToRow(RowIndex(_rowsCount == 0 ? 0 : _rowsCount - 1));
    _tileLeftColumn = _tileLeftColumn >= _sourceColumnsCount ? _tileLeftColumn - _sourceColumnsCount : 0;
    calculateDestinationColumn();
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
