#pragma once

#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteTableBlocksPolicyImpl.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// Everything as copied: formulas are re-created at their new place, values
// and notes go along, and pasted text that starts with '=' becomes a formula
// (with a leading apostrophe it stays text).
class PasteVerbatimBlocksPolicy : public PasteTableBlocksPolicyImpl
{
public:
    using PasteTableBlocksPolicyImpl::PasteTableBlocksPolicyImpl;

    PasteBlockInfo makeBlockInfoAndTryRecognizeFormulaOrValue(std::unique_ptr<DOM::Block> block) const override;
    std::unique_ptr<DOM::Block> parseFormula(DOM::Block const& block, std::string const& formula,
                                             DOM::Table const& table, CellIndex const& cellIndex) const override;
    void pasteFormulaBlocks(Content::VerbatimMap const& verbatimContent, DOM::Table& pastedTable,
                            DOM::Table const& destinationTable, CellIndex const& destinationIndex) const override;
    void pasteAutoDetectedFormulas(Content::TablePtrToFormulaDatasetMap const& detectedFormulas,
                                   DOM::Table& pastedTable, DOM::Table const& destinationTable,
                                   CellIndex const& destinationIndex) const override;
    bool canPasteNotes() const override { return true; }

    // A copied formula as a block for its cell of a table pasted at
    // destinationIndex; null when its text does not parse.
    std::unique_ptr<DOM::Block> pasteFormula(Content::FormulaData const& formulaData,
                                             DOM::Table const& destinationTable, CellIndex const& destinationIndex,
                                             std::shared_ptr<DOM::Hyperlink const> hyperlink) const;
    // A copied array formula into its range of the pasted table: the formula
    // with its size on the first cell, shifts on the others. A range that is
    // not whole in the table, or text that does not parse, pastes nothing.
    void pasteArrayFormulas(DOM::Table& pastedTable, Content::ArrayFormulaData const& data,
                            DOM::Table const& destinationTable, CellIndex const& destinationIndex) const;

protected:
    void processFormulaInfo(DOM::Table& table, Content::VerbatimData& verbatimData) const override;
};

// The same for HTML: a pasted table's cells that read as formulas are
// queued, in the editor's locale, the others read as numbers.
class PasteHTMLVerbatimBlocksPolicy final : public PasteVerbatimBlocksPolicy
{
public:
    PasteHTMLVerbatimBlocksPolicy(Adapter::FormatHandler const& formatHandler,
                                  Formulas::FormulaEngine const& formulaEngine,
                                  DOM::SharedObjectFactory const& factory);

    void tryRecognizeFormulaOrValue(DOM::Table const& table, DOM::Cell& cell, CellIndex const& cellIndex,
                                    Content::TablePtrToFormulaDatasetMap& detectedFormulas) const override;

private:
    DOM::SharedObjectFactory const& _factory;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
