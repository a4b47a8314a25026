#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_TombstonesStorage.h"

#include <gtest/gtest.h>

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
