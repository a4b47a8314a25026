/*
 * Pastes blocks as they are: a block is wrapped unread, and the remaining operations return null
 * or do nothing. Since nothing here reads a number or queues a formula, the methods need no order
 * among themselves and work without engines or shared state.
 */
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteFormattedBlocksPolicy.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
PasteBlockInfo PasteFormattedBlocksPolicy::makeBlockInfoAndTryRecognizeFormulaOrValue(
    std::unique_ptr<DOM::Block> block) const
{
    return PasteBlockInfo(std::move(block));
}

std::unique_ptr<DOM::Block> PasteFormattedBlocksPolicy::parseFormula(DOM::Block const&, std::string const&,
                                                                     DOM::Table const&, CellIndex const&) const
{
    // Null tells the caller that the block stays text.
    return nullptr;
}

void PasteFormattedBlocksPolicy::pasteFormulaBlocks(Content::VerbatimMap const&, DOM::Table&, DOM::Table const&,
                                                    CellIndex const&) const
{
}

void PasteFormattedBlocksPolicy::pasteAutoDetectedFormulas(Content::TablePtrToFormulaDatasetMap const&, DOM::Table&,
                                                           DOM::Table const&, CellIndex const&) const
{
}

// The verbatim data stays under the table's old identifier and is not refiled under the new one.
void PasteFormattedBlocksPolicy::replaceTableBlocksIfNeeded(Content&, DOM::Table&, UUID const&) const
{
}

void PasteFormattedBlocksPolicy::tryRecognizeFormulaOrValue(DOM::Table const&, DOM::Cell&, CellIndex const&,
                                                            Content::TablePtrToFormulaDatasetMap&) const
{
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
