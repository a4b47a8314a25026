// Combining two UUIDs into one: stable, ordered and marked as a UUID.

#include "Utils/Public/UUID/UUID.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Vorn::UUID;

// Combining is repeatable but not symmetric, so swapping the two inputs changes the result.
TEST(UUIDCombineTest, SameInputsSameResultOrderAndInputsMatter)
{
    UUID const a = UUID::generate();
    UUID const b = UUID::generate();
    UUID const c = UUID::generate();
    EXPECT_EQ(UUID::combine(a, b), UUID::combine(a, b));
    EXPECT_NE(UUID::combine(a, b), UUID::combine(b, a));
    // The set drops equal values, so a size of 5 proves that the results differ pairwise,
    // including those with a nil input.
    std::set<UUID> const distinct{UUID::combine(a, b), UUID::combine(a, c), UUID::combine(c, b),
                                  UUID::combine(UUID(), b), UUID::combine(a, UUID())};
    EXPECT_EQ(distinct.size(), 5u);
    for (UUID const& made : distinct)
    {
        EXPECT_FALSE(made.isNil());
        // The high half of byte 6 holds version 4, and the top two bits of byte 8 hold the
        // standard variant.
        EXPECT_EQ(made.getBytes()[6] >> 4, 4);
        EXPECT_EQ(made.getBytes()[8] & 0xC0, 0x80);
    }
}
} // namespace
