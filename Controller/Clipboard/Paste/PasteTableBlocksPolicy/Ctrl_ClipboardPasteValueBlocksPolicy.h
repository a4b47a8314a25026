#pragma once

#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteTableBlocksPolicyImpl.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// Values only: numbers in pasted text become values, and copied formula
// cells arrive as the values they last showed.
class PasteValueBlocksPolicy : public PasteTableBlocksPolicyImpl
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
    bool canPasteNotes() const override { return false; }

protected:
    void processFormulaInfo(DOM::Table& table, Content::VerbatimData& verbatimData) const override;
};

// The same for HTML: a pasted table's cells are read as numbers too.
class PasteHTMLValueBlocksPolicy final : public PasteValueBlocksPolicy
{
public:
    PasteHTMLValueBlocksPolicy(Adapter::FormatHandler const& formatHandler,
                               Formulas::FormulaEngine const& formulaEngine, DOM::SharedObjectFactory const& factory);

    void tryRecognizeFormulaOrValue(DOM::Table const& table, DOM::Cell& cell, CellIndex const& cellIndex,
                                    Content::TablePtrToFormulaDatasetMap& detectedFormulas) const override;

private:
    DOM::SharedObjectFactory const& _factory;
};

// The text of a cell's blocks, as recognition reads it.
std::string getCellTextForRecognition(DOM::Cell const& cell);
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
