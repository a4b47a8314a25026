/*
 * Finds where a block of a text starts in the plane, and which block holds a plane index, without
 * walking the whole tree. Block sizes lie in chunks, and two Fenwick trees over the chunks, one of
 * size sums and one of block counts, give the prefix sums; a short walk inside one chunk does the
 * rest. The index lives in the text's cache and is built anew when its stamp no longer matches the
 * text. Code that edits blocks passes the new sizes in and then stamps the index, once blocks and
 * tombstones agree.
 */
#include "DOMCollaboration/Private/DC_PlaneIndex.h"

#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <tuple>

namespace Vorn
{
namespace DOMCollaboration
{
namespace
{
// Chunks are split above twice this length and made this long.
constexpr std::size_t ChunkLength = 128;

// The lowest set bit, 4 for 12. In the trees it is the number of chunks that entry i sums up, the
// last of them being chunk i counted from one.
unsigned long lowBit(unsigned long i)
{
    return i & (~i + 1);
}

// Entry 0 of a tree is unused, so the zero-based chunk sits at chunk + 1. The delta is unsigned,
// so its direction comes in through subtract.
template <typename Tree>
void add(Tree& tree, std::size_t chunk, unsigned long delta, bool subtract)
{
    for (std::size_t i = chunk + 1; i < tree.size(); i += lowBit(i))
        tree[i] = subtract ? tree[i] - delta : tree[i] + delta;
}

template <typename Tree>
unsigned long prefix(Tree const& tree, std::size_t chunks)
{
    unsigned long sum = 0;
    for (std::size_t i = chunks; i > 0; i -= lowBit(i))
        sum += tree[i];
    return sum;
}

// The largest number of chunks whose entries sum to value or less, and what
// is left of value past them.
template <typename Tree>
std::pair<std::size_t, unsigned long> search(Tree const& tree, unsigned long value)
{
    std::size_t const n = tree.size() - 1;
    std::size_t step = 1;
    while (step * 2 <= n)
        step *= 2;
    std::size_t position = 0;
    for (; step > 0; step /= 2)
    {
        std::size_t const next = position + step;
        // For chunk sums 3, 5 and 2 and the value 8, step starts at 2: tree[2] is 8 and is taken,
        // tree[3] is 2 and no longer fits, which gives {2, 0}. Because equality is taken too,
        // chunks that sum to zero are passed over.
        if (next <= n && tree[next] <= value)
        {
            position = next;
            value -= tree[next];
        }
    }
    return {position, value};
}
} // namespace

PlaneIndex::PlaneIndex(DOM::TextWithTombstones const& text)
{
    auto const& blocks = text.getBlocks();
    Sizes sizes;
    sizes.reserve(blocks.size());
    for (auto const& block : blocks)
        sizes.push_back(TextWithTombstonesPositionUtils::getPlaneSize(derefPtr(block)));
    setChunks(sizes.data(), sizes.size());
    VORN_ASSERT_MSG(_total == text.getTombstones().getLiveCount(),
                    "The tombstones of a text must count the elements of its blocks");
    stamp(text);
}

// A constant-time check that does not look at the sizes. Code that changes a block in place must
// therefore update its size here as well, or drop the index.
bool PlaneIndex::isValidFor(DOM::TextWithTombstones const& text) const
{
    auto const& blocks = text.getBlocks();
    return blocks.size() == _blockCount && blocks.data() == _blocksData &&
           text.getTombstones().getLiveCount() == _liveCount;
}

// 300 sizes make chunks of 128, 128 and 44, and a count of zero makes none. The chunk sums are
// filled in by rebuildTrees.
void PlaneIndex::setChunks(unsigned long const* sizes, std::size_t count)
{
    _chunks.clear();
    for (std::size_t first = 0; first < count; first += ChunkLength)
    {
        Chunk& chunk = _chunks.emplace_back();
        chunk.sizes.assign(sizes + first, sizes + first + std::min(ChunkLength, count - first));
    }
    rebuildTrees();
}

void PlaneIndex::rebuildTrees()
{
    std::size_t const n = _chunks.size();
    _sumTree.clear();
    _sumTree.resize(n + 1);
    _countTree.clear();
    _countTree.resize(n + 1);
    _total = 0;
    _blockCount = 0;
    for (std::size_t i = 1; i <= n; ++i)
    {
        Chunk& chunk = _chunks[i - 1];
        chunk.sum = 0;
        for (unsigned long size : chunk.sizes)
            chunk.sum += size;
        _sumTree[i] += chunk.sum;
        _countTree[i] += chunk.sizes.size();
        _total += chunk.sum;
        _blockCount += chunk.sizes.size();
        // Entries that feed entry i have lower numbers, so it is complete when the loop reaches it
        // and can be passed on once. This builds both trees in linear time.
        std::size_t const parent = i + lowBit(i);
        if (parent <= n)
        {
            _sumTree[parent] += _sumTree[i];
            _countTree[parent] += _countTree[i];
        }
    }
}

// Gives the chunk and the position inside it. With chunks of 128, 128 and 44 sizes, block 130 is
// at {1, 2}.
std::pair<std::size_t, std::size_t> PlaneIndex::locate(unsigned long block) const
{
    VORN_ASSERT(block < _blockCount);
    // Chunks are never empty, so the search stops before the block's chunk.
    auto const found = search(_countTree, block);
    return {found.first, found.second};
}

unsigned long PlaneIndex::getSize(unsigned long block) const
{
    auto const place = locate(block);
    return _chunks[place.first].sizes[place.second];
}

unsigned long PlaneIndex::getStart(unsigned long block) const
{
    VORN_ASSERT(block <= _blockCount);
    // The block count is allowed and gives the end of the plane, which locate would refuse.
    if (block == _blockCount)
        return _total;
    auto const place = locate(block);
    unsigned long sum = prefix(_sumTree, place.first);
    auto const& sizes = _chunks[place.first].sizes;
    for (std::size_t i = 0; i < place.second; ++i)
        sum += sizes[i];
    return sum;
}

std::pair<unsigned long, unsigned long> PlaneIndex::findBlock(unsigned long planeIndex) const
{
    VORN_ASSERT(planeIndex < _total);
    // The largest prefix of blocks whose sizes sum to planeIndex or less.
    auto const found = search(_sumTree, planeIndex);
    unsigned long remaining = found.second;
    auto const& sizes = _chunks[found.first].sizes;
    std::size_t i = 0;
    // What remains is below the chunk's sum, so the loop ends without a bound check. Blocks of
    // size zero are stepped over: sizes 3, 0, 2 and plane index 3 give block 2 at offset 0.
    while (sizes[i] <= remaining)
        remaining -= sizes[i++];
    return {prefix(_countTree, found.first) + i, remaining};
}

void PlaneIndex::setSize(unsigned long block, unsigned long size)
{
    auto const place = locate(block);
    Chunk& chunk = _chunks[place.first];
    unsigned long const old = chunk.sizes[place.second];
    chunk.sizes[place.second] = size;
    chunk.sum = chunk.sum - old + size;
    _total = _total - old + size;
    // The number of blocks stays the same, so the count tree is left alone.
    if (size >= old)
        add(_sumTree, place.first, size - old, false);
    else
        add(_sumTree, place.first, old - size, true);
}

void PlaneIndex::replaceBlocks(unsigned long first, unsigned long count, unsigned long const* sizes,
                               std::size_t sizeCount)
{
    VORN_ASSERT(first + count <= _blockCount);
    if (count == 1 && sizeCount == 1)
    {
        setSize(first, sizes[0]);
        return;
    }
    // Without chunks there is nothing to splice into, and the assertion has already forced first
    // and count to zero.
    if (_chunks.empty())
    {
        setChunks(sizes, sizeCount);
        return;
    }
    // The chunks the change touches are spliced and cut again.
    std::size_t firstChunk = _chunks.size() - 1;
    // These values stand when first equals the block count: the new sizes then go to the end of
    // the last chunk.
    std::size_t offset = _chunks.back().sizes.size();
    if (first < _blockCount)
        std::tie(firstChunk, offset) = locate(first);
    Sizes spliced(_chunks[firstChunk].sizes.begin(),
                  _chunks[firstChunk].sizes.begin() + static_cast<std::ptrdiff_t>(offset));
    spliced.insert(spliced.end(), sizes, sizes + sizeCount);
    std::size_t lastChunk = firstChunk;
    std::size_t skip = offset + count;
    // Equality stops the walk, leaving an empty tail, so a removal that ends at the end of the
    // last chunk does not step past it. With chunks of 128, offset 100 and count 50, skip goes
    // from 150 to 22 in the next chunk.
    while (skip > _chunks[lastChunk].sizes.size())
    {
        skip -= _chunks[lastChunk].sizes.size();
        ++lastChunk;
    }
    auto const& tail = _chunks[lastChunk].sizes;
    spliced.insert(spliced.end(), tail.begin() + static_cast<std::ptrdiff_t>(skip), tail.end());

    SmallVector<Chunk, 1> made;
    // Up to 256 sizes stay one chunk, while 257 become 128, 128 and 1. With nothing left, pieces
    // is 0 and no chunk is made, which keeps empty chunks out of the index.
    std::size_t const pieces = (spliced.size() + 2 * ChunkLength - 1) / (2 * ChunkLength);
    if (pieces == 1)
        made.push_back(Chunk{std::move(spliced), 0});
    else
        for (std::size_t begin = 0; begin < spliced.size(); begin += ChunkLength)
        {
            std::size_t const end = std::min(spliced.size(), begin + ChunkLength);
            made.push_back(Chunk{Sizes(spliced.begin() + static_cast<std::ptrdiff_t>(begin),
                                       spliced.begin() + static_cast<std::ptrdiff_t>(end)),
                                 0});
        }
    for (Chunk& chunk : made)
        for (unsigned long size : chunk.sizes)
            chunk.sum += size;
    std::size_t const replaced = lastChunk - firstChunk + 1;
    if (made.size() == replaced)
    {
        // As many chunks as before: the trees change where the chunks did.
        for (std::size_t k = 0; k < replaced; ++k)
        {
            Chunk& chunk = _chunks[firstChunk + k];
            std::size_t const at = firstChunk + k;
            // The old sum and count must leave the trees and totals before the chunk is
            // overwritten.
            add(_sumTree, at, chunk.sum, true);
            add(_countTree, at, chunk.sizes.size(), true);
            _total -= chunk.sum;
            _blockCount -= chunk.sizes.size();
            chunk = std::move(made[k]);
            add(_sumTree, at, chunk.sum, false);
            add(_countTree, at, chunk.sizes.size(), false);
            _total += chunk.sum;
            _blockCount += chunk.sizes.size();
        }
        return;
    }
    // A chunk split or went away: about one change in a chunk's length.
    auto const from = _chunks.begin() + static_cast<std::ptrdiff_t>(firstChunk);
    _chunks.erase(from, _chunks.begin() + static_cast<std::ptrdiff_t>(lastChunk + 1));
    // The position is computed again because erase invalidates the iterator from.
    _chunks.insert(_chunks.begin() + static_cast<std::ptrdiff_t>(firstChunk), std::make_move_iterator(made.begin()),
                   std::make_move_iterator(made.end()));
    rebuildTrees();
}

// Call it after both the blocks and the tombstones have changed; until then the index is compared
// with the text's former state.
void PlaneIndex::stamp(DOM::TextWithTombstones const& text)
{
    _blocksData = text.getBlocks().data();
    _liveCount = text.getTombstones().getLiveCount();
    VORN_ASSERT(text.getBlocks().size() == _blockCount);
}

// The cache slot is cast without a check, so it must hold nothing but a PlaneIndex. The text owns
// the index, and a reference from an earlier call should not be kept across a change that leads to
// a rebuild.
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
// A text run counts its Run element, unless that is removed, and its bytes: "abc" is 4, or 3
// without its start. Other runs are one element.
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

// A paragraph holding just the text run "abc" is 1 + 4 + 1 = 6. One without start, end and runs is
// 0, which is how blocks of size zero arise.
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
