#include "Controller/Clipboard/Ctrl_CopyManager.h"

#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_NodeIteratorRange.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_Utils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// Up to the end.
constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();

// Where a copy starts and stops: blocks [firstBlock, endBlock), in the first
// block from (firstRun, firstByte) on, in the last one up to (endRun,
// endByte), both ends exclusive.
struct Bounds
{
    std::size_t firstBlock;
    std::size_t endBlock;
    std::size_t firstRun;
    std::size_t endRun;
    std::size_t firstByte;
    std::size_t endByte;
};

Bounds boundsOf(DOM::NativeNodeAddress const& begin, DOM::NativeNodeAddress const& end)
{
    Bounds bounds{};
    bounds.firstBlock = derefOpt(getParaIndexOpt(begin));
    boost::optional<std::uint64_t> const endRun = getRunIndexOpt(end);
    boost::optional<std::uint64_t> const endByte = getByteIndexOpt(end);
    bounds.endBlock = derefOpt(getParaIndexOpt(end)) + (endRun ? 1U : 0U);
    bounds.firstRun = getRunIndexOpt(begin).value_or(0);
    if (endByte)
        bounds.endRun = derefOpt(endRun) + 1U;
    else
        bounds.endRun = endRun ? *endRun : unbounded;
    bounds.firstByte = getByteIndexOpt(begin).value_or(0);
    bounds.endByte = endByte ? *endByte : unbounded;
    return bounds;
}

// The runs [firstRun, endRun) of a paragraph, the first from firstByte, the
// last up to endByte; text cut away to nothing leaves no run.
std::unique_ptr<DOM::Block> copyParagraph(DOM::Paragraph const& source, std::size_t firstRun, std::size_t endRun,
                                          std::size_t firstByte, std::size_t endByte)
{
    std::unique_ptr<DOM::Paragraph> copy = source.cloneWithoutRuns();
    DOM::RunVector const& runs = source.getRuns();
    std::size_t const last = std::min(endRun, runs.size());
    for (std::size_t index = firstRun; index < last; ++index)
    {
        std::unique_ptr<DOM::Run> run = derefPtr(runs[index].get()).cloneUnique();
        if (auto* text = cast<DOM::TextRun>(run.get()))
        {
            std::string const& whole = text->getText();
            std::size_t const from = index == firstRun ? std::min(firstByte, whole.size()) : 0U;
            std::size_t const to = index + 1U == endRun ? std::min(endByte, whole.size()) : whole.size();
            if (from >= to)
                continue;
            text->setText(whole.substr(from, to - from));
        }
        copy->getRuns().push_back(std::move(run));
    }
    return copy;
}

DOM::BlockVector copyBlocks(ReadonlyVector<DOM::BlockVector> const& blocks, Bounds const& bounds)
{
    VORN_ASSERT(bounds.firstBlock <= bounds.endBlock && bounds.firstBlock <= blocks.size());
    DOM::BlockVector copied;
    std::size_t const end = std::min(bounds.endBlock, blocks.size());
    for (std::size_t index = bounds.firstBlock; index < end; ++index)
    {
        DOM::Block const& block = blocks.at(index);
        auto const* paragraph = cast<DOM::Paragraph>(&block);
        if (paragraph == nullptr)
        {
            copied.push_back(block.cloneUnique());
            continue;
        }
        bool const first = index == bounds.firstBlock;
        bool const last = index + 1U == bounds.endBlock;
        copied.push_back(copyParagraph(*paragraph, first ? bounds.firstRun : 0U, last ? bounds.endRun : unbounded,
                                       first ? bounds.firstByte : 0U, last ? bounds.endByte : unbounded));
    }
    return copied;
}
} // namespace

CopyManager::CopyManager(Context const& context)
    : _context(context)
{
}

boost::optional<Content> CopyManager::getContent(RTE::CharRange const& range) const
{
    if (range.isEmpty())
        return boost::none;
    ActionTranslator& translator = _context.translator;
    DOMCollaboration::DocumentAdapterWithNodeAdapter& adapter = *translator.getAdapter();
    boost::optional<NodeIteratorRange> const adjustedRange =
        getSameLevelRange(NodeIteratorRange(adapter, range.getBegin(), range.getEnd()));
    if (!adjustedRange)
        return boost::none;
    boost::optional<ReadonlyVector<DOM::BlockVector>> const blocks = adjustedRange->begin.getLastBlocks();
    VORN_ASSERT(blocks);
    VORN_ASSERT(blocks == adjustedRange->end.getLastBlocks());

    Bounds const bounds = boundsOf(adjustedRange->begin.getAddress(), adjustedRange->end.getAddress());
    DOM::Paragraph const* endParagraph = adjustedRange->end.getParagraph();
    bool const join = endParagraph != nullptr && bounds.endRun <= endParagraph->getRuns().size();
    return Content(copyBlocks(*blocks, bounds), translator.getEditingSessionID(), join);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
