/*
 * Holds what the value and verbatim policies share: building field blocks, detecting numbers,
 * parsing formulas, and moving values copied with a table into its cells. Text goes through
 * detectValue, and a number found there replaces the paragraph or the cell's blocks, with its
 * format passed on separately. Formula text is parsed at a given cell of a given table, either in
 * English or in the locale of the engine held here. For a copied table, replaceTableBlocksIfNeeded
 * lets the derived policy deal with the formulas first, then writes the values and refiles the
 * rest.
 */
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteTableBlocksPolicyImpl.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Table.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// English, portable: the conventions copied formulas are written in.
constexpr int clipboardNotation = Formulas::NotationMode::portable;

// Turns whichever alternative the copied value holds into a field's info. Being a template, it
// stops the build when a new alternative has no matching FieldInfo constructor.
struct ToFieldInfo : boost::static_visitor<DOM::FieldInfo>
{
    template <typename T>
    DOM::FieldInfo operator()(T const& value) const
    {
        return DOM::FieldInfo(value);
    }
};

std::unique_ptr<DOM::Block> makeFieldBlock(DOM::FieldInfo info, std::shared_ptr<DOM::Hyperlink const> hyperlink)
{
    auto field = std::make_unique<DOM::FieldBlock>(std::move(info));
    if (hyperlink)
        field->setHyperlink(std::move(hyperlink));
    return field;
}

// The block holds just the double. The format the number was typed in has to reach the cell's
// style by another way, or it is lost.
std::unique_ptr<DOM::Block> makeNumberBlock(double number, std::shared_ptr<DOM::Hyperlink const> hyperlink)
{
    return makeFieldBlock(DOM::BlockValue<FloatNumber>{FloatNumber(number)}, std::move(hyperlink));
}
} // namespace

// The old blocks go away here, so callers must take what they need from them, such as text or a
// hyperlink, before the call.
void replaceCellBlocks(DOM::Cell& cell, std::unique_ptr<DOM::Block> block)
{
    DOM::BlockVector blocks;
    blocks.push_back(std::move(block));
    // A field block is one element of its text's plane.
    cell.setTextWithTombstones(DOM::TextWithTombstones(std::move(blocks), CollaborationUtils::TombstonesStorage(1)));
}

std::unique_ptr<DOM::Block> makeValueBlock(Content::Value const& value, std::shared_ptr<DOM::Hyperlink const> hyperlink)
{
    return makeFieldBlock(boost::apply_visitor(ToFieldInfo(), value), std::move(hyperlink));
}

std::unique_ptr<DOM::Block> makeFormulaBlock(DOM::FormulaSyntaxTree::ExprPtr expression,
                                             std::shared_ptr<DOM::Hyperlink const> hyperlink)
{
    return makeFieldBlock(DOM::Formula(std::move(expression), false), std::move(hyperlink));
}

// Records are applied in order: if two name the same cell, the later one stays. The cell's
// hyperlink is read before its blocks are replaced, so a linked cell remains linked.
void pasteValues(DOM::Table& table, std::vector<Content::ValueData> const& values)
{
    for (Content::ValueData const& data : values)
        if (DOM::Cell* cell = table.getCell(data.index.row, data.index.column))
            replaceCellBlocks(*cell, makeValueBlock(data.value, cell->getHyperlink()));
}

// Both arguments are kept as references and must outlive the policy.
PasteTableBlocksPolicyImpl::PasteTableBlocksPolicyImpl(Adapter::FormatHandler const& formatHandler,
                                                       Formulas::FormulaEngine const& formulaEngine)
    : _formatHandler(formatHandler)
    , _formulaEngine(formulaEngine)
{
}

PasteTableBlocksPolicyImpl::DetectedNumber PasteTableBlocksPolicyImpl::detectValue(std::string const& text) const
{
    return FormulaModel::asFormulaNumberOpt(
        _formatHandler.getFormatContext().getFormatDetectorMatcher().detectFormulaValue(text, OfficeUtils::DetectAllKinds));
}

PasteTableBlocksPolicyImpl::DetectedNumber PasteTableBlocksPolicyImpl::detectValue(DOM::Paragraph const& paragraph) const
{
    return detectValue(OfficeUtils::getTextFromPara(paragraph, OfficeUtils::RunInsertionStrategy::TextRunsOnly));
}

// Anything but a paragraph, and a paragraph that is not a number, comes back unchanged and without
// a cell format. The paragraph pointer looks into the block owned by info.
PasteBlockInfo PasteTableBlocksPolicyImpl::makeBlockInfoAndTryRecognizeValue(std::unique_ptr<DOM::Block> block) const
{
    PasteBlockInfo info(std::move(block));
    auto const* paragraph = dynamic_cast<DOM::Paragraph const*>(info.getBlockUPtrRef().get());
    if (paragraph == nullptr)
        return info;
    DetectedNumber number = detectValue(*paragraph);
    if (!number)
        return info;
    // The hyperlink has to be fetched while the paragraph still exists, that is, before setBlock.
    std::unique_ptr<DOM::Block> value = makeNumberBlock(number->first, DOM::getFirstHyperlinkFromParagraph(*paragraph));
    // The paragraph goes here; nothing may refer to it afterwards.
    info.setBlock(std::move(value));
    info.setCellFormat(number->second.getFormatProps());
    return info;
}

void PasteTableBlocksPolicyImpl::tryDetectValueAndReplaceInCell(DOM::Cell& cell, std::string const& text,
                                                                DOM::SharedObjectFactory const& factory) const
{
    DetectedNumber number = detectValue(text);
    if (!number)
        return;
    // The number is placed even when no format came with it; the cell then keeps its present
    // style.
    replaceCellBlocks(cell, makeNumberBlock(number->first, cell.getHyperlink()));
    std::shared_ptr<DOM::CellFormat const> const& format = number->second.getFormatProps();
    if (!format)
        return;
    // The style is copied, changed and shared anew, because the present one may also serve other
    // cells.
    DOM::CellStyle style = cell.getStyle();
    style.setCellFormat(format);
    cell.setSharedStyle(factory.create(std::move(style)));
}

DOM::FormulaSyntaxTree::ExprPtr PasteTableBlocksPolicyImpl::parseFormulaExpression(
    std::string const& text, DOM::Table const& table, CellIndex const& cellIndex,
    Formulas::FormulaEngine const& engine) const
{
    // The context comes from the same engine that parses, so a derived engine uses its own
    // provider.
    Formulas::TableContext const& tableContext = engine.getContextProvider().getTableContext(table);
    Formulas::ParserParams const params{Formulas::Context(tableContext, cellIndex.row, cellIndex.column), true, 0,
                                        true, false};
    // A parse error is not reported: the text then stays text.
    return engine.parse(text, params).takeSyntaxTree();
}

DOM::FormulaSyntaxTree::ExprPtr PasteTableBlocksPolicyImpl::parseFormulaExpressionWithDefaultLocale(
    std::string const& text, DOM::Table const& table, CellIndex const& cellIndex) const
{
    // A fresh engine is derived for each formula and dropped on return. The parse therefore has to
    // finish within this call.
    std::unique_ptr<Formulas::FormulaEngine> const english = _formulaEngine.createDerivedEngine(
        OfficeUtils::LocaleContext::getEnLocaleContext(), OfficeUtils::FormatContext::getDefault(),
        clipboardNotation);
    return parseFormulaExpression(text, table, cellIndex, *english);
}

DOM::FormulaSyntaxTree::ExprPtr PasteTableBlocksPolicyImpl::parseFormulaExpressionWithActiveLocale(
    std::string const& text, DOM::Table const& table, CellIndex const& cellIndex) const
{
    return parseFormulaExpression(text, table, cellIndex, _formulaEngine);
}

void PasteTableBlocksPolicyImpl::tryRecognizeFormulaOrValue(DOM::Table const&, DOM::Cell&, CellIndex const&,
                                                            Content::TablePtrToFormulaDatasetMap&) const
{
}

// Must run while the table still has its old identifier, under which the data is looked up. For
// example, a table with three values and one formula, under a policy that keeps formulas, gets its
// three values now, and the formula moves to newTableUUID for a later step.
void PasteTableBlocksPolicyImpl::replaceTableBlocksIfNeeded(Content& content, DOM::Table& table,
                                                            UUID const& newTableUUID) const
{
    Content::VerbatimMap& verbatimContent = content.getVerbatimContent();
    auto const found = verbatimContent.find(table.getUUID());
    if (found == verbatimContent.end())
        return;
    // The data is taken out of the map first, so the work below is done on a local copy that no
    // change to the map can disturb.
    Content::VerbatimData data = std::move(found->second);
    found->second = Content::VerbatimData();
    processFormulaInfo(table, data);
    pasteValues(table, data.valueBlocks);
    // Values already in cells must not travel on with formulas that are refiled.
    data.valueBlocks.clear();
    // Erasing comes before the insertion, which could invalidate the iterator in some map types.
    // It also keeps the data when the old and new identifiers are equal.
    verbatimContent.erase(found);
    if (!data.formulaValueBlocks.empty() || !data.formulas.empty() || !data.arrayFormulas.empty())
        verbatimContent[newTableUUID] = std::move(data);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
