#pragma once

#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
// The ranges of operation indices (tombstones counted) that the live items
// [begin, end) of a list occupy: maximal stretches of consecutive operation
// indices, ascending, leaving out the tombstones between them. Tombstones is
// anything with convertIndex from a live index to an operation index; one
// that converts a whole range (convertRange) does it in one walk, any other
// has each live index converted on its own.
namespace ConvertAndSplitRangeDetails
{
template <typename Tombstones, typename = void>
struct ConvertsRanges : std::false_type
{
};
template <typename Tombstones>
struct ConvertsRanges<Tombstones, decltype(void(std::declval<Tombstones const&>().convertRange(
                                      std::declval<CollaborationUtils::IndexRange<unsigned long> const&>())))>
    : std::true_type
{
};
} // namespace ConvertAndSplitRangeDetails

template <typename Tombstones>
std::vector<CollaborationUtils::IndexRange<unsigned long>>
convertAndSplitRange(CollaborationUtils::IndexRange<unsigned long> const& liveRange, Tombstones const& tombstones)
{
    using Range = CollaborationUtils::IndexRange<unsigned long>;
    using Live = CollaborationUtils::IndexExcludingTombstones;

    if constexpr (ConvertAndSplitRangeDetails::ConvertsRanges<Tombstones>::value)
        return tombstones.convertRange(liveRange);
    else
    {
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
}
} // namespace CollaborationEngine
} // namespace Vorn
