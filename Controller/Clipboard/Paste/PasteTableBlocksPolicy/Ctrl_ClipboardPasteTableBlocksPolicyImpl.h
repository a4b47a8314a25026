#pragma once

#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteTableBlocksPolicy.h"
#include "DOM/Public/DOM_FormulaSyntaxTree.h"
#include "FormulaModel/Public/FM_FormulaValue.h"

#include <boost/optional.hpp>

#include <memory>
#include <string>
#include <utility>

namespace Vorn
{
namespace Adapter
{
class FormatHandler;
} // namespace Adapter
namespace Formulas
{
class FormulaEngine;
} // namespace Formulas

namespace Controller
{
namespace Clipboard
{
// What the value and verbatim policies share: reading numbers out of text,
// parsing formulas at a cell, and putting the values copied with a table
// into its cells.
class PasteTableBlocksPolicyImpl : public PasteTableBlocksPolicy
{
public:
    // A detected number and the format it was typed in; none for text that
    // is not a number.
    using DetectedNumber = boost::optional<std::pair<double, FormulaModel::FormulaValueProps>>;

    PasteTableBlocksPolicyImpl(Adapter::FormatHandler const& formatHandler, Formulas::FormulaEngine const& formulaEngine);

    void replaceTableBlocksIfNeeded(Content& content, DOM::Table& table, UUID const& newTableUUID) const override;
    // Cells of pasted tables are read only when they come from HTML.
    void tryRecognizeFormulaOrValue(DOM::Table const& table, DOM::Cell& cell, CellIndex const& cellIndex,
                                    Content::TablePtrToFormulaDatasetMap& detectedFormulas) const override;

    Adapter::FormatHandler const& getFormatHandler() const { return _formatHandler; }
    Formulas::FormulaEngine const& getFormulaEngine() const { return _formulaEngine; }

    DetectedNumber detectValue(std::string const& text) const;
    DetectedNumber detectValue(DOM::Paragraph const& paragraph) const;
    // A paragraph that reads as a number becomes a value block carrying the
    // paragraph's first hyperlink, and the info the number's format.
    PasteBlockInfo makeBlockInfoAndTryRecognizeValue(std::unique_ptr<DOM::Block> block) const;
    // A cell whose text reads as a number gets a value block instead, and the
    // number's format in its style.
    void tryDetectValueAndReplaceInCell(DOM::Cell& cell, std::string const& text,
                                        DOM::SharedObjectFactory const& factory) const;

    // The expression of formula text read at the cell of the table; null when
    // the text does not parse.
    DOM::FormulaSyntaxTree::ExprPtr parseFormulaExpression(std::string const& text, DOM::Table const& table,
                                                           CellIndex const& cellIndex,
                                                           Formulas::FormulaEngine const& engine) const;
    // Formulas copied with cells travel in English.
    DOM::FormulaSyntaxTree::ExprPtr parseFormulaExpressionWithDefaultLocale(std::string const& text,
                                                                            DOM::Table const& table,
                                                                            CellIndex const& cellIndex) const;
    // Formulas typed as text or found in HTML are in the editor's locale.
    DOM::FormulaSyntaxTree::ExprPtr parseFormulaExpressionWithActiveLocale(std::string const& text,
                                                                           DOM::Table const& table,
                                                                           CellIndex const& cellIndex) const;

protected:
    // What becomes of the formulas and their cached values in the verbatim
    // data, before the values are put into their cells.
    virtual void processFormulaInfo(DOM::Table& table, Content::VerbatimData& verbatimData) const = 0;

private:
    Adapter::FormatHandler const& _formatHandler;
    Formulas::FormulaEngine const& _formulaEngine;
};

// Replaces the cell's blocks by the one block.
void replaceCellBlocks(DOM::Cell& cell, std::unique_ptr<DOM::Block> block);
// A value block for a copied value, carrying the hyperlink (none for null).
std::unique_ptr<DOM::Block> makeValueBlock(Content::Value const& value, std::shared_ptr<DOM::Hyperlink const> hyperlink);
// A formula block of a parsed expression, carrying the hyperlink.
std::unique_ptr<DOM::Block> makeFormulaBlock(DOM::FormulaSyntaxTree::ExprPtr expression,
                                             std::shared_ptr<DOM::Hyperlink const> hyperlink);
// The values of the records into the cells they name; a record naming no
// cell of the table is skipped.
void pasteValues(DOM::Table& table, std::vector<Content::ValueData> const& values);
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
