#pragma once

#include "DOM/Public/DOM_TextWithTombstones.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
// Where the blocks of one text body start in its plane (live elements only):
// the plane size of each block and a Fenwick tree of them, so that a block's
// start and the block at a plane index cost O(log n). The text keeps it as
// its cache; it is rebuilt when the text no longer matches what it was made
// from (number and storage of the blocks, live count of the tombstones).
class PlaneIndex final : public DOM::TextWithTombstonesCache
{
public:
    explicit PlaneIndex(DOM::TextWithTombstones const& text);

    bool isValidFor(DOM::TextWithTombstones const& text) const;

    unsigned long getBlockCount() const { return _sizes.size(); }
    // Live elements of the whole text.
    unsigned long getTotal() const { return _total; }
    unsigned long getSize(unsigned long block) const { return _sizes[block]; }
    // The plane index of the block's Block element; the total for the
    // block count.
    unsigned long getStart(unsigned long block) const;
    // The block holding the element at a plane index below the total, and
    // the index's offset in that block.
    std::pair<unsigned long, unsigned long> findBlock(unsigned long planeIndex) const;

    // After one block changed size.
    void setSize(unsigned long block, unsigned long size);
    // After blocks [first, first + count) were replaced by blocks of the given sizes.
    void replaceBlocks(unsigned long first, unsigned long count, std::vector<unsigned long> const& sizes);
    // The text as it is now is the one described.
    void stamp(DOM::TextWithTombstones const& text);

private:
    void rebuildTree();

    std::vector<unsigned long> _sizes;
    // 1-based; _tree[i] sums the sizes of blocks (i - lowbit(i), i].
    std::vector<unsigned long> _tree;
    unsigned long _total = 0;
    void const* _blocksData = nullptr;
    unsigned long _liveCount = 0;
};

// The index of a text, made or remade as needed. The tombstones of the text
// must count exactly the elements of its blocks.
PlaneIndex& getPlaneIndex(DOM::TextWithTombstones const& text);
} // namespace DOMCollaboration
} // namespace Vorn
