/*
 * Turns a bundle of run, paragraph, numbering and cell formatting into operation generators and
 * executes them in one call. The apply methods ask a create method for the generators; the create
 * methods fill a sink through an add method and take the vector out of it. The common path chooses
 * between character and paragraph treatment for the run style, then handles paragraph style and
 * numbering, then the cell style. The row and column variant queues its line styles first and then
 * joins the same path. That common path needs at least one range.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Controller/Ctrl_RichTextFormatting.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_StyleHierarchy.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;

// Whether the range covers whole paragraphs: from a paragraph's start to a
// paragraph's mark, or to the end of the document.
bool coversWholeParagraphs(RTE::CharRange const& range)
{
    // The paragraph bounds are asked for at each end separately, so begin and end may lie in
    // different paragraphs and the range can span several of them.
    Adapter::EditorCharIterator const begin = Adapter::makeEditorCharIterator(range.getBegin());
    bool const atStart = range.getBegin() == derefPtr(begin.getImpl()).getParagraphBegin();
    // A range that runs to the document's end is settled before an iterator is made for its end
    // position; only its start decides.
    if (range.getEnd().isEnd())
        return atStart;
    Adapter::EditorCharIterator const end = Adapter::makeEditorCharIterator(range.getEnd());
    return atStart && range.getEnd() == derefPtr(end.getImpl()).getParagraphEnd();
}

// The props a paragraph that joins a list starts from: its own as shown with
// pending property changes, the indents left to the list; none when it has
// none.
std::shared_ptr<DOM::ParaProps const> withoutIndents(DOM::ParagraphStyle const& style)
{
    std::shared_ptr<DOM::ParaProps const> const props =
        DOM::getParaPropsForViewMode(style, DOM::TrackChangesViewMode::Properties);
    if (!props)
        return props;
    // The props are shared and const, so the indents are cleared on a copy and the paragraph's own
    // props stay as they are. Only the left and first-line indents go; the other props are carried
    // over.
    auto cleared = std::make_shared<DOM::ParaProps>(*props);
    cleared->setLeftIndent(boost::none);
    cleared->setFirstLineIndent(boost::none);
    return cleared;
}
} // namespace

void ActionTranslator::applyRichTextFormatting(std::vector<RTE::CharRange> const& ranges,
                                               RichTextFormatting const& formatting)
{
    executeOperationsAndKeepEditingStateForRedo(createApplyRichTextFormattingOpGenerators(ranges, formatting));
}

void ActionTranslator::applyRichTextFormattingInTableRange(std::vector<RTE::CharRange> const& ranges,
                                                           RichTextFormatting const& formatting)
{
    executeOperationsAndKeepEditingStateForRedo(createSetStyleInCellRangesOpGenerators(ranges, formatting));
}

// Rows or columns named by indices are formatted together with the cell ranges, so a single
// execution covers both.
void ActionTranslator::applyRichTextFormattingInTableRange(std::vector<RTE::CharRange> const& ranges,
                                                           NativeAddress const& table,
                                                           std::vector<unsigned long> const& indices,
                                                           RichTextFormatting const& formatting)
{
    executeOperationsAndKeepEditingStateForRedo(
        createApplyRichTextFormattingInRowsColumnsOpGenerators(ranges, table, indices, formatting));
}

// Plain ranges and cell ranges share one builder: a change to
// createSetStyleInCellRangesOpGenerators also alters what applyRichTextFormatting does.
OperationGenerators ActionTranslator::createApplyRichTextFormattingOpGenerators(
    std::vector<RTE::CharRange> const& ranges, RichTextFormatting const& formatting)
{
    return createSetStyleInCellRangesOpGenerators(ranges, formatting);
}

OperationGenerators ActionTranslator::createSetStyleInCellRangesOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                                             RichTextFormatting const& formatting)
{
    StoreToVectorOperationGeneratorsSink sink;
    addApplyRichTextFormattingOpGenerators(ranges, formatting, sink);
    return sink.takeOperationGenerators();
}

OperationGenerators ActionTranslator::createApplyRichTextFormattingInRowsColumnsOpGenerators(
    std::vector<RTE::CharRange> const& ranges, NativeAddress const& table, std::vector<unsigned long> const& indices,
    RichTextFormatting const& formatting)
{
    StoreToVectorOperationGeneratorsSink sink;
    addApplyRichTextFormattingInRowsColumnsOpGenerators(ranges, table, indices, formatting, sink);
    return sink.takeOperationGenerators();
}

// Queues generators in a fixed order: run style, paragraph style and numbering, cell style. Each
// part of the bundle is optional, and a bundle with none of them adds nothing to the sink.
void ActionTranslator::addApplyRichTextFormattingOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                              RichTextFormatting const& formatting,
                                                              OperationGeneratorsSink& sink)
{
    DOM::Styles const& styles = getDocument(*_adapter).getStyles();
    // ranges.front() below needs at least one range.
    VORN_ASSERT(!ranges.empty());
    if (formatting.runStyle)
    {
        // The same replacement serves both run style cases. A nil parent UUID means there is no
        // named style to attach, so the props alone are applied.
        RunPropsUpdate const replace{formatting.runStyle->getRunProps(), PropertyUpdateType::Replace};
        if (formatting.runStyle->getParentUUID().get().isNil())
            addUpdateRunPropsOpGenerators(ranges, replace, sink);
        else
        {
            RTE::CharRange const& first = ranges.front();
            // The insertion is queued ahead of the style updates, and only for the start of the
            // first range.
            addInsertParagraphIntoEmptyBlocksOpGenerators(sink, first.getBegin());
            // Text inside a paragraph takes the style on its runs; whole
            // paragraphs, a caret or several ranges take it as the
            // paragraphs' parent.
            bool const wholeParagraphs = coversWholeParagraphs(first);
            // In a paragraph "abcd", selecting "bc" goes to the runs, while selecting from "a" up
            // to the paragraph's mark goes to the paragraph's parent. Two ranges take the second
            // path even if each covers only part of a paragraph.
            if (ranges.size() == 1U && !first.isEmpty() && !wholeParagraphs)
                addUpdateWholeRunPropsOpGenerators(ranges, formatting, sink);
            else
            {
                // The parent has to be found in the document's styles here, since the result is
                // dereferenced at once. addUpdateWholeRunPropsOpGenerators instead skips a parent
                // it cannot find.
                DOM::NamedTextStyle const& parent = derefPtr(DOM::getParent(styles, *formatting.runStyle));
                addUpdateParentStyleForParagraphOpGenerators(ranges, parent, sink);
                addUpdateRunPropsOpGenerators(ranges, replace, sink);
            }
        }
    }
    if (formatting.paragraphStyle || formatting.numberingRef)
        addUpdateWholePropsOpGenerators(ranges, formatting, sink);
    if (formatting.cellStyle)
        addUpdateCellStyleOpGenerators(ranges, formatting, sink);
}

void ActionTranslator::addApplyRichTextFormattingInRowsColumnsOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                                           NativeAddress const& table,
                                                                           std::vector<unsigned long> const& indices,
                                                                           RichTextFormatting const& formatting,
                                                                           OperationGeneratorsSink& sink)
{
    // One list of indices for both: the host formats either rows or columns.
    if (formatting.columnStyle)
        for (unsigned long const index : indices)
            addUpdateColumnStyleOpGenerators(table, index, formatting.columnStyle, sink);
    // With indices 2 and 5 and both styles set, columns 2 and 5 are queued first, then rows 2 and
    // 5.
    if (formatting.rowStyle)
        for (unsigned long const index : indices)
            addUpdateRowStyleOpGenerators(table, index, formatting.rowStyle, sink);
    // The ranges must not be empty even when the bundle holds only a row or column style, because
    // this call asserts it.
    addApplyRichTextFormattingOpGenerators(ranges, formatting, sink);
}

void ActionTranslator::addUpdateWholeRunPropsOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                          RichTextFormatting const& formatting,
                                                          OperationGeneratorsSink& sink)
{
    // One timestamp is taken before the walk, so the run changes it produces carry the same date.
    boost::optional<DOM::DateTime> const date = _dateTimeGenerator();
    DOM::Styles const& styles = getDocument(*_adapter).getStyles();
    auto const runStyle = [&]() -> DOM::RunStyle const& { return derefPtr(formatting.runStyle.get()); };
    // The callbacks capture locals by reference, so they may be called only while this function is
    // running.
    walkRunRanges(
        ranges,
        [&](NativeNodeAddress const& node, NativeDOMNodeType nodeType, DOM::RunStyle const& current)
        {
            DOM::RunStyle const& style = runStyle();
            addUpdateRunPropsOpGenerators(node, nodeType, date, current,
                                          RunPropsUpdate{style.getRunProps(), PropertyUpdateType::Replace}, sink);
            // A mark keeps its parent: the paragraph's look is not the run style's.
            if (nodeType != NativeDOMNodeType::Run)
                return;
            // A style without a parent leaves the run's current parent in place.
            if (DOM::NamedTextStyle const* parent = DOM::getParent(styles, style))
                OperationsFactory::addUpdateParentStyleOpGenerators(node, nodeType, current.getParentUUID().get(),
                                                                    parent->getUUID(), sink);
        },
        [&](NativeNodeAddress const& cell, DOM::CellInfo const& info)
        {
            // A cell gets the props as an override, where runs and marks get a replacement, and
            // its parent is not touched.
            addUpdateCellRunPropsOpGenerators(
                cell, info, RunPropsUpdate{runStyle().getRunProps(), PropertyUpdateType::Override}, sink);
        },
        sink);
}

void ActionTranslator::addUpdateWholePropsOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                       RichTextFormatting const& formatting,
                                                       OperationGeneratorsSink& sink)
{
    boost::optional<DOM::DateTime> const date = _dateTimeGenerator();
    DOM::Styles const& styles = getDocument(*_adapter).getStyles();
    // Cells that take cell formatting get the bundle through their styles.
    walkParagraphRanges(
        ranges,
        [&](NativeNodeAddress const& paragraph, DOM::Paragraph const& current)
        {
            // Parent, props and numbering updates are all given this same current state as their
            // starting point, not the result of the update queued before them.
            DOM::ParagraphStyle const& own = current.getStyle();
            if (formatting.paragraphStyle)
            {
                // When the style has no parent, the paragraph keeps its own, but its props are
                // still replaced.
                if (DOM::NamedTextStyle const* parent = DOM::getParent(styles, *formatting.paragraphStyle))
                    OperationsFactory::addUpdateParentStyleOpGenerators(
                        paragraph, NativeDOMNodeType::Paragraph, own.getParentUUID().get(), parent->getUUID(), sink);
                addUpdateParaPropsOpGenerators(
                    paragraph, date, own,
                    ParaPropsUpdate{formatting.paragraphStyle->getParaProps(), PropertyUpdateType::Replace}, sink);
            }
            // Numbering brings the list's indents; this comes last, so it
            // decides the props of a paragraph that also takes the style's.
            if (formatting.numberingRef)
                if (std::shared_ptr<DOM::ParaProps const> const props = withoutIndents(own))
                    addUpdateParaPropsOpGenerators(paragraph, date, own,
                                                   ParaPropsUpdate{props, PropertyUpdateType::Replace}, sink);
            OperationsFactory::addUpdateParaNumRefOpGenerators(paragraph, formatting.numberingRef, current, sink);
        },
        CellStep(), sink);
}
} // namespace Controller
} // namespace Vorn
