/*
 * Pins down a range of node addresses with a separate last element, and the lists of changed
 * blocks and runs. Addresses come from one builder, so equal arguments give equal addresses and
 * the tests compare by value. The change info is filled field by field and then queried.
 */
#include "Controller/Ctrl_AddressRange.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
using namespace Vorn;
using Controller::AddressRange;
using Controller::ChangedNodesInfo;
using DOM::NativeNodeAddress;

NativeNodeAddress paragraph(std::uint64_t index, bool withRuns = false)
{
    NativeNodeAddress address{DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::BlockCollection),
                              NodeAddressing::AddressInList(index)};
    if (withRuns)
        address.appendItems(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::RunCollection));
    return address;
}

TEST(AddressRangeTest, EmptinessComparesBeginAndEndOnly)
{
    EXPECT_TRUE(AddressRange(paragraph(2), paragraph(7), paragraph(2)).isEmpty());
    // The end has the same index but one more address item, the run collection, so it differs from
    // begin and the range is not empty.
    EXPECT_FALSE(AddressRange(paragraph(2), boost::none, paragraph(2, true)).isEmpty());
    EXPECT_FALSE(AddressRange(paragraph(2), boost::none, paragraph(3)).isEmpty());

    AddressRange const range(paragraph(1), paragraph(2), paragraph(3));
    EXPECT_EQ(range.getBegin(), paragraph(1));
    EXPECT_EQ(range.getLast(), boost::optional<NativeNodeAddress>(paragraph(2)));
    EXPECT_EQ(range.getEnd(), paragraph(3));
}

TEST(AddressRangeTest, ALastElementIsSetOnEmptyRangesOnly)
{
    AddressRange empty(paragraph(2), boost::none, paragraph(2));
    empty.setLast(paragraph(2));
    EXPECT_EQ(empty.getLast(), boost::optional<NativeNodeAddress>(paragraph(2)));

    AddressRange range(paragraph(1), paragraph(2), paragraph(3));
    range.setLast(boost::none);
    EXPECT_EQ(range.getLast(), boost::none);
    // Clearing the last element works on this range, but setting it requires begin to equal end;
    // here they are 1 and 3, so the failed condition ends the process.
    EXPECT_DEATH(range.setLast(paragraph(2)),
                 "Controller/Ctrl_AddressRange:47: condition \"!last.is_initialized\\(\\) \\|\\| isEmpty\\(\\)\"");
}

TEST(ChangedNodesInfoTest, ChangedBlocksAndRunsInAnyOrder)
{
    ChangedNodesInfo info;
    EXPECT_FALSE(info.isBlockChanged(0));
    EXPECT_FALSE(info.isRunChanged(true, 0));

    // Unsorted and with 4 twice, so the lookup may rely on neither order nor uniqueness.
    info.changedBlocks = {4, 1, 4};
    info.frontParaChangedRuns = {3, 0};
    for (unsigned long block : {1ul, 4ul})
        EXPECT_TRUE(info.isBlockChanged(block)) << block;
    EXPECT_FALSE(info.isBlockChanged(2));
    EXPECT_TRUE(info.isRunChanged(true, 0));
    EXPECT_FALSE(info.isRunChanged(true, 1));

    // Without a last paragraph of its own, and with one whose runs all stay.
    EXPECT_FALSE(info.isRunChanged(false, 3));
    info.backParaChangedRuns.emplace();
    EXPECT_FALSE(info.isRunChanged(false, 3));
    info.backParaChangedRuns->push_back(3);
    EXPECT_TRUE(info.isRunChanged(false, 3));
    // Run 0 is in the front list, so a false answer here shows that the two lists are kept apart.
    EXPECT_FALSE(info.isRunChanged(false, 0));
}
} // namespace
