#pragma once

#include "DOM/Public/DOM_TextWithTombstones.h"
#include "Utils/Public/SmallVector.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
// Where the blocks of one text body start in its plane (live elements only).
// The plane sizes of the blocks are kept in chunks of a bounded length, with
// Fenwick trees over the chunks' sums and block counts, so that a block's
// start, the block at a plane index, a block's new size and blocks inserted
// or removed cost O(log n + chunk length): typing, Enter and a pasted
// paragraph cost the same in a long text as in a short one. The text keeps it
// as its cache; it is rebuilt when the text no longer matches what it was made
// from (number and storage of the blocks, live count of the tombstones).
// Most cells' texts hold one or two blocks: the index of such a text keeps its
// one chunk and its trees inside itself and costs one allocation.
class PlaneIndex final : public DOM::TextWithTombstonesCache
{
public:
    explicit PlaneIndex(DOM::TextWithTombstones const& text);

    bool isValidFor(DOM::TextWithTombstones const& text) const;

    unsigned long getBlockCount() const { return _blockCount; }
    // Live elements of the whole text.
    unsigned long getTotal() const { return _total; }
    unsigned long getSize(unsigned long block) const;
    // The plane index of the block's Block element; the total for the
    // block count.
    unsigned long getStart(unsigned long block) const;
    // The block holding the element at a plane index below the total, and
    // the index's offset in that block.
    std::pair<unsigned long, unsigned long> findBlock(unsigned long planeIndex) const;

    // After one block changed size.
    void setSize(unsigned long block, unsigned long size);
    // After blocks [first, first + count) were replaced by blocks of the given sizes.
    void replaceBlocks(unsigned long first, unsigned long count, unsigned long const* sizes, std::size_t sizeCount);
    void replaceBlocks(unsigned long first, unsigned long count, std::vector<unsigned long> const& sizes)
    {
        replaceBlocks(first, count, sizes.data(), sizes.size());
    }
    // The text as it is now is the one described.
    void stamp(DOM::TextWithTombstones const& text);

private:
    using Sizes = SmallVector<unsigned long, 2>;
    struct Chunk
    {
        Sizes sizes;
        unsigned long sum = 0;
    };
    using Tree = SmallVector<unsigned long, 2>;

    // The chunk holding a block below the block count, and the block's
    // place in it.
    std::pair<std::size_t, std::size_t> locate(unsigned long block) const;
    void setChunks(unsigned long const* sizes, std::size_t count);
    void rebuildTrees();

    SmallVector<Chunk, 1> _chunks;
    // 1-based; entry i sums the chunks (i - lowbit(i), i].
    Tree _sumTree;
    Tree _countTree;
    unsigned long _blockCount = 0;
    unsigned long _total = 0;
    void const* _blocksData = nullptr;
    unsigned long _liveCount = 0;
};

// The index of a text, made or remade as needed. The tombstones of the text
// must count exactly the elements of its blocks.
PlaneIndex& getPlaneIndex(DOM::TextWithTombstones const& text);
} // namespace DOMCollaboration
} // namespace Vorn
