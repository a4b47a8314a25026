/*
 * Pastes formulas as formulas, by three routes. A loose paragraph is marked with its formula text
 * and later turned into a block by parseFormula. Formulas copied with a table stay in the verbatim
 * data until pasteFormulaBlocks parses them in English. Text in HTML cells is queued by
 * tryRecognizeFormulaOrValue and parsed in the active locale by pasteAutoDetectedFormulas. On each
 * route the expression is read at its place in the destination table, and a formula that does not
 * parse leaves the content as it was.
 */
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteVerbatimBlocksPolicy.h"

#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteValueBlocksPolicy.h"
#include "Controller/Ctrl_AssertSites.h"
#include "Controller/Ctrl_Utils.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Formulas/Public/Frm_FormulaUtils.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"

#include <typeinfo>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// Shifts a cell index within the pasted table to its place in the destination: a table put at row
// 4, column 2 has its cell (1, 3) at (5, 5).
CellIndex operator+(CellIndex const& a, CellIndex const& b)
{
    return CellIndex(a.row + b.row, a.column + b.column);
}

// The cells of the range, row by row; none unless every one of them exists.
std::vector<DOM::Cell*> getWholeRange(DOM::Table& table, CellIndex const& first, CellIndex const& last)
{
    // The ends are compared before the loops start. This keeps a reversed range out, so callers
    // can subtract first from last, and it stops a huge index from a copied record from driving
    // the loops or wrapping their counters.
    if (last.row < first.row || last.column < first.column || last.row >= table.getLiveRowsCount().get() ||
        last.column >= table.getLiveColsCount().get())
        return {};
    std::vector<DOM::Cell*> cells;
    for (unsigned long row = first.row; row <= last.row; ++row)
        for (unsigned long column = first.column; column <= last.column; ++column)
        {
            DOM::Cell* const cell = table.getCell(row, column);
            if (cell == nullptr)
                return {};
            cells.push_back(cell);
        }
    return cells;
}
} // namespace

// Three outcomes are tried in order: formula text, text marked by an apostrophe, then a number.
// The first two keep the paragraph as the block; the third may replace it.
PasteBlockInfo PasteVerbatimBlocksPolicy::makeBlockInfoAndTryRecognizeFormulaOrValue(
    std::unique_ptr<DOM::Block> block) const
{
    PasteBlockInfo info(std::move(block));
    // Field blocks and tables reach here too; only a paragraph is read.
    DOM::Block* const pasted = info.getBlockUPtrRef().get();
    // Null is tested first because typeid throws on a dereferenced null pointer. The exact type is
    // compared, so a class derived from Paragraph is left alone and the static_cast below holds.
    if (pasted == nullptr || typeid(*pasted) != typeid(DOM::Paragraph))
        return info;
    auto& paragraph = static_cast<DOM::Paragraph&>(*pasted);
    DOM::TextRun* const first = getFirstRunAsTextRun(paragraph);
    if (first == nullptr)
        return info;
    // This refers to the run's own string and must not be read once the run is changed or erased.
    std::string const& text = first->getText();
    if (Formulas::Utils::isThisStringLookingLikeFormula(text))
    {
        // The first run decides, but the text of the whole paragraph is recorded: a formula split
        // into the runs "=A1" and "+B1" is kept as "=A1+B1". The block itself stays a paragraph,
        // so it can still be pasted as text if parsing fails.
        info.setFormulaString(OfficeUtils::getTextFromBlock(paragraph, OfficeUtils::RunInsertionStrategy::TextRunsOnly));
        return info;
    }
    // With "'007" the run becomes "007" and the method returns before number detection, which
    // keeps the zeros. A run that is just the apostrophe is removed instead of being left empty.
    if (!text.empty() && text.front() == '\'')
    {
        // Kept as text: the apostrophe only says so.
        if (text.size() > 1)
            first->setText(text.substr(1));
        else
            paragraph.getRuns().erase(paragraph.getRuns().begin());
        return info;
    }
    // The block moves into a new info. Detection there reads the paragraph's whole text, not just
    // its first run.
    return makeBlockInfoAndTryRecognizeValue(info.takeBlock());
}

std::unique_ptr<DOM::Block> PasteVerbatimBlocksPolicy::parseFormula(DOM::Block const& block,
                                                                    std::string const& formula,
                                                                    DOM::Table const& table,
                                                                    CellIndex const& cellIndex) const
{
    DOM::FormulaSyntaxTree::ExprPtr expression = parseFormulaExpressionWithActiveLocale(formula, table, cellIndex);
    if (!expression)
        return nullptr;
    // The block is only read for its hyperlink; replacing it is up to the caller.
    return makeFormulaBlock(std::move(expression), DOM::getFirstHyperlinkFromBlock(block));
}

std::unique_ptr<DOM::Block> PasteVerbatimBlocksPolicy::pasteFormula(Content::FormulaData const& formulaData,
                                                                    DOM::Table const& destinationTable,
                                                                    CellIndex const& destinationIndex,
                                                                    std::shared_ptr<DOM::Hyperlink const> hyperlink) const
{
    // The index in the record counts from the pasted table's corner, so it is shifted to the
    // destination before parsing. A formula at (1, 0) in a table put at (4, 2) is read at (5, 2).
    DOM::FormulaSyntaxTree::ExprPtr expression = parseFormulaExpressionWithDefaultLocale(
        formulaData.formula, destinationTable, destinationIndex + formulaData.index);
    // A formula without its expression would show nothing: the cell keeps
    // the text it was copied with.
    if (!expression)
        return nullptr;
    return makeFormulaBlock(std::move(expression), std::move(hyperlink));
}

void PasteVerbatimBlocksPolicy::pasteFormulaBlocks(Content::VerbatimMap const& verbatimContent,
                                                   DOM::Table& pastedTable, DOM::Table const& destinationTable,
                                                   CellIndex const& destinationIndex) const
{
    // The data was refiled by replaceTableBlocksIfNeeded, so the table must carry its new
    // identifier by now, or nothing is found.
    auto const found = verbatimContent.find(pastedTable.getUUID());
    if (found == verbatimContent.end())
        return;
    // Records come from a clipboard string: one naming no cell is skipped.
    for (Content::FormulaData const& formulaData : found->second.formulas)
        if (DOM::Cell* cell = pastedTable.getCell(formulaData.index.row, formulaData.index.column))
            if (std::unique_ptr<DOM::Block> block =
                    pasteFormula(formulaData, destinationTable, destinationIndex, cell->getHyperlink()))
                replaceCellBlocks(*cell, std::move(block));
    // Array formulas come after the single ones, so where both name a cell, the array formula is
    // what remains.
    for (Content::ArrayFormulaData const& data : found->second.arrayFormulas)
        pasteArrayFormulas(pastedTable, data, destinationTable, destinationIndex);
}

void PasteVerbatimBlocksPolicy::pasteArrayFormulas(DOM::Table& pastedTable, Content::ArrayFormulaData const& data,
                                                   DOM::Table const& destinationTable,
                                                   CellIndex const& destinationIndex) const
{
    // An array formula is pasted whole or not at all: the range is checked and the formula parsed
    // before the first cell is changed.
    std::vector<DOM::Cell*> const cells = getWholeRange(pastedTable, data.startIdx, data.lastIdx);
    if (cells.empty())
        return;
    DOM::FormulaSyntaxTree::ExprPtr expression =
        parseFormulaExpressionWithDefaultLocale(data.formula, destinationTable, destinationIndex + data.startIdx);
    if (!expression)
        return;
    DOM::Formula formula(std::move(expression), false);
    // A range from (1, 1) to (2, 3) gives 3 columns and 2 rows. The result cannot be zero, because
    // a reversed range has already returned.
    unsigned long const columns = data.lastIdx.column - data.startIdx.column + 1;
    unsigned long const rows = data.lastIdx.row - data.startIdx.row + 1;
    formula.setArrayFormulaSize(Size2D<unsigned int>(static_cast<unsigned int>(columns), static_cast<unsigned int>(rows)));
    // Cells other than the first hold just their row and column distance from it. In a range of 3
    // columns, cell 4 in row order gets the shift 1, 1, since 4 / 3 is 1 and 4 % 3 is 1.
    for (std::size_t i = 1; i < cells.size(); ++i)
        Formulas::Utils::setFormulaDataToCell(*cells[i], DOM::ArrayFormulaShift{i / columns, i % columns},
                                              cells[i]->getHyperlink());
    // The first cell alone owns the expression and the array's size, so the formula can be moved
    // into it.
    Formulas::Utils::setFormulaDataToCell(*cells.front(), std::move(formula), cells.front()->getHyperlink());
}

void PasteVerbatimBlocksPolicy::pasteAutoDetectedFormulas(Content::TablePtrToFormulaDatasetMap const& detectedFormulas,
                                                          DOM::Table& pastedTable, DOM::Table const& destinationTable,
                                                          CellIndex const& destinationIndex) const
{
    // The queue is keyed by the table's address, not its identifier. This must be the very object
    // that recognition read; a copy would not be found.
    auto const found = detectedFormulas.find(&pastedTable);
    if (found == detectedFormulas.end())
        return;
    // The queued indices are those of recognition time, so the table must not lose rows or columns
    // in between.
    for (Content::FormulaData const& formulaData : found->second)
    {
        // Queued by recognition, for cells it read.
        DOM::Cell* const cell = pastedTable.getCell(formulaData.index.row, formulaData.index.column);
        if (cell == nullptr)
            VORN_FAIL_AT(AssertSites::PasteTableBlocksPolicy::DetectedFormulaCell, "cell");
        // Unlike the copied formulas, these blocks get no hyperlink.
        if (DOM::FormulaSyntaxTree::ExprPtr expression = parseFormulaExpressionWithActiveLocale(
                formulaData.formula, destinationTable, destinationIndex + formulaData.index))
            replaceCellBlocks(*cell, makeFormulaBlock(std::move(expression), nullptr));
    }
}

// Leaving the lists full makes the base class file them under the new identifier. The cached
// formula values are not written to the cells here.
void PasteVerbatimBlocksPolicy::processFormulaInfo(DOM::Table&, Content::VerbatimData&) const
{
    // The formulas stay for pasteFormulaBlocks, once the destination is known.
}

// The factory is kept by reference and must outlive the policy.
PasteHTMLVerbatimBlocksPolicy::PasteHTMLVerbatimBlocksPolicy(Adapter::FormatHandler const& formatHandler,
                                                             Formulas::FormulaEngine const& formulaEngine,
                                                             DOM::SharedObjectFactory const& factory)
    : PasteVerbatimBlocksPolicy(formatHandler, formulaEngine)
    , _factory(factory)
{
}

void PasteHTMLVerbatimBlocksPolicy::tryRecognizeFormulaOrValue(DOM::Table const& table, DOM::Cell& cell,
                                                               CellIndex const& cellIndex,
                                                               Content::TablePtrToFormulaDatasetMap& detectedFormulas) const
{
    std::string text = getCellTextForRecognition(cell);
    // Formula text is just queued and the cell keeps its blocks, since the destination is not
    // among the arguments here. Other text is tried as a number at once, which needs no position.
    if (Formulas::Utils::isThisStringLookingLikeFormula(text))
        detectedFormulas[&table].emplace_back(cellIndex, std::move(text));
    else
        tryDetectValueAndReplaceInCell(cell, text, _factory);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
