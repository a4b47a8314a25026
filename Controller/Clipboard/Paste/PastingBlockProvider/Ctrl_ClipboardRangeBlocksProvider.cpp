/*
 * Walks the source from its last block to its first, and inside a table from its last cell to its
 * first, so destination rows run upwards. _blocksIt stands one past the current block, and the two
 * sub-table iterators are set while the walk is inside a table. nextBlock steps within the table
 * or on to the previous block, and placeCurrentBlock sets the column and reads a table's formulas.
 * Subclasses decide whether blocks are moved or copied; OriginalBlocksProvider moves them and
 * pastes the source once at its own size.
 */
#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardRangeBlocksProvider.h"

#include "Controller/Ctrl_AssertSites.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/TableIndices/TableRange.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// The walk keeps an iterator into the block vector, so blocks must not be added or removed while
// it lasts.
RangeBlocksProvider::RangeBlocksProvider(DOM::SharedObjectFactory const& factory, Blocks blocks,
                                         Content::VerbatimMap verbatimContent,
                                         Content::TablePtrToFormulaDatasetMap detectedFormulas, Notes notes,
                                         UsedListsInfo usedListsInfo, PasteTableBlocksPolicy const& policy,
                                         DOM::Table const& destinationTable,
                                         CellIndex const& leftTopDestinationIndex)
    : PastingBlockProvider(factory, std::move(blocks), std::move(verbatimContent), std::move(detectedFormulas),
                           std::move(notes), std::move(usedListsInfo), policy, destinationTable,
                           leftTopDestinationIndex)
    , _blocksIt(getBlocks().end())
{
}

RangeBlocksProvider::~RangeBlocksProvider() = default;

bool RangeBlocksProvider::canPasteToMergedCells() const
{
    return false;
}

void RangeBlocksProvider::extractBlock(ExtractedBlockAccessorRef const& blockAccessor,
                                       ExtractedCellAccessorRef const& cellAccessor)
{
    PasteBlockInfo& info = getCurrentPasteBlockInfo();
    if (!info.getBlockUPtrRef())
    {
        // Already handed out: nothing is left for this cell.
        cellAccessor(nullptr, {});
        return;
    }
    // The block reference is not used because moving needs the owning pointer. That pointer is
    // read when the callback runs, after a parsed formula has taken the old block's place.
    auto onBlock = [&](DOM::Block&, std::shared_ptr<DOM::CellFormat const> cellFormat)
    { blockAccessor(moveOrCopyBlock(info.getBlockUPtrRef()), std::move(cellFormat)); };
    auto onTable = [&](DOM::Table& table)
    {
        DOM::Cell* const cell = getCurrentSubtableCell(table);
        if (cell == nullptr)
        {
            cellAccessor(nullptr, {});
            return;
        }
        std::vector<std::unique_ptr<DOM::Block>> blocks = moveOrCopyBlocks(cell->getTextWithTombstones().getBlocks());
        updateNoteUUIDIfNeeded(*cell);
        cellAccessor(cell, std::move(blocks));
    };
    if (!extractBlockInfoAndVisitBlock(
            info, makeCallableRef<void(DOM::Block&, std::shared_ptr<DOM::CellFormat const>)>(onBlock),
            makeCallableRef<void(DOM::Table&)>(onTable)))
        cellAccessor(nullptr, {});
}

void RangeBlocksProvider::nextBlock()
{
    if (isBlocksItEnd())
        return;
    std::unique_ptr<DOM::Block>& block = getCurrentBlock();
    if (auto* const table = cast<DOM::Table>(block.get()))
    {
        updateSubTableIterators(*table);
        switchToPreviousCell();
    }
    else
    {
        // A moved-out block, a paragraph or field block, or a block that
        // has no place in a cell: one row.
        switchToPreviousParagraph();
    }
}

boost::optional<CellIndex> RangeBlocksProvider::getDestinationIndex()
{
    if (isBlocksItEnd())
        return boost::none;
    return calculateDestinationIndex();
}

// With three blocks the iterator goes from position 3 down to 0 and names blocks 2, 1 and 0 on the
// way; at 0 the walk is over. An empty vector is over from the start, as begin and end are equal.
bool RangeBlocksProvider::isBlocksItEnd() const
{
    return _blocksIt == getBlocks().begin();
}

PasteBlockInfo& RangeBlocksProvider::getCurrentPasteBlockInfo()
{
    if (isBlocksItEnd())
        VORN_FAIL_AT(AssertSites::PastingBlockProvider::RangeCurrentBlock, "!isBlocksItEnd()");
    return *std::prev(_blocksIt);
}

std::unique_ptr<DOM::Block>& RangeBlocksProvider::getCurrentBlock()
{
    return getCurrentPasteBlockInfo().getBlockUPtrRef();
}

void RangeBlocksProvider::switchToPreviousBlock()
{
    if (!isBlocksItEnd())
        --_blocksIt;
}

void RangeBlocksProvider::switchToLastBlock()
{
    _blocksIt = getBlocks().end();
}

// Does nothing while a table is being walked, so repeated calls do not restart the walk. The range
// ends one past the last cell, hence the step back; in an empty range the two iterators are equal
// and stepping back would leave the range.
void RangeBlocksProvider::updateSubTableIterators(DOM::Table& table)
{
    if (!isSubTableItEnd())
        return;
    unsigned long const rows = table.getLiveRowsCount().get();
    unsigned long const columns = table.getLiveColsCount().get();
    // A table without positions has no cell to walk.
    if (rows == 0 || columns == 0)
        return;
    auto its = table.getRangeLogicalIterators(TableRange(0, 0, rows, columns));
    _subTableBeginIt = its.first;
    _subTableIt = its.second;
    if (*_subTableIt != *_subTableBeginIt)
        --*_subTableIt;
}

bool RangeBlocksProvider::isSubTableItEnd() const
{
    return !_subTableIt || !_subTableBeginIt;
}

DOM::Cell* RangeBlocksProvider::getCurrentSubtableCell(DOM::Table& table)
{
    updateSubTableIterators(table);
    if (isSubTableItEnd())
        return nullptr;
    // The iterator reads the table; the cell is changed through the table.
    return table.getCell(_subTableIt->getRowIndex(), _subTableIt->getColIndex());
}

// Clearing both iterators at the first cell marks the table as finished and lets
// updateSubTableIterators start afresh on the next table.
void RangeBlocksProvider::switchToPreviousSubTableCell()
{
    if (isSubTableItEnd() || *_subTableIt == *_subTableBeginIt)
    {
        _subTableIt = boost::none;
        _subTableBeginIt = boost::none;
        return;
    }
    --*_subTableIt;
}

// A paragraph, or a slot whose block is gone, takes paragraphColumn; a table starts at its last
// cell. With offset 4 and a last cell in column 3 the column becomes 7, and for a table of four
// columns pasteFormulas goes back from there to 4. The row must therefore be right before this
// call, and the column before the formulas are read.
void RangeBlocksProvider::placeCurrentBlock(std::size_t paragraphColumn, std::size_t tableColumnOffset)
{
    if (isBlocksItEnd())
        return;
    auto* const table = cast<DOM::Table>(getCurrentBlock().get());
    if (table == nullptr)
    {
        switchToColumn(ColumnIndex(paragraphColumn));
        return;
    }
    updateSubTableIterators(*table);
    if (isSubTableItEnd())
        return;
    switchToColumn(ColumnIndex(tableColumnOffset + _subTableIt->getColIndex()));
    // Once each time the table is placed, at the start of its walk.
    pasteFormulas(*table);
}

// False means the table has no cell left, so the caller can go on to another block. In a table of
// three columns the step from row 1, column 0 leads to row 0, column 2, so the destination row
// goes up by one as well.
bool RangeBlocksProvider::stepBackInSubTable(std::size_t tableColumnOffset)
{
    if (isSubTableItEnd())
        return false;
    unsigned long const row = _subTableIt->getRowIndex();
    switchToPreviousSubTableCell();
    if (isSubTableItEnd())
        return false;
    switchToColumn(ColumnIndex(tableColumnOffset + _subTableIt->getColIndex()));
    if (_subTableIt->getRowIndex() != row)
        switchToPreviousRow();
    return true;
}

OriginalBlocksProvider::OriginalBlocksProvider(DOM::SharedObjectFactory const& factory, Blocks blocks,
                                               Content::VerbatimMap verbatimContent,
                                               Content::TablePtrToFormulaDatasetMap detectedFormulas, Notes notes,
                                               UsedListsInfo usedListsInfo, PasteTableBlocksPolicy const& policy,
                                               DOM::Table const& destinationTable,
                                               CellIndex const& leftTopDestinationIndex, std::size_t sourceRowsCount,
                                               std::size_t sourceColumnsCount)
    : RangeBlocksProvider(factory, std::move(blocks), std::move(verbatimContent), std::move(detectedFormulas),
                          std::move(notes), std::move(usedListsInfo), policy, destinationTable,
                          leftTopDestinationIndex)
    , _rowsCount(sourceRowsCount)
    , _columnsCount(sourceColumnsCount)
{
    // The walk starts on the last source row, so five rows start at 4, and zero rows must not
    // wrap. The row is set first because calculateDestinationColumn can already read a table's
    // formulas at the current position.
    switchToRow(RowIndex(sourceRowsCount == 0 ? 0 : sourceRowsCount - 1));
    calculateDestinationColumn();
}

OriginalBlocksProvider::~OriginalBlocksProvider() = default;

std::size_t OriginalBlocksProvider::getColumnsCount() const
{
    return _columnsCount;
}

std::size_t OriginalBlocksProvider::getRowsCount() const
{
    return _rowsCount;
}

// Take two cells naming note A: the first moves A to the notes to paste as B and records A to B;
// the second no longer finds A, follows the record to B and gets a copy C.
UUID OriginalBlocksProvider::getNewNoteUUID(UUID const& noteUUID)
{
    if (DOM::Note* const found = getOriginalNotes().find(noteUUID))
    {
        DOM::Note note = std::move(*found);
        getOriginalNotes().erase(noteUUID);
        UUID const fresh = addNoteToPaste(std::move(note));
        _movedNotes.emplace(noteUUID, fresh);
        return fresh;
    }
    // A further source cell naming a note already moved gets a copy of it,
    // so that the UUID it is given names a note that is pasted.
    auto const moved = _movedNotes.find(noteUUID);
    if (moved == _movedNotes.end())
        return UUID();
    return PastingBlockProvider::getNewNoteUUID(moved->second);
}

// Row and block are switched before the column is worked out, since placing a table reads its
// formulas at the new position. Past the first block nothing is placed and the walk is over.
void OriginalBlocksProvider::switchToPreviousParagraph()
{
    switchToPreviousRow();
    switchToPreviousBlock();
    calculateDestinationColumn();
}

void OriginalBlocksProvider::switchToPreviousCell()
{
    if (stepBackInSubTable(0))
        return;
    switchToPreviousParagraph();
}

// The null pointer left in the source info is how extractBlock knows that the block was handed
// out.
std::unique_ptr<DOM::Block> OriginalBlocksProvider::moveOrCopyBlock(std::unique_ptr<DOM::Block>& block)
{
    return std::move(block);
}

std::vector<std::unique_ptr<DOM::Block>> OriginalBlocksProvider::moveOrCopyBlocks(
    std::vector<std::unique_ptr<DOM::Block>>& blocks)
{
    std::vector<std::unique_ptr<DOM::Block>> moved = std::move(blocks);
    blocks.clear();
    return moved;
}

// Both offsets are zero because the source is pasted once, with its first column on the left
// destination column.
void OriginalBlocksProvider::calculateDestinationColumn()
{
    placeCurrentBlock(0, 0);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
