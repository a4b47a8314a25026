#include "CollaborationUtils/Public/CU_TombstonesStorage.h"

namespace Vorn
{
namespace CollaborationUtils
{
TombstonesStorage::TombstonesStorage(unsigned long liveCount)
{
    if (liveCount > 0)
        _segments.push_back({liveCount, false});
    _liveCount = liveCount;
    _totalCount = liveCount;
}

IndexIncludingTombstones TombstonesStorage::convertIndex(IndexExcludingTombstones index) const
{
    VORN_ASSERT(index.get() <= _liveCount);
    unsigned long live = index.get();
    unsigned long total = 0;
    for (auto const& segment : _segments)
    {
        if (!segment.removed)
        {
            if (live < segment.count)
                return IndexIncludingTombstones(total + live);
            live -= segment.count;
        }
        total += segment.count;
    }
    return IndexIncludingTombstones(_totalCount);
}

IndexExcludingTombstones TombstonesStorage::convertToLiveIndex(IndexIncludingTombstones index) const
{
    VORN_ASSERT(index.get() <= _totalCount);
    unsigned long remaining = index.get();
    unsigned long live = 0;
    for (auto const& segment : _segments)
    {
        if (remaining < segment.count)
            return IndexExcludingTombstones(live + (segment.removed ? 0 : remaining));
        remaining -= segment.count;
        live += segment.removed ? 0 : segment.count;
    }
    return IndexExcludingTombstones(live);
}

bool TombstonesStorage::isRemoved(IndexIncludingTombstones index) const
{
    VORN_ASSERT(index.get() < _totalCount);
    unsigned long remaining = index.get();
    for (auto const& segment : _segments)
    {
        if (remaining < segment.count)
            return segment.removed;
        remaining -= segment.count;
    }
    return false;
}

std::size_t TombstonesStorage::splitAt(unsigned long at)
{
    unsigned long start = 0;
    for (std::size_t i = 0; i < _segments.size(); ++i)
    {
        if (start == at)
            return i;
        Segment& segment = _segments[i];
        if (at < start + segment.count)
        {
            Segment const tail{start + segment.count - at, segment.removed};
            segment.count = at - start;
            _segments.insert(_segments.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return i + 1;
        }
        start += segment.count;
    }
    return _segments.size();
}

void TombstonesStorage::normalize()
{
    std::vector<Segment> merged;
    merged.reserve(_segments.size());
    for (auto const& segment : _segments)
    {
        if (segment.count == 0)
            continue;
        if (!merged.empty() && merged.back().removed == segment.removed)
            merged.back().count += segment.count;
        else
            merged.push_back(segment);
    }
    _segments.swap(merged);
}

void TombstonesStorage::insert(IndexIncludingTombstones at, unsigned long count)
{
    VORN_ASSERT(at.get() <= _totalCount);
    if (count == 0)
        return;
    _liveCount += count;
    _totalCount += count;
    // Growing a live segment in place keeps a document without tombstones at
    // one segment, whatever is typed.
    unsigned long start = 0;
    for (std::size_t i = 0; i < _segments.size(); ++i)
    {
        Segment& segment = _segments[i];
        unsigned long const end = start + segment.count;
        if (!segment.removed && at.get() >= start && at.get() <= end)
        {
            segment.count += count;
            return;
        }
        if (at.get() < end)
            break;
        start = end;
    }
    std::size_t const position = splitAt(at.get());
    _segments.insert(_segments.begin() + static_cast<std::ptrdiff_t>(position), Segment{count, false});
    normalize();
}

unsigned long TombstonesStorage::markAsRemoved(IndexRange<unsigned long> const& range)
{
    VORN_ASSERT(range.getEnd() <= _totalCount);
    std::size_t const first = splitAt(range.getBegin());
    std::size_t const last = splitAt(range.getEnd());
    unsigned long wasLive = 0;
    for (std::size_t i = first; i < last; ++i)
    {
        if (!_segments[i].removed)
            wasLive += _segments[i].count;
        _segments[i].removed = true;
    }
    _liveCount -= wasLive;
    normalize();
    return wasLive;
}

void TombstonesStorage::erase(IndexRange<unsigned long> const& range)
{
    VORN_ASSERT(range.getEnd() <= _totalCount);
    std::size_t const first = splitAt(range.getBegin());
    std::size_t const last = splitAt(range.getEnd());
    for (std::size_t i = first; i < last; ++i)
    {
        if (!_segments[i].removed)
            _liveCount -= _segments[i].count;
        _totalCount -= _segments[i].count;
        _segments[i].count = 0;
    }
    normalize();
}
} // namespace CollaborationUtils
} // namespace Vorn
