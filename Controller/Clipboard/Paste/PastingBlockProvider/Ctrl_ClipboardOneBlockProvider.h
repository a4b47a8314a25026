#pragma once

#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardPastingBlockProvider.h"

#include <cstddef>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// A source of one row and one column (one paragraph or field block, or a
// one-cell table) copied into every cell of the destination, row by row.
// Every copy has list tags and a note of its own.
class OneBlockProvider final : public PastingBlockProvider
{
public:
    OneBlockProvider(DOM::SharedObjectFactory const& factory, Blocks blocks, Content::VerbatimMap verbatimContent,
                     Content::TablePtrToFormulaDatasetMap detectedFormulas, Notes notes,
                     UsedListsInfo usedListsInfo, PasteTableBlocksPolicy const& policy,
                     std::size_t destinationRowsCount, std::size_t destinationColumnsCount,
                     DOM::Table const& destinationTable, CellIndex const& leftTopDestinationIndex);
    ~OneBlockProvider() override;

    bool canPasteToMergedCells() const override;
    std::size_t getColumnsCount() const override;
    std::size_t getRowsCount() const override;
    void nextBlock() override;
    void extractBlock(ExtractedBlockAccessorRef const& blockAccessor,
                      ExtractedCellAccessorRef const& cellAccessor) override;
    boost::optional<CellIndex> getDestinationIndex() override;

private:
    std::size_t _rowsCount;
    std::size_t _columnsCount;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
