#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_TombstonesStorage.h"

#include <gtest/gtest.h>

#include <malloc.h>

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

// Each edit applied to the storage and the model alike; a removal also
// checks how many live items the storage says it took.
void insertInBoth(TombstonesStorage& storage, FlagsModel& model, unsigned long at, unsigned long count)
{
    storage.insert(IndexIncludingTombstones(at), count);
    model.removed.insert(model.removed.begin() + static_cast<std::ptrdiff_t>(at), count, false);
}

::testing::AssertionResult removeInBoth(TombstonesStorage& storage, FlagsModel& model, unsigned long begin,
                                        unsigned long end)
{
    auto const first = model.removed.begin() + static_cast<std::ptrdiff_t>(begin);
    auto const last = model.removed.begin() + static_cast<std::ptrdiff_t>(end);
    auto const wasLive = static_cast<unsigned long>(std::count(first, last, false));
    std::fill(first, last, true);
    unsigned long const said = storage.markAsRemoved(Range::fromBeginEnd(begin, end));
    if (said != wasLive)
        return ::testing::AssertionFailure() << "markAsRemoved took " << said << " live items, expected " << wasLive;
    return ::testing::AssertionSuccess();
}

void eraseInBoth(TombstonesStorage& storage, FlagsModel& model, unsigned long begin, unsigned long end)
{
    storage.erase(Range::fromBeginEnd(begin, end));
    model.removed.erase(model.removed.begin() + static_cast<std::ptrdiff_t>(begin),
                        model.removed.begin() + static_cast<std::ptrdiff_t>(end));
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
                insertInBoth(storage, model, at, pick(0, 4));
                what = "insert";
            }
            else
            {
                unsigned long const begin = pick(0, total - 1);
                unsigned long const end = pick(begin + 1, std::min(total, begin + 6));
                if (kind < 8)
                {
                    ASSERT_TRUE(removeInBoth(storage, model, begin, end)) << "seed " << seed << " step " << step;
                    what = "markAsRemoved";
                }
                else
                {
                    eraseInBoth(storage, model, begin, end);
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

namespace
{
// The storage the model describes, built the way a loader builds it.
TombstonesStorage built(FlagsModel const& model)
{
    TombstonesStorage storage;
    unsigned long at = 0;
    for (bool const removed : model.removed)
    {
        storage.insert(IndexIncludingTombstones(at), 1);
        if (removed)
            storage.markAsRemoved(Range(at, 1));
        ++at;
    }
    return storage;
}

// Small lists whose tombstones come and go: removals, erasures that take
// tombstones out (often all of them), inserts into empty and all-live lists.
// Each step also checks that copies and moves, taken in either form and
// assigned over the other form, equal the storage the model builds, and
// that a copy does not follow later edits of its source.
TEST(TombstonesStorageTest, CrossesBetweenAllLiveAndTombstonesBothWays)
{
    unsigned toTombstones = 0;
    unsigned toAllLive = 0;
    unsigned emptied = 0;
    for (unsigned seed = 1; seed <= 300; ++seed)
    {
        std::mt19937 random(seed);
        auto pick = [&](unsigned long low, unsigned long high) {
            return std::uniform_int_distribution<unsigned long>(low, high)(random);
        };
        FlagsModel model;
        TombstonesStorage storage;
        TombstonesStorage other(3); // lives through other forms, assigned over
        other.markAsRemoved(Range(1, 1));
        for (int step = 0; step < 80; ++step)
        {
            unsigned long const total = static_cast<unsigned long>(model.removed.size());
            bool const hadTombstones = model.removedStretches() > 0;
            unsigned long const kind = total == 0 ? 0 : pick(0, 9);
            std::string what;
            if (kind < 3)
            {
                unsigned long const at = pick(0, total);
                insertInBoth(storage, model, at, pick(0, 3));
                what = "insert";
            }
            else if (kind < 6)
            {
                unsigned long const begin = pick(0, total - 1);
                ASSERT_TRUE(removeInBoth(storage, model, begin, pick(begin + 1, std::min(total, begin + 3))))
                    << "seed " << seed << " step " << step;
                what = "markAsRemoved";
            }
            else
            {
                // Around the first tombstone when there is one, so that
                // erasures often take the last one out; at times everything.
                auto const tombstone = std::find(model.removed.begin(), model.removed.end(), true);
                unsigned long begin = pick(0, total - 1);
                unsigned long end = pick(begin + 1, total);
                if (kind == 9)
                {
                    begin = 0;
                    end = total;
                }
                else if (tombstone != model.removed.end())
                {
                    auto const stretchEnd = std::find(tombstone, model.removed.end(), false);
                    begin = static_cast<unsigned long>(tombstone - model.removed.begin());
                    end = static_cast<unsigned long>(stretchEnd - model.removed.begin());
                    if (begin > 0 && pick(0, 1) == 0)
                        --begin;
                }
                eraseInBoth(storage, model, begin, end);
                what = "erase";
            }
            bool const hasTombstones = model.removedStretches() > 0;
            toTombstones += !hadTombstones && hasTombstones ? 1 : 0;
            toAllLive += hadTombstones && !hasTombstones ? 1 : 0;
            emptied += total > 0 && model.removed.empty() ? 1 : 0;
            std::string const where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " (" + what + ')';
            ASSERT_TRUE(matches(storage, model, random)) << where;

            TombstonesStorage const expected = built(model);
            ASSERT_TRUE(storage == expected && expected == storage) << where;
            TombstonesStorage copy(storage);
            ASSERT_TRUE(copy == storage) << where;
            std::swap(copy, other); // move construction and move assignment, over the other form
            ASSERT_TRUE(other == expected) << where;
            other = storage; // copy assignment over whatever copy held
            ASSERT_TRUE(other == expected) << where;
            if (pick(0, 3) == 0)
            {
                TombstonesStorage moved(std::move(other));
                ASSERT_TRUE(moved == expected) << where;
                ASSERT_TRUE(other == TombstonesStorage()) << where; // a moved-from storage is empty
                other.insert(IndexIncludingTombstones(0), 1);
                ASSERT_EQ(other.getTotalCount(), 1u) << where;
                other = std::move(moved);
            }
            else
            {
                // The copy is its own: editing the source leaves it alone.
                insertInBoth(storage, model, 0, 1);
                ASSERT_TRUE(other == expected) << where;
                ASSERT_FALSE(other == storage) << where;
            }
        }
    }
    // The table of seeds really crosses the boundary, many times each way.
    EXPECT_GT(toTombstones, 1000u);
    EXPECT_GT(toAllLive, 1000u);
    EXPECT_GT(emptied, 300u);
}

TEST(TombstonesStorageTest, EqualityAcrossTheTwoForms)
{
    // A storage that had tombstones and had them erased equals one that never
    // had any; with a tombstone it equals neither the all-live storage of its
    // total nor of its live count.
    TombstonesStorage erased(6);
    erased.markAsRemoved(Range(1, 2));
    erased.markAsRemoved(Range(4, 1));
    erased.erase(Range(4, 1));
    TombstonesStorage const withOne = erased;
    erased.erase(Range(1, 2));
    EXPECT_EQ(erased, TombstonesStorage(3));
    EXPECT_EQ(erased.getRemovedStretchCount(), 0u);
    EXPECT_FALSE(withOne == TombstonesStorage(5));
    EXPECT_FALSE(withOne == TombstonesStorage(3));
    EXPECT_FALSE(TombstonesStorage(3) == withOne);
    EXPECT_EQ(erased.convertRange(Range(0, 3)), std::vector<Range>{Range(0, 3)});

    TombstonesStorage emptied(2);
    emptied.markAsRemoved(Range(0, 2));
    EXPECT_FALSE(emptied == TombstonesStorage());
    emptied.erase(Range(0, 2));
    EXPECT_EQ(emptied, TombstonesStorage());
    emptied.insert(IndexIncludingTombstones(0), 4);
    EXPECT_EQ(emptied, TombstonesStorage(4));
}

// A list that never had a tombstone, or had its last one erased, holds no
// heap block, whatever is inserted, erased, asked or copied.
TEST(TombstonesStorageTest, AllLiveStoragesTakeNoHeap)
{
    unsigned long const count = 20000;
    std::vector<TombstonesStorage> storages;
    storages.reserve(count);
    std::vector<TombstonesStorage> copies;
    copies.reserve(count);
    bool answers = true; // checked after measuring, as a failure message allocates
    std::size_t const before = mallinfo2().uordblks;
    for (unsigned long i = 0; i < count; ++i)
    {
        storages.emplace_back(i % 5);
        TombstonesStorage& storage = storages.back();
        storage.insert(IndexIncludingTombstones(i % 3 == 0 ? 0 : storage.getTotalCount()), 3);
        storage.erase(Range(1, 2));
        storage.insert(IndexIncludingTombstones(1), 1);
        answers = answers && !storage.isRemoved(IndexIncludingTombstones(1)) &&
                  storage.convertIndex(IndexExcludingTombstones(2)).get() == 2 &&
                  storage.convertToLiveIndex(IndexIncludingTombstones(2)).get() == 2 &&
                  storage.getRemovedStretchCount() == 0;
        copies.push_back(storage);
        copies.back() = storages.front();
    }
    std::size_t const allLive = mallinfo2().uordblks;

    for (TombstonesStorage& storage : storages)
        storage.markAsRemoved(Range(0, 2));
    std::size_t const withTombstones = mallinfo2().uordblks;
    for (TombstonesStorage& storage : storages)
        storage.erase(Range(0, 2));
    std::size_t const erased = mallinfo2().uordblks;
    EXPECT_TRUE(answers);
    if (withTombstones < allLive + count * sizeof(void*))
        GTEST_SKIP() << "this allocator's figures do not show the heap in use";
    EXPECT_EQ(allLive, before);
    // Erasing the last tombstone gives the treap back; the allocator's thread
    // cache still counts a few freed blocks as in use.
    EXPECT_LT(erased, before + count);
}
} // namespace
