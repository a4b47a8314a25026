#pragma once

#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"

#include <cstddef>
#include <vector>

namespace Vorn
{
namespace CollaborationUtils
{
// Which items of a list are live and which are tombstones (removed, but kept
// so that operation indices stay stable). Stored as alternating segments of
// live and removed items, so its size follows the number of removed
// stretches, not the length of the list.
class TombstonesStorage
{
public:
    TombstonesStorage() = default;
    explicit TombstonesStorage(unsigned long liveCount);

    // Operation index of the live item at a plane index; the live count maps
    // to the total count (the position after the last item).
    IndexIncludingTombstones convertIndex(IndexExcludingTombstones index) const;
    // Plane index of the first live item at or after an operation index.
    IndexExcludingTombstones convertToLiveIndex(IndexIncludingTombstones index) const;

    unsigned long getLiveCount() const { return _liveCount; }
    unsigned long getTotalCount() const { return _totalCount; }
    bool isRemoved(IndexIncludingTombstones index) const;

    // Adds count live items before the item at operation index at.
    void insert(IndexIncludingTombstones at, unsigned long count);
    // Turns the items of the range into tombstones; returns how many of them
    // were live before.
    unsigned long markAsRemoved(IndexRange<unsigned long> const& range);
    // Drops the items of the range from the storage altogether (used when an
    // insertion is taken back).
    void erase(IndexRange<unsigned long> const& range);

    friend bool operator==(TombstonesStorage const& a, TombstonesStorage const& b)
    {
        return a._segments == b._segments;
    }

private:
    struct Segment
    {
        unsigned long count;
        bool removed;
        friend bool operator==(Segment const& a, Segment const& b) { return a.count == b.count && a.removed == b.removed; }
    };

    // Splits so that a segment starts at operation index at; returns its position.
    std::size_t splitAt(unsigned long at);
    void normalize();

    std::vector<Segment> _segments;
    unsigned long _liveCount = 0;
    unsigned long _totalCount = 0;
};
} // namespace CollaborationUtils
} // namespace Vorn
