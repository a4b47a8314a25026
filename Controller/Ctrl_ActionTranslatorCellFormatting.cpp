/*
 * Turns requests to format table cells into operation generators. The methods find the cell at a
 * position, usually the start of a range, build a complete new cell style and hand it to
 * OperationsFactory together with the style the cell stores now. The add methods only append to a
 * sink, so they read the document as it was before the batch; the update methods execute what was
 * gathered. Positions outside tables and pivot-table cells yield no operations.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_CellAtPosition.h"
#include "Controller/Ctrl_RichTextFormatting.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"
#include "OfficeUtils/Public/OU_FormatType.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <memory>
#include <optional>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
// The cell a style generator works on: its address and what the editor
// sees there; none outside tables and for pivot-table cells, which keep
// their styles.
struct StyledCell
{
    DOM::NativeNodeAddress address;
    DOM::CellInfo info;

    // The style stored on the cell itself, or null where the position holds no cell. It is the
    // value being replaced, so it must not be the resolved style.
    DOM::SharedStylePtr<DOM::CellStyle> oldStyle() const
    {
        return info.getCell() != nullptr ? info.getCell()->getSharedStyle() : DOM::SharedStylePtr<DOM::CellStyle>();
    }
};

boost::optional<StyledCell> getStyledCell(RTE::CharIterator const& position)
{
    std::optional<DOM::CellInfo> info = getCellInfoAt(position);
    if (!info || info->getPivotRoot())
        return boost::none;
    boost::optional<DOM::NativeNodeAddress> address = getCellAddressAt(position);
    if (!address)
        return boost::none;
    return StyledCell{std::move(*address), *info};
}
} // namespace

void ActionTranslator::addUpdateCellStyleOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                      RichTextFormatting const& formatting,
                                                      OperationGeneratorsSink& sink)
{
    for (RTE::CharRange const& range : ranges)
    {
        // Only where a range begins counts: its outermost cell.
        boost::optional<StyledCell> const cell = getStyledCell(range.getBegin());
        if (!cell)
            continue;

        // The base is the given cell style or an empty one, not the cell's present style, so
        // nothing of the present style is carried over at this point.
        DOM::CellStyle style = formatting.cellStyle ? *formatting.cellStyle : DOM::CellStyle();
        DOM::Cell const* content = cell->info.getCell();
        // A cell without text shows the text formatting through its style;
        // text carries its own.
        if (content == nullptr || content->containsFormulaOrValue())
        {
            if (formatting.paragraphStyle && formatting.paragraphStyle->getParaProps())
                style = getUpdatedStyle(style, style.getParaProps(),
                                        ParaPropsUpdate{formatting.paragraphStyle->getParaProps(),
                                                        PropertyUpdateType::Override});
            // Each step reassigns style, so this one builds on the paragraph update above and both
            // end up in the single operation below.
            if (formatting.runStyle && formatting.runStyle->getRunProps())
                style = getUpdatedStyle(style, style.getRunProps(),
                                        RunPropsUpdate{formatting.runStyle->getRunProps(),
                                                       PropertyUpdateType::Override});
        }
        OperationsFactory::addUpdateCellStyleOpGenerators(cell->address, cell->oldStyle(),
                                                          createSharedCellStyle(std::move(style)), sink);
    }
}

// Walks from the beginning of the range in jumps: inside a table it clears the cell's run and
// paragraph properties and goes to the cell's end, elsewhere it goes to the next paragraph without
// queuing anything.
void ActionTranslator::addClearLocalFormattingForCellOpGenerators(RTE::CharRange const& range,
                                                                  OperationGeneratorsSink& sink)
{
    if (range.getBegin().isEnd())
        return;
    DOM::Styles const& styles = getDocument(*_adapter).getStyles();
    // A caret clears the cell it stands in.
    RTE::CharIterator const end = range.isEmpty() ? range.getEnd().getNext() : range.getEnd();
    RTE::CharIterator position = range.getBegin();
    while (position < end && !position.isEnd())
    {
        Adapter::EditorCharIterator const editor = Adapter::makeEditorCharIterator(position);
        RTE::CharIterator next;
        if (editor->getBlockType(0) == RTE::BlockType::Table)
        {
            if (boost::optional<StyledCell> const cell = getStyledCell(position))
            {
                // The style is resolved against the document's styles, so text properties that the
                // cell does not store itself are seen here too. What remains of the resolved style
                // is then written to the cell.
                DOM::CellStyle cleared = Adapter::getResolvedCellStyle(cell->info, styles);
                // A cell whose resolved style has neither kind of text property gets no operation.
                if (cleared.getRunProps() || cleared.getParaProps())
                {
                    cleared.setRunProps(nullptr);
                    cleared.setParaProps(nullptr);
                    OperationsFactory::addUpdateCellStyleOpGenerators(cell->address, cell->oldStyle(),
                                                                      createSharedCellStyle(std::move(cleared)), sink);
                }
            }
            // The jump is made even when no styled cell was found, so a pivot-table cell is passed
            // over and does not end the walk.
            next = editor->getCellEnd(0);
        }
        else
            next = editor->getNextParagraphBegin();
        // Every step moves on; a position that does not is the last one.
        if (!next.hasImpl() || !(position < next))
            break;
        position = next;
    }
}

void ActionTranslator::addClearLocalFormattingForCellsOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                                   OperationGeneratorsSink& sink)
{
    for (RTE::CharRange const& range : ranges)
        addClearLocalFormattingForCellOpGenerators(range, sink);
}

// A range outside a table is skipped here, whereas the cell format methods assert that it lies in
// one.
void ActionTranslator::addUpdateCellPropsOpGenerators(RTE::CharRange const& range,
                                                      std::shared_ptr<DOM::CellProps const> props,
                                                      OperationGeneratorsSink& sink)
{
    if (!isRangeInTable(range))
        return;
    boost::optional<StyledCell> const cell = getStyledCell(range.getBegin());
    if (!cell)
        return;
    DOM::CellStyle const resolved = Adapter::getResolvedCellStyle(cell->info, getDocument(*_adapter).getStyles());
    // The new style is the resolved one with its cell properties updated from props, while the old
    // value stays the unresolved style that the cell stores.
    OperationsFactory::addUpdateCellStyleOpGenerators(
        cell->address, cell->oldStyle(),
        createSharedCellStyle(getUpdatedStyle(resolved, resolved.getCellProps(), props)), sink);
}

// The ranges must not be empty. If none of them begins in a cell that can be styled, nothing is
// added to the sink.
OperationGenerators
ActionTranslator::createUpdateCellPropsOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                    std::shared_ptr<DOM::CellProps const> const& props)
{
    VORN_ASSERT(!ranges.empty());
    StoreToVectorOperationGeneratorsSink sink;
    for (RTE::CharRange const& range : ranges)
        addUpdateCellPropsOpGenerators(range, props, sink);
    return sink.takeOperationGenerators();
}

void ActionTranslator::updateCellProps(std::vector<RTE::CharRange> const& ranges,
                                       std::shared_ptr<DOM::CellProps const> props)
{
    executeOperationsAndKeepEditingStateForRedo(createUpdateCellPropsOpGenerators(ranges, props));
}

void ActionTranslator::addUpdateCellFormatOpGenerators(
    std::vector<RTE::CharRange> const& ranges, boost::optional<std::shared_ptr<DOM::CellFormat const>> const& format,
    OperationGeneratorsSink& sink)
{
    // Detection is on here. The methods that write cell content call the other overload with it
    // off.
    addUpdateCellFormatOpGenerators(ranges, format, true, sink);
}

// Sets the format of each cell and, if asked, turns text that reads as a number into a number
// field. The format has three states: none leaves the choice to detection, a null pointer inside
// is written as null, and any other pointer is written as the new format.
void ActionTranslator::addUpdateCellFormatOpGenerators(
    std::vector<RTE::CharRange> const& ranges, boost::optional<std::shared_ptr<DOM::CellFormat const>> const& format,
    bool detectNumbers, OperationGeneratorsSink& sink)
{
    VORN_ASSERT(!ranges.empty());
    DOM::Styles const& styles = getDocument(*_adapter).getStyles();
    // Cells that are being made text must keep their digits as text, so this switches detection
    // off for the whole call.
    bool const isTextFormat =
        format && OfficeUtils::Parser::calcFormatType(*format) == std::uint8_t(OfficeUtils::FormatType::Text);
    for (RTE::CharRange const& range : ranges)
    {
        VORN_ASSERT(isRangeInTable(range));
        boost::optional<StyledCell> const cell = getStyledCell(range.getBegin());
        if (!cell)
            continue;
        DOM::CellStyle style = Adapter::getResolvedCellStyle(cell->info, styles);
        std::shared_ptr<DOM::CellFormat const> detected;
        DOM::Cell const* const current = cell->info.getCell();
        DOM::BlockVector const* const text = current != nullptr ? current->getTextBlocks() : nullptr;
        if (detectNumbers && !isTextFormat && text != nullptr)
        {
            OfficeUtils::FormatContext const& context = _formulaEngine.getContextProvider().getDefaultFormatContext();
            // The line feed keeps paragraphs apart: "12" above "34" reaches the detector as two
            // lines and not as 1234.
            OfficeUtils::DetectionResult const result = context.getFormatDetectorMatcher().detect(
                OfficeUtils::getTextFromBlocks(*text, OfficeUtils::RunInsertionStrategy::TextRunsOnly,
                                               OfficeUtils::BlockInsertionStrategy::LineFeedBetweenParagraphs),
                OfficeUtils::DetectAllKinds);
            if (auto const* number = boost::get<OfficeUtils::DetectedNumber>(&result))
            {
                detected = number->props.getFormatProps();
                // With no format given, a cell with the text "12" gets a field holding 12 here
                // and, in the style operation below, the format that was detected with it.
                OperationsFactory::addReplaceBlockOpGenerators(
                    cell->address, std::make_unique<DOM::FieldBlock>(DOM::BlockValue<FloatNumber>{number->value}),
                    sink);
            }
        }
        // With neither format the style is left alone. A given format wins over a detected one,
        // but the text has been turned into a number field all the same.
        if (!format && !detected)
            continue;
        style.setCellFormat(format ? *format : detected);
        OperationsFactory::addUpdateCellStyleOpGenerators(cell->address, cell->oldStyle(),
                                                          createSharedCellStyle(std::move(style)), sink);
    }
}

void ActionTranslator::updateCellFormat(std::vector<RTE::CharRange> const& ranges,
                                        boost::optional<std::shared_ptr<DOM::CellFormat const>> format)
{
    // One sink takes the number fields and the styles of all ranges, so they are executed
    // together.
    StoreToVectorOperationGeneratorsSink sink;
    addUpdateCellFormatOpGenerators(ranges, format, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}
} // namespace Controller
} // namespace Vorn
