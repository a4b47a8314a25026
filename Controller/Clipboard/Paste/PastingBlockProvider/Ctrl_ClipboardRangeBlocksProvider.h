#pragma once

#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardPastingBlockProvider.h"
#include "DOM/Public/DOM_TableCellInfo.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// The providers of a source of several rows or columns. The source is laid
// out as rows: a paragraph or field block is one row of one column, a table
// as many rows as it has. Walks run backwards: from the last block to the
// first and, inside a table, from its last logical cell to its first.
class RangeBlocksProvider : public PastingBlockProvider
{
public:
    using BlocksIt = Blocks::iterator;
    // Every position of a source table row by row, null where no cell is.
    using SubTableIt = DOM::TableLogicalIterator;

    RangeBlocksProvider(DOM::SharedObjectFactory const& factory, Blocks blocks, Content::VerbatimMap verbatimContent,
                        Content::TablePtrToFormulaDatasetMap detectedFormulas, Notes notes,
                        UsedListsInfo usedListsInfo, PasteTableBlocksPolicy const& policy,
                        DOM::Table const& destinationTable, CellIndex const& leftTopDestinationIndex);
    ~RangeBlocksProvider() override;

    bool canPasteToMergedCells() const override;
    void nextBlock() override;
    void extractBlock(ExtractedBlockAccessorRef const& blockAccessor,
                      ExtractedCellAccessorRef const& cellAccessor) override;
    boost::optional<CellIndex> getDestinationIndex() override;

protected:
    virtual void switchToPreviousParagraph() = 0;
    virtual void switchToPreviousCell() = 0;
    // The block itself (the source is emptied) or a clone (it stays whole).
    virtual std::unique_ptr<DOM::Block> moveOrCopyBlock(std::unique_ptr<DOM::Block>& block) = 0;
    virtual std::vector<std::unique_ptr<DOM::Block>> moveOrCopyBlocks(
        std::vector<std::unique_ptr<DOM::Block>>& blocks) = 0;

    // No current block: the walk went past the first one.
    bool isBlocksItEnd() const;
    PasteBlockInfo& getCurrentPasteBlockInfo();
    // Null once the block was moved out.
    std::unique_ptr<DOM::Block>& getCurrentBlock();
    void switchToPreviousBlock();
    // The last block is current again.
    void switchToLastBlock();

    // Unless a table is being walked, starts the walk of table at its last
    // logical cell.
    void updateSubTableIterators(DOM::Table& table);
    bool isSubTableItEnd() const;
    boost::optional<SubTableIt>& getSubTableIt() { return _subTableIt; }
    // Null where the current position has no cell.
    DOM::Cell* getCurrentSubtableCell(DOM::Table& table);
    // At the first logical cell the table is done and both iterators empty.
    void switchToPreviousSubTableCell();

    // Visits the current block for where its walk starts: a paragraph or
    // field block at column paragraphColumn; a table at its last logical
    // cell's column plus tableColumnOffset, its formulas pasted there.
    void placeCurrentBlock(std::size_t paragraphColumn, std::size_t tableColumnOffset);
    // One step back inside the current table, its column plus
    // tableColumnOffset; false when the table is done (nothing moved then).
    bool stepBackInSubTable(std::size_t tableColumnOffset);

private:
    BlocksIt _blocksIt;
    boost::optional<SubTableIt> _subTableIt;
    boost::optional<SubTableIt> _subTableBeginIt;
};

// Every source block once, at its own place below the top-left destination;
// the source is emptied as it goes.
class OriginalBlocksProvider final : public RangeBlocksProvider
{
public:
    OriginalBlocksProvider(DOM::SharedObjectFactory const& factory, Blocks blocks,
                           Content::VerbatimMap verbatimContent,
                           Content::TablePtrToFormulaDatasetMap detectedFormulas, Notes notes,
                           UsedListsInfo usedListsInfo, PasteTableBlocksPolicy const& policy,
                           DOM::Table const& destinationTable, CellIndex const& leftTopDestinationIndex,
                           std::size_t sourceRowsCount, std::size_t sourceColumnsCount);
    ~OriginalBlocksProvider() override;

    std::size_t getColumnsCount() const override;
    std::size_t getRowsCount() const override;
    // The source note itself under a fresh UUID; a second cell naming it
    // gets a copy.
    UUID getNewNoteUUID(UUID const& noteUUID) override;

private:
    void switchToPreviousParagraph() override;
    void switchToPreviousCell() override;
    std::unique_ptr<DOM::Block> moveOrCopyBlock(std::unique_ptr<DOM::Block>& block) override;
    std::vector<std::unique_ptr<DOM::Block>> moveOrCopyBlocks(
        std::vector<std::unique_ptr<DOM::Block>>& blocks) override;

    void calculateDestinationColumn();

    std::size_t _rowsCount;
    std::size_t _columnsCount;
    // Source note UUID -> the UUID its note was moved to.
    std::map<UUID, UUID> _movedNotes;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
