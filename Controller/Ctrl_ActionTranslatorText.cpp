/*
 * Turns editing actions on a text document into recorded operations plus a new selection. The
 * document is read as it stands while generators pile up in one sink, and the public actions hand
 * that sink over for execution at the end. An address given to a generator must therefore allow
 * for blocks and runs that earlier generators add or take away. With change tracking on, an
 * address-based removal reports what it touched and the insertion after it reads that report. With
 * tracking off, text goes through TextReplacement and blocks through the overload taking node
 * iterators.
 */
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_ActionTranslatorTextTyping.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsValidPositions.h"
#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "Controller/Ctrl_RangeReplacement.h"
#include "Controller/Ctrl_RemoveBetweenIterators.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/Collaboration/Ctrl_NodeIteratorRange.h"
#include "Adapter/Public/Adp_CharIterator.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Text/Lines.h"
#include "Utils/Public/Visitor.h"

#include <algorithm>
#include <cstdint>
#include <string>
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
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;
using namespace ElementPathUtils;
using namespace RangeReplacement;
using TrackedActionPtr = std::shared_ptr<DOM::TrackedAction const>;
using Adapter = DOMCollaboration::DocumentAdapterWithNodeAdapter;

// Handed to doFailAssert as the source name by nearly all checks below, where the table code uses
// __FILE__.
constexpr char const* sourceName = "Controller/Ctrl_ActionTranslator";

// ---- Addresses

NativeNodeAddress child(NativeNodeAddress const& collection, unsigned long index)
{
    // The address given must end at the collection itself, since the index is appended as its next
    // item. For an address that already names a block or run, withRunIndex or makeAddress with the
    // collection type in between is needed instead.
    return DOM::NodeAddressUtils::makeAddress(collection, AddressInList(index));
}

NativeNodeAddress runCollectionOf(NativeNodeAddress const& address)
{
    NativeNodeAddress result(address);
    VORN_ASSERT(DOM::NodeAddressUtils::cutAfterLast(result, NativeDOMNodeType::RunCollection, true));
    return result;
}

NativeNodeAddress runOf(NativeNodeAddress const& address)
{
    // Keeps the address up to and including the run index and drops a byte index behind it. An
    // address without a run level yields no value to dereference, so callers first make sure that
    // the position lies in a run.
    return derefOpt(DOM::NodeAddressUtils::getCutAfterLastCollectionElement(address, NativeDOMNodeType::RunCollection));
}

NativeNodeAddress paragraphOf(NativeNodeAddress const& address)
{
    return derefOpt(
        DOM::NodeAddressUtils::getCutAfterLastCollectionElement(address, NativeDOMNodeType::BlockCollection));
}

NativeNodeAddress blockCollectionOf(NativeNodeAddress const& address)
{
    return derefOpt(DOM::NodeAddressUtils::getCutAfterLastCollection(address, NativeDOMNodeType::BlockCollection));
}

std::size_t countBlockCollections(NativeNodeAddress const& address)
{
    return DOM::NodeAddressUtils::countNodeType(address, NativeDOMNodeType::BlockCollection);
}

// A position past the end of the address, or one holding a list index or a cell, gives false
// instead of failing, so callers may probe without checking the length.
bool isFixedOf(NativeNodeAddress const& address, std::size_t position, NativeDOMNodeType type)
{
    auto const* fixed =
        position < address.getItemsCount() ? address.getItemAs<DOM::NativeFixedNodeAddress>(position) : nullptr;
    return fixed != nullptr && fixed->getNodeType() == type;
}

// The item at the position has to be a list index. Callers get the position from blockPrefix,
// which has checked that a block collection stands right before it.
unsigned long listIndexAt(NativeNodeAddress const& address, std::size_t position)
{
    return derefPtr(address.getItemAs<AddressInList>(position)).getIndex();
}

// ---- The live document

DOM::BlockVector const& blocksAt(Adapter const& adapter, NativeNodeAddress const& collection)
{
    // The reference leads into the document itself, not to a copy. Recording generators leaves it
    // as it is, so indexes into this list are those from before the edit, whatever has been added
    // to the sink meanwhile.
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<NativeBlockCollectionAdapter>(adapter, collection)
        .getTextWithTombstones()
        .getBlocks();
}

// An index past the end gives null, which lets callers ask for the paragraph after the last one.
// paragraphAt builds on this and also gives null for a block of another kind, such as a table.
DOM::Block const* blockAt(Adapter const& adapter, NativeNodeAddress const& collection, unsigned long index)
{
    auto const& blocks = blocksAt(adapter, collection);
    return index < blocks.size() ? blocks[index].get() : nullptr;
}

DOM::Paragraph const* paragraphAt(Adapter const& adapter, NativeNodeAddress const& collection, unsigned long index)
{
    return cast<DOM::Paragraph>(blockAt(adapter, collection, index));
}

DOM::Run const& runAt(Adapter const& adapter, NativeNodeAddress const& address)
{
    auto const& runs = derefPtr(getParagraph(adapter, address)).getRuns();
    unsigned long const index = getRunIndex(address);
    VORN_ASSERT(index < runs.size());
    return derefPtr(runs[index]);
}

// Gives each recorded operation a record of its own instead of sharing the caller's pointer; null
// stays null.
TrackedActionPtr copyOf(TrackedActionPtr const& record)
{
    return record ? std::make_shared<DOM::TrackedAction const>(*record) : nullptr;
}

// The tracked form of a removal: the node stays in the document and its tracked action changes
// from current to a copy of deletion. It needs a deletion record, so it is reached just where
// canRemoveDirectly has turned down the direct way. The node type says whether the address means a
// run or the mark of a paragraph.
void markAs(NativeNodeAddress const& address, NativeDOMNodeType nodeType, TrackedActionPtr const& current,
            TrackedActionPtr const& deletion, OperationGeneratorsSink& sink)
{
    if (!(deletion != nullptr))
        doFailAssert(sourceName, __LINE__, "trackedAction != nullptr");
    OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::TrackedAction>(address, nodeType, current,
                                                                                            copyOf(deletion), sink);
}

// ---- Removal

struct Removal
{
    Adapter const& adapter;
    // Null when changes are not tracked. Otherwise it is the one record that marks are copied
    // from, and that existing marks are compared with to see whether a run or paragraph mark
    // already carries this deletion.
    TrackedActionPtr deletion;
    OperationGeneratorsSink& sink;
    // Belongs to the caller and is filled while the steps run. Block and run indexes in it count
    // as before the removal, and later steps use the number of entries as the shift for their own
    // addresses.
    ChangedNodesInfo& info;

    // Walks the runs in [start, end) and returns the indexes, as before the removal, of those
    // really taken out. Runs that are merely marked as deleted are left out of the result, since
    // they still occupy their place. A missing start means the first run, a missing end the last.
    std::vector<unsigned long> removeParagraphRuns(DOM::Paragraph const& paragraph, NativeNodeAddress const& address,
                                                   boost::optional<std::uint64_t> start,
                                                   boost::optional<std::uint64_t> end)
    {
        std::vector<unsigned long> removed;
        auto const& runs = paragraph.getRuns();
        // The end may lie past the last run, for instance when the range ends at the paragraph
        // mark, so it is cut down to the number of runs.
        unsigned long const to = std::min<unsigned long>(end.value_or(runs.size()), runs.size());
        for (unsigned long i = start.value_or(0); i < to; ++i)
        {
            DOM::RunStyle const& style = derefPtr(runs[i]).getStyle();
            // Each run taken out moves the later ones down by one. With runs 1 and 2 to remove,
            // the first generator names run 1 and the second again run 1 (2 - 1), while the style
            // is still read at index 2 of the unchanged document.
            unsigned long const current = i - removed.size();
            // A run that already carries the same deletion keeps its mark; recording it again
            // would add an operation without effect.
            if (deletion && areSameTrackedActions(deletion, style.getTrackedAction()))
                continue;
            if (canRemoveDirectly(deletion, style))
            {
                OperationsFactory::addRemoveRunOpGenerators(address, current, sink);
                removed.push_back(i);
            }
            else
                markAs(getAddressOfChildRunFromParagraph(address, current), NativeDOMNodeType::Run,
                       style.getTrackedAction(), deletion, sink);
        }
        return removed;
    }

    // Returns whether the block itself goes, and which of its runs go. A paragraph goes run by
    // run, because single runs may have to stay with a deletion mark; any other block goes whole.
    // The address must already allow for blocks removed before this one.
    std::pair<bool, std::vector<unsigned long>> removeBlock(DOM::Block const& block, NativeNodeAddress const& address)
    {
        NativeNodeAddress const collection = address.getSubAddr(0, address.getItemsCount() - 1);
        unsigned long const index = getParaIndex(address);
        auto removeWhole = [&] {
            // Used for blocks that are not paragraphs. They are taken out at once even when a
            // deletion record exists, so a table in the range gets no mark and the caller counts
            // it as removed.
            OperationsFactory::addRemoveBlockOpGenerators(collection, index, sink);
            return std::make_pair(true, std::vector<unsigned long>());
        };
        return visitWith<DOM::BlockVisitor, DOM::HierarchyBlockTypes, std::pair<bool, std::vector<unsigned long>>>(
            block,
            [&](DOM::Paragraph const& paragraph) {
                auto removed = removeParagraphRuns(paragraph, address, boost::none, boost::none);
                DOM::RunStyle const& mark = paragraph.getParaMarkStyle();
                if (deletion && areSameTrackedActions(deletion, mark.getTrackedAction()))
                    return std::make_pair(false, std::move(removed));
                if (canRemoveDirectly(deletion, mark))
                {
                    // A run that was just marked as deleted still needs its paragraph. With three
                    // runs of which two were taken out, the sizes differ (2 against 3) and the
                    // paragraph stays, although its mark could have gone directly.
                    if (removed.size() != paragraph.getRuns().size())
                        return std::make_pair(false, std::move(removed));
                    OperationsFactory::addRemoveBlockOpGenerators(collection, index, sink);
                    return std::make_pair(true, std::move(removed));
                }
                // The paragraph mark carries the deletion and the block stays in the list. The
                // result is therefore false, and the indexes of later blocks do not shift.
                markAs(address, NativeDOMNodeType::Paragraph, deepCopy(mark.getTrackedAction()), deletion, sink);
                return std::make_pair(false, std::move(removed));
            },
            eatParams(removeWhole));
    }

    // Removes the blocks that the range covers from their start on. The paragraphs at its two
    // ends, when covered in part, are the work of removeParagraphRuns and removeTextInRuns. The
    // indexes pF, pL and pE are those of the begin, the last element and the end in the collection
    // bc.
    void removeWholeBlocks(NativeNodeAddress const& b, NativeNodeAddress const& l, NativeNodeAddress const& e,
                           NativeNodeAddress const& bc, unsigned long pF, unsigned long pL, unsigned long pE)
    {
        // With begin and end in one paragraph no block is covered whole.
        if (!(pF < pE))
            return;
        // The span is half open. With the begin at the start of paragraph 2, the last element in 4
        // and the end at the start of 5, it is 2 to 5, so blocks 2, 3 and 4 go. With the end in
        // the middle of 4 it is 2 to 4, and paragraph 4 is left to the run-level steps. A begin
        // inside paragraph 2 moves the first index to 3.
        unsigned long from = startsFromParaBegin(b) ? pF : pF + 1;
        unsigned long const to = !startsFromParaBegin(e) || e == l ? pL : pL + 1;
        // The first paragraph is taken apart from the loop, because the runs it loses are reported
        // in frontParaChangedRuns, which the insertion consults. If the first block is no
        // paragraph, from stays and the loop handles it like the others.
        if (from == pF)
            if (DOM::Paragraph const* first = paragraphAt(adapter, bc, pF))
            {
                auto result = removeBlock(*first, child(bc, pF));
                info.frontParaChangedRuns = std::move(result.second);
                if (result.first)
                    info.changedBlocks.push_back(pF);
                from = pF + 1;
            }
        for (unsigned long i = from; i < to; ++i)
        {
            DOM::Block const& block = derefPtr(blockAt(adapter, bc, i));
            // The block is read at its index in the unchanged document but addressed where it will
            // stand when the generator runs. When blocks 2 and 3 are already gone, block 4 is
            // addressed as 2. Blocks that stay with a mark add nothing to the shift.
            if (removeBlock(block, child(bc, i - info.changedBlocks.size())).first)
                info.changedBlocks.push_back(i);
        }
    }

    // Cuts the parts of runs at the two ends of the range; runs covered whole are not its
    // business. What it does is noted in info as either a removed size or a split position, so
    // that the insertion knows whether the run at the begin is still in one piece.
    void removeTextInRuns(NativeNodeAddress const& b, NativeNodeAddress const& e)
    {
        auto const bf = getByteIndexOpt(b);
        auto const be = getByteIndexOpt(e);
        // Both ends lie between runs, or name no byte at all, so there is no run to cut.
        if (!((bf && *bf != 0) || (be && *be != 0)))
            return;
        if (isSameRun(b, e))
        {
            if (!(bf && be))
                doFailAssert(sourceName, __LINE__, "byteIndexFirst && byteIndexEnd");
            NativeNodeAddress const run = runOf(b);
            DOM::Run const& live = runAt(adapter, b);
            auto const* textRun = cast<DOM::TextRun>(&live);
            if (textRun == nullptr)
                return;
            // The end must lie strictly inside the text. A range reaching the end of the run is
            // expected to name the start of the next run or the paragraph mark, and then it is not
            // a range within one run.
            if (!(*bf < *be && *be < textRun->getText().size()))
                doFailAssert(sourceName, __LINE__,
                             "byteIndexFirst.get() < byteIndexEnd.get() && byteIndexEnd.get() < "
                             "textRun->getText().size()");
            if (canRemoveDirectly(deletion, live.getStyle()))
            {
                // One operation takes the middle out and leaves the run whole: with the range from
                // byte 2 to 4, two bytes go at byte 2. The size is noted because the insertion
                // compares it with the length of the text as it still reads it.
                OperationsFactory::addRemoveTextOpGenerators(run, *bf, *be - *bf, sink);
                info.frontParaRunTextSize = *be - *bf;
                return;
            }
            // The later split comes first, so that the earlier offset still lies in the same run.
            // For "abcdef" and the range 2 to 4, the split at 4 gives "abcd" and "ef", then the
            // split at 2 gives "ab", "cd" and "ef". In the other order byte 4 would have to be
            // looked up in the second run.
            OperationsFactory::addSplitRunOpGenerators(run, *be, sink);
            info.frontParaRunSplitPosition = *be;
            if (*bf != 0)
            {
                OperationsFactory::addSplitRunOpGenerators(run, *bf, sink);
                info.frontParaRunSplitPosition = *bf;
            }
            // The part to mark is the second piece when there was a split at the begin, otherwise
            // the first. With the run at index 3 and the range starting at byte 2 it is run 4;
            // starting at byte 0 it stays run 3.
            unsigned long const middle = getRunIndex(b) + (*bf != 0 ? 1 : 0);
            markAs(child(runCollectionOf(b), middle), NativeDOMNodeType::Run, live.getStyle().getTrackedAction(),
                   deletion, sink);
            return;
        }
        // The run at the end is handled before the one at the begin. When both lie in one
        // paragraph, a split at the begin would add a run and move the end run by one.
        if (be && *be != 0)
        {
            DOM::Run const& live = runAt(adapter, e);
            if (auto const* textRun = cast<DOM::TextRun>(&live))
            {
                if (!(*be < textRun->getText().size()))
                    doFailAssert(sourceName, __LINE__, "byteIndexEnd.get() < textRun->getText().size()");
                // The whole runs between the two ends were removed earlier. With the begin in run
                // 1, the end in run 4 and runs 2 and 3 gone, the end run now stands at 2. In
                // different paragraphs the front runs do not matter and the shift is 0.
                unsigned long const shift = isSamePara(b, e) ? info.frontParaChangedRuns.size() : 0;
                NativeNodeAddress const run = child(runCollectionOf(e), getRunIndex(e) - shift);
                if (canRemoveDirectly(deletion, live.getStyle()))
                {
                    OperationsFactory::addRemoveTextOpGenerators(run, 0, *be, sink);
                    info.backParaRunTextSize = *be;
                }
                else
                {
                    // The head up to the end of the range keeps the index of the run, so the same
                    // address serves for the split and for the mark.
                    OperationsFactory::addSplitRunOpGenerators(run, *be, sink);
                    info.backParaRunSplitPosition = *be;
                    markAs(run, NativeDOMNodeType::Run, live.getStyle().getTrackedAction(), deletion, sink);
                }
            }
        }
        if (bf && *bf != 0)
        {
            DOM::Run const& live = runAt(adapter, b);
            if (auto const* textRun = cast<DOM::TextRun>(&live))
            {
                unsigned long const size = textRun->getText().size();
                if (!(*bf < size))
                    doFailAssert(sourceName, __LINE__, "byteIndexFirst.get() < textRun->getText().size()");
                // No shift is needed here, because the removed runs lie behind the begin.
                NativeNodeAddress const run = runOf(b);
                if (canRemoveDirectly(deletion, live.getStyle()))
                {
                    OperationsFactory::addRemoveTextOpGenerators(run, *bf, size - *bf, sink);
                    info.frontParaRunTextSize = size - *bf;
                }
                else
                {
                    // The tail after the begin becomes a run of its own right after the head,
                    // hence the mark at index + 1. Whatever was removed between the two ends does
                    // not change that.
                    OperationsFactory::addSplitRunOpGenerators(run, *bf, sink);
                    info.frontParaRunSplitPosition = *bf;
                    markAs(child(runCollectionOf(b), getRunIndex(b) + 1), NativeDOMNodeType::Run,
                           live.getStyle().getTrackedAction(), deletion, sink);
                }
            }
        }
    }
};

// The block-collection prefix both ends share when they part at a block
// index; none when they part anywhere else.
boost::optional<std::size_t> blockPrefix(NativeNodeAddress const& b, NativeNodeAddress const& e)
{
    std::size_t const sp = b.getSamePrefixSize(e);
    // The item just before the point where the addresses part has to be the block collection. Ends
    // in different cells of one table part at the cell instead and give none, which callers take
    // as a range they do not handle.
    if (sp == 0 || !isFixedOf(b, sp - 1, NativeDOMNodeType::BlockCollection))
        return boost::none;
    if (!(b.getItemsCount() > sp && e.getItemsCount() > sp))
        doFailAssert(sourceName, __LINE__,
                     "begin.getItemsCount() > samePrefixSize && end.getItemsCount() > samePrefixSize");
    return sp;
}

boost::optional<std::size_t> innermostCellPosition(NativeNodeAddress const& address)
{
    // The predicate matches the cell items of an address, so the result is the position of an item
    // that can be read as AddressInTable. Callers treat an empty result as a position outside of
    // tables.
    return DOM::NodeAddressUtils::getAddrIndexImpl(address, true, [](NativeNodeAddress::Item const& item) {
        return boost::get<AddressInTable>(&item) != nullptr;
    });
}
} // namespace

// Removes a range given by its begin, the last element inside it and the end just behind it. With
// trackInfo, what cannot go directly is marked as deleted instead. The returned record counts as
// before the removal and is what addInsertAfterRemoveOpGenerators needs to place new content. A
// range that cannot be handled gives a record without changes and leaves the sink as it was.
ChangedNodesInfo ActionTranslator::addRemoveRangeOpGenerators(NativeAddress const& begin, NativeAddress const& last,
                                                              NativeAddress const& end,
                                                              boost::optional<DOM::TrackChangesInfo> const& trackInfo,
                                                              OperationGeneratorsSink& sink)
{
    Adapter const& adapter = *_adapter;
    NativeNodeAddress b(begin);
    NativeNodeAddress l(last);
    NativeNodeAddress e(end);
    ChangedNodesInfo info;
    // An empty range removes nothing (and would otherwise be taken for a cut
    // inside one run).
    if (begin == end)
        return info;

    // 1. Ranges that cross a table's boundary are brought to its block, a
    // range of whole cells goes only as the whole table.
    if (isSameBlockCollection(b, l) && getParaIndexOpt(b))
    {
        // Begin and last element share a block list here, so a range wholly outside tables or
        // inside one cell needs no adjusting. The rest has at least one end in a table, and its
        // ends are brought up to the list where they part.
        if (!((!isInTable(b) && !isInTable(l)) || isSameCell(b, l)))
        {
            auto const sp = blockPrefix(b, e);
            if (!sp)
                return info;
            // From a table the range may start just at its very beginning. Starting in a later
            // cell it would cover the table in part, and nothing is removed.
            if (isInTable(b) && !isAtBeginFrom(b, *sp + 1))
                return info;
            if (!(listIndexAt(b, *sp) <= listIndexAt(e, *sp)))
                doFailAssert(sourceName, __LINE__, "beginBlockIdx <= endBlockIdx");
            // With sp shared items, item sp is the block index. An address longer than sp + 2 goes
            // at least two items below the block, such as a cell collection and a cell, and is cut
            // back to the block unless it names a run of it.
            for (NativeNodeAddress* x : {&b, &l, &e})
                if (x->getItemsCount() > *sp + 2)
                    cutAfterBlockUnlessRunLevel(*x, *sp);
        }
    }
    else if (b == e)
        return info;
    else
    {
        // From here on the begin and the last element lie in different block lists. The one case
        // handled is a table selected from its first position to the start of the block after it;
        // it leaves as one block, with no per-run marks even when changes are tracked.
        if (!isInTable(b))
            return info;
        auto const sp = blockPrefix(b, e);
        if (!sp || !isAtBeginFrom(b, *sp + 1))
            return info;
        unsigned long const bi = listIndexAt(b, *sp);
        unsigned long const ei = listIndexAt(e, *sp);
        if (!(bi <= ei))
            doFailAssert(sourceName, __LINE__, "beginBlockIdx <= endBlockIdx");
        // The end has to be the very start of the next block. For a table at index 3 that means
        // block 4 at its beginning; ending any later, the range would take in part of the next
        // block as well.
        if (!(ei == bi + 1 && isAtBeginFrom(e, *sp + 1)))
            return info;
        // Names the table block itself; the index is read from its last item, then that item is
        // dropped to leave the collection the removal generator wants.
        NativeNodeAddress sub = begin.getSubAddr(0, *sp + 1);
        if (!(sub.getItemsCount() > 1))
            doFailAssert(sourceName, __LINE__, "address.getItemsCount() > 1");
        unsigned long const index = listIndexAt(sub, sub.getItemsCount() - 1);
        sub.cutToPosition(sub.getItemsCount() - 1);
        OperationsFactory::addRemoveBlockOpGenerators(sub, index, sink);
        // Counted from zero, so 0 is the outermost block list. The insertion cuts its own
        // addresses at this depth to get to the list the removal worked in.
        info.blockCollectionDepth = countBlockCollections(sub) - 1;
        info.changedBlocks.push_back(index);
        return info;
    }

    // 2. From inside a cell to beyond it: the cell's last paragraph mark stays.
    if (isInTable(b) && !isLastBlockCollectionBegin(b) && isSameCell(b, l) && !isSameCell(l, e) &&
        isParagraphMark(adapter, l))
    {
        // The range covers just the cell's last mark, which has to stay, so there is nothing to
        // do.
        if (b == l)
            return ChangedNodesInfo();
        // The end takes the old last element, the mark, before the last element steps back to the
        // one in front of it. The mark is thereby just outside the range, and the cell keeps its
        // final paragraph.
        e = l;
        NodeIterator previous(*_adapter, l);
        if (!previous.tryGoToPreviousAtomicElement())
            doFailAssert(sourceName, __LINE__, "result");
        l = previous.getAddress();
    }

    // 3. Where the removal works.
    auto const firstPosition =
        DOM::NodeAddressUtils::getLastAddr<AddressInList>(b, 0, NativeDOMNodeType::BlockCollection);
    auto const lastPosition =
        DOM::NodeAddressUtils::getLastAddr<AddressInList>(l, 0, NativeDOMNodeType::BlockCollection);
    if (!(firstPosition.first != nullptr && lastPosition.first != nullptr))
        doFailAssert(sourceName, __LINE__,
                     "firstBlockCollectionPosition.first != nullptr && lastBlockCollectionPosition.first != nullptr");
    // Paragraph indexes are compared and counted below, which makes sense just when both were
    // found at the same depth of the address. A begin and a last element at different depths
    // remove nothing.
    if (firstPosition.second != lastPosition.second)
        return info;

    // One record for the whole removal, so that its marks agree in author and date; markAs copies
    // it for each operation.
    TrackedActionPtr const deletion =
        trackInfo ? std::make_shared<DOM::TrackedAction const>(*trackInfo, DOM::TrackChangesType::Removed) : nullptr;

    // The length of the prefix that leads to the block list holding the paragraphs to remove. It
    // normally comes from the begin and the last element. When both are the same element their
    // common prefix is the full address and tells nothing about how far the range goes, so the end
    // is used, except where the end lies in another cell or the begin is not in the first cell of
    // its table.
    std::size_t sp = 0;
    auto const beginCell = innermostCellPosition(b);
    bool const outsideFirstCell = beginCell && (b.getItemAs<AddressInTable>(*beginCell)->getRow().get() != 0 ||
                                                b.getItemAs<AddressInTable>(*beginCell)->getColumn().get() != 0);
    if (b != l || outsideFirstCell)
        sp = b.getSamePrefixSize(l);
    else
    {
        std::size_t const cells = getParaLevel(b);
        auto const endCell = innermostCellPosition(e);
        if (cells != 0 && cells == getParaLevel(e))
            sp = endCell && *endCell == *beginCell &&
                         *b.getItemAs<AddressInTable>(*beginCell) == *e.getItemAs<AddressInTable>(*endCell)
                     ? b.getSamePrefixSize(e)
                     : b.getSamePrefixSize(l);
        else
            sp = b.getSamePrefixSize(e);
    }
    // One item past the common prefix is enough to take in the collection when the addresses part
    // right at it, and the minimum keeps the cut within the begin. The address is then trimmed
    // back to the last block collection it holds.
    NativeNodeAddress const bc = blockCollectionOf(b.getSubAddr(0, std::min(sp + 1, b.getItemsCount())));

    if (!getParaIndexOpt(b).is_initialized())
        doFailAssert(sourceName, __LINE__, "getParaIndexOpt(begin).is_initialized()");
    if (!getParaIndexOpt(l).is_initialized())
        doFailAssert(sourceName, __LINE__, "getParaIndexOpt(last).is_initialized()");
    unsigned long const pF = getParaIndex(b);
    unsigned long const pL = getParaIndex(l);
    // The end's own paragraph index counts just when it lies in the same cell as the begin; in
    // another cell it belongs to another list. Then the end is taken as the position after the
    // last paragraph, so a last paragraph 2 gives 3.
    unsigned long const pE = isSameCell(b, e) ? getParaIndex(e) : pL + 1;
    if (!(pF <= pL))
        doFailAssert(sourceName, __LINE__, "paraIndexFirst <= paraIndexLast");
    info.blockCollectionDepth = countBlockCollections(b) - 1;

    Removal removal{adapter, deletion, sink, info};

    // 4. Whole blocks inside a cell.
    if (areBlockLevelAddresses(b, l) && isInTable(bc))
    {
        if (isInTable(b) && !blocksAt(adapter, bc).empty())
            removal.removeWholeBlocks(b, l, e, bc, pF, pL, pE);
        return info;
    }

    // 5. The removal proper.
    if (!startsFromParaBegin(b) || pF == pE)
    {
        DOM::Paragraph const& first = derefPtr(paragraphAt(adapter, bc, pF));
        info.frontParaChangedRuns = removal.removeParagraphRuns(
            first, child(bc, pF), getStartRunIndex(b),
            pF == pE ? getEndRunIndex(e) : boost::make_optional<std::uint64_t>(first.getRuns().size()));
    }
    // Comes after the whole runs of the first paragraph, because it corrects the index of the end
    // run by their number.
    removal.removeTextInRuns(b, e);
    // The end paragraph loses its runs before the end run. It is addressed by its index before the
    // removal, which is right just as long as no block in front of it has been removed, so this
    // has to stay ahead of the next step.
    if (pF < pE && !startsFromParaBegin(e))
        if (DOM::Paragraph const* lastParagraph = paragraphAt(adapter, bc, pE))
            info.backParaChangedRuns =
                removal.removeParagraphRuns(*lastParagraph, child(bc, pE), std::uint64_t(0), getEndRunIndex(e));
    // Last of the removal steps, as it moves the indexes of the blocks behind. The steps above
    // address paragraphs pF and pE without any shift.
    removal.removeWholeBlocks(b, l, e, bc, pF, pL, pE);

    if (b == e || pF == pE)
        return info;
    // The top-level block list of the range's own text (body, header or
    // footer) bounds the join.
    auto const topLevel = DOM::NodeAddressUtils::getFirstAddr<AddressInList>(e, 0, NativeDOMNodeType::BlockCollection);
    if (topLevel.first == nullptr)
        return info;
    // An end past the last block of the body, header or footer has no paragraph to be joined with
    // the first one.
    unsigned long const k = topLevel.first->getIndex();
    if (!(k < blocksAt(adapter, e.getSubAddr(0, topLevel.second)).size()))
        return info;
    // Joining needs both end paragraphs. If one of them went whole, its mark went with it and
    // nothing is left to connect.
    if (info.isBlockChanged(pF) || info.isBlockChanged(pE))
        return info;
    DOM::Paragraph const& first = derefPtr(paragraphAt(adapter, bc, pF));
    DOM::RunStyle const& mark = first.getParaMarkStyle();
    if (canRemoveDirectly(deletion, mark))
    {
        bool between = true;
        // The join takes the paragraph right after pF, so each block between the two must be gone.
        // One that stayed with a deletion mark would otherwise be joined in place of the paragraph
        // at the end.
        for (unsigned long i = pF + 1; i < pE; ++i)
            between = between && info.isBlockChanged(i);
        if (between && paragraphAt(adapter, bc, pE) != nullptr)
            OperationsFactory::addJoinParagraphsOpGenerators(bc, pF, sink);
    }
    else
        markAs(child(bc, pF), NativeDOMNodeType::Paragraph, deepCopy(mark.getTrackedAction()), deletion, sink);
    return info;
}

namespace
{
// ---- Insertion

bool isAtParaStart(NativeNodeAddress const& address)
{
    // A missing run or byte index counts as 0, so an address that stops at the paragraph is also
    // at its start.
    auto const run = getRunIndexOpt(address);
    auto const byte = getByteIndexOpt(address);
    return (!run || *run == 0) && (!byte || *byte == 0);
}

void setParaIndexAtParaStart(NativeNodeAddress& address, unsigned long index)
{
    // Levels the address does not have are not added. An address naming just a paragraph keeps its
    // length, one down to a byte goes to run 0, byte 0.
    setParaIndex(address, index);
    if (getRunIndexOpt(address))
        setRunIndex(address, 0);
    if (getByteIndexOpt(address))
        setByteIndex(address, 0);
}

// Both ends get the same address, which makes the selection a caret. changeSelection moves both
// ends alike and needs a selection that has been set before.
void setSelection(OperationsWithSelectionRange& ops, NativeNodeAddress const& address)
{
    ops.selectionRange = NativeAddressPair(address, address);
}

template <typename Change> void changeSelection(OperationsWithSelectionRange& ops, Change change)
{
    auto& selection = derefOpt(ops.selectionRange);
    change(selection.first);
    change(selection.second);
}

bool isRunlessParagraph(DOM::Block const& block)
{
    auto const* paragraph = cast<DOM::Paragraph>(&block);
    return paragraph != nullptr && paragraph->getRuns().empty();
}

// Both paragraphs record a pending para-props change, by different authors
// or to different props.
bool haveDifferentTrackedParaProps(DOM::Paragraph const& a, DOM::Paragraph const& b)
{
    auto const& first = a.getStyle().getTrackedParaProps();
    auto const& second = b.getStyle().getTrackedParaProps();
    // One paragraph without a pending change is enough for no conflict. With two, the author and
    // the value are compared and the rest of the info is ignored, so equal changes made by one
    // author at different times do not stand in the way of a merge.
    if (!first || !second)
        return false;
    auto const& firstAuthor = derefOpt(first->getInfo()).author;
    auto const& secondAuthor = derefOpt(second->getInfo()).author;
    return firstAuthor != secondAuthor || !areDeeplyEqual(first->getValue(), second->getValue());
}

// The run collection of a position; one below its paragraph when the
// position names the paragraph only.
NativeNodeAddress runCollectionAt(NativeNodeAddress const& position)
{
    if (auto collection = DOM::NodeAddressUtils::getCutAfterLastCollection(position, NativeDOMNodeType::RunCollection))
        return *collection;
    return DOM::NodeAddressUtils::makeAddress(paragraphOf(position), NativeDOMNodeType::RunCollection);
}

using MergeTarget = boost::optional<std::pair<unsigned long, unsigned long>>;

// Looks for a run that can take the added text, and returns its index and the byte to insert at.
// With previous set it is the run before, at its end: for runIndex 2 and a run 1 of 5 bytes the
// result is (1, 5). Otherwise it is the run at the index, at byte 0. The cast to a text run relies
// on canMergeTrackedTextRuns having accepted it.
MergeTarget findRunToMergeInto(DOM::RunVector const& runs, unsigned long runIndex, bool previous, DOM::Run const& added)
{
    if (previous)
    {
        if (runIndex > 0 && runIndex - 1 < runs.size() && canMergeTrackedTextRuns(derefPtr(runs[runIndex - 1]), added))
            return std::make_pair(
                runIndex - 1, static_cast<unsigned long>(castRef<DOM::TextRun>(*runs[runIndex - 1]).getText().size()));
        return boost::none;
    }
    if (runIndex < runs.size() && canMergeTrackedTextRuns(derefPtr(runs[runIndex]), added))
        return std::make_pair(runIndex, 0ul);
    return boost::none;
}

// Adds the text to an existing run instead of creating one. The target must be set and the run
// must be a text run. The caret goes behind the new text: 3 bytes inserted at byte 5 leave it at
// byte 8.
void addInsertRunTextIntoRunOpGenerators(OperationsWithSelectionRange& ops, DOM::Run const& run,
                                         MergeTarget const& target, NativeNodeAddress const& collection)
{
    auto const* textRun = cast<DOM::TextRun>(&run);
    if (!(textRun != nullptr))
        doFailAssert(sourceName, __LINE__, "cast<DOM::TextRun>(run.get()) != nullptr");
    auto const& where = derefOpt(target);
    std::string const& text = textRun->getText();
    NativeNodeAddress const runAddress = child(collection, where.first);
    OperationsFactory::addInsertTextOpGenerators(runAddress, where.second, text, ops.sink);
    setSelection(ops, DOM::NodeAddressUtils::makeAddress(runAddress, NativeDOMNodeType::CharacterCollection,
                                                         AddressInList(where.second + text.size())));
}

struct Insertion
{
    ActionTranslator& translator;
    Adapter const& adapter;
    // What the removal before this insertion reported. Its indexes and sizes still match the
    // paragraph read from the document, which shows neither the removal nor the insertion.
    ChangedNodesInfo const& removed;
    boost::optional<DOM::TrackChangesInfo> const& trackInfo;
    OperationsWithSelectionRange& ops;
    // What the insertion did to the paragraph at the insertion point.
    ChangedNodesInfo record;

    // Moves the runs of a new paragraph into an existing one from index start on, puts the caret
    // after the last of them and returns how many there were. A paragraph without runs gives 0 and
    // leaves the selection alone, which callers use to tell whether anything was joined.
    unsigned long addInsertRunsOfParagraphOpGenerators(unsigned long start, NativeNodeAddress const& paragraph,
                                                       DOM::Block& block)
    {
        auto& source = castRef<DOM::Paragraph>(block);
        auto& runs = source.getRuns();
        if (runs.empty())
            return 0;
        unsigned long count = 0;
        for (auto& run : runs)
        {
            unsigned long const index = start + count++;
            record.frontParaChangedRuns.push_back(index);
            OperationsFactory::addInsertRunOpGenerators(paragraph, index, std::move(run), ops.sink);
        }
        // The pointers in the list are empty after the moves. Clearing them leaves a proper
        // paragraph without runs.
        runs.clear();
        setSelection(ops, DOM::NodeAddressUtils::makeAddress(paragraph, NativeDOMNodeType::RunCollection,
                                                             AddressInList(start + count)));
        return count;
    }

    void addSplitParagraphAtInsertionOpGenerators(NativeNodeAddress const& first)
    {
        // The split must come after what the insertion has already put into the paragraph, so the
        // new runs count in. When the run was cut in two, the split goes in front of its second
        // piece. With the insertion point in run 2, one new run and a cut, the order is head 2,
        // new 3, tail 4, and 1 + 2 + 1 gives index 4, byte 0.
        unsigned long runIndex =
            record.frontParaChangedRuns.size() + ActionTranslator::getIndexFromAddressInListFromEndOrZero(first, NativeDOMNodeType::RunCollection);
        unsigned long byteIndex = ActionTranslator::getIndexFromAddressInListFromEndOrZero(first, NativeDOMNodeType::CharacterCollection);
        if (removed.frontParaRunSplitPosition || record.frontParaRunSplitPosition)
        {
            ++runIndex;
            byteIndex = 0;
        }
        OperationsFactory::addSplitParagraphOpGenerators(paragraphOf(first), runIndex, byteIndex, trackInfo, ops.sink);
    }

    // The first new paragraph continues the paragraph at the insertion point.
    void continueParagraph(std::pair<NativeNodeAddress, NativeNodeAddress> const& range, bool rangeIsEmpty,
                           DOM::Paragraph const& para, DOM::BlockVector& blocks)
    {
        auto& first = castRef<DOM::Paragraph>(*blocks.front());
        NativeNodeAddress const& at = range.first;
        // Without runs there is nothing to continue with, and a paragraph removed whole cannot be
        // continued. The block then stays in the list, which noneConsumed notices by the unchanged
        // size.
        if (first.getRuns().empty() || removed.isBlockChanged(getParaIndex(at)))
            return;
        unsigned long const r = ActionTranslator::getIndexFromAddressInListFromEndOrZero(at, NativeDOMNodeType::RunCollection);
        unsigned long const y = ActionTranslator::getIndexFromAddressInListFromEndOrZero(at, NativeDOMNodeType::CharacterCollection);
        unsigned long const s = removed.frontParaRunTextSize.value_or(0);
        bool inside = false;
        // A position inside run r, or a cut made there. For a run of 10 bytes with y = 4, a
        // removed size of 6 means that nothing is left behind the insertion point, since 4 + 6 =
        // 10. With a removed size of 3, three bytes still follow and the run has to be split for
        // runs to go in between.
        if (s + y != 0)
        {
            auto const& runs = para.getRuns();
            if (!(r <= runs.size()))
                doFailAssert(sourceName, __LINE__, "runIdx <= runs.size()");
            auto const* textRun = r < runs.size() ? cast<DOM::TextRun>(runs[r].get()) : nullptr;
            if (textRun == nullptr)
            {
                if (!(!removed.frontParaRunTextSize))
                    doFailAssert(sourceName, __LINE__, "!removedInfo.frontParaRunTextSize");
            }
            else
                // Equal sizes: the removal reached the end of run r, whose kept
                // head ends at the insertion point; nothing to split, and the
                // new runs go after that head as they do after a split one.
                inside = textRun->getText().size() != s + y;
        }
        // With a kept head of a text run at the insertion point, the new runs go to r + 1. At the
        // start of a run, at the end of the paragraph or beside a run without text, they go to r.
        bool const afterHead =
            s + y != 0 && r < para.getRuns().size() && cast<DOM::TextRun>(para.getRuns()[r].get()) != nullptr;
        if (!removed.isRunChanged(true, r))
        {
            std::unique_ptr<DOM::Run> run = std::move(first.getRuns().front());
            first.getRuns().erase(first.getRuns().begin());
            unsigned long const size =
                cast<DOM::TextRun>(run.get()) != nullptr ? castRef<DOM::TextRun>(*run).getText().size() : 0;
            // The first new run may simply extend a neighbouring run. At a caret both neighbours
            // are tried; after a replaced range just the run before, because the run behind may be
            // one that the removal has changed.
            run = translator.tryToAddInsertRunAsTextInTextRunOpGenerators(
                at, std::move(run), rangeIsEmpty ? boost::none : boost::make_optional(true), ops);
            if (!run)
            {
                record.frontParaRunTextSize = size;
                // The text was merged, so the caret now lies behind it in the same run. Further
                // runs need the rest of that run out of the way: with y = 4 and 3 bytes merged,
                // the split is at 7.
                if (!removed.frontParaRunSplitPosition && inside && !first.getRuns().empty())
                {
                    if (!(size > 0))
                        doFailAssert(sourceName, __LINE__, "frontRunTextSize > 0");
                    OperationsFactory::addSplitRunOpGenerators(runOf(at), y + size, ops.sink);
                    record.frontParaRunSplitPosition = y + size;
                }
            }
            else
            {
                record.frontParaRunTextSize = boost::none;
                // Not merged: the run goes in as a new one. The run at the insertion point is
                // split unless the removal has done that, and the run returns to the front of the
                // list so that it is inserted first.
                if (!removed.frontParaRunSplitPosition && inside)
                {
                    OperationsFactory::addSplitRunOpGenerators(runOf(at), y, ops.sink);
                    record.frontParaRunSplitPosition = y;
                }
                first.getRuns().insert(first.getRuns().begin(), std::move(run));
            }
        }
        addInsertRunsOfParagraphOpGenerators(afterHead ? r + 1 : r, paragraphOf(at), *blocks.front());
        // The used paragraph leaves the list. The shorter list is how the caller knows that the
        // text before the insertion point has been continued.
        blocks.erase(blocks.begin());
    }
};
} // namespace

// Puts the blocks where addRemoveRangeOpGenerators has cleared the range. The first new paragraph
// continues the one at the begin where possible, the last one goes in front of the text that
// follows, and the blocks between are inserted whole. The address range is the one from before the
// removal; removedInfo tells what has become of it.
void ActionTranslator::addInsertAfterRemoveOpGenerators(std::pair<NativeAddress, NativeAddress> const& addrRange,
                                                        ChangedNodesInfo&& removedInfo, DOM::BlockVector&& blocks,
                                                        boost::optional<DOM::TrackChangesInfo> const& trackInfo,
                                                        OperationsWithSelectionRange& ops)
{
    if (!(addrRange.first.getItemsCount() != 0 && addrRange.second.getItemsCount() != 0))
        doFailAssert(sourceName, __LINE__,
                     "addrRange.first.getItemsCount() != 0 && addrRange.second.getItemsCount() != 0");
    Adapter const& adapter = *_adapter;
    DOM::BlockVector content(std::move(blocks));
    bool const rangeIsEmpty = addrRange.first == addrRange.second;

    // 1. Nothing to insert.
    if (content.empty() && removedInfo.changedBlocks.empty())
    {
        // An untracked deletion leaves the selection as the caller had it. A tracked one sets the
        // caret at the begin, on the run if whole runs were taken out and on the paragraph if no
        // run of it is left.
        if (!trackInfo)
            return;
        NativeNodeAddress a = addrRange.first;
        if (!removedInfo.frontParaChangedRuns.empty())
            if (auto run = DOM::NodeAddressUtils::getCutAfterLastCollectionElement(a, NativeDOMNodeType::RunCollection))
                a = *run;
        DOM::Paragraph const* paragraph = getParagraph(adapter, addrRange.first);
        if (paragraph != nullptr && paragraph->getRuns().size() == removedInfo.frontParaChangedRuns.size())
            a = paragraphOf(a);
        setSelection(ops, a);
        return;
    }

    // 2. Where the content goes.
    std::pair<NativeNodeAddress, NativeNodeAddress> r = addrRange;
    // The removal may have worked in a list further out than the addresses reach, such as the one
    // holding a table. The ends are then cut the same way as in its first step, so that the
    // paragraph indexes used below belong to that list.
    if (removedInfo.blockCollectionDepth)
    {
        std::size_t const sp = r.first.getSamePrefixSize(r.second);
        if (countBlockCollections(r.first.getSubAddr(0, sp)) == *removedInfo.blockCollectionDepth + 1)
            for (NativeNodeAddress* x : {&r.first, &r.second})
                if (x->getItemsCount() > sp + 2)
                    cutAfterBlockUnlessRunLevel(*x, sp);
    }
    // The caret starts as the address of the block at the begin. The branches below shift its
    // index or add a run to it, so it has to be set before any of them.
    setSelection(ops, r.first);
    changeSelection(ops, [&](NativeNodeAddress& x) {
        if (removedInfo.blockCollectionDepth)
            DOM::NodeAddressUtils::cutAfter(x, NativeDOMNodeType::BlockCollection, *removedInfo.blockCollectionDepth,
                                            false);
        else
            DOM::NodeAddressUtils::cutAfterLast(x, NativeDOMNodeType::BlockCollection, false);
    });
    std::size_t const level = getParaLevel(paragraphOf(r.first));
    NativeNodeAddress const bc = blockCollectionOf(r.first);

    // 3. Every block of the collection goes.
    if (removedInfo.changedBlocks.size() == blocksAt(adapter, bc).size())
    {
        if (content.empty() && level == 0)
            // A body, header or footer never stays without a paragraph.
            OperationsFactory::addInsertBlockOpGenerators(bc, 0, std::make_unique<DOM::Paragraph>(), ops.sink);
        // Two empty paragraphs stand for a single break. In an emptied list one paragraph is
        // enough.
        if (content.size() == 2 && isRunlessParagraph(derefPtr(content[0])) && isRunlessParagraph(derefPtr(content[1])))
            content.pop_back();
        unsigned long const inserted = content.size();
        for (unsigned long i = 0; i < inserted; ++i)
            OperationsFactory::addInsertBlockOpGenerators(bc, i, std::move(content[i]), ops.sink);
        content.clear();
        // The caret names the index right after the inserted blocks: three blocks at 0, 1 and 2
        // leave it at 3.
        changeSelection(ops, [&](NativeNodeAddress& x) { setParaIndex(x, inserted); });
        return;
    }

    // 4. The general case.
    std::size_t const n = content.size();
    DOM::Paragraph const* para = getParagraph(adapter, r.first);
    Insertion insertion{*this, adapter, removedInfo, trackInfo, ops, ChangedNodesInfo()};
    // Compares with the size at the start. It turns false once continueParagraph or one of the
    // steps below has taken a block, and decides later whether the rest goes before or after the
    // paragraph at the insertion point.
    auto const noneConsumed = [&] { return content.size() == n; };

    // The first new paragraph gives up its runs to the existing one, unless one of two things
    // holds. At a caret in front of existing text, several blocks go before that paragraph and
    // keep their own. And two different pending paragraph changes must not end up in one
    // paragraph.
    DOM::Paragraph const* p0 = content.empty() ? nullptr : cast<DOM::Paragraph>(content.front().get());
    bool const continues = p0 != nullptr && para != nullptr &&
                           !(rangeIsEmpty && isAtParaStart(r.first) && n >= 2 && !para->getRuns().empty()) &&
                           !haveDifferentTrackedParaProps(*para, *p0);
    if (continues)
        insertion.continueParagraph(r, rangeIsEmpty, *para, content);

    // An empty first paragraph stands for the end of the text before the first break. At a
    // paragraph mark or in an empty paragraph the existing paragraph plays that part already, and
    // inserting the block would add a line too many.
    if (noneConsumed() && para != nullptr && !content.empty() && isRunlessParagraph(*content.front()) &&
        (isParagraphMark(adapter, r.first) || (isAtParaStart(r.first) && para->getRuns().empty())))
        content.erase(content.begin());

    bool splitDone = false;
    // Once the first new paragraph continued the insertion paragraph, any
    // block left goes after a split, or the text after the insertion point
    // would end up before it.
    bool const several = para != nullptr && (content.size() > 1 || (!content.empty() && !noneConsumed()));
    if (!several)
    {
        // A split does the same as inserting one empty paragraph, but keeps the text after the
        // insertion point in the new one. The caret goes to the second half.
        if (n == 1 && para != nullptr && content.size() == 1 && isRunlessParagraph(*content.front()))
        {
            // The content is one paragraph break.
            insertion.addSplitParagraphAtInsertionOpGenerators(r.first);
            content.clear();
            changeSelection(ops, [](NativeNodeAddress& x) { setParaIndex(x, getParaIndex(x) + 1); });
            return;
        }
    }
    else if (getRunIndexOpt(r.first) && !isAtParaStart(r.first))
    {
        // Several blocks in the middle of a paragraph. If runs follow the insertion point, the
        // paragraph is split so that the blocks can stand between its halves; at its very end
        // there is no text to move behind them.
        unsigned long const runIndex = getRunIndex(r.first);
        auto const& runs = para->getRuns();
        if (runIndex >= runs.size())
        {
            if (!(runIndex == runs.size() && ActionTranslator::getIndexFromAddressInListFromEndOrZero(r.first, NativeDOMNodeType::CharacterCollection) == 0))
                doFailAssert(sourceName, __LINE__, "beginRunIdx == runs.size() && beginByteIdx == 0");
            if (noneConsumed() && isRunlessParagraph(*content.front()) &&
                !(isSamePara(r.first, r.second) && !rangeIsEmpty))
            {
                content.erase(content.begin());
                splitDone = true;
            }
        }
        else
        {
            // A leading paragraph that kept its own (tracked) paragraph
            // properties is not dropped: it goes as a whole block between
            // the two halves.
            insertion.addSplitParagraphAtInsertionOpGenerators(r.first);
            if (noneConsumed() && isRunlessParagraph(*content.front()))
                content.erase(content.begin());
            splitDone = true;
        }
    }

    // After a split the last new paragraph goes before the second half at a
    // caret too: otherwise the content would gain a paragraph break.
    bool lastJoined = false;
    if ((!rangeIsEmpty || splitDone) && para != nullptr)
    {
        // Picks the paragraph that takes the runs of the last new paragraph at its front. After a
        // split it is the second half, one further on. Without one it is the paragraph at the
        // begin, or the next when the first one has already received runs.
        unsigned long k = getParaIndex(r.first);
        bool skip = false;
        if (splitDone)
            ++k;
        else
        {
            if (!insertion.record.frontParaChangedRuns.empty())
                ++k;
            // Without a split there must be something left to go in front of. With the end inside
            // paragraph 4 the limit is 5, and with k = 3 the joining is skipped if 3 and 4 both
            // went whole. An empty span, where k has reached the limit, is skipped as well.
            unsigned long const limit =
                getParaIndex(r.second) + (ActionTranslator::getIndexFromAddressInListFromEndOrZero(r.second, NativeDOMNodeType::RunCollection) != 0 ||
                                                  ActionTranslator::getIndexFromAddressInListFromEndOrZero(r.second, NativeDOMNodeType::CharacterCollection) != 0
                                              ? 1
                                              : 0);
            skip = true;
            for (unsigned long i = k; i < limit; ++i)
                skip = skip && removedInfo.isBlockChanged(i);
        }
        if (!skip && !content.empty() && cast<DOM::Paragraph>(content.back().get()) != nullptr)
        {
            // The runs go to index 0, ahead of the remaining text. This is recorded before the
            // whole blocks are inserted, while k still names that paragraph.
            lastJoined = insertion.addInsertRunsOfParagraphOpGenerators(0, child(bc, k), *content.back()) != 0;
            content.pop_back();
        }
    }

    if (!content.empty())
    {
        unsigned long const paragraphIndex = getParaIndex(r.first);
        // The remaining blocks take the place of a paragraph that was removed, or go before one
        // whose start is the insertion point. Once the first block has been used up, or with text
        // in front of the point, they go after it. For paragraph 4 that is index 4 or 5.
        unsigned long const index =
            paragraphIndex +
            (removedInfo.isBlockChanged(paragraphIndex) || (isAtParaStart(r.first) && noneConsumed()) ? 0 : 1);
        unsigned long const count = content.size();
        for (unsigned long i = 0; i < count; ++i)
            OperationsFactory::addInsertBlockOpGenerators(bc, index + i, std::move(content[i]), ops.sink);
        content.clear();
        // The cursor after the last new paragraph's runs, when they went
        // before the paragraph after the insertion point, stays after them.
        changeSelection(ops, [&](NativeNodeAddress& x) {
            if (lastJoined)
                setParaIndex(x, getParaIndex(x) + count);
            else
                setParaIndexAtParaStart(x, getParaIndex(x) + count);
        });
    }
}

// Returns null when the text went into an existing run, and otherwise hands the run back unchanged
// for the caller to insert. preferPrevious chooses the candidates at a run's start: true tries the
// run before, false the one at the position, and no value tries both in that order. Inside a run
// there is just that run to consider.
std::unique_ptr<DOM::Run> ActionTranslator::tryToAddInsertRunAsTextInTextRunOpGenerators(
    NativeAddress const& position, std::unique_ptr<DOM::Run> run, boost::optional<bool> preferPrevious,
    OperationsWithSelectionRange& ops)
{
    DOM::Run const& added = derefPtr(run);
    unsigned long const r = ActionTranslator::getIndexFromAddressInListFromEndOrZero(position, NativeDOMNodeType::RunCollection);
    unsigned long const y = ActionTranslator::getIndexFromAddressInListFromEndOrZero(position, NativeDOMNodeType::CharacterCollection);
    NativeNodeAddress const collection = runCollectionAt(position);
    DOM::Paragraph const* paragraph = getParagraph(*_adapter, position);
    if (paragraph == nullptr)
        return run;
    auto const& runs = paragraph->getRuns();
    MergeTarget target;
    if (y == 0)
    {
        // The comparison is with an optional: an empty one differs from both false and true, so it
        // passes this test and the next.
        if (preferPrevious != false)
            target = findRunToMergeInto(runs, r, true, added);
        if (!target && preferPrevious != true)
            target = findRunToMergeInto(runs, r, false, added);
    }
    else if (r < runs.size() && canMergeTrackedTextRuns(derefPtr(runs[r]), added))
        target = std::make_pair(r, y);
    if (!target)
        return run;
    addInsertRunTextIntoRunOpGenerators(ops, added, target, collection);
    return nullptr;
}

// Moves the runs of source into an existing paragraph at runIndex and puts the caret behind them.
// The runs lose their paragraph, so what they inherited from its run props is written into their
// own style, and they take over the comments of the text they land in. The source is left without
// runs.
void ActionTranslator::addInsertParagraphRunsOpGenerators(NativeAddress const& paragraph, unsigned long runIndex,
                                                          DOM::Paragraph& source, OperationsWithSelectionRange& ops)
{
    std::shared_ptr<DOM::RunProps const> const paragraphRunProps = source.getStyle().getRunProps();
    DOM::RunStyle const* neighbour = nullptr;
    // The style whose comments apply is that of the run now at the index, or of the paragraph mark
    // at the end. If the paragraph is not in the document yet, the new runs keep the comments they
    // came with.
    if (DOM::Paragraph const* target = getParagraph(*_adapter, paragraph))
        neighbour = runIndex < target->getRuns().size() ? &derefPtr(target->getRuns()[runIndex]).getStyle()
                                                        : &target->getParaMarkStyle();
    auto& runs = source.getRuns();
    unsigned long const count = runs.size();
    // Going backwards, each run is inserted at the same index and pushes the later ones on. Runs
    // a, b and c at index 2 are recorded as c, b, a and end up at 2, 3 and 4.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
    {
        if (!(*it != nullptr))
            doFailAssert(sourceName, __LINE__, "insertedRun");
        DOM::SharedStylePtr<DOM::RunStyle> style = (*it)->getSharedStyle();
        if (paragraphRunProps)
        {
            // The paragraph's props are the base and the run's own go over them, so whatever the
            // run sets itself wins.
            DOM::RunProps props(*paragraphRunProps);
            if (auto const& own = DOM::derefSharedStyle(style).getRunProps())
                DOM::override(props, *own);
            DOM::setToSharedStyle(*_adapter, style, std::make_shared<DOM::RunProps const>(props));
        }
        if (neighbour != nullptr)
            DOM::setToSharedStyle(*_adapter, style, std::vector<UUID>(neighbour->getCommentUUIDs()));
        (*it)->setSharedStyle(std::move(style));
        OperationsFactory::addInsertRunOpGenerators(paragraph, runIndex, std::move(*it), ops.sink);
    }
    runs.clear();
    if (!ops.selectionRange)
        setSelection(ops, paragraph);
    // A selection that names just a paragraph gets the run level appended; one that has it already
    // gets the index replaced. The paragraph in it is not touched, so the caller has to have set
    // the right one. Two runs inserted at index 3 put the caret at 5.
    if (!getRunIndexOpt(ops.selectionRange->first))
        changeSelection(ops, [&](NativeNodeAddress& x) {
            x.appendItems(DOM::NativeFixedNodeAddress(NativeDOMNodeType::RunCollection),
                          AddressInList(runIndex + count));
        });
    else
        changeSelection(ops, [&](NativeNodeAddress& x) { setRunIndex(x, runIndex + count); });
}
// ---- Typing

namespace
{
using RTE::CharRange;
using RTE::CharType;

std::size_t textSizeOf(DOM::Run const* run)
{
    // Counted in bytes, as the positions in a text run are. A run of another kind has no text and
    // gives 0.
    auto const* textRun = cast<DOM::TextRun>(run);
    return textRun != nullptr ? textRun->getText().size() : 0;
}

// A pending props change stamped anew with the action's author and date.
std::shared_ptr<DOM::TrackedRunProps const> restampedRunProps(std::shared_ptr<DOM::TrackedRunProps const> const& pending,
                                                              boost::optional<DOM::TrackChangesInfo> const& track)
{
    // A pending change is carried over just when the current action is tracked too; otherwise the
    // new text starts without one.
    if (!track || !pending)
        return nullptr;
    return std::make_shared<DOM::TrackedRunProps const>(track, pending->getValue());
}

std::unique_ptr<DOM::NumberingRef> copyOfNumbering(DOM::Paragraph const& paragraph)
{
    // The paragraph to receive it takes ownership, so the reference is copied; no numbering gives
    // null.
    auto const& numbering = paragraph.getNumRef();
    return numbering ? std::make_unique<DOM::NumberingRef>(*numbering) : nullptr;
}

// Where typed text gets its run attributes from when no props are given.
struct RunAttributes
{
    // Stays empty unless the text on both sides of the position agrees on the value. Typing at the
    // edge of a link therefore does not make the link longer, while typing in the middle of it
    // does. The comments and the parent id follow the same rule.
    std::shared_ptr<DOM::Hyperlink const> hyperlink;
    std::vector<UUID> commentUUIDs;
    UUID parentUUID;
    std::shared_ptr<DOM::RunProps const> props;
};

// The text as paragraphs ready for insertion at the range's begin: the runs
// take the attributes of the text they continue, the paragraphs the style,
// mark style and numbering of the paragraph there; with track every run and
// mark shares one tracked insertion.
DOM::BlockVector getTextAsBlocks(Adapter& adapter, CharRange const& range, std::string const& text,
                                 std::shared_ptr<DOM::RunProps const> props,
                                 boost::optional<DOM::TrackChangesInfo> const& track)
{
    DOM::BlockVector result;
    TrackedActionPtr action;
    if (track)
        action = std::make_shared<DOM::TrackedAction const>(track, DOM::TrackChangesType::Inserted);
    RunAttributes attributes;
    attributes.props = std::move(props);
    std::shared_ptr<DOM::TrackedRunProps const> trackedProps;
    RTE::CharIterator const& begin = range.getBegin();
    NativeNodeAddress const chars =
        derefOpt(getAddressToCollection(begin, NativeDOMNodeType::CharacterCollection, false));
    // Given props are used as they are, and no link, comment or parent id is taken over. Without
    // them the text takes its look from the run it continues.
    if (!attributes.props)
    {
        NativeNodeAddress const c =
            getAddressToCollectionElement(begin, NativeDOMNodeType::CharacterCollection, false).value_or(chars);
        DOM::Paragraph const* paragraph = getParagraph(adapter, c);
        if (paragraph != nullptr && !paragraph->getRuns().empty())
        {
            auto const& runs = paragraph->getRuns();
            unsigned long const k = getRunIndexOpt(c).value_or(0);
            // At a run's first byte the text continues the run before.
            unsigned long const s = k > 0 && getByteIndexOpt(c).value_or(0) == 0 ? k - 1 : k;
            DOM::RunStyle const& source = derefPtr(runs.at(s)).getStyle();
            attributes.props = source.getRunProps();
            trackedProps = restampedRunProps(source.getTrackedRunProps(), track);
            // Inside a run k and s are the same, so the attributes agree with themselves. At a
            // boundary they are the two neighbours. At the end of the paragraph there is no run k,
            // and links and comments do not go on.
            if (k < runs.size())
            {
                DOM::RunStyle const& at = derefPtr(runs[k]).getStyle();
                if (source.getHyperlink() == at.getHyperlink())
                    attributes.hyperlink = source.getHyperlink();
                if (source.getCommentUUIDs() == at.getCommentUUIDs())
                    attributes.commentUUIDs = source.getCommentUUIDs();
                if (source.getParentUUID() == at.getParentUUID())
                    attributes.parentUUID = source.getParentUUID().get();
            }
        }
    }
    DOM::Paragraph const* context = getParagraph(adapter, chars);
    DOM::splitTextIntoParagraphs(text, [&](std::unique_ptr<DOM::Paragraph> paragraph) {
        if (!(paragraph != nullptr))
            doFailAssert(sourceName, __LINE__, "plainPtr");
        for (auto& run : paragraph->getRuns())
        {
            // Runs may share a style, so it is not edited in place: a handle is taken, given the
            // new values and set on this run.
            DOM::SharedStylePtr<DOM::RunStyle> style = run->getSharedStyle();
            DOM::setToSharedStyle(adapter, style, attributes.props, attributes.hyperlink,
                                  std::vector<UUID>(attributes.commentUUIDs), DOM::ParentUUID(attributes.parentUUID));
            if (track)
                DOM::setToSharedStyle(adapter, style, action, trackedProps);
            run->setSharedStyle(std::move(style));
        }
        if (context != nullptr)
        {
            // Style, mark style and numbering come from the paragraph at the begin, so a line
            // broken off from a list item stays in the list. Without such a paragraph the new ones
            // keep what the splitting gave them.
            DOM::SharedStylePtr<DOM::ParagraphStyle> style;
            DOM::setStyleTo(adapter, style, context->getStyle());
            paragraph->setSharedStyle(std::move(style));
            DOM::SharedStylePtr<DOM::RunStyle> mark;
            DOM::setStyleTo(adapter, mark, context->getParaMarkStyle());
            paragraph->setSharedParaMarkStyle(std::move(mark));
            paragraph->setNumRef(copyOfNumbering(*context));
        }
        // Has to follow the copying of the mark style above, which would put the context's own
        // values in place of the insertion record.
        if (track)
        {
            DOM::SharedStylePtr<DOM::RunStyle> mark = paragraph->getSharedParaMarkStyle();
            DOM::setToSharedStyle(adapter, mark, action);
            paragraph->setSharedParaMarkStyle(std::move(mark));
        }
        result.push_back(std::move(paragraph));
    });
    // A lone line break inside the text makes one new paragraph, not two.
    RTE::CharIterator const& end = range.getEnd();
    if (text.size() == 1 && getLinesNumber(text) == 2 && !end.isEnd() && end.getCharType() != CharType::ParagraphMark &&
        !result.empty())
        result.erase(result.begin());
    return result;
}

NativeNodeAddress withRunIndex(NativeNodeAddress const& paragraph, unsigned long runIndex)
{
    return DOM::NodeAddressUtils::makeAddress(paragraph, NativeDOMNodeType::RunCollection, AddressInList(runIndex));
}

// A position of a table that holds no cell yet (new rows and columns are
// made so) has no text to insert into: the cell is made holding the blocks,
// the caret after them; undo takes the cell back. A cell ends with a
// paragraph, as the editor keeps one after a table.
void addMakeCellOpGenerators(NativeNodeAddress const& position, DOM::BlockVector blocks,
                             OperationsWithSelectionRange& ops)
{
    // The caret address below is built from the last block, which must be a paragraph. A trailing
    // table or an empty list gets an empty paragraph added.
    if (blocks.empty() || cast<DOM::Paragraph>(blocks.back().get()) == nullptr)
        blocks.push_back(std::make_unique<DOM::Paragraph>());
    NativeNodeAddress const cell =
        derefOpt(DOM::NodeAddressUtils::getCutAfterLastCollectionElement(position, NativeDOMNodeType::CellCollection));
    // Index and run count are read before the blocks are moved into the generator. Two blocks, the
    // last with 3 runs, put the caret in paragraph 1 at run index 3.
    unsigned long const last = blocks.size() - 1;
    unsigned long const runs = castRef<DOM::Paragraph>(*blocks.back()).getRuns().size();
    OperationsFactory::addReplaceBlocksOpGenerators(cell, std::move(blocks), ops.sink);
    setSelection(ops, withRunIndex(child(DOM::NodeAddressUtils::makeAddress(cell, NativeDOMNodeType::BlockCollection),
                                         last),
                                   runs));
}

// Despite its name it shifts the index by delta and does not set it. Several steps may therefore
// each add their own paragraph.
void setParaIndexOfSelection(OperationsWithSelectionRange& ops, long delta)
{
    changeSelection(ops, [delta](NativeNodeAddress& x) { setParaIndex(x, getParaIndex(x) + delta); });
}

// The untracked replacement of a character range by text, as one object so
// that its steps share what they read once from the document before it.
struct TextReplacement
{
    ActionTranslator& translator;
    Adapter& adapter;
    CharRange const& range;
    std::string const& text;
    // Null lets the text take the look found at the begin. prepareAndRemove may put the props of
    // the first selected run here.
    std::shared_ptr<DOM::RunProps const> props;
    boost::optional<DOM::TrackChangesInfo> const& track;
    OperationsWithSelectionRange& ops;

    // B, E and L are the addresses of the begin, of the end and of the character before the end,
    // taken before anything is recorded. L stays empty for an empty range, so it must not be used
    // there.
    NativeNodeAddress B{};
    NativeNodeAddress E{};
    NativeNodeAddress L{};
    // The paragraph at the begin as it was before the removal, or null where there is none. Later
    // steps still read its runs and styles, so their sizes have to be corrected by what info says
    // was removed.
    DOM::Paragraph const* P = nullptr;
    RemovedRangeInfo info{};
    // False as long as no removal was recorded, also when the range turned out to be empty at the
    // common level. The fields of info are then not to be relied on, which is why most tests ask
    // for this flag first.
    bool removed = false;
    bool propsDiffer = false;
    // Keeps the later steps from creating the paragraph twice, and tells insertLineBreak that the
    // typed break is already there.
    bool paragraphInserted = false;
    // The range ends at the start of a paragraph: the mark before it was
    // selected.
    bool markBeforeEnd = false;

    RTE::CharIterator const& begin() const { return range.getBegin(); }
    RTE::CharIterator const& end() const { return range.getEnd(); }

    void insertParagraph(unsigned long index, DOM::ParagraphStyle const& style, DOM::RunStyle const& mark,
                         std::unique_ptr<DOM::NumberingRef> numbering)
    {
        NativeNodeAddress collection = B;
        // The part that begin and last character share, plus one item, leads to the list that
        // holds both. For a range over several cells that is the list with the table, not the one
        // inside the first cell.
        if (!range.isEmpty())
            collection.cutToPosition(std::min(B.getItemsCount(), B.getSamePrefixSize(L) + 1));
        DOM::NodeAddressUtils::cutAfterLastCollection(collection, NativeDOMNodeType::BlockCollection);
        auto paragraph = std::make_unique<DOM::Paragraph>();
        DOM::SharedStylePtr<DOM::ParagraphStyle> paragraphStyle;
        DOM::setStyleTo(adapter, paragraphStyle, style);
        paragraph->setSharedStyle(std::move(paragraphStyle));
        DOM::SharedStylePtr<DOM::RunStyle> markStyle;
        DOM::setStyleTo(adapter, markStyle, mark);
        // The mark copied from an existing paragraph may carry someone's pending change. The new
        // paragraph is not part of it, so both tracked entries are cleared.
        DOM::setToSharedStyle(adapter, markStyle, TrackedActionPtr(), std::shared_ptr<DOM::TrackedRunProps const>());
        paragraph->setSharedParaMarkStyle(std::move(markStyle));
        paragraph->setNumRef(std::move(numbering));
        OperationsFactory::addInsertBlockOpGenerators(collection, index, std::move(paragraph), ops.sink);
    }
    void insertDefaultParagraph(unsigned long index)
    {
        insertParagraph(index, DOM::ParagraphStyle(), DOM::RunStyle(), nullptr);
    }
    void insertCopyOfP(unsigned long index)
    {
        insertParagraph(index, P->getStyle(), P->getParaMarkStyle(), copyOfNumbering(*P));
    }

    // Nothing but a table from its start to its end: the table goes whole.
    bool removeWholeTable()
    {
        // Limited to deletion, and not done for text on a worksheet. When it returns true the
        // removal is complete and run stops.
        if (!text.empty() || range.isEmpty() || DOM::NodeAddressUtils::countNodeType(B, NativeDOMNodeType::WorksheetCollection) != 0)
            return false;
        auto const editor = Vorn::Adapter::makeEditorCharIterator(begin());
        auto const level = Vorn::Adapter::getFrontBlockLevel(editor, RTE::BlockType::Table);
        // Both ends have to match the table's own bounds at that level; a selection that starts or
        // stops one character off goes the ordinary way.
        if (!level || begin() != editor->getTableStart(*level) || end() != editor->getTableEnd(*level))
            return false;
        // The table is the block of the level's block list that the begin
        // lies in (the end is already past it).
        NativeNodeAddress table = B;
        if (!DOM::NodeAddressUtils::cutAfter(table, NativeDOMNodeType::BlockCollection, *level, false))
            return false;
        unsigned long const index = derefPtr(table.getItemFromEndAs<AddressInList>(0)).getIndex();
        table.cutToPosition(table.getItemsCount() - 1);
        OperationsFactory::addRemoveBlockOpGenerators(table, index, ops.sink);
        return true;
    }

    bool isRefused() const
    {
        // Four cases are turned down before anything is recorded: text replacing a range over
        // several cells, typing at a caret in a cell that holds data, any change in a pivot table,
        // and a deletion that runs from an empty cell into another one without starting at the
        // very beginning of the shared level.
        bool const emptyRange = range.isEmpty();
        if (!emptyRange && !isSameCell(B, L) && !text.empty())
            return true;
        if (emptyRange && !text.empty() && isInCellWithData(adapter, B))
            return true;
        if (auto const cell = DOM::NodeAddressUtils::getCutAfterLastCollectionElement(B, NativeDOMNodeType::CellCollection))
            if (ActionTranslator::isCellInPivotTable(adapter, *cell))
                return true;
        return !emptyRange && text.empty() && !isSameCell(B, E) && isCellEmpty(begin()) &&
               !isAtBeginFrom(B, B.getSamePrefixSize(L) + 1);
    }

    // An empty flow, or typing at the very end: the text as whole blocks.
    bool insertIntoEmptyFlow(bool lineBreakText)
    {
        auto const editor = Vorn::Adapter::makeEditorCharIterator(begin());
        bool const emptyFlow = editor.getImpl() != nullptr && editor->getBlockIterator().getBlocks().size() == 0;
        // Returning false passes the text on to the ordinary steps, which need a paragraph to work
        // in. Here the paragraphs are made from the text and inserted as they are, in front of the
        // block at the end position or at index 0 of an empty list.
        if (!emptyFlow && !begin().isEnd())
            return false;
        DOM::BlockVector blocks;
        if (lineBreakText)
            blocks.push_back(std::make_unique<DOM::Paragraph>());
        else
            blocks = getTextAsBlocks(adapter, range, text, nullptr, boost::none);
        NativeNodeAddress const collection =
            derefOpt(getAddressToCollection(end(), NativeDOMNodeType::BlockCollection, false));
        unsigned long index = 0;
        if (!emptyFlow)
        {
            NativeNodeAddress const element =
                derefOpt(getAddressToCollectionElement(end(), NativeDOMNodeType::BlockCollection, false));
            index = derefPtr(element.getItemFromEndAs<AddressInList>(0)).getIndex();
        }
        // The index stays fixed and the blocks are taken from the last to the first, which leaves
        // them in reading order.
        for (std::size_t i = blocks.size(); i-- > 0;)
            OperationsFactory::addInsertBlockOpGenerators(collection, index, std::move(blocks[i]), ops.sink);
        setSelection(ops, child(collection, index));
        return true;
    }

    // Typing at a caret where no cell is made yet makes the cell.
    bool typeIntoMissingCell()
    {
        if (!range.isEmpty() || text.empty())
            return false;
        if (!isInMissingCell(adapter, B))
            return false;
        DOM::BlockVector blocks;
        if (text == "\t")
        {
            blocks.push_back(std::make_unique<DOM::Paragraph>());
            castRef<DOM::Paragraph>(*blocks.back()).getRuns().push_back(std::make_unique<DOM::TabRun>());
        }
        else if (text.size() == 1 && getLinesNumber(text) == 2)
        {
            // Enter in an empty cell: its paragraph and a new one, as in a
            // cell that holds no blocks.
            blocks.push_back(std::make_unique<DOM::Paragraph>());
            blocks.push_back(std::make_unique<DOM::Paragraph>());
        }
        else
            blocks = getTextAsBlocks(adapter, range, text, props, boost::none);
        addMakeCellOpGenerators(B, std::move(blocks), ops);
        return true;
    }

    void prepareAndRemove(NodeIteratorRange const& sameLevel, bool lineBreakText)
    {
        // When the range starts at a run's first byte and goes beyond that run, the new text takes
        // over that run's props, even if others were given. The run itself will be gone after the
        // removal, so they are saved now.
        unsigned long const r = getRunIndexOpt(B).value_or(0);
        if (P != nullptr && r < P->getRuns().size() && !isSameRun(B, L) && getByteIndexOpt(B).value_or(0) == 0)
            props = derefPtr(P->getRuns()[r]).getStyle().getRunProps();
        if (P != nullptr)
        {
            // Compares the wanted props with those at the begin. The removal gets the result, and
            // insertTab uses it to decide whether it has to split the run itself.
            std::shared_ptr<DOM::RunProps const> const current =
                r < P->getRuns().size() ? derefPtr(P->getRuns()[r]).getStyle().getRunProps() : nullptr;
            propsDiffer = props && !ComparisonDetails::arePointersDeeplyEqual(current, props);
        }
        if (lineBreakText && removeUpToKeptMark())
            return;
        // Bringing both ends to one level can leave nothing between them. The flag removed then
        // stays false and the text is inserted as at a caret.
        if (sameLevel.begin.getAddress() == sameLevel.end.getAddress())
            return;

        // For a line break the paragraphs at the two ends must not be joined, since the break
        // would have to part them again.
        info = removeBetweenIterators(sameLevel.begin, sameLevel.end, !lineBreakText, propsDiffer, ops.sink);
        removed = true;
    }

    // Enter over a range that ends at the start of a later paragraph of the
    // begin's list: a line break joins nothing, so the begin's own mark stays
    // and is the one typed. What follows the begin in its paragraph goes, and
    // the paragraphs up to the end go whole; nothing is split.
    bool removeUpToKeptMark()
    {
        // Needs text in front of the begin, an end at the start of a paragraph, and both in one
        // list. In other cases the ordinary removal follows.
        if (P == nullptr || isAtParaStart(B) || !isAtParaStart(E) || !isSameBlockCollectionAndSameLevel(B, E))
            return false;
        unsigned long const first = getParaIndex(B);
        unsigned long const end = getParaIndex(E);
        if (end <= first)
            return false;
        NodeIterator const from(adapter, B);
        // The position after the last run is where the paragraph's mark stands. If the begin is
        // already there, no text is cut and just the following paragraphs go.
        NodeIterator const mark(adapter, withRunIndex(paragraphOf(B), P->getRuns().size()));
        if (from.getAddress() != mark.getAddress())
            info = removeBetweenIterators(from, mark, false, propsDiffer, ops.sink);
        NativeNodeAddress const collection = blockCollectionOf(B);
        // Counts down so that the indexes still to come stay valid. With the begin in 2 and the
        // end at 5, blocks 4 and 3 are removed, and paragraph 5 then follows paragraph 2.
        for (unsigned long index = end; index-- > first + 1;)
            OperationsFactory::addRemoveBlockOpGenerators(collection, index, ops.sink);
        removed = true;
        // Tells insertLineBreak and insertLinesIntoParagraph that the two paragraphs are already
        // apart, so neither of them splits.
        info.endParaKept = true;
        return true;
    }

    void recreateParagraph()
    {
        if (!removed)
            return;
        unsigned long const index = getParaIndexOpt(B).value_or(0);
        // With the list emptied, a paragraph is needed to hold the text. A plain deletion gets one
        // just when it covered everything from the first to the last position, so that the text
        // does not end up without any paragraph.
        if (info.allBlocksRemoved)
        {
            if (!text.empty() || (begin().isBegin() && end().isEnd()))
            {
                insertDefaultParagraph(index);
                paragraphInserted = true;
            }
        }
        else if (!text.empty() && info.firstParaRemoved && info.endAtBlockLevel)
        {
            // The first paragraph went and the removal stopped between blocks, so the text has no
            // paragraph of its own. At the very end a default one is made. If the end lies in
            // another cell or in a field block, the new one repeats the style and numbering of the
            // paragraph that was at the begin.
            if (end().isEnd())
            {
                insertDefaultParagraph(index);
                paragraphInserted = true;
            }
            else if (P != nullptr && (!isSameCell(B, E) || getFieldBlock(adapter, E) != nullptr))
            {
                insertCopyOfP(index);
                paragraphInserted = true;
            }
        }
    }

    void selectAfterDeletion()
    {
        // Starts from the address of the begin and cuts it back to the deepest level that still
        // exists: the list when its blocks are gone, the paragraph position when the first
        // paragraph is gone, the run position when just the first run is. Otherwise the begin
        // stays as it is.
        NativeNodeAddress s = getAddress(begin());
        if (removed && info.allBlocksRemoved)
        {
            if (isSameBlockCollectionAndSameLevel(B, L))
                DOM::NodeAddressUtils::cutAfterLastCollection(s, NativeDOMNodeType::BlockCollection);
            else
                DOM::NodeAddressUtils::cutAfter(s, NativeDOMNodeType::BlockCollection, 0, true);
        }
        else if (removed && info.firstParaRemoved)
        {
            std::size_t const depthB = countBlockCollections(B);
            if (depthB == countBlockCollections(E))
                s = paragraphOf(s);
            else
            {
                // The ends lie at different depths, so the caret goes to the block in the
                // innermost list both share. With one shared list the depth is 0, the outermost.
                std::size_t const shared = countBlockCollections(B.getSubAddr(0, B.getSamePrefixSize(E)));
                DOM::NodeAddressUtils::cutAfter(s, NativeDOMNodeType::BlockCollection, shared - 1, false);
            }
        }
        else if (removed && info.firstRunRemoved)
            s = DOM::NodeAddressUtils::getCutAfterLastCollectionElement(s, NativeDOMNodeType::RunCollection).value_or(s);
        setSelection(ops, s);
    }

    void insertLineBreak()
    {
        // The selected mark before the end is the break typed: the removal
        // kept the paragraphs apart, and nothing is split.
        if (markBeforeEnd && removed && !info.firstParaRemoved)
            return setParaIndexOfSelection(ops, 1);
        // Two paragraphs already stand where the break belongs, so the caret just moves to the
        // second.
        if (removed && (info.endParaKept || paragraphInserted))
            return setParaIndexOfSelection(ops, 1);
        if (P != nullptr)
        {
            unsigned long const index = getParaIndex(B);
            // At the end of a paragraph nothing has to be carried over, and a new paragraph with
            // the same style and numbering goes after it. Elsewhere the paragraph is split.
            if (end().isEnd() || end().getCharType() == CharType::ParagraphMark)
                insertCopyOfP(index + 1);
            else
            {
                unsigned long runIndex = getRunIndexOpt(B).value_or(0);
                unsigned long byteIndex = getByteIndexOpt(B).value_or(0);
                // The removal left the kept tail as a run of its own after the head. The split
                // goes in front of that run, so run 2, byte 4 becomes run 3, byte 0.
                if (removed && info.contentAfterKept)
                {
                    ++runIndex;
                    byteIndex = 0;
                }
                OperationsFactory::addSplitParagraphOpGenerators(paragraphOf(B), runIndex, byteIndex, track,
                                                                 ops.sink);
            }
            return setParaIndexOfSelection(ops, 1);
        }
        if (Vorn::Adapter::isSectionBreak(end()))
            insertDefaultParagraph(Vorn::Adapter::makeEditorCharIterator(end())->getParaIndex());
        else
        {
            // No paragraph at the begin, as in a cell without blocks: the first one is made if it
            // is missing, and the second at index 1 is the line the break adds.
            ActionTranslator::addInsertEmptyParagraphIfNeededOpGenerators(ops.sink, adapter,
                                                                         Vorn::Adapter::makeEditorCharIterator(begin()));
            if (isSamePara(B, E))
                insertDefaultParagraph(1);
        }
    }

    void insertTab()
    {
        auto tabRun = std::make_unique<DOM::TabRun>();
        if (P != nullptr)
        {
            unsigned long const r = getRunIndexOpt(B).value_or(0);
            // The tab looks like the run it is typed at, and at the end of the paragraph like the
            // paragraph mark.
            tabRun->setSharedStyle(r < P->getRuns().size() ? derefPtr(P->getRuns()[r]).getSharedStyle()
                                                           : P->getSharedParaMarkStyle());
        }
        NativeNodeAddress const b2 = derefOpt(getVirtualCharAddress(begin()));
        NativeNodeAddress const e2 = derefOpt(getVirtualCharAddress(end()));
        unsigned long i = getRunIndexOpt(b2).value_or(0);
        NativeNodeAddress const paragraph =
            derefOpt(getAddressToCollectionElement(begin(), NativeDOMNodeType::BlockCollection, true));
        // The paragraph has just been made and holds no runs, so the tab goes in without a split
        // and the selection set on that paragraph is kept.
        if (!paragraphInserted &&
            ActionTranslator::addInsertEmptyParagraphIfNeededOpGenerators(
                ops.sink, adapter, Vorn::Adapter::makeEditorCharIterator(begin())))
        {
            OperationsFactory::addInsertRunOpGenerators(paragraph, i, std::move(tabRun), ops.sink);
            return;
        }
        bool split = false;
        unsigned long const byteIndex = getByteIndexOpt(b2).value_or(0);
        // The tab follows the part of the run before the caret. A split is recorded at a caret, or
        // when the range lay in one run and the removal has not parted it for differing props.
        if (byteIndex != 0)
        {
            ++i;
            if (range.isEmpty() || (isSameRun(b2, e2) && !propsDiffer))
            {
                OperationsFactory::addSplitRunOpGenerators(runOf(b2), byteIndex, ops.sink);
                split = true;
            }
        }
        OperationsFactory::addInsertRunOpGenerators(paragraph, i, std::move(tabRun), ops.sink);
        // For a caret at run 2, byte 3, the split leaves the head at 2, the tab goes to 3 and the
        // caret to 4. At byte 0 the tab takes index 2 and the caret 3.
        unsigned long const caret = getRunIndexOpt(b2).value_or(0) + 1 + (split ? 1 : 0);
        changeSelection(ops, [caret](NativeNodeAddress& x) { x = withRunIndex(paragraphOf(x), caret); });
    }

    // Whether the text joins a run, and at which byte of it; a may move to
    // the run before.
    boost::optional<unsigned long> findMerge(NativeNodeAddress& a, DOM::Paragraph const* q, bool mergeAllowed,
                                             RTE::CharIterator const& x) const
    {
        // Decides whether the text can simply be added to a run and returns the byte to insert it
        // at; none means that the caller makes a new run. The address a may be moved to the run
        // before, so the caller must read it after this call.
        if (!mergeAllowed)
            return boost::none;
        unsigned long const j = getRunIndexOpt(a).value_or(0);
        auto runAt = [&](unsigned long index) -> DOM::Run const* {
            return q != nullptr && index < q->getRuns().size() ? q->getRuns()[index].get() : nullptr;
        };
        // With given props the text joins just the run at the position, and then only if that run
        // has equal props and no tracked change.
        if (props)
        {
            DOM::Run const* run = runAt(j);
            if (x.getCharType() == CharType::Text && run != nullptr && !hasTrackedInfo(run->getStyle()) &&
                ComparisonDetails::arePointersDeeplyEqual(run->getStyle().getRunProps(), props))
                return getByteIndexOpt(a).value_or(0);
            return boost::none;
        }
        if (!(q != nullptr))
            doFailAssert(sourceName, __LINE__, "para");
        NodeIterator it(adapter, a);
        DOM::RunStyle const noted = it.getRun() != nullptr ? it.getRun()->getStyle() : DOM::RunStyle();
        if (it.isRunStart())
        {
            NodeIterator previous(it);
            // Only the run before in the same paragraph can continue.
            if (previous.tryGoToPreviousAtomicElement() && previous.getChar() &&
                isSamePara(previous.getAddress(), a) && previous.getRun() != nullptr)
            {
                DOM::RunStyle const& style = previous.getRun()->getStyle();
                // The run before is the natural one to continue. It is taken when it looks the
                // same as the run here, or when it has no tracked action and is either no link or
                // one that the typed text does not end with a delimiter.
                if (style == noted || (!style.getTrackedAction() &&
                                       (!style.getHyperlink() || hasNoHyperlinkDelimiter(text, text.size()))))
                {
                    if (!(j > 0))
                        doFailAssert(sourceName, __LINE__, "runIndex > 0");
                    if (!(j - 1 < q->getRuns().size()))
                        doFailAssert(sourceName, __LINE__, "runIndex < para->getRuns().size()");
                    // The run before would be the one to continue but cannot take the text. The
                    // result is none and not the run behind, so the text becomes a run of its own
                    // between the two.
                    if (hasTrackedInfo(style) || cast<DOM::TextRun>(runAt(j - 1)) == nullptr)
                        return boost::none;
                    // The address goes to the previous run and the offset to its end, so the text
                    // is appended. For a previous run of 5 bytes the result is 5.
                    goToPrevRunBegin(a);
                    return static_cast<unsigned long>(textSizeOf(runAt(j - 1)));
                }
            }
        }
        DOM::Run const* run = runAt(j);
        if (x.getCharType() == CharType::Text && run != nullptr && !hasTrackedInfo(run->getStyle()))
            return getByteIndexOpt(a).value_or(0);
        return boost::none;
    }

    void insertSingleLine()
    {
        RTE::CharIterator x = begin();
        bool const endAtSectionBreak = Vorn::Adapter::isSectionBreak(end());
        // A section break holds no text. A paragraph is put in front of it, and the text goes
        // there instead of at the begin.
        if (endAtSectionBreak)
        {
            x = end();
            insertDefaultParagraph(Vorn::Adapter::makeEditorCharIterator(end())->getParaIndex());
        }
        if (!paragraphInserted)
            ActionTranslator::addInsertEmptyParagraphIfNeededOpGenerators(ops.sink, adapter,
                                                                         Vorn::Adapter::makeEditorCharIterator(x));
        // Whether the text may go into an existing run. Without a removal the paragraph needs to
        // have runs. After one, text before the begin has to be left and the first run must still
        // exist, as findMerge reads the document from before the removal.
        bool mergeAllowed = false;
        bool afterRun = false;
        if (!removed)
            mergeAllowed = P != nullptr && !P->getRuns().empty() && !endAtSectionBreak;
        else if (!endAtSectionBreak)
        {
            afterRun = info.contentAfterKept;
            mergeAllowed = info.contentBeforeKept && !info.firstRunRemoved;
        }
        NativeNodeAddress a = derefOpt(getVirtualCharAddress(x));
        DOM::Paragraph const* q = getParagraph(adapter, a);
        if (auto const offset = findMerge(a, q, mergeAllowed, x))
        {
            NativeNodeAddress const run = runOf(a);
            setSelection(ops, DOM::NodeAddressUtils::makeAddress(run, NativeDOMNodeType::CharacterCollection,
                                                                 AddressInList(*offset + text.size())));
            OperationsFactory::addInsertTextOpGenerators(run, *offset, text, ops.sink);
            return;
        }
        unsigned long const k = getRunIndexOpt(a).value_or(0);
        unsigned long const byteIndex = getByteIndexOpt(a).value_or(0);
        // Not merged, but the position is inside a run whose tail has not been parted yet, so the
        // run has to be cut here.
        if (byteIndex != 0 && !afterRun)
        {
            // If the removal took everything from the begin to the end of the run, the head
            // already ends at the position. For a run of 10 bytes, a begin at 4 and 6 removed
            // bytes, 4 + 6 = 10 and no split is recorded; the new run still goes after the head.
            bool const noSplit = removed && q != nullptr && !info.contentAfterKept && k < q->getRuns().size() &&
                                 byteIndex + info.firstRunRemovedSize == textSizeOf(q->getRuns()[k].get());
            if (!noSplit)
                OperationsFactory::addSplitRunOpGenerators(runOf(a), byteIndex, ops.sink);
            afterRun = true;
        }
        auto run = std::make_unique<DOM::TextRun>(text);
        DOM::SharedStylePtr<DOM::RunStyle> style;
        NodeIterator const it(adapter, a);
        if (it.getRun() != nullptr && !(it.getRun()->getStyle() == DOM::RunStyle()))
        {
            DOM::RunStyle const& current = it.getRun()->getStyle();
            // Picks out the run props, the parent id and the link. Tracked entries of that run do
            // not pass to the new one.
            DOM::setToSharedStyle(adapter, style, current.getRunProps(), current.getParentUUID(),
                                  current.getHyperlink());
        }
        if (!props)
        {
            // No style came from a run, so the paragraph mark supplies it, unless the mark carries
            // a tracked change.
            if (q != nullptr && derefSharedStyle(style) == DOM::RunStyle() && !hasTrackedInfo(q->getParaMarkStyle()))
                style = q->getSharedParaMarkStyle();
        }
        else if (auto const& current = derefSharedStyle(style).getRunProps())
        {
            // Given props go over those of the surrounding run, so what they leave unset keeps its
            // present value.
            DOM::RunProps merged(*current);
            DOM::override(merged, *props);
            DOM::setToSharedStyle(adapter, style, std::make_shared<DOM::RunProps const>(merged));
        }
        else
            DOM::setToSharedStyle(adapter, style, props);
        run->setSharedStyle(std::move(style));
        NativeNodeAddress const paragraph =
            derefOpt(getAddressToCollectionElement(x, NativeDOMNodeType::BlockCollection, true));
        unsigned long const at = k + (afterRun ? 1 : 0);
        OperationsFactory::addInsertRunOpGenerators(paragraph, at, std::move(run), ops.sink);
        setSelection(ops, withRunIndex(paragraph, at + 1));
    }

    // Several lines inside a paragraph: it is split at the caret, the first
    // line continues the text before it and the last one goes before the
    // text after it.
    void insertLinesIntoParagraph(DOM::BlockVector lines)
    {
        // Needs at least two lines, which the caller checks. Three lines in the middle of
        // paragraph 4 work out so: the split gives 4 and 5, the first line's runs go to the end of
        // 4, the second line is inserted as block 5, and the last line's runs go to the front of
        // the second half, now 6.
        unsigned long const k = getParaIndex(B);
        NativeNodeAddress const paragraph = paragraphOf(B);
        unsigned long runIndex = getRunIndexOpt(B).value_or(0);
        unsigned long byteIndex = getByteIndexOpt(B).value_or(0);
        if (removed && info.contentAfterKept)
        {
            ++runIndex;
            byteIndex = 0;
        }
        // At the start of the paragraph there is no text to continue. The lines but the last are
        // inserted as blocks ahead of it, and no split is needed.
        bool const atStart = runIndex == 0 && byteIndex == 0 && !info.endParaKept;
        std::size_t const n = lines.size();
        std::size_t next = 0;
        unsigned long index = k;
        if (!atStart)
        {
            if (!info.endParaKept)
                OperationsFactory::addSplitParagraphOpGenerators(paragraph, runIndex, byteIndex, boost::none,
                                                                 ops.sink);
            // Follows the split, so that the place after the head is the end of the first half. A
            // cut inside a run leaves its head in front, hence one index further when the byte is
            // not 0.
            translator.addInsertParagraphRunsOpGenerators(paragraph, runIndex + (byteIndex != 0 ? 1 : 0),
                                                          castRef<DOM::Paragraph>(*lines[0]), ops);
            next = 1;
            index = k + 1;
        }
        NativeNodeAddress const collection = blockCollectionOf(B);
        for (; next + 1 < n; ++next)
            OperationsFactory::addInsertBlockOpGenerators(collection, index++, std::move(lines[next]), ops.sink);
        NativeNodeAddress const last = child(collection, index);
        // Set on the paragraph first, because the next call adds its run index to whatever
        // paragraph the selection names. The caret ends behind the last line's text.
        setSelection(ops, last);
        translator.addInsertParagraphRunsOpGenerators(last, 0, castRef<DOM::Paragraph>(*lines[n - 1]), ops);
    }

    // The position is the start of a paragraph of the begin's block list.
    bool isBeforeParagraph(NativeNodeAddress const& position) const
    {
        return isAtParaStart(position) && isSameBlockCollectionAndSameLevel(B, position) &&
               getParagraph(adapter, position) != nullptr;
    }

    void insertSeveralLines()
    {
        DOM::BlockVector lines = getTextAsBlocks(adapter, range, text, nullptr, boost::none);
        // Whole paragraphs removed up to a place inside a paragraph that
        // stays: that paragraph now stands at the begin, and the last line
        // goes before its text as it would at the start of any paragraph.
        bool const intoKeptEnd = removed && info.firstParaRemoved && !info.allBlocksRemoved &&
                                 (!info.endAtBlockLevel || isBeforeParagraph(E));
        if (P != nullptr && !paragraphInserted && (!(removed && info.firstParaRemoved) || intoKeptEnd) &&
            lines.size() > 1)
            return insertLinesIntoParagraph(std::move(lines));
        // From the completed address: at a cell without blocks the
        // iterator's own address stops at the cell.
        NativeNodeAddress const collection =
            derefOpt(DOM::NodeAddressUtils::getCutAfterLastCollection(B, NativeDOMNodeType::BlockCollection));
        unsigned long const paragraph = getParaIndexOpt(B).value_or(0);
        // The lines go as whole blocks here: before the paragraph when the position is its start,
        // after it otherwise.
        unsigned long const index = getByteIndexOpt(B).value_or(0) == 0 && getRunIndexOpt(B).value_or(0) == 0
                                        ? paragraph
                                        : paragraph + 1;
        for (std::size_t i = lines.size(); i-- > 0;)
            OperationsFactory::addInsertBlockOpGenerators(collection, index, std::move(lines[i]), ops.sink);
    }

    // The order matters. The addresses come first, then the cases that are complete or refused by
    // themselves, so that a refusal leaves the sink empty. The removal follows, then the paragraph
    // to hold the text, and at last the one insertion that fits the text. Callers such as the
    // table conversion read an empty sink as a refusal.
    void run()
    {
        B = derefOpt(getVirtualCharAddress(begin()));
        E = derefOpt(getVirtualCharAddress(end()));
        if (!range.isEmpty())
            L = derefOpt(getVirtualCharAddress(end().getPrev()));
        if (removeWholeTable() || isRefused() || typeIntoMissingCell())
            return;
        // A range that begins or ends where no cell is made yet has no text
        // to cut there: refused.
        if (isInMissingCell(adapter, B) || isInMissingCell(adapter, E))
            return;
        // An empty range is at one level as it stands and removes nothing.
        boost::optional<NodeIteratorRange> sameLevel;
        if (!range.isEmpty())
        {
            sameLevel = getSameLevelRange(NodeIteratorRange(adapter, begin(), end()));
            if (!sameLevel)
                return;
        }
        bool const lineBreakText = text.size() == 1 && getLinesNumber(text) == 2;
        if (insertIntoEmptyFlow(lineBreakText))
            return;
        // The removal ends before the block of the end's paragraph.
        markBeforeEnd = sameLevel && isBeforeParagraph(E) &&
                        sameLevel->end.getAddress() ==
                            DOM::NodeAddressUtils::getCutAfterLastCollectionElement(E, NativeDOMNodeType::BlockCollection);
        P = getParagraph(adapter, B);
        // Cleared so that the value counts just when a removal has set it.
        info.contentBeforeKept = false;
        if (sameLevel)
            prepareAndRemove(*sameLevel, lineBreakText);
        // The base for the relative moves that follow; insertLineBreak adds 1 to it and insertTab
        // puts a run index on it.
        setSelection(ops, paragraphOf(B));
        recreateParagraph();
        if (text.empty())
            return selectAfterDeletion();
        if (lineBreakText)
            return insertLineBreak();
        if (text == "\t")
            return insertTab();
        std::size_t const lines = getLinesNumber(text);
        if (lines == 0)
            doFailAssert(sourceName, __LINE__, "", "addReplaceTextOpGenerators failed");
        if (lines == 1)
            return insertSingleLine();
        insertSeveralLines();
    }
};

bool isPivotOrDataCellInsertion(Adapter const& adapter, NativeNodeAddress const& first, NativeNodeAddress const& end)
{
    // Outside a cell nothing is in the way. In a pivot table both insertion and replacement are
    // turned down; in a cell with data just an insertion at a caret is, while a range there passes
    // this test.
    auto const cell = DOM::NodeAddressUtils::getCutAfterLastCollectionElement(first, NativeDOMNodeType::CellCollection);
    if (!cell)
        return false;
    return ActionTranslator::isCellInPivotTable(adapter, *cell) || (first == end && isInCellWithData(adapter, first));
}
} // namespace

void ActionTranslator::replaceText(RTE::CharRange const& range, std::string const& text,
                                   SelectionCallback const& callback)
{
    replaceText(range, text, nullptr, callback);
}

void ActionTranslator::replaceText(RTE::CharRange const& range, std::string const& text,
                                   std::shared_ptr<DOM::RunProps const> props, SelectionCallback const& callback)
{
    OperationsWithSelectionRange ops;
    // Plain text without props first tries the typing path. The general path runs when that one
    // declines, or at once when props are given.
    if (props || !addTypingOpGenerators(range, text, ops))
        addReplaceTextOpGenerators(range, std::string(text), std::move(props), ops);
    executeOperationsAndSetSelection(_operationsHandler, ops, callback);
}

void ActionTranslator::replaceText(RTE::CharRange const& range, DOM::BlockVector blocks, bool mergeParagraphs,
                                   SelectionCallback const& callback)
{
    OperationsWithSelectionRange ops;
    addReplaceTextOpGenerators(range, std::move(blocks), mergeParagraphs, ops);
    executeOperationsAndSetSelection(_operationsHandler, ops, callback);
}

// Deletes the selected range, but holds back when a single step backwards would cross a table's
// boundary. The plain cases come first; the rest compares the table depth on both sides of the one
// character that would go.
void ActionTranslator::deleteBackward(RTE::CharRange const& range, SelectionCallback const& callback)
{
    auto const erase = [&] { replaceText(range, std::string(), nullptr, callback); };
    // Within a run, nothing below refuses or changes the removal.
    OperationsWithSelectionRange typed;
    if (addTypingOpGenerators(range, std::string(), typed))
        return executeOperationsAndSetSelection(_operationsHandler, typed, callback);
    // Just a range of exactly one character is checked further. A longer selection was made on
    // purpose and is deleted like any other.
    if (range.isEmpty() || range.getBegin().getNext() != range.getEnd())
        return erase();
    auto const b = getVirtualCharAddress(range.getBegin());
    auto const e = getVirtualCharAddress(range.getEnd());
    if (!b || !e)
        return;
    auto const beginIt = Vorn::Adapter::makeEditorCharIterator(range.getBegin());
    auto const endIt = Vorn::Adapter::makeEditorCharIterator(range.getEnd());
    if (beginIt.getImpl() == nullptr || endIt.getImpl() == nullptr)
        return;
    std::size_t const depthBegin = beginIt->getTableDepth();
    std::size_t const depthEnd = endIt->getTableDepth();
    // True when the begin is at the first paragraph of the text, or at the very first position of
    // a table's first cell. Such a begin lets the deletion through where the depths alone would
    // stop it.
    bool beginAtBlockStart = false;
    switch (beginIt->getTopBlockType())
    {
    case RTE::BlockType::Paragraph:
        beginAtBlockStart = beginIt->getParaIndex() == 0;
        break;
    case RTE::BlockType::Table:
        if (depthBegin != 0)
        {
            auto const& cells = beginIt->getTableCellIterator(beginIt->getTableLevel(depthBegin - 1));
            beginAtBlockStart = cells.getRowIndex().get() == 0 && cells.getColIndex().get() == 0 &&
                                getByteIndexOpt(*b).value_or(0) == 0 && getRunIndexOpt(*b).value_or(0) == 0 &&
                                getParaIndexOpt(*b).value_or(0) == 0;
        }
        break;
    default:
        break;
    }
    // Not a paragraph boundary, or none that touches a table.
    if (getByteIndexOpt(*e).value_or(0) != 0 || getRunIndexOpt(*e).value_or(0) != 0 ||
        (depthBegin == 0 && depthEnd == 0))
        return erase();
    bool const endInFirstParagraph = getParaIndexOpt(*e).value_or(0) == 0;
    if (depthEnd != 0)
    {
        // The end is at the very start of a cell, so the step backwards would leave the cell;
        // nothing happens. In a later paragraph of the cell, the deletion goes on if the begin is
        // not deeper in a nested table, or is at its start.
        if (endInFirstParagraph)
            return;
        if (depthBegin <= depthEnd || beginAtBlockStart)
            erase();
        return;
    }
    // The begin is in a table and the end is outside, behind it. The deletion goes through if the
    // end is in paragraph 0 of its list or the begin is at the table's start.
    if (endInFirstParagraph || beginAtBlockStart)
        erase();
}

// Collects the replacements into one sink, so they are executed together. Neighbouring ranges in
// one run are joined first, so that a word given in pieces becomes one replacement.
void ActionTranslator::multiReplaceText(CallableRef<boost::optional<ReplacementCharRange>()> const& next,
                                        SelectionCallback const& callback)
{
    OperationsWithSelectionRange ops;
    boost::optional<RTE::CharRange> pending;
    std::string pendingText;
    auto paragraphAndRun = [](RTE::CharIterator const& it) {
        auto const editor = Vorn::Adapter::makeEditorCharIterator(it);
        if (editor.getImpl() == nullptr)
            return std::make_pair(static_cast<DOM::Paragraph const*>(nullptr), std::uint64_t(0));
        return std::make_pair(editor->getParaIter().getParagraph(), editor->getParaIter().getRunIndex());
    };
    auto flush = [&] {
        addReplaceTextOpGenerators(*pending, std::move(pendingText), nullptr, ops);
        pendingText = std::string();
    };
    if (auto first = next())
    {
        pending = first->range;
        pendingText = first->text;
        while (auto item = next())
        {
            auto const at = paragraphAndRun(pending->getBegin());
            // The pieces are expected from back to front: a range joins when it ends where the
            // pending one begins. Both must lie in the same paragraph and run, because the joined
            // text gets one look.
            if (item->range.getEnd() == pending->getBegin() && at.first != nullptr &&
                at == paragraphAndRun(item->range.getBegin()))
            {
                pending = RTE::CharRange(item->range.getBegin(), pending->getEnd());
                // The new piece lies in front, so its text goes in front too. With "cd" pending
                // and "ab" arriving, the text becomes "abcd".
                pendingText.insert(0, item->text);
                continue;
            }
            flush();
            pending = item->range;
            pendingText = item->text;
        }
        flush();
    }
    executeOperationsAndSetSelection(_operationsHandler, ops, callback);
}

void ActionTranslator::insertSectionBreak(RTE::CharRange const& range, DOM::SectionProps first,
                                          DOM::SectionProps second, SelectionCallback const& callback)
{
    OperationsWithSelectionRange ops;
    addInsertSectionBreakOpGenerators(range, std::move(first), std::move(second), ops);
    executeOperationsAndSetSelection(_operationsHandler, ops, callback);
}

// Puts a section tag at each end of the range, or a single one with the first props when the range
// is empty.
void ActionTranslator::addInsertSectionBreakOpGenerators(RTE::CharRange const& range, DOM::SectionProps first,
                                                         DOM::SectionProps second, OperationsWithSelectionRange& ops)
{
    auto insertTag = [&](RTE::CharIterator const& at, DOM::SectionProps props, unsigned long offset) {
        // A new section continues the page numbering of the one before it.
        props.startingPageNumber = boost::none;
        auto tag = std::make_unique<DOM::SectionTag>(std::move(props));
        NativeNodeAddress const address = derefOpt(getVirtualCharAddress(at));
        if (DOM::NodeAddressUtils::countNodeType(address, NativeDOMNodeType::CellCollection) != 0)
        {
            // Beside the outermost table: a section tag never goes into a cell.
            NativeNodeAddress block = address;
            DOM::NodeAddressUtils::cutAfter(block, NativeDOMNodeType::BlockCollection, 0, false);
            auto const* index = block.getItemFromEndAs<AddressInList>(0);
            if (!(index != nullptr))
                doFailAssert("Controller/Collaboration/Ctrl_ElementPathUtils", __LINE__, "addrInList");
            NativeNodeAddress const collection = block.getSubAddr(0, block.getItemsCount() - 1);
            // The offset chooses the side of the table. At the range's end the tag goes after it
            // (index + 1), at the begin before it (index + 0).
            OperationsFactory::addInsertBlockOpGenerators(collection, index->getIndex() + offset, std::move(tag),
                                                          ops.sink);
            return;
        }
        DOM::BlockVector blocks;
        blocks.push_back(std::move(tag));
        addReplaceTextOpGenerators(RTE::CharRange(at), std::move(blocks), true, ops);
    };
    // The end comes first. A tag put in at the begin would move the blocks behind it, and the
    // address of the end is read from the unchanged document.
    if (range.getBegin() != range.getEnd())
        insertTag(range.getEnd(), std::move(second), 1);
    insertTag(range.getBegin(), std::move(first), 0);
}

void ActionTranslator::insertBreak(RTE::CharRange const& range, DOM::BreakType type,
                                   SelectionCallback const& callback)
{
    OperationsWithSelectionRange ops;
    if (addTypedBreakOpGenerators(*this, range, type, ops))
        return executeOperationsAndSetSelection(_operationsHandler, ops, callback);
    auto run = std::make_unique<DOM::BreakRun>(type);
    RTE::CharRange target = range;
    auto const editor = Vorn::Adapter::makeEditorCharIterator(range.getBegin());
    bool const inTable = editor.getImpl() != nullptr && editor->getTableDepth() != 0;
    // A shape's text takes no page break: the replacement would drop it and
    // leave only the selection removed.
    if (type == DOM::BreakType::Page && !inTable && !isRangeInRootBlocks(makeAddressRange(range)))
        return;
    // In a table, a break other than a line break is placed one character before the begin. The
    // target is then a caret, so the selection itself is not replaced.
    if (!range.getBegin().isBegin() && inTable && type != DOM::BreakType::Line)
    {
        RTE::CharIterator before = range.getBegin();
        before -= 1;
        target = RTE::CharRange(before);
    }
    addReplaceTextOpGenerators(target, makeBlocksFromRun(std::move(run)), true, ops);
    executeOperationsAndSetSelection(_operationsHandler, ops, callback);
}

DOM::BlockVector ActionTranslator::makeBlocksFromRun(std::unique_ptr<DOM::Run> run)
{
    if (!(run != nullptr))
        doFailAssert(sourceName, __LINE__, "run != nullptr", "Run cannot be null here");
    DOM::RunVector runs;
    runs.push_back(std::move(run));
    DOM::BlockVector blocks;
    blocks.push_back(std::make_unique<DOM::Paragraph>(std::move(runs)));
    return blocks;
}

void ActionTranslator::addReplaceTextOpGenerators(RTE::CharRange const& range, std::string text,
                                                  std::shared_ptr<DOM::RunProps const> props,
                                                  OperationsWithSelectionRange& ops)
{
    // Turned down before anything is recorded, as a frame or half a field cannot be cut by text
    // operations. The callers see an empty sink.
    if (containsFrame(range) || Vorn::Adapter::isInTheMiddleOfField(range.getBegin()) ||
        Vorn::Adapter::isInTheMiddleOfField(range.getEnd()))
        return;
    if (!tracksChanges(*_adapter))
        addReplaceTextOpGenerators(range, std::move(text), std::move(props), boost::none, ops);
    else
        addReplaceTextOpGeneratorsWithTrackChanges(range, text, std::move(props), ops);
}

void ActionTranslator::addReplaceTextOpGenerators(RTE::CharRange const& range, std::string text,
                                                  std::shared_ptr<DOM::RunProps const> props,
                                                  boost::optional<DOM::TrackChangesInfo> const& track,
                                                  OperationsWithSelectionRange& ops)
{
    // Holds the range, the text and the selection by reference, so it must not outlive this call.
    TextReplacement replacement{*this, *_adapter, range, text, std::move(props), track, ops};
    replacement.run();
}

void ActionTranslator::addReplaceTextOpGeneratorsWithTrackChanges(RTE::CharRange const& range,
                                                                  std::string const& text,
                                                                  std::shared_ptr<DOM::RunProps const> props,
                                                                  OperationsWithSelectionRange& ops)
{
    if (range.isEmpty() && text.empty())
        return;
    auto const track = getTrackInfo();
    // The blocks are made from the range before the removal is recorded, as they take their look
    // from the text at its begin.
    DOM::BlockVector blocks = getTextAsBlocks(*_adapter, range, text, std::move(props), track);
    addReplaceTextOpGeneratorsUniversal(range, std::move(blocks), track, ops);
}

void ActionTranslator::addReplaceTextOpGenerators(RTE::CharRange const& range, DOM::BlockVector blocks,
                                                  bool mergeParagraphs, OperationsWithSelectionRange& ops)
{
    auto const b = getVirtualCharAddress(range.getBegin());
    auto const e = getVirtualCharAddress(range.getEnd());
    if (!b || !e)
        return;
    // Page breaks and section tags belong in the root blocks. In a cell or a shape's text they are
    // dropped from the content first, and what is left may be empty.
    bool const inCell = !isRangeInRootBlocks(makeAddressRange(range));
    if (inCell)
        excludePageBreaksAndSectionTags(blocks);
    if (range.isEmpty() && isInMissingCell(*_adapter, *b))
    {
        if (!blocks.empty() && !isPivotOrDataCellInsertion(*_adapter, *b, *b))
            addMakeCellOpGenerators(*b, std::move(blocks), ops);
        return;
    }
    // A range with an end where no cell is made yet has no text there to cut.
    if (isInMissingCell(*_adapter, *b) || isInMissingCell(*_adapter, *e))
        return;
    // Both ends are brought to a common level. Where that is not possible the whole replacement is
    // dropped.
    auto const sameLevel = getSameLevelRange(NodeIteratorRange(*_adapter, range.getBegin(), range.getEnd()));
    if (!sameLevel)
        return;
    addReplaceTextOpGenerators(sameLevel->begin, sameLevel->end, std::move(blocks), mergeParagraphs, ops);
}

// Replaces what lies between two positions of one level by blocks. With tracking on, it stamps the
// blocks and goes on to the address-based form. Otherwise it removes the range, makes room at the
// begin, merges the first and last new paragraphs with the text around them and inserts the rest
// whole.
void ActionTranslator::addReplaceTextOpGenerators(NodeIterator const& first, NodeIterator const& end,
                                                  DOM::BlockVector blocks, bool mergeParagraphs,
                                                  OperationsWithSelectionRange& ops)
{
    Adapter& adapter = *_adapter;
    NativeNodeAddress const& fa = first.getAddress();
    NativeNodeAddress const& ea = end.getAddress();
    // Refused before anything is generated, so that a selection there is not
    // removed with nothing put in its place.
    if (!blocks.empty() && isPivotOrDataCellInsertion(adapter, fa, ea))
        return;
    // Changes recorded where the blocks came from have no meaning here. They are stripped in both
    // modes, and with tracking on the blocks then get the record of this action.
    excludeTrackedInfo(adapter, blocks);
    if (tracksChanges(adapter))
    {
        // The last element inside the range: the character before its end.
        boost::optional<NativeNodeAddress> last;
        if (fa != ea)
        {
            RTE::CharIterator const endIt = ElementPathUtils::convertPathToCharacterInRun(
                adapter, ea, _iteratorFactory, ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
            if (endIt.hasImpl() && !endIt.isBegin())
                last = makeCharPositionAddress(endIt.getPrev());
        }
        auto const info = getTrackInfo();
        addTrackedInfo(adapter, nullptr, blocks, derefOpt(info));
        addReplaceTextOpGenerators(AddressRange(fa, last, ea), std::move(blocks), info, ops);
        return;
    }
    if (!isRangeInRootBlocks(AddressRange(fa, boost::none, ea)))
        excludePageBreaksAndSectionTags(blocks);

    DOM::Paragraph const* f = first.getParagraph();
    // The paragraph at the end: pe when the end lies among its runs. pn is the paragraph at the
    // end's block index, and it is the one that matters when the range stops between blocks.
    DOM::Paragraph const* pe = nullptr;
    DOM::Paragraph const* pn = nullptr;
    if (DOM::NodeAddressUtils::countNodeType(ea, NativeDOMNodeType::RunCollection) != 0)
    {
        pe = end.getParagraph();
        auto const lastBlocks = derefOpt(first.getLastBlocks());
        unsigned long const index = getParaIndex(ea);
        pn = index < lastBlocks.size() ? cast<DOM::Paragraph>(&lastBlocks[index]) : nullptr;
    }
    else
        pn = end.getParagraph();
    DOM::Paragraph* firstP = blocks.empty() ? nullptr : cast<DOM::Paragraph>(blocks.front().get());
    DOM::Paragraph* lastP = blocks.empty() ? nullptr : cast<DOM::Paragraph>(blocks.back().get());
    // The result stays one paragraph: either nothing is inserted, or one paragraph that is to
    // merge. The removal may then join the two ends; with more content they have to stay apart so
    // the blocks fit in between.
    bool const single = blocks.empty() ? mergeParagraphs : mergeParagraphs && blocks.size() == 1 && firstP != nullptr;

    RemovedRangeInfo info;
    info.contentBeforeKept = false;
    if (fa != ea)
        info = removeBetweenIterators(first, end, single, false, ops.sink);
    bool endParaKept = info.endParaKept;

    unsigned long const b = getByteIndexOpt(fa).value_or(0);
    auto const r = getRunIndexOpt(fa);
    bool const atParaStart = b == 0 && (!r || *r == 0);
    if (!atParaStart && f != nullptr && !info.firstParaKeptApart && !info.firstParaRemoved)
    {
        if (!r)
            doFailAssert(sourceName, __LINE__, "firstRunIndexOpt");
        // Several blocks at a place inside a paragraph: it is split, and from there on the second
        // half counts as a kept end paragraph that the last block can merge into.
        if (!single)
        {
            OperationsFactory::addSplitParagraphOpGenerators(paragraphOf(fa), *r, b, boost::none, ops.sink);
            endParaKept = true;
        }
        else if (!info.contentAfterKept && *r < f->getRuns().size() && b != 0)
        {
            auto const* textRun = cast<DOM::TextRun>(f->getRuns()[*r].get());
            if (!(textRun != nullptr))
                doFailAssert(sourceName, __LINE__, "plainPtr");
            // The run is cut for the new runs to go in between, unless the removal reached its
            // end. With the begin at byte 4 and 6 bytes removed from a run of 10, nothing follows
            // and no split is needed.
            if (b + info.firstRunRemovedSize != textRun->getText().size())
                OperationsFactory::addSplitRunOpGenerators(runOf(fa), b, ops.sink);
        }
    }
    if (blocks.empty())
        return;

    setSelection(ops, paragraphOf(fa));
    if (endParaKept || (f != nullptr && r.value_or(0) == f->getRuns().size() &&
                        DOM::NodeAddressUtils::countNodeType(ea, NativeDOMNodeType::RunCollection) == 0 &&
                        blocks.size() == 1 && isRunlessParagraph(*blocks.front())))
        setParaIndexOfSelection(ops, 1);

    bool mergedFirst = false;
    // The begin paragraph still has text before the position, so the first new paragraph continues
    // it after the head of the cut run. If a kept paragraph follows, the caret is set back to
    // paragraph level, as it belongs in that one.
    if (firstP != nullptr && f != nullptr && !info.firstParaRemoved && !atParaStart)
    {
        if (!r)
            doFailAssert(sourceName, __LINE__, "firstRunIndexOpt");
        addInsertParagraphRunsOpGenerators(paragraphOf(fa), *r + (b != 0 ? 1 : 0), *firstP, ops);
        if (endParaKept)
            changeSelection(ops, [](NativeNodeAddress& x) { x = paragraphOf(x); });
        mergedFirst = true;
    }

    // Finds the index for the whole blocks: the begin's own when its paragraph is gone or starts
    // here, otherwise the next. A begin inside paragraph 3 gives 4.
    NativeNodeAddress at = fa;
    // The begin's own block list: the table nesting level alone misses a
    // shape's text, whose list lies one block collection deeper.
    if (info.firstParaRemoved || atParaStart)
        at = paragraphOf(at);
    else
    {
        at = paragraphOf(at);
        setParaIndex(at, getParaIndex(at) + 1);
    }
    unsigned long const index = getParaIndex(at);
    NativeNodeAddress const collection = blockCollectionOf(at);

    bool mergedLast = false;
    if (mergeParagraphs && blocks.size() > (mergedFirst ? 1u : 0u) && lastP != nullptr &&
        (endParaKept || (pe != nullptr && !info.endAtBlockLevel && (f != pe || atParaStart)) ||
         (info.endAtBlockLevel && pn != nullptr)))
    {
        // Recorded while the address still names the paragraph after the range. The whole blocks
        // are inserted at the same index afterwards and push it down.
        addInsertParagraphRunsOpGenerators(at, 0, *lastP, ops);
        mergedLast = true;
    }
    else if (!mergedLast && lastP == nullptr && (pe == nullptr || info.endAtBlockLevel))
    {
        // The last new block is not a paragraph and nothing would follow it in the list. An empty
        // paragraph goes in first, and the blocks inserted later at this index come before it, so
        // a table does not end the list.
        auto const lastBlocks = first.getLastBlocks();
        if (!lastBlocks || getParaIndexOpt(ea).value_or(0) >= lastBlocks->size())
        {
            OperationsFactory::addInsertBlockOpGenerators(collection, index, std::make_unique<DOM::Paragraph>(),
                                                          ops.sink);
            setSelection(ops, child(collection, index + 1));
        }
    }

    // The blocks already merged into paragraphs are left out, and the rest goes in backwards at
    // one index to keep its order.
    std::size_t const from = mergedFirst ? 1 : 0;
    std::size_t const to = blocks.size() - (mergedLast ? 1 : 0);
    for (std::size_t i = to; i-- > from;)
        OperationsFactory::addInsertBlockOpGenerators(collection, index, std::move(blocks[i]), ops.sink);
    if (to > from)
    {
        // Names the paragraph after the whole blocks. For three blocks with the first and last
        // merged and index 5, 5 + 3 - 1 - 1 gives 6, where the last one's runs went. In an emptied
        // list nothing follows, so the caret stays on the last inserted block, one less.
        unsigned long const selected = index + blocks.size() - (info.allBlocksRemoved ? 1 : 0) - from -
                                       (mergedLast ? 1 : 0);
        changeSelection(ops, [&](NativeNodeAddress& x) {
            setParaIndex(x, selected);
            if (mergedFirst)
                x = paragraphOf(x);
        });
        if (lastP != nullptr && info.allBlocksRemoved)
            changeSelection(ops, [&](NativeNodeAddress& x) { x = withRunIndex(paragraphOf(x), lastP->getRuns().size()); });
    }
}

// The address-based form, used when changes are tracked and by the Universal overloads. A range
// that is not empty must bring its last element. Section tags at the begin, cells with data and
// pivot tables are refused before the removal, so a refusal leaves the document as it is.
void ActionTranslator::addReplaceTextOpGenerators(AddressRange const& range, DOM::BlockVector blocks,
                                                  boost::optional<DOM::TrackChangesInfo> const& track,
                                                  OperationsWithSelectionRange& ops)
{
    Adapter& adapter = *_adapter;
    NativeNodeAddress const& begin = range.getBegin();
    if (!isRangeInRootBlocks(range))
        excludePageBreaksAndSectionTags(blocks);
    bool const blockLevel =
        range.getLast() ? areBlockLevelAddresses(begin, *range.getLast()) : !getRunIndexOpt(begin);
    if (blockLevel && isSectionTag(adapter, begin))
        return;
    if (isInCellWithData(adapter, begin))
        return;
    if (auto const cell = DOM::NodeAddressUtils::getCutAfterLastCollectionElement(begin, NativeDOMNodeType::CellCollection))
        if (isCellInPivotTable(adapter, *cell))
            return;
    ChangedNodesInfo removal;
    // An empty range leaves the record blank, and the insertion reads that as nothing having been
    // removed at the point.
    if (!range.isEmpty())
        removal = addRemoveRangeOpGenerators(begin, derefOpt(range.getLast()), range.getEnd(), track, ops.sink);
    addInsertAfterRemoveOpGenerators({begin, range.getEnd()}, std::move(removal), std::move(blocks), track, ops);
}

void ActionTranslator::addReplaceTextOpGeneratorsUniversal(RTE::CharRange const& range, DOM::BlockVector blocks,
                                                           boost::optional<DOM::TrackChangesInfo> const& track,
                                                           OperationsWithSelectionRange& ops)
{
    addReplaceTextOpGenerators(makeAddressRange(range), std::move(blocks), track, ops);
}

void ActionTranslator::addReplaceTextOpGeneratorsUniversal(RTE::CharRange const& range, DOM::BlockVector blocks,
                                                           OperationsWithSelectionRange& ops)
{
    addReplaceTextOpGeneratorsUniversal(range, std::move(blocks), getTrackInfo(), ops);
}

} // namespace Controller
} // namespace Vorn
