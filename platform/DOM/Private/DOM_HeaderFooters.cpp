/*
 * Follows the chain of pairs that starts at a section's headerFooterUUID and goes on through
 * getNextUUID. getHeaderFooter picks a pair from that sequence by view item index.
 */
#include "DOM/Public/DOM_HeaderFooters.h"

#include <algorithm>

namespace Vorn
{
namespace DOM
{
std::vector<UUID> getHeaderFooterSequence(SectionProps const& section, HeaderFooterPairs const& pairs)
{
    std::vector<UUID> sequence;
    UUID current = section.headerFooterUUID;
    // The chain ends at a nil UUID, at an unknown pair or at one already listed, so a loop such as
    // A, B, B stops with A, B.
    while (!current.isNil() && std::find(sequence.begin(), sequence.end(), current) == sequence.end())
    {
        HeaderFooterPair const* pair = pairs.find(current);
        if (pair == nullptr)
            break;
        sequence.push_back(current);
        current = pair->getNextUUID();
    }
    return sequence;
}

HeaderFooterPair const* getHeaderFooter(SectionProps const& section, HeaderFooterPairs const& pairs,
                                        ViewItemIndex index)
{
    std::vector<UUID> const sequence = getHeaderFooterSequence(section, pairs);
    if (sequence.empty())
        return nullptr;
    // Items past the end use the last pair: with two pairs, index 5 gives the second.
    return pairs.find(sequence[std::min<std::size_t>(index.get(), sequence.size() - 1)]);
}

HeaderFooterPair const* getLeadingHeaderFooterIfUnique(SectionProps const& section, HeaderFooterPairs const& pairs)
{
    if (section.headerFooterUUID.isNil())
        return nullptr;
    HeaderFooterPair const* first = pairs.find(section.headerFooterUUID);
    // The first pair is returned just when its link leads on to a different UUID.
    if (first == nullptr || first->getNextUUID().isNil() || first->getNextUUID() == first->getUUID())
        return nullptr;
    return first;
}
} // namespace DOM
} // namespace Vorn
