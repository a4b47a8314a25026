/*
 * Checks how a position in a document is carried across edits: include rewrites its address for an
 * applied operation, exclude for one taken back. The helpers build addresses and operations on a
 * test list, and each test compares the address after such calls. A position changes in place and
 * remembers an insertion taken back around it, so earlier calls on the same position affect later
 * ones.
 */
#include "CollaborationEngine/Public/CE_PositionTransformer.h"
#include "platform/CollaborationEngine/TestDocument.h"

#include <gtest/gtest.h>

namespace
{
using namespace TestDoc;
using Vorn::NodeAddressing::AddressInList;
using Vorn::NodeAddressing::AddressInTable;
using Position = CE::NodeAddressWithTransformationData;

// Each index goes one level deeper: inList({1, 4}) is place 4 inside item 1, and inList({}) is the
// list itself.
CE::OperationNodeAddress inList(std::vector<unsigned long> indices, unsigned long list = ListNodeType)
{
    CE::OperationNodeAddress address{CE::OperationFixedNodeAddress(list)};
    for (unsigned long index : indices)
        address.appendItems(AddressInList(index));
    return address;
}

// The offset is signed and counted from index: move(1, 2) takes item 1 to 3, and move(4, -3) takes
// item 4 to 1.
std::unique_ptr<CE::Operation> move(unsigned long index, int offset)
{
    return std::make_unique<CE::ListMoveOperation>(listAddress(), ListNodeType, index, offset);
}

std::unique_ptr<CE::Operation> rowInsert(unsigned long index, bool column)
{
    CE::RowOrColumnInsertOperation inner(index, Vorn::SharedConstPtr<CE::RowOrColumn>(std::make_shared<CE::RowOrColumn>(
                                                    Vorn::SharedConstPtr<CE::DataValue>(std::make_shared<TextValue>("r")))));
    if (column)
        return std::make_unique<CE::TableColumnOperation>(listAddress(), 12, inner);
    return std::make_unique<CE::TableRowOperation>(listAddress(), 12, inner);
}

struct Case
{
    char const* name;
    // Shared rather than unique, because a vector filled from a braced list copies its elements
    // and Case must stay copyable.
    std::shared_ptr<CE::Operation const> operation;
    CE::OperationNodeAddress before;
    CE::OperationNodeAddress included;
};

TEST(PositionTransformerTest, IncludeAndExcludeCarryPositionsAcrossOperations)
{
    CE::OperationNodeAddress const table(CE::OperationFixedNodeAddress(ListNodeType), AddressInTable(1, 2));
    CE::OperationNodeAddress const nextRow(CE::OperationFixedNodeAddress(ListNodeType), AddressInTable(2, 2));
    // Two items inserted at 2 push 5 to 7 and also push 2 itself to 4, while deeper indices stay.
    // A move from 1 to 3 closes the gap it leaves, so 3 becomes 2. A position on a removed item
    // keeps its address.
    std::vector<Case> const cases = {
        {"before an insertion", insertItems(2, {"x", "y"}), inList({1, 4}), inList({1, 4})},
        {"at an insertion", insertItems(2, {"x", "y"}), inList({2, 0}), inList({4, 0})},
        {"after an insertion", insertItems(2, {"x", "y"}), inList({5}), inList({7})},
        {"in another list", insertItems(0, {"x"}), inList({3}, MapNodeType), inList({3}, MapNodeType)},
        {"on the list itself", insertItems(0, {"x"}), inList({}), inList({})},
        {"on a removed item", removeItems(0, 3), inList({1}), inList({1})},
        {"a property change", setTitle("a", "b"), inList({1}), inList({1})},
        {"the moved item", move(1, 2), inList({1, 6}), inList({3, 6})},
        {"passed by a forward move", move(1, 2), inList({3}), inList({2})},
        {"passed by a backward move", move(4, -3), inList({1}), inList({2})},
        {"beyond a move", move(1, 2), inList({4}), inList({4})},
        {"a row inserted above", rowInsert(1, false), table, nextRow},
        {"a column inserted after", rowInsert(3, true), table, table},
    };
    CE::PositionTransformer const transformer;
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Position position(c.before);
        transformer.include(*c.operation, position);
        EXPECT_EQ(position.getAddress(), c.included);
        transformer.exclude(*c.operation, position);
        EXPECT_EQ(position.getAddress(), c.before);
    }
}

TEST(PositionTransformerTest, CompositesCarryPartByPart)
{
    std::vector<std::unique_ptr<CE::Operation>> parts;
    parts.push_back(insertItems(0, {"x"}));
    parts.push_back(move(0, 3));
    // Each part works on the address the previous one left. The insertion shifts places up by one,
    // then the new item moves from 0 to 3 and the places 1 to 3 step back, so 4 feels the
    // insertion alone.
    CE::CompositeOperation const composite(std::move(parts));
    CE::PositionTransformer const transformer;
    Position position(inList({2}));
    transformer.include(composite, position); // 2 -> 3 -> 2
    EXPECT_EQ(position.getAddress(), inList({2}));
    Position moved(inList({0}));
    transformer.include(composite, moved); // 0 -> 1 -> 0
    EXPECT_EQ(moved.getAddress(), inList({0}));
    Position last(inList({4}));
    transformer.include(composite, last); // 4 -> 5 -> 5
    EXPECT_EQ(last.getAddress(), inList({5}));
    transformer.exclude(composite, last);
    EXPECT_EQ(last.getAddress(), inList({4}));
}

TEST(PositionTransformerTest, APositionInsideATakenBackInsertionComesBackWithIt)
{
    CE::PositionTransformer const transformer;
    auto insertion = insertItems(2, {"x", "y"});
    Position position(inList({3, 7}));
    // The insertion covers items 2 and 3, so place 7 in item 3 goes with it. The position falls
    // back to index 2 and notes the insertion as reverted.
    transformer.exclude(*insertion, position);
    EXPECT_EQ(position.getAddress(), inList({2}));
    EXPECT_TRUE(position.hasRevertedOperations());

    // A separately built but equal insertion restores the address, so the identical object is not
    // needed, and the note is used up.
    transformer.include(*insertItems(2, {"x", "y"}), position);
    EXPECT_EQ(position.getAddress(), inList({3, 7}));
    EXPECT_FALSE(position.hasRevertedOperations());

    transformer.exclude(*insertion, position);
    // Without the note the position is an ordinary one at 2, which the two items push to 4.
    position.cleanRevertedOperationsStack();
    transformer.include(*insertion, position);
    EXPECT_EQ(position.getAddress(), inList({4}));
}

// Copies of a position share its address: carrying one, even back through
// a taken-back insertion, leaves the others where they were, and a
// moved-from position still names its place.
TEST(PositionTransformerTest, CopiesOfAPositionAreCarriedApart)
{
    CE::PositionTransformer const transformer;
    auto insertion = insertItems(2, {"x", "y"});
    Position const original(inList({3, 7}));
    Position carried = original;
    Position collapsed = original;
    transformer.include(*insertItems(0, {"z"}), carried);
    transformer.exclude(*insertion, collapsed);
    EXPECT_EQ(carried.getAddress(), inList({4, 7}));
    EXPECT_EQ(collapsed.getAddress(), inList({2}));
    EXPECT_EQ(original.getAddress(), inList({3, 7}));
    EXPECT_FALSE(original.hasRevertedOperations());

    // The copy brings the note along, and using it up here leaves the one in collapsed.
    Position restored = collapsed;
    transformer.include(*insertion, restored);
    EXPECT_EQ(restored.getAddress(), inList({3, 7}));
    EXPECT_EQ(collapsed.getAddress(), inList({2}));
    EXPECT_TRUE(collapsed.hasRevertedOperations());

    Position const moved = std::move(carried);
    EXPECT_EQ(moved.getAddress(), inList({4, 7}));
    EXPECT_EQ(carried.getAddress(), inList({4, 7}));
    EXPECT_TRUE(moved == Position(inList({4, 7})));
}
} // namespace

// A peer's move may name an index and an offset whose sum leaves the
// index type; it names no item, so a position there stays, and reading its
// target is no overflow.
TEST(PositionTransformerTest, AMoveBeyondTheIndexTypeLeavesPositionsWhereTheyAre)
{
    // As a signed 64-bit number this is -(2^63) + 1, from which taking 2 would overflow; the
    // target is expected modulo 2^64 instead. In the same way the largest index plus 3 wraps to 2.
    unsigned long const huge = (1ul << 63) + 1;
    EXPECT_EQ(CE::ListMoveOperation(listAddress(), ListNodeType, huge, -2).getTargetIndex(), huge - 2);
    EXPECT_EQ(CE::ListMoveOperation(listAddress(), ListNodeType, ~0ul, 3).getTargetIndex(), 2u);
    CE::PositionTransformer const transformer;
    Position position(inList({3}));
    transformer.include(*move(huge, -2), position);
    transformer.exclude(*move(huge, -2), position);
    EXPECT_EQ(position.getAddress(), inList({3}));
}
