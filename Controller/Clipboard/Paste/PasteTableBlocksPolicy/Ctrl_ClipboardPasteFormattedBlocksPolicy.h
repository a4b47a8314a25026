/*
 * Declares the paste policy that keeps the look of the content and reads nothing out of its text.
 * It overrides the whole policy interface with pass-through or empty operations, so the caller can
 * run the same sequence of calls as for the policies that do recognise numbers and formulas. It
 * holds no data members, and one object can serve many pastes.
 */
#pragma once

#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteTableBlocksPolicy.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// Formatted text only: nothing is read as a number or a formula, copied
// formulas and values are not restored and notes stay behind.
class PasteFormattedBlocksPolicy final : public PasteTableBlocksPolicy
{
public:
    PasteFormattedBlocksPolicy() = default;

    PasteBlockInfo makeBlockInfoAndTryRecognizeFormulaOrValue(std::unique_ptr<DOM::Block> block) const override;
    std::unique_ptr<DOM::Block> parseFormula(DOM::Block const& block, std::string const& formula,
                                             DOM::Table const& table, CellIndex const& cellIndex) const override;
    void pasteFormulaBlocks(Content::VerbatimMap const& verbatimContent, DOM::Table& pastedTable,
                            DOM::Table const& destinationTable, CellIndex const& destinationIndex) const override;
    void pasteAutoDetectedFormulas(Content::TablePtrToFormulaDatasetMap const& detectedFormulas,
                                   DOM::Table& pastedTable, DOM::Table const& destinationTable,
                                   CellIndex const& destinationIndex) const override;
    // Values copied with the table are not put into its cells, which keep the text they came with.
    void replaceTableBlocksIfNeeded(Content& content, DOM::Table& table, UUID const& newTableUUID) const override;
    void tryRecognizeFormulaOrValue(DOM::Table const& table, DOM::Cell& cell, CellIndex const& cellIndex,
                                    Content::TablePtrToFormulaDatasetMap& detectedFormulas) const override;
    bool canPasteNotes() const override { return false; }
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
