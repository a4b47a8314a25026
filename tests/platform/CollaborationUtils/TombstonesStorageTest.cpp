#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_TombstonesStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace Vorn::CollaborationUtils;
using Range = IndexRange<unsigned long>;

unsigned long op(TombstonesStorage const& storage, unsigned long live)
{
    return storage.convertIndex(IndexExcludingTombstones(live)).get();
}

TEST(TombstonesStorageTest, ConvertsLiveIndicesAroundTombstones)
{
    TombstonesStorage storage(17);
    EXPECT_EQ(storage.markAsRemoved(Range(12, 2)), 2u);
    EXPECT_EQ(storage.getLiveCount(), 15u);
    EXPECT_EQ(storage.getTotalCount(), 17u);
    EXPECT_EQ(op(storage, 11), 11u);
    EXPECT_EQ(op(storage, 12), 14u);
    EXPECT_EQ(op(storage, 14), 16u);
    EXPECT_EQ(op(storage, 15), 17u); // the live count maps to the total count
    EXPECT_TRUE(storage.isRemoved(IndexIncludingTombstones(13)));
    EXPECT_FALSE(storage.isRemoved(IndexIncludingTombstones(14)));
    EXPECT_EQ(storage.convertToLiveIndex(IndexIncludingTombstones(13)).get(), 12u);
    EXPECT_EQ(storage.markAsRemoved(Range(11, 3)), 1u); // already-removed items are not counted again
}

TEST(TombstonesStorageTest, InsertAndEraseRestoreTheSegments)
{
    TombstonesStorage storage(5);
    storage.markAsRemoved(Range(1, 2));
    TombstonesStorage const before = storage;
    storage.insert(IndexIncludingTombstones(2), 3); // inside the tombstones
    EXPECT_EQ(storage.getLiveCount(), 6u);
    EXPECT_EQ(op(storage, 1), 2u);
    storage.erase(Range(2, 3));
    EXPECT_EQ(storage, before);

    storage.insert(IndexIncludingTombstones(0), 2); // growing the first live segment
    EXPECT_EQ(storage.getTotalCount(), 7u);
    EXPECT_EQ(op(storage, 3), 5u);
}

TEST(IndexRangeDeathTest, EmptyRangeIsFatal)
{
    EXPECT_DEATH(Range(4, 0), "CU_IndexRange:85: condition \"count > UnsignedIndex\\{0\\}\"");
    Range const range(4, 3);
    EXPECT_EQ(range.getEnd(), 7u);
    EXPECT_EQ(Range::fromBeginEnd(2, 5), Range(2, 3));
}
} // namespace

namespace
{
// The trivially correct model: one flag per item, true when removed.
struct FlagsModel
{
    std::vector<bool> removed;

    unsigned long live() const
    {
        return static_cast<unsigned long>(std::count(removed.begin(), removed.end(), false));
    }
    unsigned long convertIndex(unsigned long liveIndex) const
    {
        for (unsigned long i = 0; i < removed.size(); ++i)
            if (!removed[i] && liveIndex-- == 0)
                return i;
        return removed.size();
    }
    unsigned long convertToLiveIndex(unsigned long index) const
    {
        return static_cast<unsigned long>(
            std::count(removed.begin(), removed.begin() + static_cast<std::ptrdiff_t>(index), false));
    }
    std::size_t removedStretches() const
    {
        std::size_t count = 0;
        for (std::size_t i = 0; i < removed.size(); ++i)
            count += removed[i] && (i == 0 || !removed[i - 1]) ? 1 : 0;
        return count;
    }
    std::vector<Range> convertRange(Range const& liveRange) const
    {
        std::vector<Range> ranges;
        for (unsigned long l = liveRange.getBegin(); l < liveRange.getEnd(); ++l)
        {
            unsigned long const at = convertIndex(l);
            if (!ranges.empty() && ranges.back().getEnd() == at)
                ranges.back() = Range(ranges.back().getBegin(), ranges.back().getCount() + 1);
            else
                ranges.emplace_back(at, 1);
        }
        return ranges;
    }
};

// Compares every query of the storage with the model; the first difference
// names the seed and step to replay.
::testing::AssertionResult matches(TombstonesStorage const& storage, FlagsModel const& model, std::mt19937& random)
{
    unsigned long const total = static_cast<unsigned long>(model.removed.size());
    unsigned long const live = model.live();
    if (storage.getTotalCount() != total || storage.getLiveCount() != live)
        return ::testing::AssertionFailure() << "counts " << storage.getTotalCount() << '/' << storage.getLiveCount()
                                             << ", expected " << total << '/' << live;
    if (storage.getRemovedStretchCount() != model.removedStretches())
        return ::testing::AssertionFailure() << "stretches " << storage.getRemovedStretchCount() << ", expected "
                                             << model.removedStretches();
    for (unsigned long l = 0; l <= live; ++l)
        if (op(storage, l) != model.convertIndex(l))
            return ::testing::AssertionFailure() << "convertIndex(" << l << ')';
    for (unsigned long i = 0; i <= total; ++i)
    {
        if (storage.convertToLiveIndex(IndexIncludingTombstones(i)).get() != model.convertToLiveIndex(i))
            return ::testing::AssertionFailure() << "convertToLiveIndex(" << i << ')';
        if (i < total && storage.isRemoved(IndexIncludingTombstones(i)) != model.removed[i])
            return ::testing::AssertionFailure() << "isRemoved(" << i << ')';
    }
    if (live > 0)
    {
        unsigned long const begin = std::uniform_int_distribution<unsigned long>(0, live - 1)(random);
        unsigned long const end = std::uniform_int_distribution<unsigned long>(begin + 1, live)(random);
        if (storage.convertRange(Range::fromBeginEnd(begin, end)) != model.convertRange(Range::fromBeginEnd(begin, end)))
            return ::testing::AssertionFailure() << "convertRange([" << begin << ", " << end << "))";
    }
    return ::testing::AssertionSuccess();
}

TEST(TombstonesStorageTest, FollowsAFlagsModelOverRandomEdits)
{
    for (unsigned const seed : {1u, 2u, 3u, 42u, 2024u, 77463u})
    {
        std::mt19937 random(seed);
        auto pick = [&](unsigned long low, unsigned long high) {
            return std::uniform_int_distribution<unsigned long>(low, high)(random);
        };
        FlagsModel model;
        model.removed.assign(pick(0, 8), false);
        TombstonesStorage storage(static_cast<unsigned long>(model.removed.size()));
        for (int step = 0; step < 600; ++step)
        {
            unsigned long const total = static_cast<unsigned long>(model.removed.size());
            unsigned long const kind = total == 0 ? 0 : pick(0, 9);
            std::string what;
            if (kind < 4)
            {
                unsigned long const at = pick(0, total);
                unsigned long const count = pick(0, 4);
                storage.insert(IndexIncludingTombstones(at), count);
                model.removed.insert(model.removed.begin() + static_cast<std::ptrdiff_t>(at), count, false);
                what = "insert";
            }
            else
            {
                unsigned long const begin = pick(0, total - 1);
                unsigned long const end = pick(begin + 1, std::min(total, begin + 6));
                auto const first = model.removed.begin() + static_cast<std::ptrdiff_t>(begin);
                auto const last = model.removed.begin() + static_cast<std::ptrdiff_t>(end);
                if (kind < 8)
                {
                    auto const wasLive = static_cast<unsigned long>(std::count(first, last, false));
                    std::fill(first, last, true);
                    ASSERT_EQ(storage.markAsRemoved(Range::fromBeginEnd(begin, end)), wasLive)
                        << "seed " << seed << " step " << step;
                    what = "markAsRemoved";
                }
                else
                {
                    storage.erase(Range::fromBeginEnd(begin, end));
                    model.removed.erase(first, last);
                    what = "erase";
                }
            }
            ASSERT_TRUE(matches(storage, model, random)) << "seed " << seed << " step " << step << " (" << what << ')';
            if (step % 50 == 0)
            {
                TombstonesStorage const copy = storage;
                ASSERT_TRUE(copy == storage) << "seed " << seed << " step " << step;
            }
        }
    }
}

TEST(TombstonesStorageTest, EqualityComparesTheSegmentsNotTheTree)
{
    // Built in different orders, the same items are equal; differently placed
    // tombstones are not.
    TombstonesStorage a(10);
    a.markAsRemoved(Range(2, 2));
    a.markAsRemoved(Range(6, 1));
    TombstonesStorage b(4);
    b.markAsRemoved(Range(2, 2));
    b.insert(IndexIncludingTombstones(4), 2);
    b.insert(IndexIncludingTombstones(6), 4);
    b.markAsRemoved(Range(6, 1));
    EXPECT_EQ(a, b);
    b.markAsRemoved(Range(7, 1));
    EXPECT_FALSE(a == b);
    EXPECT_EQ(b.getRemovedStretchCount(), 2u);
}
} // namespace
