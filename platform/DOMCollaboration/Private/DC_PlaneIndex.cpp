#include "DOMCollaboration/Private/DC_PlaneIndex.h"

#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <memory>

namespace Vorn
{
namespace DOMCollaboration
{
namespace
{
unsigned long lowBit(unsigned long i)
{
    return i & (~i + 1);
}
} // namespace

PlaneIndex::PlaneIndex(DOM::TextWithTombstones const& text)
{
    auto const& blocks = text.getBlocks();
    _sizes.reserve(blocks.size());
    for (auto const& block : blocks)
        _sizes.push_back(TextWithTombstonesPositionUtils::getPlaneSize(derefPtr(block)));
    rebuildTree();
    VORN_ASSERT_MSG(_total == text.getTombstones().getLiveCount(),
                    "The tombstones of a text must count the elements of its blocks");
    stamp(text);
}

bool PlaneIndex::isValidFor(DOM::TextWithTombstones const& text) const
{
    auto const& blocks = text.getBlocks();
    return blocks.size() == _sizes.size() && blocks.data() == _blocksData &&
           text.getTombstones().getLiveCount() == _liveCount;
}

void PlaneIndex::rebuildTree()
{
    unsigned long const n = _sizes.size();
    _tree.assign(n + 1, 0);
    _total = 0;
    for (unsigned long i = 1; i <= n; ++i)
    {
        _tree[i] += _sizes[i - 1];
        _total += _sizes[i - 1];
        unsigned long const parent = i + lowBit(i);
        if (parent <= n)
            _tree[parent] += _tree[i];
    }
}

unsigned long PlaneIndex::getStart(unsigned long block) const
{
    VORN_ASSERT(block <= _sizes.size());
    unsigned long sum = 0;
    for (unsigned long i = block; i > 0; i -= lowBit(i))
        sum += _tree[i];
    return sum;
}

std::pair<unsigned long, unsigned long> PlaneIndex::findBlock(unsigned long planeIndex) const
{
    VORN_ASSERT(planeIndex < _total);
    unsigned long const n = _sizes.size();
    unsigned long step = 1;
    while (step * 2 <= n)
        step *= 2;
    // The largest prefix of blocks whose sizes sum to planeIndex or less.
    unsigned long position = 0;
    unsigned long remaining = planeIndex;
    for (; step > 0; step /= 2)
    {
        unsigned long const next = position + step;
        if (next <= n && _tree[next] <= remaining)
        {
            position = next;
            remaining -= _tree[next];
        }
    }
    return {position, remaining};
}

void PlaneIndex::setSize(unsigned long block, unsigned long size)
{
    VORN_ASSERT(block < _sizes.size());
    unsigned long const old = _sizes[block];
    _sizes[block] = size;
    _total = _total - old + size;
    for (unsigned long i = block + 1; i <= _sizes.size(); i += lowBit(i))
        _tree[i] = _tree[i] - old + size;
}

void PlaneIndex::replaceBlocks(unsigned long first, unsigned long count, std::vector<unsigned long> const& sizes)
{
    VORN_ASSERT(first + count <= _sizes.size());
    if (count == 1 && sizes.size() == 1)
    {
        setSize(first, sizes.front());
        return;
    }
    auto const begin = _sizes.begin() + static_cast<std::ptrdiff_t>(first);
    _sizes.erase(begin, begin + static_cast<std::ptrdiff_t>(count));
    _sizes.insert(_sizes.begin() + static_cast<std::ptrdiff_t>(first), sizes.begin(), sizes.end());
    rebuildTree();
}

void PlaneIndex::stamp(DOM::TextWithTombstones const& text)
{
    _blocksData = text.getBlocks().data();
    _liveCount = text.getTombstones().getLiveCount();
    VORN_ASSERT(text.getBlocks().size() == _sizes.size());
}

PlaneIndex& getPlaneIndex(DOM::TextWithTombstones const& text)
{
    auto* index = static_cast<PlaneIndex*>(text.getCache());
    if (index != nullptr && index->isValidFor(text))
        return *index;
    auto made = std::make_unique<PlaneIndex>(text);
    index = made.get();
    text.setCache(std::move(made));
    return *index;
}

namespace TextWithTombstonesPositionUtils
{
unsigned long getPlaneSize(DOM::Run const& run)
{
    if (auto const* text = cast<DOM::TextRun>(&run))
        return (text->isStartRemoved() ? 0 : 1) + text->getText().size();
    return 1;
}

unsigned long getPlaneSize(DOM::RunVector const& runs)
{
    unsigned long size = 0;
    for (auto const& run : runs)
        size += getPlaneSize(derefPtr(run));
    return size;
}

unsigned long getPlaneSize(DOM::Block const& block)
{
    if (auto const* paragraph = cast<DOM::Paragraph>(&block))
        return (paragraph->isStartRemoved() ? 0 : 1) + getPlaneSize(paragraph->getRuns()) +
               (paragraph->isEndRemoved() ? 0 : 1);
    return 1;
}

unsigned long getPlaneSize(DOM::BlockVector const& blocks)
{
    unsigned long size = 0;
    for (auto const& block : blocks)
        size += getPlaneSize(derefPtr(block));
    return size;
}
} // namespace TextWithTombstonesPositionUtils
} // namespace DOMCollaboration
} // namespace Vorn
