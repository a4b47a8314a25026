#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsValidPositions.h"
#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "Controller/Ctrl_RangeReplacement.h"
#include "Controller/Ctrl_Utils.h"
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
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Visitor.h"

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
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;
using namespace ElementPathUtils;
using namespace RangeReplacement;
using TrackedActionPtr = std::shared_ptr<DOM::TrackedAction const>;
using Adapter = DOMCollaboration::DocumentAdapterWithNodeAdapter;

constexpr char const* sourceName = "Controller/Ctrl_ActionTranslator";

// ---- Addresses

NativeNodeAddress child(NativeNodeAddress const& collection, unsigned long index)
{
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

bool isFixedOf(NativeNodeAddress const& address, std::size_t position, NativeDOMNodeType type)
{
    auto const* fixed =
        position < address.getItemsCount() ? address.getItemAs<DOM::NativeFixedNodeAddress>(position) : nullptr;
    return fixed != nullptr && fixed->getNodeType() == type;
}

unsigned long listIndexAt(NativeNodeAddress const& address, std::size_t position)
{
    return derefPtr(address.getItemAs<AddressInList>(position)).getIndex();
}

// The list index after the last fixed item of the type, 0 when there is none.
unsigned long indexOrZero(NativeNodeAddress const& address, NativeDOMNodeType type)
{
    return getIndexFromAddressInListFromEndOpt(address, type).value_or(0);
}

// ---- The live document

DOM::BlockVector const& blocksAt(Adapter const& adapter, NativeNodeAddress const& collection)
{
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<NativeBlockCollectionAdapter>(adapter, collection)
        .getTextWithTombstones()
        .getBlocks();
}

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

TrackedActionPtr copyOf(TrackedActionPtr const& record)
{
    return record ? std::make_shared<DOM::TrackedAction const>(*record) : nullptr;
}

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
    TrackedActionPtr deletion;
    OperationGeneratorsSink& sink;
    ChangedNodesInfo& info;

    std::vector<unsigned long> removeParagraphRuns(DOM::Paragraph const& paragraph, NativeNodeAddress const& address,
                                                   boost::optional<std::uint64_t> start,
                                                   boost::optional<std::uint64_t> end)
    {
        std::vector<unsigned long> removed;
        auto const& runs = paragraph.getRuns();
        unsigned long const to = std::min<unsigned long>(end.value_or(runs.size()), runs.size());
        for (unsigned long i = start.value_or(0); i < to; ++i)
        {
            DOM::RunStyle const& style = derefPtr(runs[i]).getStyle();
            unsigned long const current = i - removed.size();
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

    std::pair<bool, std::vector<unsigned long>> removeBlock(DOM::Block const& block, NativeNodeAddress const& address)
    {
        NativeNodeAddress const collection = address.getSubAddr(0, address.getItemsCount() - 1);
        unsigned long const index = getParaIndex(address);
        auto removeWhole = [&] {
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
                    if (removed.size() != paragraph.getRuns().size())
                        return std::make_pair(false, std::move(removed));
                    OperationsFactory::addRemoveBlockOpGenerators(collection, index, sink);
                    return std::make_pair(true, std::move(removed));
                }
                markAs(address, NativeDOMNodeType::Paragraph, deepCopy(mark.getTrackedAction()), deletion, sink);
                return std::make_pair(false, std::move(removed));
            },
            eatParams(removeWhole));
    }

    void removeWholeBlocks(NativeNodeAddress const& b, NativeNodeAddress const& l, NativeNodeAddress const& e,
                           NativeNodeAddress const& bc, unsigned long pF, unsigned long pL, unsigned long pE)
    {
        if (!(pF < pE))
            return;
        unsigned long from = startsFromParaBegin(b) ? pF : pF + 1;
        unsigned long const to = !startsFromParaBegin(e) || e == l ? pL : pL + 1;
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
            if (removeBlock(block, child(bc, i - info.changedBlocks.size())).first)
                info.changedBlocks.push_back(i);
        }
    }

    void removeTextInRuns(NativeNodeAddress const& b, NativeNodeAddress const& e)
    {
        auto const bf = getByteIndexOpt(b);
        auto const be = getByteIndexOpt(e);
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
            if (!(*bf < *be && *be < textRun->getText().size()))
                doFailAssert(sourceName, __LINE__,
                             "byteIndexFirst.get() < byteIndexEnd.get() && byteIndexEnd.get() < "
                             "textRun->getText().size()");
            if (canRemoveDirectly(deletion, live.getStyle()))
            {
                OperationsFactory::addRemoveTextOpGenerators(run, *bf, *be - *bf, sink);
                info.frontParaRunTextSize = *be - *bf;
                return;
            }
            OperationsFactory::addSplitRunOpGenerators(run, *be, sink);
            info.frontParaRunSplitPosition = *be;
            if (*bf != 0)
            {
                OperationsFactory::addSplitRunOpGenerators(run, *bf, sink);
                info.frontParaRunSplitPosition = *bf;
            }
            unsigned long const middle = getRunIndex(b) + (*bf != 0 ? 1 : 0);
            markAs(child(runCollectionOf(b), middle), NativeDOMNodeType::Run, live.getStyle().getTrackedAction(),
                   deletion, sink);
            return;
        }
        if (be && *be != 0)
        {
            DOM::Run const& live = runAt(adapter, e);
            if (auto const* textRun = cast<DOM::TextRun>(&live))
            {
                if (!(*be < textRun->getText().size()))
                    doFailAssert(sourceName, __LINE__, "byteIndexEnd.get() < textRun->getText().size()");
                unsigned long const shift = isSamePara(b, e) ? info.frontParaChangedRuns.size() : 0;
                NativeNodeAddress const run = child(runCollectionOf(e), getRunIndex(e) - shift);
                if (canRemoveDirectly(deletion, live.getStyle()))
                {
                    OperationsFactory::addRemoveTextOpGenerators(run, 0, *be, sink);
                    info.backParaRunTextSize = *be;
                }
                else
                {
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
                NativeNodeAddress const run = runOf(b);
                if (canRemoveDirectly(deletion, live.getStyle()))
                {
                    OperationsFactory::addRemoveTextOpGenerators(run, *bf, size - *bf, sink);
                    info.frontParaRunTextSize = size - *bf;
                }
                else
                {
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
    if (sp == 0 || !isFixedOf(b, sp - 1, NativeDOMNodeType::BlockCollection))
        return boost::none;
    if (!(b.getItemsCount() > sp && e.getItemsCount() > sp))
        doFailAssert(sourceName, __LINE__,
                     "begin.getItemsCount() > samePrefixSize && end.getItemsCount() > samePrefixSize");
    return sp;
}

boost::optional<std::size_t> innermostCellPosition(NativeNodeAddress const& address)
{
    return DOM::NodeAddressUtils::getAddrIndexImpl(address, true, [](NativeNodeAddress::Item const& item) {
        return boost::get<AddressInTable>(&item) != nullptr;
    });
}
} // namespace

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
        if (!((!isInTable(b) && !isInTable(l)) || isSameCell(b, l)))
        {
            auto const sp = blockPrefix(b, e);
            if (!sp)
                return info;
            if (isInTable(b) && !isAtBeginFrom(b, *sp + 1))
                return info;
            if (!(listIndexAt(b, *sp) <= listIndexAt(e, *sp)))
                doFailAssert(sourceName, __LINE__, "beginBlockIdx <= endBlockIdx");
            for (NativeNodeAddress* x : {&b, &l, &e})
                if (x->getItemsCount() > *sp + 2)
                    cutAfterBlockUnlessRunLevel(*x, *sp);
        }
    }
    else if (b == e)
        return info;
    else
    {
        if (!isInTable(b))
            return info;
        auto const sp = blockPrefix(b, e);
        if (!sp || !isAtBeginFrom(b, *sp + 1))
            return info;
        unsigned long const bi = listIndexAt(b, *sp);
        unsigned long const ei = listIndexAt(e, *sp);
        if (!(bi <= ei))
            doFailAssert(sourceName, __LINE__, "beginBlockIdx <= endBlockIdx");
        if (!(ei == bi + 1 && isAtBeginFrom(e, *sp + 1)))
            return info;
        NativeNodeAddress sub = begin.getSubAddr(0, *sp + 1);
        if (!(sub.getItemsCount() > 1))
            doFailAssert(sourceName, __LINE__, "address.getItemsCount() > 1");
        unsigned long const index = listIndexAt(sub, sub.getItemsCount() - 1);
        sub.cutToPosition(sub.getItemsCount() - 1);
        OperationsFactory::addRemoveBlockOpGenerators(sub, index, sink);
        info.blockCollectionDepth = countBlockCollections(sub) - 1;
        info.changedBlocks.push_back(index);
        return info;
    }

    // 2. From inside a cell to beyond it: the cell's last paragraph mark stays.
    if (isInTable(b) && !isLastBlockCollectionBegin(b) && isSameCell(b, l) && !isSameCell(l, e) &&
        isParagraphMark(adapter, l))
    {
        if (b == l)
            return ChangedNodesInfo();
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
    if (firstPosition.second != lastPosition.second)
        return info;

    TrackedActionPtr const deletion =
        trackInfo ? std::make_shared<DOM::TrackedAction const>(*trackInfo, DOM::TrackChangesType::Removed) : nullptr;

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
    NativeNodeAddress const bc = blockCollectionOf(b.getSubAddr(0, std::min(sp + 1, b.getItemsCount())));

    if (!getParaIndexOpt(b).is_initialized())
        doFailAssert(sourceName, __LINE__, "getParaIndexOpt(begin).is_initialized()");
    if (!getParaIndexOpt(l).is_initialized())
        doFailAssert(sourceName, __LINE__, "getParaIndexOpt(last).is_initialized()");
    unsigned long const pF = getParaIndex(b);
    unsigned long const pL = getParaIndex(l);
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
    removal.removeTextInRuns(b, e);
    if (pF < pE && !startsFromParaBegin(e))
        if (DOM::Paragraph const* lastParagraph = paragraphAt(adapter, bc, pE))
            info.backParaChangedRuns =
                removal.removeParagraphRuns(*lastParagraph, child(bc, pE), std::uint64_t(0), getEndRunIndex(e));
    removal.removeWholeBlocks(b, l, e, bc, pF, pL, pE);

    if (b == e || pF == pE)
        return info;
    // The top-level block list of the range's own text (body, header or
    // footer) bounds the join.
    auto const topLevel = DOM::NodeAddressUtils::getFirstAddr<AddressInList>(e, 0, NativeDOMNodeType::BlockCollection);
    if (topLevel.first == nullptr)
        return info;
    unsigned long const k = topLevel.first->getIndex();
    if (!(k < blocksAt(adapter, e.getSubAddr(0, topLevel.second)).size()))
        return info;
    if (info.isBlockChanged(pF) || info.isBlockChanged(pE))
        return info;
    DOM::Paragraph const& first = derefPtr(paragraphAt(adapter, bc, pF));
    DOM::RunStyle const& mark = first.getParaMarkStyle();
    if (canRemoveDirectly(deletion, mark))
    {
        bool between = true;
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
    auto const run = getRunIndexOpt(address);
    auto const byte = getByteIndexOpt(address);
    return (!run || *run == 0) && (!byte || *byte == 0);
}

void setParaIndexAtParaStart(NativeNodeAddress& address, unsigned long index)
{
    setParaIndex(address, index);
    if (getRunIndexOpt(address))
        setRunIndex(address, 0);
    if (getByteIndexOpt(address))
        setByteIndex(address, 0);
}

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
    ChangedNodesInfo const& removed;
    boost::optional<DOM::TrackChangesInfo> const& trackInfo;
    OperationsWithSelectionRange& ops;
    // What the insertion did to the paragraph at the insertion point.
    ChangedNodesInfo record;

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
        runs.clear();
        setSelection(ops, DOM::NodeAddressUtils::makeAddress(paragraph, NativeDOMNodeType::RunCollection,
                                                             AddressInList(start + count)));
        return count;
    }

    void addSplitParagraphAtInsertionOpGenerators(NativeNodeAddress const& first)
    {
        unsigned long runIndex =
            record.frontParaChangedRuns.size() + indexOrZero(first, NativeDOMNodeType::RunCollection);
        unsigned long byteIndex = indexOrZero(first, NativeDOMNodeType::CharacterCollection);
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
        if (first.getRuns().empty() || removed.isBlockChanged(getParaIndex(at)))
            return;
        unsigned long const r = indexOrZero(at, NativeDOMNodeType::RunCollection);
        unsigned long const y = indexOrZero(at, NativeDOMNodeType::CharacterCollection);
        unsigned long const s = removed.frontParaRunTextSize.value_or(0);
        bool inside = false;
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
        bool const afterHead =
            s + y != 0 && r < para.getRuns().size() && cast<DOM::TextRun>(para.getRuns()[r].get()) != nullptr;
        if (!removed.isRunChanged(true, r))
        {
            std::unique_ptr<DOM::Run> run = std::move(first.getRuns().front());
            first.getRuns().erase(first.getRuns().begin());
            unsigned long const size =
                cast<DOM::TextRun>(run.get()) != nullptr ? castRef<DOM::TextRun>(*run).getText().size() : 0;
            run = translator.tryToAddInsertRunAsTextInTextRunOpGenerators(
                at, std::move(run), rangeIsEmpty ? boost::none : boost::make_optional(true), ops);
            if (!run)
            {
                record.frontParaRunTextSize = size;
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
                if (!removed.frontParaRunSplitPosition && inside)
                {
                    OperationsFactory::addSplitRunOpGenerators(runOf(at), y, ops.sink);
                    record.frontParaRunSplitPosition = y;
                }
                first.getRuns().insert(first.getRuns().begin(), std::move(run));
            }
        }
        addInsertRunsOfParagraphOpGenerators(afterHead ? r + 1 : r, paragraphOf(at), *blocks.front());
        blocks.erase(blocks.begin());
    }
};
} // namespace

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
    if (removedInfo.blockCollectionDepth)
    {
        std::size_t const sp = r.first.getSamePrefixSize(r.second);
        if (countBlockCollections(r.first.getSubAddr(0, sp)) == *removedInfo.blockCollectionDepth + 1)
            for (NativeNodeAddress* x : {&r.first, &r.second})
                if (x->getItemsCount() > sp + 2)
                    cutAfterBlockUnlessRunLevel(*x, sp);
    }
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
        if (content.size() == 2 && isRunlessParagraph(derefPtr(content[0])) && isRunlessParagraph(derefPtr(content[1])))
            content.pop_back();
        unsigned long const inserted = content.size();
        for (unsigned long i = 0; i < inserted; ++i)
            OperationsFactory::addInsertBlockOpGenerators(bc, i, std::move(content[i]), ops.sink);
        content.clear();
        changeSelection(ops, [&](NativeNodeAddress& x) { setParaIndex(x, inserted); });
        return;
    }

    // 4. The general case.
    std::size_t const n = content.size();
    DOM::Paragraph const* para = getParagraph(adapter, r.first);
    Insertion insertion{*this, adapter, removedInfo, trackInfo, ops, ChangedNodesInfo()};
    auto const noneConsumed = [&] { return content.size() == n; };

    DOM::Paragraph const* p0 = content.empty() ? nullptr : cast<DOM::Paragraph>(content.front().get());
    bool const continues = p0 != nullptr && para != nullptr &&
                           !(rangeIsEmpty && isAtParaStart(r.first) && n >= 2 && !para->getRuns().empty()) &&
                           !haveDifferentTrackedParaProps(*para, *p0);
    if (continues)
        insertion.continueParagraph(r, rangeIsEmpty, *para, content);

    if (noneConsumed() && para != nullptr && !content.empty() && isRunlessParagraph(*content.front()) &&
        (isParagraphMark(adapter, r.first) || (isAtParaStart(r.first) && para->getRuns().empty())))
        content.erase(content.begin());

    bool splitDone = false;
    bool const several = content.size() > 1 && para != nullptr;
    if (!several)
    {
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
        unsigned long const runIndex = getRunIndex(r.first);
        auto const& runs = para->getRuns();
        if (runIndex >= runs.size())
        {
            if (!(runIndex == runs.size() && indexOrZero(r.first, NativeDOMNodeType::CharacterCollection) == 0))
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
        unsigned long k = getParaIndex(r.first);
        bool skip = false;
        if (splitDone)
            ++k;
        else
        {
            if (!insertion.record.frontParaChangedRuns.empty())
                ++k;
            unsigned long const limit =
                getParaIndex(r.second) + (indexOrZero(r.second, NativeDOMNodeType::RunCollection) != 0 ||
                                                  indexOrZero(r.second, NativeDOMNodeType::CharacterCollection) != 0
                                              ? 1
                                              : 0);
            skip = true;
            for (unsigned long i = k; i < limit; ++i)
                skip = skip && removedInfo.isBlockChanged(i);
        }
        if (!skip && !content.empty() && cast<DOM::Paragraph>(content.back().get()) != nullptr)
        {
            lastJoined = insertion.addInsertRunsOfParagraphOpGenerators(0, child(bc, k), *content.back()) != 0;
            content.pop_back();
        }
    }

    if (!content.empty())
    {
        unsigned long const paragraphIndex = getParaIndex(r.first);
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

std::unique_ptr<DOM::Run> ActionTranslator::tryToAddInsertRunAsTextInTextRunOpGenerators(
    NativeAddress const& position, std::unique_ptr<DOM::Run> run, boost::optional<bool> preferPrevious,
    OperationsWithSelectionRange& ops)
{
    DOM::Run const& added = derefPtr(run);
    unsigned long const r = indexOrZero(position, NativeDOMNodeType::RunCollection);
    unsigned long const y = indexOrZero(position, NativeDOMNodeType::CharacterCollection);
    NativeNodeAddress const collection = runCollectionAt(position);
    DOM::Paragraph const* paragraph = getParagraph(*_adapter, position);
    if (paragraph == nullptr)
        return run;
    auto const& runs = paragraph->getRuns();
    MergeTarget target;
    if (y == 0)
    {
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

void ActionTranslator::addInsertParagraphRunsOpGenerators(NativeAddress const& paragraph, unsigned long runIndex,
                                                          DOM::Paragraph& source, OperationsWithSelectionRange& ops)
{
    std::shared_ptr<DOM::RunProps const> const paragraphRunProps = source.getStyle().getRunProps();
    DOM::RunStyle const* neighbour = nullptr;
    if (DOM::Paragraph const* target = getParagraph(*_adapter, paragraph))
        neighbour = runIndex < target->getRuns().size() ? &derefPtr(target->getRuns()[runIndex]).getStyle()
                                                        : &target->getParaMarkStyle();
    auto& runs = source.getRuns();
    unsigned long const count = runs.size();
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
    {
        if (!(*it != nullptr))
            doFailAssert(sourceName, __LINE__, "insertedRun");
        DOM::SharedStylePtr<DOM::RunStyle> style = (*it)->getSharedStyle();
        if (paragraphRunProps)
        {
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
    if (!getRunIndexOpt(ops.selectionRange->first))
        changeSelection(ops, [&](NativeNodeAddress& x) {
            x.appendItems(DOM::NativeFixedNodeAddress(NativeDOMNodeType::RunCollection),
                          AddressInList(runIndex + count));
        });
    else
        changeSelection(ops, [&](NativeNodeAddress& x) { setRunIndex(x, runIndex + count); });
}
} // namespace Controller
} // namespace Vorn
