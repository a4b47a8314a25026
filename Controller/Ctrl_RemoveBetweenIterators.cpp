/*
 * Turns the stretch between two iterators into removal generators and reports what is left around
 * the first position. Both ends are first read into indexes, where names ending in F belong to the
 * first position and those ending in E to the end, and the steps then work from these numbers. The
 * steps run from the end of the range towards its start. A cut inside one run and a removal from a
 * paragraph's very start return early; other ranges finish at the run of the first position and,
 * if asked for, with a paragraph join.
 */
#include "Controller/Ctrl_RemoveBetweenIterators.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "Utils/Public/Opt/OptUtils.h"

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

// The translator's own source, as its reports name it.
constexpr char const* sourceName = "Controller/Ctrl_ActionTranslator";

// A missing run and a run that is not text both count 0 bytes, so a non-text run can only be
// removed whole, never cut.
std::size_t textSize(DOM::Run const* run)
{
    auto const* textRun = cast<DOM::TextRun>(run);
    return textRun != nullptr ? textRun->getText().size() : 0;
}

NativeNodeAddress cutAfterElement(NativeNodeAddress const& address, NativeDOMNodeType type)
{
    return derefOpt(DOM::NodeAddressUtils::getCutAfterLastCollectionElement(address, type));
}

// Removes the runs [from, to) of the paragraph, the last one first.
void removeRunsFromBack(NativeNodeAddress const& paragraph, std::size_t from, std::size_t to,
                        OperationGeneratorsSink& sink)
{
    // For [1, 4) this removes 3, 2, 1. Going forwards, removing run 1 would turn run 2 into run 1
    // and the next index would miss it. An empty or reversed interval removes nothing.
    for (std::size_t index = to; index > from; --index)
        OperationsFactory::addRemoveRunOpGenerators(paragraph, index - 1, sink);
}

void removeBlocksFromBack(NativeNodeAddress const& collection, std::size_t from, std::size_t to,
                          OperationGeneratorsSink& sink)
{
    for (std::size_t index = to; index > from; --index)
        OperationsFactory::addRemoveBlockOpGenerators(collection, index - 1, sink);
}
} // namespace

RemovedRangeInfo removeBetweenIterators(NodeIterator const& firstNodeIt, NodeIterator const& endNodeIt,
                                        bool joinParagraphs, bool keepRunTail, OperationGeneratorsSink& sink)
{
    if (!(firstNodeIt.getAddress() != endNodeIt.getAddress()))
        doFailAssert(sourceName, __LINE__, "firstNodeIt.getAddress() != endNodeIt.getAddress()");

    NativeNodeAddress const& first = firstNodeIt.getAddress();
    NativeNodeAddress const& end = endNodeIt.getAddress();
    RemovedRangeInfo info;
    info.paraLevel = getParaLevel(first);

    // An index the address does not carry counts as 0, so an address that stops at a block means
    // the start of that block.
    std::size_t const pF = getParaIndexOpt(first).value_or(0);
    std::size_t const rF = getRunIndexOpt(first).value_or(0);
    std::size_t const bF = getByteIndexOpt(first).value_or(0);
    boost::optional<std::uint64_t> const endParaIndex = getParaIndexOpt(end);
    std::size_t const blockCount = derefOpt(firstNodeIt.getLastBlocks()).size();
    // An end without a paragraph index stands past the last block: in a collection of 3 blocks pE
    // is 3, and the exclusive range reaches through block 2.
    std::size_t const pE = endParaIndex ? *endParaIndex : blockCount;
    boost::optional<std::uint64_t> const rE = getRunIndexOpt(end);
    boost::optional<std::uint64_t> const endByte = getByteIndexOpt(end);

    DOM::Paragraph const* firstPara = firstNodeIt.getParagraph();
    DOM::Run const* firstRun = firstNodeIt.getRun();
    DOM::Paragraph const* endPara = endNodeIt.getParagraph();
    DOM::Run const* endRun = endNodeIt.getRun();
    std::size_t const nF = firstPara != nullptr ? firstPara->getRuns().size() : 0;
    std::size_t const lenF = textSize(firstRun);
    std::size_t const bE = endByte ? *endByte : textSize(endRun);

    // 1. Inside one run, not covering it whole.
    if (firstRun != nullptr && firstRun == endRun && (bF != 0 || lenF > bE))
    {
        // In a run of 10 bytes the ranges 0 to 5 and 2 to 10 are handled here. The range 0 to 10
        // is not: it goes on to step 7, which removes the run itself instead of leaving an empty
        // one.
        NativeNodeAddress const run = cutAfterElement(first, NativeDOMNodeType::RunCollection);
        if (keepRunTail && bF != 0 && lenF > bE)
        {
            // The copy is made while the run's text is still whole. Cutting 2 to 5 out of 10 bytes
            // gives the tail bytes 5 to 10, removes 2 to 10 from the run and inserts the tail
            // after it. The reported removed size is therefore 8, although only 3 bytes disappear
            // from the paragraph.
            std::unique_ptr<DOM::Run> tail = deepCopy(*firstRun);
            auto* newTextRun = cast<DOM::TextRun>(tail.get());
            if (newTextRun == nullptr)
                doFailAssert(sourceName, __LINE__, "newTextRun");
            newTextRun->setText(newTextRun->getText().substr(bE));
            if (bF < lenF)
                OperationsFactory::addRemoveTextOpGenerators(run, bF, lenF - bF, sink);
            OperationsFactory::addInsertRunOpGenerators(cutAfterElement(first, NativeDOMNodeType::BlockCollection),
                                                        rF + 1, std::move(tail), sink);
            info.contentAfterKept = true;
            info.firstRunRemovedSize = lenF - bF;
            return info;
        }
        if (bF < bE)
            OperationsFactory::addRemoveTextOpGenerators(run, bF, bE - bF, sink);
        info.firstRunRemovedSize = bE > bF ? bE - bF : 0;
        return info;
    }

    // 2. The head of the end run.
    bool const endInRun = endRun != nullptr && endByte;
    if (endInRun && *endByte != 0)
        OperationsFactory::addRemoveTextOpGenerators(cutAfterElement(end, NativeDOMNodeType::RunCollection), 0,
                                                     *endByte, sink);

    // 3. The runs before the end run in its paragraph.
    bool inEndPara = false;
    if (endPara != nullptr && rE)
    {
        // In a shared paragraph the run of the first position is left to step 7: from run 1 to run
        // 4 only 3 and 2 go here. In a later paragraph every run before the end's goes, so
        // counting starts at 0.
        std::size_t const from = firstPara == endPara ? rF + 1 : 0;
        if (*rE > from)
            removeRunsFromBack(cutAfterElement(end, NativeDOMNodeType::BlockCollection), from, *rE, sink);
        inEndPara = true;
    }

    NativeNodeAddress const collection =
        derefOpt(DOM::NodeAddressUtils::getCutAfterLastCollection(first, NativeDOMNodeType::BlockCollection));
    bool join = false;
    if (pF != pE)
    {
        // 5. Whole paragraphs from the first one on.
        if (bF == 0 && rF == 0)
        {
            // The end's paragraph has already lost its head in steps 2 and 3 and stays. From the
            // start of paragraph 1 into paragraph 3, paragraphs 2 and 1 are removed. The first
            // paragraph is then gone, so neither step 7 nor a join applies.
            removeBlocksFromBack(collection, pF, pE, sink);
            info.firstParaRemoved = true;
            info.allBlocksRemoved = pF == 0 && pE == blockCount;
            info.endAtBlockLevel = !inEndPara;
            info.contentBeforeKept = false;
            return info;
        }
        // 6. The first paragraph keeps its head.
        if (firstPara == nullptr)
            doFailAssert(sourceName, __LINE__, "firstPara");
        if (pE > pF + 1)
            removeBlocksFromBack(collection, pF + 1, pE, sink);
        if (nF > rF + 1)
            removeRunsFromBack(cutAfterElement(first, NativeDOMNodeType::BlockCollection), rF + 1, nF, sink);
        // A join needs a paragraph at the end. When the end stands past the last block there is
        // none, and the first paragraph just keeps its head.
        if (joinParagraphs)
            join = endPara != nullptr || inEndPara;
        else
        {
            info.firstParaKeptApart = true;
            info.endParaKept = inEndPara;
        }
        info.endAtBlockLevel = !inEndPara;
    }

    // 7. The run at the removal point.
    // At the paragraph mark (past the last run) nothing of a run stays at
    // the point: what the join brings starts at the point itself.
    if (rF >= nF)
        info.contentAfterKept = false;
    else if (bF == 0)
    {
        OperationsFactory::addRemoveRunOpGenerators(cutAfterElement(first, NativeDOMNodeType::BlockCollection), rF,
                                                    sink);
        info.firstRunRemoved = true;
        info.contentBeforeKept = rF != 0;
    }
    else
    {
        // At the very end of a run's text there is nothing to cut, and the removed size stays 0.
        if (lenF > bF)
            OperationsFactory::addRemoveTextOpGenerators(cutAfterElement(first, NativeDOMNodeType::RunCollection), bF,
                                                         lenF - bF, sink);
        info.firstRunRemovedSize = lenF > bF ? lenF - bF : 0;
        info.contentAfterKept = rF + 1 < nF || (join && endInRun);
    }
    // Comes last because the paragraphs between are gone by now, so the end's paragraph directly
    // follows paragraph pF.
    if (join)
        OperationsFactory::addJoinParagraphsOpGenerators(collection, pF, sink);
    return info;
}
} // namespace Controller
} // namespace Vorn
