#pragma once

#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"

#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
// The ranges of operation indices (tombstones counted) that the live items
// [begin, end) of a list occupy: maximal stretches of consecutive operation
// indices, ascending, leaving out the tombstones between them. Tombstones is
// anything with convertIndex from a live index to an operation index; each
// live index is converted on its own.
template <typename Tombstones>
std::vector<CollaborationUtils::IndexRange<unsigned long>>
convertAndSplitRange(CollaborationUtils::IndexRange<unsigned long> const& liveRange, Tombstones const& tombstones)
{
    using Range = CollaborationUtils::IndexRange<unsigned long>;
    using Live = CollaborationUtils::IndexExcludingTombstones;

    std::vector<Range> result;
    unsigned long const first = tombstones.convertIndex(Live(liveRange.getBegin())).get();
    unsigned long begin = first;
    unsigned long end = first + 1;
    for (unsigned long index = liveRange.getBegin() + 1; index < liveRange.getEnd(); ++index)
    {
        unsigned long const converted = tombstones.convertIndex(Live(index)).get();
        if (converted == end)
        {
            ++end;
            continue;
        }
        result.push_back(Range::fromBeginEnd(begin, end));
        begin = converted;
        end = converted + 1;
    }
    result.push_back(Range::fromBeginEnd(begin, end));
    return result;
}
} // namespace CollaborationEngine
} // namespace Vorn
