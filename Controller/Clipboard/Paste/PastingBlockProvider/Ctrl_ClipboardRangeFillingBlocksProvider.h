#pragma once

#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardRangeBlocksProvider.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// The source tiled over a destination that is an exact multiple of it:
// bottom-right tile first, up its column of tiles, then the column to the
// left. The source stays whole; every tile but the first gets fresh list tags.
class RangeFillingBlocksProvider final : public RangeBlocksProvider
{
public:
    RangeFillingBlocksProvider(DOM::SharedObjectFactory const& factory, Blocks blocks,
                               Content::VerbatimMap verbatimContent,
                               Content::TablePtrToFormulaDatasetMap detectedFormulas, Notes notes,
                               UsedListsInfo usedListsInfo, PasteTableBlocksPolicy const& policy,
                               std::size_t sourceRowsCount, std::size_t sourceColumnsCount,
                               std::size_t destinationRowsCount, std::size_t destinationColumnsCount,
                               DOM::Table const& destinationTable, CellIndex const& leftTopDestinationIndex);
    ~RangeFillingBlocksProvider() override;

    std::size_t getColumnsCount() const override;
    std::size_t getRowsCount() const override;

private:
    void switchToPreviousParagraph() override;
    void switchToPreviousCell() override;
    std::unique_ptr<DOM::Block> moveOrCopyBlock(std::unique_ptr<DOM::Block>& block) override;
    std::vector<std::unique_ptr<DOM::Block>> moveOrCopyBlocks(
        std::vector<std::unique_ptr<DOM::Block>>& blocks) override;

    void calculateDestinationColumn();
    // After the first block of a tile: the next tile, or the end.
    void startNewBlocksLoopIfPossible();

    std::size_t _sourceColumnsCount;
    std::size_t _rowsCount;
    std::size_t _columnsCount;
    std::size_t _tileLeftColumn;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
