#pragma once

#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Vorn
{
namespace CollaborationUtils
{
// Which items of a list are live and which are tombstones (removed, but kept
// so that operation indices stay stable). Most lists never lose an item, so
// a list without tombstones keeps only its count and no heap block. Once an
// item is removed, the items are held as alternating segments of live and
// removed items, so the size follows the number of removed stretches, not the
// length of the list. The segments are the nodes of a treap ordered by
// position, each node counting the live and all items of its subtree, so
// every conversion, insertion, removal and erasure costs O(log n) in the
// number of segments (plus the segments a range covers). Erasing the last
// tombstone goes back to the count alone.
class TombstonesStorage
{
public:
    TombstonesStorage() noexcept;
    explicit TombstonesStorage(unsigned long liveCount) noexcept;
    TombstonesStorage(TombstonesStorage const& other);
    TombstonesStorage(TombstonesStorage&& other) noexcept;
    TombstonesStorage& operator=(TombstonesStorage const& other);
    TombstonesStorage& operator=(TombstonesStorage&& other) noexcept;
    ~TombstonesStorage();

    // Operation index of the live item at a plane index; the live count maps
    // to the total count (the position after the last item).
    IndexIncludingTombstones convertIndex(IndexExcludingTombstones index) const;
    // Plane index of the first live item at or after an operation index.
    IndexExcludingTombstones convertToLiveIndex(IndexIncludingTombstones index) const;
    // The operation ranges the live items [begin, end) occupy: maximal
    // stretches of consecutive operation indices, ascending, in one walk.
    std::vector<IndexRange<unsigned long>> convertRange(IndexRange<unsigned long> const& liveRange) const;

    unsigned long getLiveCount() const { return _live; }
    unsigned long getTotalCount() const { return _total; }
    // How many removed stretches there are.
    std::size_t getRemovedStretchCount() const;
    bool isRemoved(IndexIncludingTombstones index) const;

    // Adds count live items before the item at operation index at.
    void insert(IndexIncludingTombstones at, unsigned long count);
    // Turns the items of the range into tombstones; returns how many of them
    // were live before.
    unsigned long markAsRemoved(IndexRange<unsigned long> const& range);
    // Drops the items of the range from the storage altogether (used when an
    // insertion is taken back).
    void erase(IndexRange<unsigned long> const& range);

    friend bool operator==(TombstonesStorage const& a, TombstonesStorage const& b) { return a.equals(b); }

private:
    // The segments, once there is a tombstone.
    struct Treap;

    bool equals(TombstonesStorage const& other) const;
    // Takes the counts from the treap, dropping it when no tombstone is left.
    void settle();

    std::unique_ptr<Treap> _treap; // null: all _live items are live
    unsigned long _live = 0;
    unsigned long _total = 0;
};
} // namespace CollaborationUtils
} // namespace Vorn
