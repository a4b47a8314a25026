/*
 * Puts paragraphs into lists, takes them out again and shifts their level or indent. The list
 * calls settle on one numbering reference, or none to remove numbering, and
 * addUpdateNumRefOpGenerators writes it to the paragraphs in the ranges. Advancing has its own
 * walk, which moves the level of a numbered paragraph and the indents of a plain one. Both walks
 * read paragraph properties in the same view mode and only collect generators in a sink, so the
 * document changes when the calling method executes them.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_StyleHierarchy.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeNodeAddress;

constexpr DOM::TrackChangesViewMode listViewMode = DOM::TrackChangesViewMode::Properties;

// The paragraph a position is in; null on a block or outside any paragraph.
DOM::Paragraph const* paragraphAt(ActionTranslator::DocumentAdapter const& adapter,
                                  RTE::CharIterator const& position)
{
    boost::optional<NativeNodeAddress> const address = getVirtualCharAddress(position);
    if (!address)
        return nullptr;
    // Cuts the address back to the innermost block, so a position inside a run yields the
    // paragraph that holds the run.
    boost::optional<NativeNodeAddress> const paragraph =
        DOM::NodeAddressUtils::getCutAfterLastCollectionElement(*address, DOM::NativeDOMNodeType::BlockCollection);
    return paragraph ? getParagraph(adapter, *paragraph) : nullptr;
}

// The position must have an editor iterator implementation behind it. createList rules out the end
// of the document before it asks.
RTE::CharIterator paragraphBeginOf(RTE::CharIterator const& position)
{
    return derefPtr(Adapter::makeEditorCharIterator(position).getImpl()).getParagraphBegin();
}

RTE::CharIterator nextParagraphBeginOf(RTE::CharIterator const& position)
{
    return derefPtr(Adapter::makeEditorCharIterator(position).getImpl()).getNextParagraphBegin();
}

// The neighbour's numbering when it is of the same list.
boost::optional<DOM::NumberingRef> sameListNumbering(DOM::Paragraph const* neighbour, DOM::NumberingRef const& numRef)
{
    // Compares the list, not the sequence: two items of one list with different tags still match,
    // and the caller then takes over the neighbour's tag.
    if (neighbour == nullptr || !neighbour->getNumRef() ||
        neighbour->getNumRef()->getNumListUUID() != numRef.getNumListUUID())
        return boost::none;
    return *neighbour->getNumRef();
}

// One indent moved by the step. An outdent stops at 0, and leaves an indent
// that already lies below 0 (a hanging first line) where it is.
float advancedIndent(boost::optional<float> const& current, int step)
{
    // An unset indent counts as 0. Supposing an IndentationStep of 20 and a step of -1: 30 becomes
    // 10, 10 would become -10 and ends at 0, and -5 would become -25 and stays at -5.
    float const from = current.value_or(0.F);
    float const to = static_cast<float>(step) * ActionTranslator::IndentationStep + from;
    return to < 0.F ? std::min(from, 0.F) : to;
}
} // namespace

// Begins a new sequence: the tag is generated on each call, so two calls for the same list name
// give references that do not continue each other.
DOM::NumberingRef ActionTranslator::makeNumberingRefForListName(DOM::UUIDContainer<DOM::NumberedList> const& numLists,
                                                                DOM::NumberedListName listName)
{
    VORN_ASSERT(listName != DOM::NumberedListName::Unknown);
    auto const it = std::find_if(numLists.begin(), numLists.end(),
                                 [&](auto const& entry) { return entry.second.getName() == listName; });
    // The list must already be in the document, since the iterator is dereferenced below; none is
    // created here.
    VORN_ASSERT(it != numLists.end());
    DOM::NumberingRef numRef;
    numRef.setListTagUUID(UUID::generate());
    numRef.setNumListUUID(it->second.getUUID());
    return numRef;
}

void ActionTranslator::createList(std::vector<RTE::CharRange> const& ranges, DOM::NumberedListName listName)
{
    DocumentAdapter const& adapter = *_adapter;
    // Made before looking at the neighbours, because its list UUID is what they are compared with.
    // Its fresh tag is used only if no neighbour matches.
    DOM::NumberingRef numRef = makeNumberingRefForListName(getDocument(adapter).getNumberedLists(), listName);
    // A caret in an unnumbered paragraph joins the sequence of a neighbouring
    // item of the same list, the one before first.
    if (ranges.size() == 1U && ranges.front().isEmpty() && !ranges.front().getBegin().isEnd())
    {
        RTE::CharIterator const& caret = ranges.front().getBegin();
        DOM::Paragraph const* current = paragraphAt(adapter, caret);
        // A paragraph that already has a number does not look for neighbours; it moves to the new
        // sequence.
        if (current != nullptr && !current->getNumRef())
        {
            // One step back from the paragraph's begin lands in whatever precedes it. At the begin
            // of the document there is nothing to step back to, hence the check below.
            RTE::CharIterator const begin = paragraphBeginOf(caret);
            boost::optional<DOM::NumberingRef> joined;
            if (!begin.isBegin())
                joined = sameListNumbering(paragraphAt(adapter, begin.getPrev()), numRef);
            RTE::CharIterator const next = nextParagraphBeginOf(caret);
            if (!joined && !next.isEnd())
                joined = sameListNumbering(paragraphAt(adapter, next), numRef);
            // The neighbour's whole reference is taken, tag and level alike. Next to an item at
            // level 2 the caret's paragraph also gets level 2, as it has no level of its own to
            // put in place of it.
            if (joined)
                numRef = *joined;
        }
    }
    StoreToVectorOperationGeneratorsSink sink;
    addUpdateNumRefOpGenerators(ranges, numRef, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

// An empty numRef removes the numbering, which is how resetList uses this method.
void ActionTranslator::continueList(std::vector<RTE::CharRange> const& ranges,
                                    boost::optional<DOM::NumberingRef> const& numRef)
{
    StoreToVectorOperationGeneratorsSink sink;
    addUpdateNumRefOpGenerators(ranges, numRef, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::resetList(std::vector<RTE::CharRange> const& ranges)
{
    continueList(ranges, boost::none);
}

bool ActionTranslator::transformToList(std::vector<RTE::CharRange> const& ranges, DOM::NumberedListName listName,
                                       unsigned long prefixLength)
{
    return transformToList(
        ranges, makeNumberingRefForListName(getDocument(*_adapter).getNumberedLists(), listName), prefixLength);
}

bool ActionTranslator::transformToList(std::vector<RTE::CharRange> const& ranges, DOM::NumberingRef const& numRef,
                                       unsigned long prefixLength)
{
    // The result is whatever executing the operations reports.
    return executeOperationsAndKeepEditingStateForRedo(
        createTransformToListOpGenerators(ranges, numRef, prefixLength));
}

OperationGenerators ActionTranslator::createTransformToListOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                                        DOM::NumberingRef const& numRef,
                                                                        unsigned long prefixLength)
{
    // The prefix is measured from the begin of one range, so several ranges would be ambiguous.
    VORN_ASSERT(ranges.size() == 1U);
    OperationsWithSelectionRange ops;
    RTE::CharIterator prefixEnd = ranges.front().getBegin();
    // For a paragraph starting with "1. " and a prefixLength of 3, the range to remove covers the
    // digit, the dot and the space.
    prefixEnd += prefixLength;
    // Replacing with an empty string removes the prefix. Its generators enter the sink ahead of
    // the numbering, and nothing is executed in between, so the ranges still describe the document
    // when the second step reads them.
    addReplaceTextOpGenerators(RTE::CharRange(ranges.front().getBegin(), prefixEnd), std::string(), nullptr, ops);
    addUpdateNumRefOpGenerators(ranges, numRef, ops.sink);
    return ops.sink.takeOperationGenerators();
}

// numRef is taken by value because the walk changes its level from paragraph to paragraph; the
// caller's reference stays as it was.
void ActionTranslator::addUpdateNumRefOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                   boost::optional<DOM::NumberingRef> numRef,
                                                   OperationGeneratorsSink& sink)
{
    boost::optional<DOM::DateTime> const date = _dateTimeGenerator();
    walkParagraphRanges(
        ranges,
        [&](NativeNodeAddress const& paragraph, DOM::Paragraph const& current)
        {
            // When numbering is removed, the paragraph's indents are not touched.
            if (numRef)
            {
                // The list's own indentation applies.
                if (std::shared_ptr<DOM::ParaProps const> const props =
                        DOM::getParaPropsForViewMode(current.getStyle(), listViewMode))
                {
                    // The properties are shared and const, so a copy is changed. It is written
                    // with Replace because the two indents have to disappear, while the other
                    // properties are carried over in the copy.
                    auto withoutIndents = std::make_shared<DOM::ParaProps>(*props);
                    withoutIndents->setLeftIndent(boost::none);
                    withoutIndents->setFirstLineIndent(boost::none);
                    addUpdateParaPropsOpGenerators(paragraph, date, current.getStyle(),
                                                   ParaPropsUpdate{std::move(withoutIndents), PropertyUpdateType::Replace},
                                                   sink);
                }
                // An item that changes lists keeps its depth: one at level 1 is still at level 1
                // under the new reference.
                if (current.getNumRef())
                    numRef->setLevel(current.getNumRef()->getLevel());
            }
            OperationsFactory::addUpdateParaNumRefOpGenerators(paragraph, numRef, current, sink);
        },
        CellStep(), sink);
}

void ActionTranslator::advanceParagraph(std::vector<RTE::CharRange> const& ranges, int step)
{
    // Returns early so that no empty set of operations is executed.
    if (ranges.empty())
        return;
    executeOperationsAndKeepEditingStateForRedo(createAdvanceParagraphOpGenerators(ranges, step));
}

OperationGenerators ActionTranslator::createAdvanceParagraphOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                                         int step)
{
    boost::optional<DOM::DateTime> const date = _dateTimeGenerator();
    // A step of 0 has no direction. Positive steps go deeper or further in, negative ones back
    // out.
    VORN_ASSERT(step != 0);
    StoreToVectorOperationGeneratorsSink sink;
    if (ranges.empty())
        return sink.takeOperationGenerators();
    // Added before the walk, so that its operations stand ahead of the level and indent updates in
    // the sink.
    addInsertParagraphIntoEmptyBlocksOpGenerators(sink, ranges.front().getBegin());
    DocumentAdapter const& adapter = *_adapter;
    DOM::Styles const& styles = getDocument(adapter).getStyles();
    walkParagraphRanges(
        ranges,
        [&](NativeNodeAddress const& paragraph, DOM::Paragraph const& current)
        {
            // A numbered paragraph moves by list level alone, so its own indents are left as they
            // are.
            if (current.getNumRef())
            {
                OperationsFactory::addAdvanceParagraphOpGenerators(paragraph, step, *current.getNumRef(), sink);
                return;
            }
            // Numbering can also come from the paragraph's style. The inherited reference is then
            // passed as the starting point, since the paragraph has none of its own.
            if (std::unique_ptr<DOM::NumberingRef> const inherited =
                    DOM::getOverridenNumRefWithTracked(styles, current, listViewMode))
            {
                OperationsFactory::addAdvanceParagraphOpGenerators(paragraph, step, *inherited, sink);
                return;
            }
            std::shared_ptr<DOM::ParaProps const> const props =
                DOM::getParaPropsForViewMode(current.getStyle(), listViewMode);
            // Starts from a copy of the present properties, or from blank ones when the paragraph
            // has none, so both indents can be read and set the same way.
            auto indented = props ? std::make_shared<DOM::ParaProps>(*props) : std::make_shared<DOM::ParaProps>();
            // Both indents move by the same step, which keeps the first line's offset from the
            // left edge unless one of them is clamped.
            float const left = advancedIndent(indented->getLeftIndent(), step);
            float const firstLine = advancedIndent(indented->getFirstLineIndent(), step);
            // Clamped at 0 both ways: nothing moves, nothing is written.
            if (left == indented->getLeftIndent().value_or(0.F) &&
                firstLine == indented->getFirstLineIndent().value_or(0.F))
                return;
            // Once either indent moves, both are written. Supposing an IndentationStep of 20, an
            // outdent of left 20 with no first line indent stores 0 for both, and the unset one
            // becomes an explicit 0.
            indented->setLeftIndent(left);
            indented->setFirstLineIndent(firstLine);
            addUpdateParaPropsOpGenerators(paragraph, date, current.getStyle(),
                                           ParaPropsUpdate{std::move(indented), PropertyUpdateType::Override}, sink);
        },
        CellStep(), sink);
    return sink.takeOperationGenerators();
}
} // namespace Controller
} // namespace Vorn
