/*
 * Turns a change of run or paragraph properties over text ranges into operation generators. The
 * two range walkers visit runs, paragraph marks, paragraphs and table cells, and hand every one
 * they accept to a callback. The callback compares the node's current style, including a pending
 * tracked change, with the update and adds generators to the caller's sink. Nothing is applied
 * during a walk: updateRunProps and updateParaProps collect first and execute afterwards, so the
 * order in which generators enter the sink is part of the result. Table cells taken as a whole
 * receive a new cell style instead of changes to their text nodes.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "Adapter/Public/Adp_CharIterator.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsValidPositions.h"
#include "Controller/Ctrl_PropsUpdate.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Opt/OptUtils.h"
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
using P = DOMCollaboration::PropertyId;

// Run props live in run styles (of runs and paragraph marks), paragraph props
// in paragraph styles; the two node forms differ only in these.
struct RunPropsOfStyle
{
    using Style = DOM::RunStyle;
    using Props = DOM::RunProps;
    using Tracked = DOM::TrackedRunProps;
    static constexpr P plain = P::RunProps;
    static constexpr P tracked = P::TrackedRunProps;
    static std::shared_ptr<Props const> const& props(Style const& style) { return style.getRunProps(); }
    static std::shared_ptr<Tracked const> const& record(Style const& style) { return style.getTrackedRunProps(); }
};

struct ParaPropsOfStyle
{
    using Style = DOM::ParagraphStyle;
    using Props = DOM::ParaProps;
    using Tracked = DOM::TrackedParaProps;
    static constexpr P plain = P::ParaProps;
    static constexpr P tracked = P::TrackedParaProps;
    static std::shared_ptr<Props const> const& props(Style const& style) { return style.getParaProps(); }
    static std::shared_ptr<Tracked const> const& record(Style const& style) { return style.getTrackedParaProps(); }
};

// Whether track is set decides where the edit lands. Without it, the plain props change, and so
// does a pending record if there is one; with it, the plain props stay and only the record is
// replaced. Example: plain props have bold off and no record exists. A tracked update to bold on
// creates a record with bold on; a later tracked update to bold off gives props equal to the plain
// ones, so the record is dropped.
template <typename Of>
void addUpdatePropsOfNodeOpGenerators(NativeNodeAddress const& address, NativeDOMNodeType nodeType,
                                      boost::optional<DOM::TrackChangesInfo> const& track,
                                      typename Of::Style const& style,
                                      PropertyUpdateData<std::shared_ptr<typename Of::Props const>> const& update,
                                      OperationGeneratorsSink& sink)
{
    using PropsPtr = std::shared_ptr<typename Of::Props const>;
    using RecordPtr = std::shared_ptr<typename Of::Tracked const>;
    // Both are references into the style the caller passed, so that style has to outlive this
    // call.
    PropsPtr const& current = Of::props(style);
    RecordPtr const& record = Of::record(style);
    if (!track)
    {
        // A pending change gets the same edit, and keeps who made it and when.
        if (record)
        {
            RecordPtr const edited = std::make_shared<typename Of::Tracked const>(
                record->getInfo(), getUpdatedProps(record->getValue(), update));
            OperationsFactory::addSetPropsOpGenerators<Of::tracked>(address, nodeType, record, edited, sink);
        }
        // Runs whether or not a record was edited above, so the new values end up in the plain
        // props and in the pending ones alike.
        OperationsFactory::addSetPropsOpGenerators<Of::plain>(address, nodeType, current,
                                                              getUpdatedProps(current, update), sink);
        return;
    }
    // Starting from the pending value lets successive tracked edits add up; starting from the
    // plain props would lose the earlier ones.
    PropsPtr const updated = getUpdatedProps(record ? record->getValue() : current, update);
    // Coming back to the node's own props leaves nothing pending.
    RecordPtr const newRecord = ComparisonDetails::arePointersDeeplyEqual(updated, current)
                                    ? RecordPtr()
                                    : std::make_shared<typename Of::Tracked const>(track, updated);
    // newRecord is null while record is not when the edit undoes the pending change; setting null
    // is what removes the record from the node.
    OperationsFactory::addSetPropsOpGenerators<Of::tracked>(address, nodeType, record, newRecord, sink);
}

// The record a tracked node form stamps; none with track changes off.
boost::optional<DOM::TrackChangesInfo> trackingOf(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                                  boost::optional<DOM::UserInfo> const& user,
                                                  boost::optional<DOM::DateTime> const& date)
{
    if (!tracksChanges(adapter))
        return boost::none;
    // The result is set even when user and date are both none, so an edit by an unknown user is
    // still recorded as a tracked one.
    return DOM::TrackChangesInfo{user, date};
}

// The editor implementation of a position, owned by the position: the
// reference lives as long as the iterator does, so a temporary is refused.
Adapter::EditorIteratorImpl const& editorOf(RTE::CharIterator const& position)
{
    // The pointer form of dynamic_cast gives null for any other implementation, so callers must
    // pass a position that has an editor implementation.
    return derefPtr(dynamic_cast<Adapter::EditorIteratorImpl const*>(position.getImpl()));
}
Adapter::EditorIteratorImpl const& editorOf(RTE::CharIterator&& position) = delete;

RTE::CharIterator nextRunBegin(RTE::CharIterator const& position)
{
    return editorOf(position).getNextRunBegin();
}

// The paragraph a position is in, from its character address; a position on
// an empty cell names the cell's first block.
NativeNodeAddress paragraphAddressAt(RTE::CharIterator const& position)
{
    // The last block collection is the one that counts: inside a table cell the address passes
    // through an outer collection holding the table and an inner one holding the paragraph. The
    // address must contain at least one.
    return derefOpt(DOM::NodeAddressUtils::getCutAfterLastCollectionElement(makeCharPositionAddress(position),
                                                                            NativeDOMNodeType::BlockCollection));
}

// Takes the address by value because the cut edits it in place. The result still carries the run
// index, which the run walk reads back with getRunIndex.
NativeNodeAddress runAddressOf(NativeNodeAddress address)
{
    DOM::NodeAddressUtils::cutAfterLast(address, NativeDOMNodeType::RunCollection, false);
    return address;
}

// A position that may lack an implementation, as an optional.
boost::optional<RTE::CharIterator> presentPosition(RTE::CharIterator position)
{
    if (!position.hasImpl())
        return boost::none;
    return position;
}

// The cell's own style becomes the style it shows with one kind of its props
// updated.
template <typename Props>
void addUpdateCellTextPropsOpGenerators(ActionTranslator& translator, NativeNodeAddress const& cell,
                                        DOM::CellInfo const& info,
                                        std::shared_ptr<Props const> const& (DOM::CellStyle::*current)() const,
                                        PropertyUpdateData<std::shared_ptr<Props const>> const& update,
                                        OperationGeneratorsSink& sink)
{
    DOM::CellStyle const resolved =
        Adapter::getResolvedCellStyle(info, getDocument(*translator.getAdapter()).getStyles());
    // The cell may have no object of its own in the table, in which case the change starts from a
    // null style. The old style is the cell's own one, not the resolved one the new style is built
    // from.
    DOM::SharedStylePtr<DOM::CellStyle> const old =
        info.getCell() != nullptr ? info.getCell()->getSharedStyle() : DOM::SharedStylePtr<DOM::CellStyle>();
    // The member pointer selects run or paragraph props from the resolved style, which lets both
    // kinds share this function.
    OperationsFactory::addUpdateCellStyleOpGenerators(
        cell, old,
        translator.createSharedCellStyle(ActionTranslator::getUpdatedStyle(resolved, (resolved.*current)(), update)),
        sink);
}
} // namespace

void ActionTranslator::updateRunProps(std::vector<RTE::CharRange> const& ranges, RunPropsUpdate update)
{
    StoreToVectorOperationGeneratorsSink sink;
    addUpdateRunPropsOpGenerators(ranges, std::move(update), sink);
    // The walk has finished by now, so it read the document as it was before any of these
    // generators ran.
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::updateParaProps(std::vector<RTE::CharRange> const& ranges, ParaPropsUpdate update)
{
    StoreToVectorOperationGeneratorsSink sink;
    addUpdateParaPropsOpGenerators(ranges, std::move(update), sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::addUpdateRunPropsOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                     RunPropsUpdate update, OperationGeneratorsSink& sink)
{
    // Taken once per call, so every node touched by one edit carries the same time in its tracking
    // record.
    boost::optional<DOM::DateTime> const date = _dateTimeGenerator();
    // The update is copied for each node and must not be moved inside the callback: the callback
    // can run many times, and a later node would get an emptied update.
    walkRunRanges(
        ranges,
        [&](NativeNodeAddress const& node, NativeDOMNodeType nodeType, DOM::RunStyle const& style)
        { addUpdateRunPropsOpGenerators(node, nodeType, date, style, update, sink); },
        [&](NativeNodeAddress const& cell, DOM::CellInfo const& info)
        { addUpdateCellRunPropsOpGenerators(cell, info, update, sink); },
        sink);
}

void ActionTranslator::addUpdateParaPropsOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                      ParaPropsUpdate update, OperationGeneratorsSink& sink)
{
    boost::optional<DOM::DateTime> const date = _dateTimeGenerator();
    walkParagraphRanges(
        ranges,
        [&](NativeNodeAddress const& paragraph, DOM::Paragraph const& current)
        { addUpdateParaPropsOpGenerators(paragraph, date, current.getStyle(), update, sink); },
        [&](NativeNodeAddress const& cell, DOM::CellInfo const& info)
        { addUpdateCellParaPropsOpGenerators(cell, info, update, sink); },
        sink);
}

void ActionTranslator::addUpdateRunPropsOpGenerators(NativeAddress const& address, DOM::NativeDOMNodeType nodeType,
                                                     boost::optional<DOM::DateTime> const& date,
                                                     DOM::RunStyle const& style, RunPropsUpdate update,
                                                     OperationGeneratorsSink& sink)
{
    // The node type is passed through because run props sit on two kinds of node: runs, and
    // paragraphs for their paragraph mark.
    addUpdatePropsOfNodeOpGenerators<RunPropsOfStyle>(address, nodeType, trackingOf(*_adapter, _userInfo, date), style,
                                                      update, sink);
}

void ActionTranslator::addUpdateParaPropsOpGenerators(NativeAddress const& paragraph,
                                                      boost::optional<DOM::DateTime> const& date,
                                                      DOM::ParagraphStyle const& style, ParaPropsUpdate update,
                                                      OperationGeneratorsSink& sink)
{
    addUpdatePropsOfNodeOpGenerators<ParaPropsOfStyle>(paragraph, NativeDOMNodeType::Paragraph,
                                                       trackingOf(*_adapter, _userInfo, date), style, update, sink);
}

// Only the parent style and the hyperlink are taken from updated. Its run props are not read: the
// change to those comes from update, applied to current, so track changes is respected for them,
// while the parent style and hyperlink are set directly.
void ActionTranslator::addUpdateHyperlinkRunStyleOpGenerators(NativeAddress const& address,
                                                              DOM::NativeDOMNodeType nodeType,
                                                              DOM::RunStyle const& current,
                                                              DOM::RunStyle const& updated, RunPropsUpdate update,
                                                              boost::optional<DOM::DateTime> const& date,
                                                              OperationGeneratorsSink& sink)
{
    OperationsFactory::addUpdateParentStyleOpGenerators(address, nodeType, current.getParentUUID().get(),
                                                        updated.getParentUUID().get(), sink);
    addUpdateRunPropsOpGenerators(address, nodeType, date, current, std::move(update), sink);
    OperationsFactory::addSetPropsOpGenerators<P::Hyperlink>(address, nodeType, current.getHyperlink(),
                                                             updated.getHyperlink(), sink);
}

// True where a run can be formatted from this position without splitting it. In a run "abc", the
// position before "a" has byte index 0 and is a boundary; the one before "b" has index 1 and is
// not. A paragraph mark counts whatever its index, since it is not part of a run's text.
bool ActionTranslator::isAtRunBoundary(RTE::CharIterator const& position)
{
    Adapter::ParagraphIteratorImpl const& paragraph = editorOf(position).getParaIter();
    return paragraph.getCharType() == RTE::CharType::ParagraphMark || paragraph.getByteIndex() == 0;
}

// False for a position outside a table. Inside one, the cell's begin and end must both exist,
// which the assertions check.
bool ActionTranslator::isWholeCellInRange(RTE::CharIterator const& position, RTE::CharRange const& range)
{
    Adapter::EditorCharIterator const editor = Adapter::makeEditorCharIterator(position);
    if (editor.getImpl() == nullptr || editor->getTopBlockType() != RTE::BlockType::Table)
        return false;
    // The innermost cell: the one a walk formats as a whole and then leaves.
    std::size_t const level = derefOpt(Adapter::getFrontBlockLevel(editor, RTE::BlockType::Table));
    boost::optional<RTE::CharIterator> const cellBegin = presentPosition(editor->getCellBegin(level));
    boost::optional<RTE::CharIterator> const cellEnd = presentPosition(editor->getCellEnd(level));
    VORN_ASSERT(cellBegin);
    VORN_ASSERT(cellEnd);
    // Both bounds are inclusive: a range that starts exactly at the cell's begin and stops exactly
    // at its end covers the cell.
    return *cellBegin >= range.getBegin() && *cellEnd <= range.getEnd();
}

// Decides between formatting a cell through its style and formatting the text in it. None tells
// the walkers to go on with the runs or paragraphs at this position.
boost::optional<ActionTranslator::CellFormattingTarget>
ActionTranslator::getCellFormattingTarget(RTE::CharIterator const& position, RTE::CharRange const& range) const
{
    boost::optional<NativeNodeAddress> const cell =
        getAddressToCollectionElement(position, NativeDOMNodeType::CellCollection, false);
    if (!cell || !isInTable(*cell))
        return boost::none;
    // A range covering part of a cell's text formats just that text. An empty cell has no text to
    // select, so it qualifies even for a caret.
    if (!isWholeCellInRange(position, range) && !isCellEmpty(position))
        return boost::none;
    std::size_t const paraLevel = getParaLevel(*cell);
    VORN_ASSERT(paraLevel > 0U);
    Adapter::EditorCharIterator const editor = Adapter::makeEditorCharIterator(position);
    boost::optional<std::size_t> const level = Adapter::getFrontBlockLevel(editor, RTE::BlockType::Table);
    if (!level)
        return boost::none;
    Adapter::TableCellIteratorImpl<true> const& cellIter = editor->getTableCellIterator(*level);
    DOM::CellInfo const info =
        cellIter.getTable().getCellInfo(cellIter.getRowIndex().get(), cellIter.getColIndex().get());
    // Pivot results are the pivot table's to format.
    if (info.getPivotRoot())
        return boost::none;
    // Text keeps run and paragraph formatting.
    DOM::Cell const* content = info.getCell();
    // Three kinds of cell get past this test: one with no cell object, one with empty content, and
    // one holding a formula or value. The null check has to come first, as the other two read the
    // content.
    if (content != nullptr && !content->isContentEmpty(CollaborationUtils::WithTombstones::No) &&
        !content->containsFormulaOrValue())
        return boost::none;
    // The cell's end goes along so that a walk can resume behind the cell and does not visit it
    // again for each position inside.
    return CellFormattingTarget{*cell, info, editor->getCellEnd(*level)};
}

// Takes no date and no tracking information: the change goes into the cell's style directly, even
// while track changes is on.
void ActionTranslator::addUpdateCellRunPropsOpGenerators(NativeAddress const& cell, DOM::CellInfo const& info,
                                                         RunPropsUpdate const& update, OperationGeneratorsSink& sink)
{
    addUpdateCellTextPropsOpGenerators(*this, cell, info, &DOM::CellStyle::getRunProps, update, sink);
}

void ActionTranslator::addUpdateCellParaPropsOpGenerators(NativeAddress const& cell, DOM::CellInfo const& info,
                                                          ParaPropsUpdate const& update, OperationGeneratorsSink& sink)
{
    addUpdateCellTextPropsOpGenerators(*this, cell, info, &DOM::CellStyle::getParaProps, update, sink);
}

// Calls onRun for runs and paragraph marks, and onCell for cells formatted as a whole. An empty
// takesCell accepts every candidate cell; when it refuses one, the walk goes on to the runs
// inside. An empty onCell still makes the walk skip the accepted cell.
void ActionTranslator::walkRunRanges(std::vector<RTE::CharRange> const& ranges, RunStep const& onRun,
                                     CellStep const& onCell, OperationGeneratorsSink& sink, CellTest const& takesCell)
{
    DocumentAdapter const& adapter = *_adapter;
    for (RTE::CharRange const& range : ranges)
    {
        RTE::CharIterator const& begin = range.getBegin();
        RTE::CharIterator const& end = range.getEnd();
        bool const isEmptyRange = range.isEmpty();
        // Nothing follows the end of the document, so a range beginning there can only be empty
        // and has nothing to format.
        if (begin.isEnd())
        {
            VORN_ASSERT(isEmptyRange);
            continue;
        }
        if (!getVirtualCharAddress(begin))
            continue;

        // The generators run in the order added, each on the document the
        // ones before left: the split at the end lies after every run walked,
        // the runs between are addressed before the split at the begin shifts
        // them, and that split and its run come last.
        bool const beginInsideRun = !isAtRunBoundary(begin);
        // A run entered in the middle is left out of the loop, because only its tail is to be
        // formatted and that tail has no address until the run is split.
        RTE::CharIterator position = beginInsideRun ? nextRunBegin(begin) : begin;
        // Splitting here keeps the part behind the range out of the formatting. The front part
        // stays at the run's old index, so the addresses collected by the loop still fit.
        if (!end.isEnd() && !isAtRunBoundary(end))
        {
            NativeNodeAddress const at = getAddress(end);
            OperationsFactory::addSplitRunOpGenerators(runAddressOf(at), getByteIndex(at), sink);
        }

        // An empty range at a run boundary gets exactly one pass: position equals end at first and
        // has moved beyond it afterwards. For other ranges the end is exclusive.
        while ((isEmptyRange && position == end) || position < end)
        {
            boost::optional<CellFormattingTarget> const target = getCellFormattingTarget(position, range);
            if (target && (!takesCell || takesCell(target->cell, target->info)))
            {
                if (onCell)
                    onCell(target->cell, target->info);
                // Also reached without onCell, so the contents of an accepted cell are never
                // walked run by run.
                position = target->cellEnd;
                continue;
            }
            // Block characters belong to no run, so they are given no address and the walk just
            // steps over them.
            boost::optional<NativeNodeAddress> const charAddress =
                position.getCharType() != RTE::CharType::Block ? getVirtualCharAddress(position) : boost::none;
            if (charAddress)
            {
                // The mark's run props are stored on the paragraph node, so the address is cut
                // back to the paragraph and the node type changes with it.
                if (isParagraphMark(adapter, *charAddress))
                {
                    NativeNodeAddress const paragraph =
                        derefOpt(DOM::NodeAddressUtils::getCutAfterLastCollectionElement(
                            *charAddress, NativeDOMNodeType::BlockCollection));
                    onRun(paragraph, NativeDOMNodeType::Paragraph,
                          derefPtr(getParagraph(adapter, paragraph)).getParaMarkStyle());
                }
                else if (DOM::Paragraph const* para = getParagraph(adapter, *charAddress))
                {
                    NativeNodeAddress address = *charAddress;
                    // Checked first because the indexing below does no bounds check of its own.
                    VORN_ASSERT(para->getRuns().size() > getRunIndex(address));
                    address = runAddressOf(address);
                    VORN_ASSERT(0 < address.getItemsCount());
                    onRun(address, NativeDOMNodeType::Run, para->getRuns()[getRunIndex(address)]->getStyle());
                }
            }
            position = nextRunBegin(position);
        }

        // Example: the range covers "cd" in a single run "abcdef", so it begins at byte 2 and ends
        // at byte 4. The split at 4 was added first and gives "abcd" and "ef"; the loop had
        // nothing to do, as the next run begins behind the end. The split at 2 then gives "ab" and
        // "cd", and onRun gets "cd" at the old run index plus one.
        if (beginInsideRun)
        {
            NativeNodeAddress const at = getAddress(begin);
            DOM::Paragraph const* para = getParagraph(adapter, at);
            VORN_ASSERT(para);
            NativeNodeAddress const run = runAddressOf(at);
            std::uint64_t const runIndex = getRunIndex(run);
            // A begin with a non-zero byte index lies within text, hence the cast to a text run.
            // The style is read from the run still unsplit, since the tail does not exist in the
            // document yet.
            DOM::RunStyle const& style = castRef<DOM::TextRun>(*para->getRuns().at(runIndex)).getStyle();
            OperationsFactory::addSplitRunOpGenerators(run, getByteIndex(at), sink);
            NativeNodeAddress after = run;
            // Names the tail the split will create. The address becomes valid only when the split
            // has run, so the split has to enter the sink before whatever onRun adds.
            setRunIndex(after, runIndex + 1);
            onRun(after, NativeDOMNodeType::Run, style);
        }
    }
}

// Formats whole paragraphs, even those the range only touches, so no run is split. The sink is
// used here only to create paragraphs in empty cells; the formatting itself is left to the
// callbacks.
void ActionTranslator::walkParagraphRanges(std::vector<RTE::CharRange> const& ranges,
                                           ParagraphStep const& onParagraph, CellStep const& onCell,
                                           OperationGeneratorsSink& sink)
{
    DocumentAdapter& adapter = *_adapter;
    for (RTE::CharRange const& range : ranges)
    {
        if (range.getBegin().isEnd())
            continue;
        // A caret formats the paragraph it is in.
        RTE::CharIterator const end = range.isEmpty() ? range.getEnd().getNext() : range.getEnd();
        // Going back to the paragraph's begin brings in a first paragraph that the range enters in
        // the middle.
        RTE::CharIterator position = editorOf(range.getBegin()).getParagraphBegin();
        while (position < end && getVirtualCharAddress(position))
        {
            // Tested before the cell target, which would accept an empty cell too. Here an empty
            // cell therefore gets a real paragraph with the props, whereas the run walk formats
            // such a cell through its style.
            if (isCellEmpty(position))
            {
                Adapter::EditorCharIterator const editor = Adapter::makeEditorCharIterator(position);
                // Has to be added before the paragraph's own generators, which address a paragraph
                // that may exist only after this one has run. The default paragraph passed next
                // supplies the starting style.
                addInsertEmptyParagraphIfNeededOpGenerators(sink, adapter, editor);
                onParagraph(paragraphAddressAt(position), DOM::Paragraph());
                position = editor->getCellEnd(0);
            }
            else if (boost::optional<CellFormattingTarget> const target = getCellFormattingTarget(position, range))
            {
                if (onCell)
                    onCell(target->cell, target->info);
                position = target->cellEnd;
            }
            else
            {
                // A block character has no paragraph to format, but the walk must still advance
                // below or it would never end.
                if (position.getCharType() != RTE::CharType::Block)
                {
                    NativeNodeAddress const paragraph = paragraphAddressAt(position);
                    if (DOM::Paragraph const* current = getParagraph(adapter, paragraph))
                        onParagraph(paragraph, *current);
                }
                position = editorOf(position).getNextParagraphBegin();
            }
        }
    }
}
} // namespace Controller
} // namespace Vorn
