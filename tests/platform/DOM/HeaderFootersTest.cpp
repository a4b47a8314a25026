// Reading a section's header/footer sequence, the pair shown at a position
// and the title-page pair.

#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_HeaderFooters.h"
#include "DOM/Public/DOM_Records.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Vorn;

// These UUIDs differ in their last byte alone, so the cases can refer to pairs by small numbers.
UUID named(std::uint8_t n)
{
    UUID::Bytes bytes{};
    bytes[15] = n;
    return UUID(bytes);
}

// Each link is a pair's own number and the number of the next one, with 0 for no next. {{1, 2},
// {2, 3}, {3, 0}} makes 1 lead to 2, 2 to 3, and 3 end the chain.
DOM::HeaderFooterPairs chain(std::vector<std::pair<std::uint8_t, std::uint8_t>> const& links)
{
    DOM::HeaderFooterPairs pairs;
    for (auto const& link : links)
    {
        DOM::HeaderFooterPair pair(named(link.first));
        pair.setNextUUID(link.second == 0 ? UUID() : named(link.second));
        pairs.insert(std::move(pair));
    }
    return pairs;
}

DOM::SectionProps naming(std::uint8_t n)
{
    DOM::SectionProps props;
    props.headerFooterUUID = n == 0 ? UUID() : named(n);
    return props;
}

TEST(HeaderFooterSequence, EveryWayAChainEndsReadsAlike)
{
    struct Case
    {
        char const* what;
        DOM::HeaderFooterPairs pairs;
        std::uint8_t first;
        std::vector<UUID> expected;
    };
    std::vector<UUID> const abc{named(1), named(2), named(3)};
    // A reader that stopped only at a missing pair would circle forever on the third and fourth
    // chains, so it must also stop before a pair it has already listed. Numbers 9 and 7 have no
    // pair in the container.
    Case const cases[] = {
        {"nil next", chain({{1, 2}, {2, 3}, {3, 0}}), 1, abc},
        {"next names no pair", chain({{1, 2}, {2, 3}, {3, 9}}), 1, abc},
        {"last names itself", chain({{1, 2}, {2, 3}, {3, 3}}), 1, abc},
        {"last names an earlier one", chain({{1, 2}, {2, 3}, {3, 1}}), 1, abc},
        {"no first pair", chain({{1, 2}}), 0, {}},
        {"first names no pair", chain({{1, 2}}), 7, {}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(DOM::getHeaderFooterSequence(naming(c.first), c.pairs), c.expected) << c.what;
}

TEST(HeaderFooterSequence, PositionsPastTheEndShowTheLastPair)
{
    DOM::HeaderFooterPairs const pairs = chain({{1, 2}, {2, 0}});
    EXPECT_EQ(DOM::getHeaderFooter(naming(1), pairs, DOM::ViewItemIndex(0))->getUUID(), named(1));
    EXPECT_EQ(DOM::getHeaderFooter(naming(1), pairs, DOM::ViewItemIndex(1))->getUUID(), named(2));
    // The sequence has two entries, so position 7 falls back to the second. Only a section without
    // a first pair gives null.
    EXPECT_EQ(DOM::getHeaderFooter(naming(1), pairs, DOM::ViewItemIndex(7))->getUUID(), named(2));
    EXPECT_EQ(DOM::getHeaderFooter(naming(0), pairs, DOM::ViewItemIndex(0)), nullptr);
}

TEST(HeaderFooterSequence, TheFirstPairLeadsWhenItHandsOnToAnother)
{
    // One container serves four situations: 1 hands on to 2, 2 ends, 3 names itself, and 4 names a
    // 9 that is not there.
    DOM::HeaderFooterPairs const pairs = chain({{1, 2}, {2, 0}, {3, 3}, {4, 9}});
    EXPECT_EQ(DOM::getLeadingHeaderFooterIfUnique(naming(1), pairs)->getUUID(), named(1));
    EXPECT_EQ(DOM::getLeadingHeaderFooterIfUnique(naming(2), pairs), nullptr) << "one pair for every page";
    EXPECT_EQ(DOM::getLeadingHeaderFooterIfUnique(naming(3), pairs), nullptr) << "names itself";
    // A next UUID naming another pair is enough, whether or not that pair still exists. Pair 4
    // therefore leads, although a sequence started from it would list no second pair.
    EXPECT_EQ(DOM::getLeadingHeaderFooterIfUnique(naming(4), pairs)->getUUID(), named(4))
        << "what follows was removed";
    EXPECT_EQ(DOM::getLeadingHeaderFooterIfUnique(naming(0), pairs), nullptr);
    EXPECT_EQ(DOM::getLeadingHeaderFooterIfUnique(naming(8), pairs), nullptr);
}

TEST(HeaderFooterSequence, SectionPropsCompareTheirStartingPageNumber)
{
    DOM::SectionProps a = naming(1);
    DOM::SectionProps b = naming(1);
    EXPECT_EQ(a, b);
    b.startingPageNumber = 3u;
    EXPECT_NE(a, b);
    a.startingPageNumber = 3u;
    EXPECT_EQ(a, b);
}
} // namespace
