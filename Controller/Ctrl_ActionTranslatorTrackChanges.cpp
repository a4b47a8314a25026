/*
 * Builds the operations for change tracking: switching it on or off, stamping new blocks as
 * insertions, and accepting or rejecting recorded changes. The create functions only collect
 * generators in a sink, and thin wrappers such as acceptChanges execute them afterwards. Accepting
 * or rejecting first cuts the character ranges into flat pieces with RangeCutter, then
 * FlatRangeReview walks the paragraphs of a piece and queues its operations. The document is read
 * as it was before any queued operation ran, so the code itself corrects indices for runs and
 * paragraphs already queued for removal. The order of queuing is therefore part of the logic: an
 * operation that shifts indices must come after those that still rely on the old ones.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "Adapter/Public/Adp_HeaderFooterIteratorImpl.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_RangeReplacement.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Visitor.h"

#include <boost/variant.hpp>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeDOMNodeType;

// Sorts adapters into two groups by double dispatch: accept() calls the overload for the concrete
// adapter type, which leaves the answer in result. Workbooks and bare block adapters give true,
// text and presentation documents false. Use a fresh object per question.
class TempDOMOrWorkbook final : public DOMCollaboration::DocumentAdapterVisitor
{
public:
    void visit(DOMCollaboration::PresentationDocumentAdapter const&) override { result = false; }
    void visit(DOMCollaboration::TextDocumentAdapter const&) override { result = false; }
    void visit(DOMCollaboration::WorkbookDocumentAdapter const&) override { result = true; }
    void visit(DOMCollaboration::BlocksAdapterWithNodeAdapter const&) override { result = true; }

    bool result = false;
};

// A run without a tracked action, or with one of type Inserted, gives false.
bool isTrackedDeletion(DOM::Run const& run)
{
    auto const& action = run.getStyle().getTrackedAction();
    return action && action->getValue() == DOM::TrackChangesType::Removed;
}

void eraseTrackedDeletions(DOM::Paragraph& paragraph)
{
    // remove_if moves the kept runs forward in their order and erase destroys the rest: runs A, B
    // (deleted), C become A, C. A paragraph made up of deleted runs ends up with no runs at all.
    auto& runs = paragraph.getRuns();
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [](std::unique_ptr<DOM::Run> const& run) { return isTrackedDeletion(derefPtr(run)); }),
               runs.end());
}

// A pending props change re-dated to the given info (the same props shared);
// dropped without info or without a pending change.
template <typename Tracked>
std::shared_ptr<Tracked const> restamp(std::shared_ptr<Tracked const> const& pending,
                                       boost::optional<DOM::TrackChangesInfo> const& info)
{
    // A null result is meant to be stored as it is: it clears the pending change in the style that
    // receives it.
    if (!info || !pending)
        return nullptr;
    return std::make_shared<Tracked const>(info, pending->getValue());
}

// Gives the run style the tracked action and re-stamps its pending props.
void stampRunStyle(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                   DOM::SharedStylePtr<DOM::RunStyle>& style, std::shared_ptr<DOM::TrackedAction const> const& action,
                   boost::optional<DOM::TrackChangesInfo> const& info)
{
    // current points into the style that setToSharedStyle replaces below, so the values still
    // needed are first held in shared pointers of their own.
    DOM::RunStyle const& current = DOM::derefSharedStyle(style);
    std::shared_ptr<DOM::RunProps const> const props = current.getRunProps();
    std::shared_ptr<DOM::TrackedRunProps const> const pending = restamp(current.getTrackedRunProps(), info);
    DOM::setToSharedStyle(adapter, style, props, pending, action);
}

// Rewrites the records of one paragraph in its runs, its mark and its own style. A null action
// together with an empty info strips all three of tracking.
void stampParagraph(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter, DOM::Paragraph& paragraph,
                    std::shared_ptr<DOM::TrackedAction const> const& action,
                    boost::optional<DOM::TrackChangesInfo> const& info)
{
    // Must come before the loop. Stamping overwrites the action of a run, so a deleted run that
    // was still here would lose its deletion record and come back as live or inserted text.
    eraseTrackedDeletions(paragraph);
    for (auto& run : paragraph.getRuns())
    {
        // The style is changed through a local pointer, so the run takes it over only with the
        // setSharedStyle call below.
        DOM::SharedStylePtr<DOM::RunStyle> style = derefPtr(run).getSharedStyle();
        stampRunStyle(adapter, style, action, info);
        run->setSharedStyle(std::move(style));
    }
    // The mark gets the same action as the runs, so the paragraph break counts as part of the same
    // insertion and is accepted or rejected by the same selection.
    DOM::SharedStylePtr<DOM::RunStyle> mark = paragraph.getSharedParaMarkStyle();
    stampRunStyle(adapter, mark, action, info);
    paragraph.setSharedParaMarkStyle(std::move(mark));

    // A paragraph style is given no action here, just props and a pending change. The current
    // props are passed back unchanged, because the call sets both together.
    DOM::SharedStylePtr<DOM::ParagraphStyle> style = paragraph.getSharedStyle();
    DOM::ParagraphStyle const& current = DOM::derefSharedStyle(style);
    std::shared_ptr<DOM::ParaProps const> const props = current.getParaProps();
    std::shared_ptr<DOM::TrackedParaProps const> const pending = restamp(current.getTrackedParaProps(), info);
    DOM::setToSharedStyle(adapter, style, props, pending);
    paragraph.setSharedStyle(std::move(style));
}

// Only paragraphs change; the walk itself descends into tables and shapes.
template <typename OnParagraph> void forEveryParagraph(DOM::BlockVector& blocks, OnParagraph onParagraph)
{
    DOM::applyFunctorHierarchyVisitor(
        blocks,
        [&onParagraph](DOM::Paragraph& paragraph) {
            onParagraph(paragraph);
            return false;
        },
        eatParams([] { return false; }));
}
} // namespace

// Tells addTrackedInfo and excludeTrackedInfo whether the target is one whose blocks get no
// tracking records.
bool RangeReplacement::isTempDOMOrWorkbook(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter)
{
    TempDOMOrWorkbook visitor;
    adapter.accept(visitor);
    return visitor.result;
}

void ActionTranslator::setTrackChanges(bool on)
{
    executeOperationsAndKeepEditingStateForRedo(createSetTrackChangesOpGenerators(on));
}

// Gives an empty list when the document already has the wanted setting, so setting the same value
// twice queues nothing the second time.
OperationGenerators ActionTranslator::createSetTrackChangesOpGenerators(bool on)
{
    StoreToVectorOperationGeneratorsSink sink;
    // Read once, because the value serves both for the comparison and as the old value of the
    // queued property change.
    bool const current = tracksChanges(*_adapter);
    if (current != on)
        OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::TrackChanges>(
            DOM::NodeAddressUtils::makeAddress(NativeDOMNodeType::DocumentProperties),
            NativeDOMNodeType::DocumentProperties, current, on, sink);
    return sink.takeOperationGenerators();
}

// Marks all the given blocks as inserted by info. For a workbook or a bare block adapter it does
// the reverse and strips the records, since action and stamp are then both empty. With a context
// paragraph the blocks also take over its numbering.
void ActionTranslator::addTrackedInfo(DocumentAdapter& adapter, DOM::Paragraph const* context, DOM::BlockVector& blocks,
                                      DOM::TrackChangesInfo const& info)
{
    bool const temp = RangeReplacement::isTempDOMOrWorkbook(adapter);
    // One record for every run and mark of the call.
    std::shared_ptr<DOM::TrackedAction const> const action =
        temp ? nullptr : std::make_shared<DOM::TrackedAction const>(info, DOM::TrackChangesType::Inserted);
    // Empty for such adapters, which makes restamp drop the pending formatting changes instead of
    // giving them a new date.
    boost::optional<DOM::TrackChangesInfo> const stamp = temp ? boost::none : boost::make_optional(info);
    forEveryParagraph(blocks, [&](DOM::Paragraph& paragraph) {
        stampParagraph(adapter, paragraph, action, stamp);
        // A context without numbering clears the numbering of the paragraph, while a null context
        // leaves it alone. Each paragraph gets a copy of its own, as the reference is held by a
        // unique_ptr.
        if (context != nullptr)
            paragraph.setNumRef(context->getNumRef() ? std::make_unique<DOM::NumberingRef>(*context->getNumRef())
                                                     : std::unique_ptr<DOM::NumberingRef>());
    });
}

// Strips tracking records for workbooks and bare block adapters and leaves blocks for text and
// presentation documents untouched. Deleted runs are erased on the way, because stampParagraph
// does that whatever action it is given.
void ActionTranslator::excludeTrackedInfo(DocumentAdapter& adapter, DOM::BlockVector& blocks)
{
    if (!RangeReplacement::isTempDOMOrWorkbook(adapter))
        return;
    forEveryParagraph(blocks,
                      [&](DOM::Paragraph& paragraph) { stampParagraph(adapter, paragraph, nullptr, boost::none); });
}

// ---- Review

namespace
{
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;
using Selector = ActionTranslator::TrackedChangeSelector;
using Document = DOMCollaboration::DocumentAdapterWithNodeAdapter;
using P = DOMCollaboration::PropertyId;

// Blank selects every change; a record selects the changes equal to it
// whatever their dates (the same record object always).
template <typename Record>
bool isSelected(Selector const& which, std::shared_ptr<Record const> const& record)
{
    // Index 0 is the blank alternative of the variant, which is also what a default-constructed
    // selector holds.
    if (which.which() == 0)
        return true;
    // The pointer form of get returns null when the selector holds another kind of record, so a
    // selector for a run formatting change never matches a paragraph change or an insertion.
    auto const* selected = boost::get<std::shared_ptr<Record const>>(&which);
    if (selected == nullptr)
        return false;
    if (*selected == record)
        return true;
    // Two null pointers have already compared equal above, so at most one is null here. The
    // callers test their record for null before they ask.
    if (!*selected || !record)
        return false;
    return DOM::areSameWithoutDate(**selected, *record);
}

// An accepted deletion and a rejected insertion go; the others stay as
// plain content.
bool goes(DOM::TrackedAction const& action, bool accept)
{
    // Of the four cases two remove content: accepting a deletion and rejecting an insertion. Where
    // this returns false, the callers clear the record and keep the text.
    switch (action.getValue())
    {
    case DOM::TrackChangesType::Inserted:
        return !accept;
    case DOM::TrackChangesType::Removed:
        return accept;
    }
    VORN_FAIL("Wrong flow");
}

NativeNodeAddress child(NativeNodeAddress const& collection, unsigned long index)
{
    return DOM::NodeAddressUtils::makeAddress(collection, AddressInList(index));
}

DOM::BlockVector const& blocksAt(Document const& adapter, NativeNodeAddress const& collection)
{
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<NativeBlockCollectionAdapter>(adapter, collection)
        .getTextWithTombstones()
        .getBlocks();
}

// Gives null past the end, which lets joinsNext probe the index after the last block. Callers that
// dereference the result must stay inside the list.
DOM::Block const* blockAt(DOM::BlockVector const& blocks, unsigned long index)
{
    return index < blocks.size() ? blocks[index].get() : nullptr;
}

// The review of one flat range, paragraph by paragraph.
struct FlatRangeReview
{
    // The members are references, so an object must not outlive its arguments. It is built and
    // used within one expression in addProcessTrackingChangesInFlatRange.
    Document const& adapter;
    Selector const& which;
    bool accept;
    OperationGeneratorsSink& sink;

    // Queues a change of one property with its old and new value. The Id fixes the value type at
    // compile time, so values of the wrong type do not compile.
    template <P Id>
    void set(NativeNodeAddress const& address, NativeDOMNodeType type, DOMCollaboration::PropertyType<Id> before,
             DOMCollaboration::PropertyType<Id> after)
    {
        OperationsFactory::addSetPropsOpGenerators<Id>(address, type, std::move(before), std::move(after), sink);
    }

    // A pending formatting change of a run or a paragraph mark. A mark's
    // tracked parent is not cleared: on the paragraph's address that
    // property names the paragraph's own record.
    void reviewPendingRunProps(NativeNodeAddress const& address, NativeDOMNodeType type, DOM::RunStyle const& style)
    {
        auto const& pending = style.getTrackedRunProps();
        if (!pending || !isSelected(which, pending))
            return;
        // Until a change is accepted, the run props hold the old formatting and the pending record
        // the new one. Accepting copies the new props over the old; rejecting just drops the
        // pending record in the next step.
        if (accept)
            set<P::RunProps>(address, type, style.getRunProps(), deepCopy(pending->getValue()));
        set<P::TrackedRunProps>(address, type, pending, nullptr);
        if (type == NativeDOMNodeType::Run)
            set<P::TrackedParent>(address, type, style.getTrackedParent(), nullptr);
    }

    // The same scheme as for runs: accepting replaces the paragraph props, and both outcomes clear
    // the pending record. Here the tracked parent belongs to the paragraph itself, so it is
    // cleared as well.
    void reviewPendingParaProps(NativeNodeAddress const& paragraph, DOM::ParagraphStyle const& style)
    {
        auto const& pending = style.getTrackedParaProps();
        if (!pending || !isSelected(which, pending))
            return;
        if (accept)
            set<P::ParaProps>(paragraph, NativeDOMNodeType::Paragraph, style.getParaProps(),
                              deepCopy(pending->getValue()));
        set<P::TrackedParaProps>(paragraph, NativeDOMNodeType::Paragraph, pending, nullptr);
        set<P::TrackedParent>(paragraph, NativeDOMNodeType::Paragraph, style.getTrackedParent(), nullptr);
    }

    // Covers the runs from "from" up to but not including "to", cut off at the run count. The
    // addresses use the original run indices, so this has to be queued before reviewRunActions
    // removes runs of the same paragraph.
    void reviewRunFormatting(NativeNodeAddress const& address, DOM::Paragraph const& paragraph, unsigned long from,
                             unsigned long to)
    {
        auto const& runs = paragraph.getRuns();
        for (unsigned long i = from; i < std::min<unsigned long>(to, runs.size()); ++i)
            reviewPendingRunProps(ElementPathUtils::getAddressOfChildRunFromParagraph(address, i),
                                  NativeDOMNodeType::Run, derefPtr(runs[i]).getStyle());
    }

    // The runs removed, by their index before any removal.
    std::vector<unsigned long> reviewRunActions(NativeNodeAddress const& address, DOM::Paragraph const& paragraph,
                                                unsigned long from, unsigned long to)
    {
        std::vector<unsigned long> removed;
        auto const& runs = paragraph.getRuns();
        for (unsigned long i = from; i < std::min<unsigned long>(to, runs.size()); ++i)
        {
            // A run whose action is missing or not selected is passed over and keeps its place, so
            // it does not change the shift of the runs after it.
            auto const& action = derefPtr(runs[i]).getStyle().getTrackedAction();
            if (!action || !isSelected(which, action))
                continue;
            // The operations run one after another, so an address must allow for the runs removed
            // before it. With runs 0 to 3, where 1 and 2 go and 3 stays with its action cleared,
            // the queued indices are 1, then 2 - 1 = 1, then 3 - 2 = 1.
            unsigned long const current = i - removed.size();
            if (goes(*action, accept))
            {
                OperationsFactory::addRemoveRunOpGenerators(address, current, sink);
                removed.push_back(i);
            }
            else
                set<P::TrackedAction>(ElementPathUtils::getAddressOfChildRunFromParagraph(address, current),
                                      NativeDOMNodeType::Run, action, nullptr);
        }
        // The caller compares the size of this list with the run count to see whether the
        // paragraph was emptied.
        return removed;
    }

    // For a paragraph covered in part: handles the runs in the given span and leaves the mark and
    // the paragraph style alone. The address must name an existing paragraph, and formatting goes
    // first because removals shift the run indices.
    void reviewRuns(NativeNodeAddress const& address, unsigned long from, unsigned long to)
    {
        DOM::Paragraph const& paragraph = derefPtr(getParagraph(adapter, address));
        reviewRunFormatting(address, paragraph, from, to);
        reviewRunActions(address, paragraph, from, to);
    }

    // The first paragraph the range covers only from a run on: its style and
    // mark, each only when selected, as the others'; but a formatting change
    // of the mark is laid over the mark's props instead of replacing them.
    void reviewPartlyCoveredParagraph(NativeNodeAddress const& list, unsigned long index,
                                      std::vector<unsigned long> const& removedParagraphs)
    {
        // No correction of the index is needed: this is the first paragraph of the range, and the
        // removed ones all come after it.
        NativeNodeAddress const address = child(list, index);
        DOM::Paragraph const* paragraph = getParagraph(adapter, address);
        if (paragraph == nullptr)
            return;
        reviewPendingParaProps(address, paragraph->getStyle());
        DOM::RunStyle const& mark = paragraph->getParaMarkStyle();
        auto const& pending = mark.getTrackedRunProps();
        if (pending && isSelected(which, pending))
        {
            if (accept)
            {
                // Missing mark props count as an empty set. If the pending value is null, the
                // merge changes nothing and the current props are written back.
                DOM::RunProps merged = mark.getRunProps() ? *mark.getRunProps() : DOM::RunProps();
                if (pending->getValue())
                    DOM::override(merged, *pending->getValue());
                set<P::RunProps>(address, NativeDOMNodeType::Paragraph, mark.getRunProps(),
                                 std::make_shared<DOM::RunProps const>(std::move(merged)));
            }
            set<P::TrackedRunProps>(address, NativeDOMNodeType::Paragraph, pending, nullptr);
        }
        auto const& action = mark.getTrackedAction();
        if (!action || !isSelected(which, action))
            return;
        // Without a following paragraph to join, the break has to stay. Its record is cleared all
        // the same, so the change does not remain pending.
        if (goes(*action, accept) && joinsNext(list, index, removedParagraphs))
            OperationsFactory::addJoinParagraphsOpGenerators(list, index, sink);
        set<P::TrackedAction>(address, NativeDOMNodeType::Paragraph, action, nullptr);
    }

    // Whether the next block that stays after the paragraph is a paragraph.
    bool joinsNext(NativeNodeAddress const& list, unsigned long index,
                   std::vector<unsigned long> const& removedParagraphs) const
    {
        // Works with original indices. For index 2 with paragraphs 3 and 4 removed, next ends at
        // 5, and the answer is false if block 5 is a table or the list ends there. The binary
        // search needs removedParagraphs in ascending order, which review() ensures by filling it
        // in a forward loop.
        unsigned long next = index + 1;
        while (std::binary_search(removedParagraphs.begin(), removedParagraphs.end(), next))
            ++next;
        return cast<DOM::Paragraph>(blockAt(blocksAt(adapter, list), next)) != nullptr;
    }

    // Handles a range inside one block list in a fixed order: runs of the partly covered first and
    // last paragraphs, then whole paragraphs from front to back, then joins from the back, and
    // finally the style and mark of a partly covered first paragraph. The range needs begin, last
    // (still inside) and end (just past it).
    void review(AddressRange const& range)
    {
        NativeNodeAddress const& begin = range.getBegin();
        NativeNodeAddress const& last = derefOpt(range.getLast());
        NativeNodeAddress const& end = range.getEnd();
        // A range that crosses table cells or block lists is dropped without any operation.
        // RangeCutter has already turned tables within a range into pieces of their own.
        if ((isInTable(begin) && !isSameCell(begin, last)) || !isSameBlockCollectionAndSameLevel(begin, last))
            return;
        if (!getParaIndexOpt(begin).is_initialized())
            doFailAssert(__FILE__, __LINE__, "getParaIndexOpt(range.getBegin()).is_initialized()");
        if (!getParaIndexOpt(last).is_initialized())
            doFailAssert(__FILE__, __LINE__, "getParaIndexOpt(last).is_initialized()");
        bool const hasRuns = getRunIndexOpt(begin).is_initialized();
        if (hasRuns != getRunIndexOpt(last).is_initialized())
            doFailAssert(__FILE__, __LINE__,
                         "getRunIndexOpt(range.getBegin()).is_initialized() == getRunIndexOpt(last).is_initialized()",
                         "Wrong range if one address has run index but the other one doesn't");
        if (!hasRuns)
            return;

        unsigned long const first = getParaIndex(begin);
        unsigned long const lastIndex = getParaIndex(last);
        // If the end lies outside the cell of begin, its paragraph index belongs to another list.
        // The range then counts as ending right after the last paragraph, which is thus covered
        // whole.
        bool const endInSameCell = isSameCell(begin, end);
        unsigned long const endIndex = endInSameCell ? getParaIndex(end) : lastIndex + 1;
        if (!(first <= lastIndex))
            doFailAssert(__FILE__, __LINE__, "paraIndexFirst <= paraIndexLast");
        NativeNodeAddress const list =
            derefOpt(DOM::NodeAddressUtils::getCutAfterLastCollection(begin, NativeDOMNodeType::BlockCollection));
        bool const fromStart = startsFromParaBegin(begin);

        // True when the range starts inside a paragraph or ends in the one it started in. In both
        // cases the first paragraph is covered in part, so just its runs are handled here.
        if (!fromStart || endIndex == first)
        {
            NativeNodeAddress const paragraph = child(list, first);
            // If the range ends in the same paragraph, it stops at the run index of the end,
            // otherwise after the last run. Starting at run 1 with an end index of 4 handles runs
            // 1, 2 and 3.
            unsigned long const to = endIndex == first
                                         ? getEndRunIndex(end).value_or(0)
                                         : derefPtr(getParagraph(adapter, paragraph)).getRuns().size();
            reviewRuns(paragraph, derefOpt(getStartRunIndex(begin)), to);
        }
        // The range lay within one paragraph, so no paragraph mark is covered and nothing is left
        // to do.
        if (endIndex <= first)
            return;
        // The paragraph holding the end is covered up to the end and its mark is not. It is queued
        // before any paragraph is removed or joined, so its original index still holds.
        if (!startsFromParaBegin(end) && endInSameCell)
            reviewRuns(child(list, endIndex), 0, getEndRunIndex(end).value_or(0));

        // Whole paragraphs. Indices count the paragraphs as they were; the
        // addresses skip those removed before.
        DOM::BlockVector const& blocks = blocksAt(adapter, list);
        std::vector<unsigned long> removedParagraphs;
        std::vector<unsigned long> toJoin;
        // Excludes the last paragraph if the end lies inside it, as its runs were handled above.
        // With last index 3, an end in paragraph 4 gives 4 and covers paragraph 3; an end in
        // paragraph 3 gives 3 and stops at 2.
        unsigned long const to = endIndex > lastIndex ? lastIndex + 1 : lastIndex;
        for (unsigned long i = fromStart ? first : first + 1; i < to; ++i)
        {
            // Other blocks, such as tables, are skipped but still count in the index, since i runs
            // over the whole block list.
            auto const* paragraph = cast<DOM::Paragraph>(&derefPtr(blockAt(blocks, i)));
            if (paragraph == nullptr)
                continue;
            // With paragraphs 2 and 3 already removed, paragraph 5 is addressed as 5 - 2 = 3.
            NativeNodeAddress const address = child(list, i - removedParagraphs.size());
            DOM::RunStyle const& mark = paragraph->getParaMarkStyle();
            // The formatting of runs, mark and paragraph is queued while the original run indices
            // still hold; the run actions, which may remove runs, follow.
            reviewRunFormatting(address, *paragraph, 0, paragraph->getRuns().size());
            reviewPendingRunProps(address, NativeDOMNodeType::Paragraph, mark);
            reviewPendingParaProps(address, paragraph->getStyle());
            auto const removedRuns = reviewRunActions(address, *paragraph, 0, paragraph->getRuns().size());
            auto const& action = mark.getTrackedAction();
            // Only a selected mark goes: a paragraph emptied of other changes
            // keeps its own.
            if (!action || !isSelected(which, action))
                continue;
            bool const markGoes = goes(*action, accept);
            // When the mark and all runs go, the whole block is removed. A paragraph that had no
            // runs satisfies this too, as 0 equals 0. The run count is still the original one,
            // because the queued removals have not been executed.
            if (markGoes && removedRuns.size() == paragraph->getRuns().size())
            {
                OperationsFactory::addRemoveBlockOpGenerators(list, i - removedParagraphs.size(), sink);
                removedParagraphs.push_back(i);
                continue;
            }
            // The join is put off until the loop is done, because merging two paragraphs now would
            // shift every later index that the loop still has to address.
            if (markGoes)
                toJoin.push_back(i);
            set<P::TrackedAction>(address, NativeDOMNodeType::Paragraph, action, nullptr);
        }

        // From the back, so that the earlier indices stay.
        for (auto j = toJoin.rbegin(); j != toJoin.rend(); ++j)
            if (joinsNext(list, *j, removedParagraphs))
            {
                // Counts the removed paragraphs in front of the one to join. With 1 and 4 removed,
                // index 5 becomes 5 - 2 = 3, and index 2 becomes 2 - 1 = 1.
                auto const removedBefore = static_cast<unsigned long>(
                    std::upper_bound(removedParagraphs.begin(), removedParagraphs.end(), *j) -
                    removedParagraphs.begin());
                OperationsFactory::addJoinParagraphsOpGenerators(list, *j - removedBefore, sink);
            }

        // Comes last for two reasons: joinsNext needs the complete list of removed paragraphs, and
        // a join here would shift all the paragraphs after the first.
        if (!fromStart)
            reviewPartlyCoveredParagraph(list, first, removedParagraphs);
    }
};

// What a character range is cut into: character ranges inside one block
// list, and the address ranges of whole table cells.
using FlatPiece = boost::variant<RTE::CharRange, AddressRange>;

NativeNodeAddress charAddress(RTE::CharIterator const& position)
{
    return derefOpt(getAddressToCollectionElement(position, NativeDOMNodeType::CharacterCollection, false));
}

// Splits a character range into pieces that each stay within one block list. Cells are added as
// whole cells, even if the range begins or ends in the middle of one. Cell pieces are placed
// before the piece of the list that contains their table, because handling that list can remove
// paragraphs and move the table.
struct RangeCutter
{
    Document const& adapter;
    Vorn::Adapter::EditorIteratorFactory const& factory;
    std::vector<FlatPiece>& pieces;

    using Cell = std::pair<unsigned long, unsigned long>;

    // Every cell from one on, up to another, in row order; a nested table's
    // cells before the cell that holds it, whose paragraphs may still move.
    void addCells(DOM::Table const& table, NativeNodeAddress const& cells, Cell from, boost::optional<Cell> upTo)
    {
        // addCells and addCell call each other, so tables nested to any depth are reached.
        unsigned long const rows = table.getLiveRowsCount().get();
        unsigned long const columns = table.getLiveColsCount().get();
        // Also protects the columns - 1 below, which would wrap around for an unsigned zero.
        if (columns == 0)
            return;
        Cell const until = upTo.value_or(Cell(rows == 0 ? 0 : rows - 1, columns - 1));
        // The first row starts at the column of from and the last row stops at that of until; rows
        // between are taken in full. In a 3 by 3 table, (0,1) to (2,0) gives (0,1), (0,2), (1,0),
        // (1,1), (1,2), (2,0).
        for (unsigned long row = from.first; row <= until.first && row < rows; ++row)
            for (unsigned long column = row == from.first ? from.second : 0;
                 column <= (row == until.first ? until.second : columns - 1) && column < columns; ++column)
                addCell(table, cells, row, column);
    }

    void addCell(DOM::Table const& table, NativeNodeAddress const& cells, unsigned long row, unsigned long column)
    {
        // A position without a cell of its own is skipped.
        DOM::Cell const* cell = table.getCell(row, column);
        if (cell == nullptr)
            return;
        DOM::BlockVector const& blocks = cell->getRawBlocks();
        NativeNodeAddress const list = DOM::NodeAddressUtils::makeAddress(
            cells, AddressInTable(row, column), DOM::NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection));
        for (unsigned long i = 0; i < blocks.size(); ++i)
            if (auto const* nested = cast<DOM::Table>(blocks[i].get()))
                addCells(*nested, runLevel(child(list, i), NativeDOMNodeType::CellCollection), Cell(0, 0),
                         boost::none);
        // The begin of a piece has to name a run, so leading tables are passed over. A cell
        // without any paragraph adds no piece of its own, though its nested tables have been added
        // already.
        auto const firstParagraph = std::find_if(blocks.begin(), blocks.end(), [](std::unique_ptr<DOM::Block> const& b) {
            return cast<DOM::Paragraph>(b.get()) != nullptr;
        });
        if (firstParagraph == blocks.end())
            return;
        NativeNodeAddress begin = runLevel(child(list, static_cast<unsigned long>(firstParagraph - blocks.begin())),
                                           NativeDOMNodeType::RunCollection);
        // Run 0 is named even if the paragraph is empty, because review() ignores a range whose
        // addresses carry no run index.
        begin.appendItems(AddressInList(0));
        if (!(getParaLevel(begin) > 0))
            doFailAssert(__FILE__, __LINE__, "addressParaLevel > 0");
        // For a cell with 3 blocks, last names block 2 and the end names block 3, one past the
        // list. That makes review() treat the final paragraph as covered whole, including its
        // mark.
        NativeNodeAddress last = runLevel(child(list, blocks.size() - 1), NativeDOMNodeType::RunCollection);
        last.appendItems(AddressInList(0));
        pieces.emplace_back(AddressRange(std::move(begin), std::move(last), child(list, blocks.size())));
    }

    // Takes the address by value, so that of the caller stays as it was. It appends whichever
    // collection type is passed, and is used for cell collections as well as for runs.
    static NativeNodeAddress runLevel(NativeNodeAddress address, NativeDOMNodeType type)
    {
        address.appendItems(DOM::NativeFixedNodeAddress(type));
        return address;
    }

    // Gives none if the address ends before the position or holds something other than a table
    // item there, which means the address does not lead into a cell at that depth.
    static boost::optional<Cell> cellAt(NativeNodeAddress const& address, std::size_t position)
    {
        if (position >= address.getItemsCount())
            return boost::none;
        auto const* item = address.getItemAs<AddressInTable>(position);
        if (item == nullptr)
            return boost::none;
        return Cell(item->getRow().get(), item->getColumn().get());
    }

    // Finds the innermost block list shared by both ends of the range, adds the cells of the
    // tables met in it, and then adds the range itself, trimmed to the paragraphs of that list.
    void cut(RTE::CharRange const& range)
    {
        if (range.isEmpty())
            return;
        NativeNodeAddress const b = charAddress(range.getBegin());
        // The last position inside the range is used instead of its end, so an end at the very
        // start of the next paragraph or cell does not draw that one in. The check for an empty
        // range above makes stepping back valid.
        NativeNodeAddress const e = charAddress(range.getEnd().getPrev());
        std::size_t const common = b.getSamePrefixSize(e);
        if (common == 0)
            return;
        // Takes one item more than the shared part, so that the block index where the two ends
        // part is included. If the ends are (blocks, 2, ...) and (blocks, 5, ...), one item is
        // shared and the prefix is (blocks, 2), which still names the common list.
        NativeNodeAddress const prefix = b.getSubAddr(0, std::min(common + 1, b.getItemsCount()));
        auto const found =
            DOM::NodeAddressUtils::getLastAddr<AddressInList>(prefix, 0, NativeDOMNodeType::BlockCollection);
        if (found.first == nullptr || found.second >= e.getItemsCount())
            return;
        // Position k holds the block index within the common list. The items before it address the
        // list, those up to and including it address the block, and for a table k + 2 holds the
        // cell, after the cell collection at k + 1.
        std::size_t const k = found.second;
        auto const* endBlock = e.getItemAs<AddressInList>(k);
        if (endBlock == nullptr)
            return;
        unsigned long const firstBlock = found.first->getIndex();
        unsigned long const lastBlock = endBlock->getIndex();
        auto const beginCell = cellAt(b, k + 2);
        auto const endCell = cellAt(e, k + 2);

        // Both ends are in one table but in different cells, so whole cells are taken from one to
        // the other. Two ends in the same cell share the deeper block list of that cell and do not
        // get here.
        if (firstBlock == lastBlock && beginCell && endCell && *beginCell != *endCell)
        {
            // Pairs compare by row first and then by column, the same order in which addCells
            // walks. An end before the begin adds nothing.
            if (*endCell < *beginCell)
                return;
            NativeNodeAddress const tableAddress = b.getSubAddr(0, k + 1);
            addCells(derefPtr(getTable(adapter, tableAddress)),
                     runLevel(tableAddress, NativeDOMNodeType::CellCollection), *beginCell, endCell);
            return;
        }
        if (firstBlock > lastBlock)
            return;

        NativeNodeAddress const list = b.getSubAddr(0, k);
        DOM::BlockVector const& blocks = blocksAt(adapter, list);
        // The first and the last paragraph met; none met while first > last.
        unsigned long firstParagraph = 1;
        unsigned long lastParagraph = 0;
        for (unsigned long i = firstBlock; i <= lastBlock && i < blocks.size(); ++i)
        {
            if (auto const* table = cast<DOM::Table>(blocks[i].get()))
                // Only the cells from the begin's on, or up to the end's,
                // when the range begins or ends inside the table.
                addCells(*table, runLevel(child(list, i), NativeDOMNodeType::CellCollection),
                         i == firstBlock && beginCell ? *beginCell : Cell(0, 0),
                         i == lastBlock ? endCell : boost::none);
            else if (cast<DOM::Paragraph>(blocks[i].get()) != nullptr)
            {
                // Holds for the first paragraph alone: once lastParagraph is set, the condition is
                // false and just the last one moves on.
                if (firstParagraph > lastParagraph)
                    firstParagraph = i;
                lastParagraph = i;
            }
        }
        RTE::CharRange flat = range;
        // If no paragraph was met, the range is passed on untrimmed, and review() drops it when
        // its ends lie in different cells.
        bool const paragraphMet = firstParagraph <= lastParagraph;
        // The range began in a table, whose cells already have their own pieces, so the flat piece
        // starts at the first run of the first paragraph instead.
        if (paragraphMet && firstParagraph != firstBlock)
            flat.setBegin(positionAt(list, firstParagraph, 0));
        // The same at the other end. The run index equals the run count, one past the last run,
        // because the end is exclusive: a last paragraph with 3 runs gives index 3.
        if (paragraphMet && lastParagraph != lastBlock)
            flat.setEnd(positionAt(list, lastParagraph,
                                   castRef<DOM::Paragraph>(*blocks[lastParagraph]).getRuns().size()));
        pieces.emplace_back(std::move(flat));
    }

    // Turns a paragraph and run index back into a character position, so that a trimmed range has
    // the same form as an untrimmed one.
    RTE::CharIterator positionAt(NativeNodeAddress const& list, unsigned long paragraph, unsigned long run) const
    {
        NativeNodeAddress address = runLevel(child(list, paragraph), NativeDOMNodeType::RunCollection);
        address.appendItems(AddressInList(run));
        return ElementPathUtils::convertPathToCharacterInRun(adapter, address, factory,
                                                             ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    }
};
} // namespace

void ActionTranslator::acceptChanges(std::vector<RTE::CharRange> const& ranges, TrackedChangeSelector which)
{
    executeOperationsAndKeepEditingStateForRedo(createAcceptChangesOpGenerators(ranges, which));
}

void ActionTranslator::rejectChanges(std::vector<RTE::CharRange> const& ranges, TrackedChangeSelector which)
{
    executeOperationsAndKeepEditingStateForRedo(createDeclineChangesOpGenerators(ranges, which));
}

// Builds the operations without executing them; acceptChanges does both. The ranges and the
// selector are used just during the call.
OperationGenerators ActionTranslator::createAcceptChangesOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                                      TrackedChangeSelector const& which)
{
    StoreToVectorOperationGeneratorsSink sink;
    addProcessTrackingChanges(ranges, which, true, sink);
    return sink.takeOperationGenerators();
}

// Differs from accepting in the false passed on, which goes() and the formatting steps use to
// choose the outcome.
OperationGenerators ActionTranslator::createDeclineChangesOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                                       TrackedChangeSelector const& which)
{
    StoreToVectorOperationGeneratorsSink sink;
    addProcessTrackingChanges(ranges, which, false, sink);
    return sink.takeOperationGenerators();
}

void ActionTranslator::acceptAllChanges()
{
    executeOperationsAndKeepEditingStateForRedo(createAcceptDeclineAllChangesOpGenerators(true));
}

void ActionTranslator::rejectAllChanges()
{
    executeOperationsAndKeepEditingStateForRedo(createAcceptDeclineAllChangesOpGenerators(false));
}

OperationGenerators ActionTranslator::createAcceptDeclineAllChangesOpGenerators(bool accept)
{
    // The review view reaches every tracked run; the host's view stays.
    std::unique_ptr<Vorn::Adapter::EditorIteratorFactory> const review = _iteratorFactory.getShallowCopy();
    // The mode is set on the copy, so the factory held by the translator keeps its own.
    review->setTrackChangesViewMode(DOM::TrackChangesViewMode::All);
    DOM::Document const& document = getDocument(*_adapter);
    auto const& headersFooters = document.getHeadersFooters();
    std::vector<RTE::CharRange> ranges;
    // Headers and footers are block lists separate from the body, so each gets its own range. The
    // last argument selects the begin (false) or the end (true) of the content; a range that turns
    // out empty is dropped by cut().
    for (auto const& pair : headersFooters)
        for (DOM::HeaderFooterType const type : {DOM::HeaderFooterType::Header, DOM::HeaderFooterType::Footer})
            ranges.emplace_back(
                review->makeCharIterator<Vorn::Adapter::HeaderFooterIteratorImpl>(headersFooters, pair.first, type, false),
                review->makeCharIterator<Vorn::Adapter::HeaderFooterIteratorImpl>(headersFooters, pair.first, type, true));
    auto const& body = document.getMainText().getBlocks();
    ranges.emplace_back(review->makeCharIterator<Vorn::Adapter::BodyBlocksEditorIteratorImpl>(body, false),
                        review->makeCharIterator<Vorn::Adapter::BodyBlocksEditorIteratorImpl>(body, true));
    StoreToVectorOperationGeneratorsSink sink;
    // The default-constructed selector is blank, so isSelected accepts every record.
    addProcessTrackingChanges(ranges, TrackedChangeSelector(), accept, sink);
    return sink.takeOperationGenerators();
}

// Works in two passes: all ranges are cut first, then the pieces are handled in the order they
// were added. This order must be kept, as cells come before the list that holds their table.
void ActionTranslator::addProcessTrackingChanges(std::vector<RTE::CharRange> const& ranges,
                                                 TrackedChangeSelector const& which, bool accept,
                                                 OperationGeneratorsSink& sink)
{
    DocumentAdapter const& adapter = *_adapter;
    std::vector<FlatPiece> pieces;
    RangeCutter cutter{adapter, _iteratorFactory, pieces};
    for (RTE::CharRange const& range : ranges)
        cutter.cut(range);
    for (FlatPiece const& piece : pieces)
    {
        // The pointer form of get gives null for the other alternative. Cell pieces already are
        // address ranges and need no conversion.
        if (auto const* cellRange = boost::get<AddressRange>(&piece))
        {
            addProcessTrackingChangesInFlatRange(*cellRange, which, accept, sink);
            continue;
        }
        RTE::CharRange const& chars = boost::get<RTE::CharRange>(piece);
        // Trimming can leave nothing between the two ends, and stepping back from the end of an
        // empty range would land before its begin.
        if (chars.isEmpty())
            continue;
        // The three addresses are the first position, the last one still inside and the exclusive
        // end. review() uses the difference between the last two to tell whether the final
        // paragraph is covered whole.
        addProcessTrackingChangesInFlatRange(
            AddressRange(charAddress(chars.getBegin()), charAddress(chars.getEnd().getPrev()),
                         charAddress(chars.getEnd())),
            which, accept, sink);
    }
}

void ActionTranslator::addProcessTrackingChangesInFlatRange(AddressRange const& range,
                                                            TrackedChangeSelector const& which, bool accept,
                                                            OperationGeneratorsSink& sink)
{
    FlatRangeReview{*_adapter, which, accept, sink}.review(range);
}
} // namespace Controller
} // namespace Vorn
