/*
 * Pastes numbers and last shown values, and drops formulas. Loose blocks go through the number
 * detection of the base class. For a copied table, the base class calls processFormulaInfo, which
 * writes the formulas' cached values into the cells and empties the formula lists. The HTML
 * variant also reads the cells of pasted tables, replacing those that hold a number.
 */
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteValueBlocksPolicy.h"

#include "DOM/Public/DOM_Table.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// Paragraphs are joined with a line feed, so a cell with "12" and "34" in two paragraphs reads as
// two lines and not as 1234.
std::string getCellTextForRecognition(DOM::Cell const& cell)
{
    return OfficeUtils::getTextFromBlocks(cell.getRawBlocks(), OfficeUtils::RunInsertionStrategy::TextRunsOnly,
                                          OfficeUtils::BlockInsertionStrategy::LineFeedBetweenParagraphs);
}

PasteBlockInfo PasteValueBlocksPolicy::makeBlockInfoAndTryRecognizeFormulaOrValue(
    std::unique_ptr<DOM::Block> block) const
{
    return makeBlockInfoAndTryRecognizeValue(std::move(block));
}

std::unique_ptr<DOM::Block> PasteValueBlocksPolicy::parseFormula(DOM::Block const&, std::string const&,
                                                                 DOM::Table const&, CellIndex const&) const
{
    return nullptr;
}

void PasteValueBlocksPolicy::pasteFormulaBlocks(Content::VerbatimMap const&, DOM::Table&, DOM::Table const&,
                                                CellIndex const&) const
{
}

void PasteValueBlocksPolicy::pasteAutoDetectedFormulas(Content::TablePtrToFormulaDatasetMap const&, DOM::Table&,
                                                       DOM::Table const&, CellIndex const&) const
{
}

void PasteValueBlocksPolicy::processFormulaInfo(DOM::Table& table, Content::VerbatimData& verbatimData) const
{
    // The values must be written before the lists are cleared. With the three lists empty, the
    // base class finds nothing to refile, so no formula reaches the new identifier.
    pasteValues(table, verbatimData.formulaValueBlocks);
    verbatimData.formulaValueBlocks.clear();
    verbatimData.arrayFormulas.clear();
    verbatimData.formulas.clear();
}

// The factory is kept by reference and must outlive the policy.
PasteHTMLValueBlocksPolicy::PasteHTMLValueBlocksPolicy(Adapter::FormatHandler const& formatHandler,
                                                       Formulas::FormulaEngine const& formulaEngine,
                                                       DOM::SharedObjectFactory const& factory)
    : PasteValueBlocksPolicy(formatHandler, formulaEngine)
    , _factory(factory)
{
}

void PasteHTMLValueBlocksPolicy::tryRecognizeFormulaOrValue(DOM::Table const&, DOM::Cell& cell, CellIndex const&,
                                                            Content::TablePtrToFormulaDatasetMap&) const
{
    // The text is a string of its own, so it stays valid while the cell's blocks are replaced.
    tryDetectValueAndReplaceInCell(cell, getCellTextForRecognition(cell), _factory);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
