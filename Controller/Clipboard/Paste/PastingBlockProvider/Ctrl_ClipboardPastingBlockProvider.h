#pragma once

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardListTagsGenerator.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteBlockInfo.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteData.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_CellFormat.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_UUIDContainer.h"
#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
class PasteTableBlocksPolicy;

// Hands out, cell by cell, what a table-range paste puts into each cell of
// its destination rectangle, and does the bookkeeping copying into cells
// needs: formulas of source tables read at their new place, a note of its own
// for every pasted cell, fresh list tags for every further copy of a list.
//
// The caller asks canPasteToMergedCells and the rectangle's size first, then
// loops: getDestinationIndex (none ends the walk), extractBlock (exactly one
// of the two callbacks is called, once), nextBlock. Afterwards it inserts
// getNotesToPaste when notes are pasted.
class PastingBlockProvider
{
public:
    using Blocks = std::vector<PasteBlockInfo>;
    using Notes = DOM::UUIDContainer<DOM::Note>;
    using UsedListsInfo = ListTagsGenerator::UsedListsInfo;

    // A paragraph or field block for the current cell, with the cell format
    // that cell takes (null when none).
    using ExtractedBlockAccessorRef =
        CallableRef<void(std::unique_ptr<DOM::Block>, std::shared_ptr<DOM::CellFormat const>)>;
    // A source cell (null where its position has no cell) with the blocks
    // for the current cell (empty for a null cell).
    using ExtractedCellAccessorRef = CallableRef<void(DOM::Cell const*, std::vector<std::unique_ptr<DOM::Block>>)>;
    using SingleBlockRefAccessorRef = CallableRef<void(DOM::Block&)>;
    using SingleBlockRefWithCellFormatAccessorRef =
        CallableRef<void(DOM::Block&, std::shared_ptr<DOM::CellFormat const>)>;
    using TableAccessorRef = CallableRef<void(DOM::Table&)>;

    // The provider that suits the two sizes of data: one block copied
    // everywhere, the source tiled over an exact multiple, or the source once
    // at its own place. Takes everything but the frames out of data; called
    // only when data holds at least one block and no frames.
    static std::unique_ptr<PastingBlockProvider> makeNewAccessor(PasteDataImpl::Data& data,
                                                                 DOM::SharedObjectFactory const& factory,
                                                                 DOM::Table const& destinationTable,
                                                                 CellIndex const& leftTopDestinationIndex);

    // factory, policy and destinationTable are borrowed and outlive the provider.
    PastingBlockProvider(DOM::SharedObjectFactory const& factory, Blocks blocks,
                         Content::VerbatimMap verbatimContent, Content::TablePtrToFormulaDatasetMap detectedFormulas,
                         Notes notes, UsedListsInfo usedListsInfo, PasteTableBlocksPolicy const& policy,
                         DOM::Table const& destinationTable, CellIndex const& leftTopDestinationIndex);
    PastingBlockProvider(PastingBlockProvider const&) = delete;
    PastingBlockProvider& operator=(PastingBlockProvider const&) = delete;
    virtual ~PastingBlockProvider();

    // False: the caller unmerges the destination rectangle first. True:
    // merges stay and cells covered by a merge are passed over.
    virtual bool canPasteToMergedCells() const = 0;
    // The rectangle the paste covers.
    virtual std::size_t getColumnsCount() const = 0;
    virtual std::size_t getRowsCount() const = 0;
    virtual void nextBlock() = 0;
    virtual void extractBlock(ExtractedBlockAccessorRef const& blockAccessor,
                              ExtractedCellAccessorRef const& cellAccessor) = 0;
    // The current destination cell in the destination table; none once the
    // walk is over.
    virtual boost::optional<CellIndex> getDestinationIndex() = 0;
    // The note UUID to give a pasted cell whose source cell names noteUUID:
    // a copy of that note under a fresh UUID; the null UUID when the note is
    // unknown (the cell then keeps its UUID).
    virtual UUID getNewNoteUUID(UUID const& noteUUID);

    Blocks& getBlocks() { return _blocks; }
    Blocks const& getBlocks() const { return _blocks; }
    Notes& getOriginalNotes() { return _originalNotes; }
    Notes& getNotesToPaste() { return _notesToPaste; }
    CellIndex const& getLeftTopDestinationIndex() const { return _leftTopDestinationIndex; }
    CellIndex const& getRelativeIndex() const { return _relativeIndex; }

protected:
    CellIndex calculateDestinationIndex() const;
    void switchToNextRow();
    void switchToNextColumn();
    // Stays at row 0.
    void switchToPreviousRow();
    void switchToRow(RowIndex row);
    void switchToColumn(ColumnIndex column);

    // The formulas copied with or found in table, read as if its top-left
    // cell stood at position of the destination table.
    void pasteFormulas(DOM::Table& table, CellIndex const& position);
    // The same while the walk stands on table's last logical cell: the
    // position is the destination of its top-left cell.
    void pasteFormulas(DOM::Table& table);

    // A paragraph or field block to the first callback, a table to the
    // second; section tags and shapes are not pasted into cells.
    // False for a section tag or a shape.
    static bool visitBlock(DOM::Block& block, SingleBlockRefAccessorRef const& blockAccessor,
                           TableAccessorRef const& tableAccessor);
    // Resolves what the policy recognised in info (a formula read at the
    // current destination replaces the block, a cell format is passed on)
    // and visits the block; false when neither accessor was called.
    bool extractBlockInfoAndVisitBlock(PasteBlockInfo& info,
                                       SingleBlockRefWithCellFormatAccessorRef const& blockAccessor,
                                       TableAccessorRef const& tableAccessor);
    // The block that info's formula gives at the current destination; null
    // when info has no formula, the walk is over or the formula does not parse.
    std::unique_ptr<DOM::Block> parseFormulaAtDestination(PasteBlockInfo const& info);

    // Clones in the same order; a null entry stays null.
    static std::vector<std::unique_ptr<DOM::Block>> cloneBlocks(std::vector<std::unique_ptr<DOM::Block>> const& blocks);

    // Points cell's style at a note of its own (getNewNoteUUID).
    void updateNoteUUIDIfNeeded(DOM::Cell& cell);
    // Fresh list tags for every list of the source blocks, so that copies
    // made afterwards number apart from copies made before.
    void regenerateListsUUIDs();
    // Files note under a fresh UUID among the notes to paste; that UUID.
    UUID addNoteToPaste(DOM::Note note);

    PasteTableBlocksPolicy const& getPolicy() const { return _policy; }
    DOM::Table const& getDestinationTable() const { return _destinationTable; }

private:
    DOM::SharedObjectFactory const& _factory;
    Blocks _blocks;
    Notes _originalNotes;
    Notes _notesToPaste;
    UsedListsInfo _usedListsInfo;
    Content::VerbatimMap _verbatimContent;
    Content::TablePtrToFormulaDatasetMap _detectedFormulas;
    PasteTableBlocksPolicy const& _policy;
    DOM::Table const& _destinationTable;
    CellIndex _relativeIndex;
    CellIndex _leftTopDestinationIndex;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
