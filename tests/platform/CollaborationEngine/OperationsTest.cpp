/*
 * Builds operations of the different kinds and checks how they behave as values: cloning,
 * equality, swapping old and new, printing, and the sharing of target addresses. Nothing is
 * applied to a document here. The helpers at the top make table operations and pairs of
 * near-identical operations for the clone and equality test, and the printed form serves both as
 * an expectation and as a label for failures. The death test at the end covers the arguments that
 * constructors refuse.
 */
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_MapOperations.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "platform/CollaborationEngine/TestDocument.h"

#include <gtest/gtest.h>

namespace
{
using namespace TestDoc;

CE::TableRowOrColumnInnerOperation rowInsert(unsigned long index, std::string data)
{
    // The result names no axis, so the same inner operation can be put into a row or a column
    // operation. The text is wrapped as a data value and then as a row or column, each behind a
    // shared const pointer.
    return CE::RowOrColumnInsertOperation(
        index, Vorn::SharedConstPtr<CE::RowOrColumn>(std::make_shared<CE::RowOrColumn>(
                   Vorn::SharedConstPtr<CE::DataValue>(std::make_shared<TextValue>(std::move(data))))));
}

CE::TableRowOrColumnInnerOperation rowStyle(unsigned long index, std::string from, std::string to)
{
    // Both pairs of values, the current and the original, get the same texts. A test that needs to
    // tell the pairs apart has to build its operation another way.
    return CE::SetRowOrColumnPropertyOperation(index, 46, text(from), text(to), text(from), text(to));
}

// Operations of every kind, each with a near twin that differs in one field.
std::vector<std::pair<std::unique_ptr<CE::Operation>, std::unique_ptr<CE::Operation>>> twins()
{
    std::vector<std::pair<std::unique_ptr<CE::Operation>, std::unique_ptr<CE::Operation>>> result;
    // Takes the operations by value and moves them on, since a list of move-only pointers can't be
    // written as an initializer.
    auto add = [&result](std::unique_ptr<CE::Operation> a, std::unique_ptr<CE::Operation> b) {
        result.emplace_back(std::move(a), std::move(b));
    };
    // The range is [1, 3) in both, so equality has to look at the items themselves and not just at
    // their number.
    add(insertItems(1, {"a", "b"}), insertItems(1, {"a", "c"}));
    add(removeItems(1, 2), removeItems(1, 3));
    add(setTitle("x", "y"), setTitle("x", "z"));
    add(mapInsert("k", "v"), mapInsert("k", "w"));
    add(mapRemove("k"), mapRemove("l"));
    // Node type, index and offset, in that order: the twins start at 2 and end at 1 and 3.
    add(std::make_unique<CE::ListMoveOperation>(listAddress(), 4, 2, -1),
        std::make_unique<CE::ListMoveOperation>(listAddress(), 4, 2, 1));
    add(CE::MultirangeOperationUtils::makeMultirangeOperationFromSingle(
            CE::ListMarkAsRemovedOperation(listAddress(), 34, CE::ListRange(0, 1))),
        CE::MultirangeOperationUtils::makeMultirangeOperationFromSingle(
            CE::ListMarkAsRemovedOperation(listAddress(), 34, CE::ListRange(1, 1))));
    // The inner operations are equal here and just the axis differs, so equality has to take in
    // the outer operation's type.
    add(std::make_unique<CE::TableRowOperation>(listAddress(), 12, rowInsert(2, "r")),
        std::make_unique<CE::TableColumnOperation>(listAddress(), 12, rowInsert(2, "r")));
    add(std::make_unique<CE::TableColumnOperation>(listAddress(), 12, CE::RowOrColumnMarkAsRemovedOperation(3)),
        std::make_unique<CE::TableColumnOperation>(listAddress(), 12, CE::RowOrColumnMarkAsRemovedOperation(4)));
    add(std::make_unique<CE::TableRowOperation>(listAddress(), 12, rowStyle(1, "s", "t")),
        std::make_unique<CE::TableRowOperation>(listAddress(), 12, rowStyle(1, "s", "u")));
    std::vector<std::unique_ptr<CE::Operation>> parts;
    parts.push_back(setTitle("a", "b"));
    parts.push_back(removeItems(0, 1));
    auto composite = std::make_unique<CE::CompositeOperation>(std::move(parts));
    // The same two parts in the opposite order: a composite's equality depends on the order of its
    // parts.
    std::vector<std::unique_ptr<CE::Operation>> reordered;
    reordered.push_back(removeItems(0, 1));
    reordered.push_back(setTitle("a", "b"));
    add(std::move(composite), std::make_unique<CE::CompositeOperation>(std::move(reordered)));
    return result;
}

TEST(OperationsTest, ACloneEqualsItsSourceAndATwinDiffers)
{
    auto cases = twins();
    for (auto const& twin : cases)
    {
        // Names the operation in the message of a failure inside this pass of the loop.
        SCOPED_TRACE(printed(*twin.first));
        std::unique_ptr<CE::Operation> copy = twin.first->cloneUnique();
        EXPECT_NE(copy.get(), twin.first.get());
        EXPECT_TRUE(copy->isEqual(*twin.first));
        // Equality is asked in both directions, as each operand runs its own comparison and one
        // side alone could miss a difference.
        EXPECT_TRUE(twin.first->isEqual(*copy));
        EXPECT_FALSE(twin.first->isEqual(*twin.second));
        EXPECT_FALSE(twin.second->isEqual(*twin.first));
        std::shared_ptr<CE::Operation> sharedCopy;
        twin.first->clone(sharedCopy);
        EXPECT_TRUE(sharedCopy->isEqual(*twin.first));
    }
    // Different kinds never compare equal.
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        for (std::size_t j = 0; j < cases.size(); ++j)
        {
            if (i == j)
                continue;
            // Both orders of a pair are visited. The list also holds two row operations with the
            // same address and node type, an insertion and a property change, so this also checks
            // that differing inner operations are told apart.
            EXPECT_FALSE(cases[i].first->isEqual(*cases[j].first)) << i << " vs " << j;
        }
    }
}

TEST(OperationsTest, AClonedPropertyChangeOwnsCopiesOfItsValues)
{
    auto operation = setTitle("old", "new");
    auto copy = operation->cloneUnique();
    auto const& original = Vorn::castRef<CE::SetPropertyOperation>(*operation);
    auto const& cloned = Vorn::castRef<CE::SetPropertyOperation>(*copy);
    // Different addresses show that the clone holds a value object of its own, not a reference to
    // the source's.
    EXPECT_NE(&original.getOldValue(), &cloned.getOldValue());
    EXPECT_EQ(Vorn::castRef<TextValue>(cloned.getNewValue()).getText(), "new");

    // Swapping yields a separate operation with old and new exchanged and the property id kept,
    // which is the form that takes the change back.
    CE::SetPropertyOperation const swapped = original.makeSwapped();
    EXPECT_EQ(Vorn::castRef<TextValue>(swapped.getOldValue()).getText(), "new");
    EXPECT_EQ(Vorn::castRef<TextValue>(swapped.getNewValue()).getText(), "old");
    EXPECT_EQ(swapped.getPropertyId(), TitleProperty);
}

TEST(OperationsTest, PropertyIdsOfTheDocumentSideAreCarriedAsNumbers)
{
    // The document side's enumeration value goes in through a cast and must come out as the same
    // plain number, 58.
    auto operation = CE::SetPropertyOperation::makeNewSetPropertyOperation(
        listAddress(), 3, static_cast<Vorn::DOMCollaboration::PropertyId>(58), text("a"), text("b"));
    auto const& set = Vorn::castRef<CE::SetPropertyOperation>(*operation);
    EXPECT_EQ(set.getPropertyId(), 58u);
    EXPECT_EQ(set.getNodeType(), 3u);
    EXPECT_EQ(set.getAddress(), listAddress());
}

TEST(OperationsTest, TableOperationsCarryTheAxisInTheTagAndTheInnerOperation)
{
    CE::TableColumnOperation const column(listAddress(), 12, rowStyle(5, "a", "b"));
    EXPECT_EQ(CE::TableColumnOperation::Axis, Vorn::RowOrColumn::Column);
    EXPECT_EQ(CE::TableRowOperation::Axis, Vorn::RowOrColumn::Row);
    // Asking for the kind that is held gives a pointer to it, while asking for another kind gives
    // null, as checked below. The pointer refers to the inner operation inside the column
    // operation, which therefore has to outlive it.
    auto const* inner = column.getInnerOperationAs<CE::SetRowOrColumnPropertyOperation>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getIndex(), 5u);
    EXPECT_EQ(inner->getPropertyId(), 46u);
    EXPECT_EQ(Vorn::castRef<TextValue>(inner->getOriginalNewValue()).getText(), "b");
    EXPECT_EQ(column.getInnerOperationAs<CE::RowOrColumnInsertOperation>(), nullptr);
    // Swapping exchanges the original pair along with the current one: from "a" to "b" becomes
    // from "b" to "a" in both.
    auto const swapped = inner->makeSwapped();
    EXPECT_EQ(Vorn::castRef<TextValue>(swapped.getNewValue()).getText(), "a");
    EXPECT_EQ(Vorn::castRef<TextValue>(swapped.getOriginalOldValue()).getText(), "b");
}

TEST(OperationsTest, AMoveEndsAtIndexPlusOffset)
{
    // The offset is signed and the index is not: 5 - 3 gives 2, and 1 + 2 gives 3.
    EXPECT_EQ(CE::ListMoveOperation(listAddress(), 4, 5, -3).getTargetIndex(), 2u);
    EXPECT_EQ(CE::ListMoveOperation(listAddress(), 4, 1, 2).getTargetIndex(), 3u);
}

// Copies and the parts of one multirange change hold one address; sharing
// changes neither equality nor the printed form, and a moved-from operation
// still names its target.
TEST(OperationsTest, OperationsForOneTargetShareItsAddress)
{
    CE::ListMarkAsRemovedOperation original(listAddress(), ListNodeType, CE::ListRange(0, 1));
    CE::ListMarkAsRemovedOperation const copy = original;
    // Compares the shared pointers, not the addresses they lead to, so an equal but separate
    // address would fail.
    EXPECT_EQ(copy.getSharedAddress(), original.getSharedAddress());
    CE::ListMarkAsRemovedOperation const moved = std::move(original);
    // Reading the moved-from operation is intended: a move has to leave the address in place, not
    // empty it.
    EXPECT_EQ(original.getAddress(), listAddress());
    EXPECT_EQ(moved, copy);

    // An address one step deeper, at position 3 inside the list; it prints as [F1, L3].
    auto const nested = CE::OperationNodeAddress(CE::OperationFixedNodeAddress(ListNodeType),
                                                 Vorn::NodeAddressing::AddressInList(3));
    std::vector<CE::ListMarkAsRemovedOperation> parts{
        CE::ListMarkAsRemovedOperation(listAddress(), ListNodeType, CE::ListRange(0, 1)),
        CE::ListMarkAsRemovedOperation(listAddress(), ListNodeType, CE::ListRange(4, 2)),
        CE::ListMarkAsRemovedOperation(nested, ListNodeType, CE::ListRange(1, 1))};
    // Copied before the move below gives the parts away.
    auto const expected = parts;
    CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag> const multirange(std::move(parts));
    auto const& kept = multirange.getOperations();
    // The first two parts name the same list and hold one address, while the third names a nested
    // list and must keep its own. A range is a start and a count, so (4, 2) prints as [4, 6).
    EXPECT_EQ(kept[0].getSharedAddress(), kept[1].getSharedAddress());
    EXPECT_NE(kept[1].getSharedAddress(), kept[2].getSharedAddress());
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(printed(multirange),
              "Multirange{MarkAsRemoved([F1] N1, [0, 1)), MarkAsRemoved([F1] N1, [4, 6)), "
              "MarkAsRemoved([F1, L3] N1, [1, 2))}");

    // A part of its own, or the one part of a unit, lives inside the operation
    // that holds it; printing and equality do not tell the forms apart.
    EXPECT_FALSE(kept.isInline());
    auto const single = CE::MultirangeOperationUtils::makeMultirangeOperationFromSingle(copy);
    EXPECT_TRUE(single->getOperations().isInline());
    // The same single part handed over in a vector has to compare equal to the operation made
    // directly from it.
    EXPECT_TRUE(single->isEqual(CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>(std::vector{copy})));
    EXPECT_EQ(printed(*single), "Multirange{MarkAsRemoved([F1] N1, [0, 1))}");
    CE::OperationParts<std::unique_ptr<CE::Operation>> unitParts;
    unitParts.push_back(single->cloneUnique());
    CE::CompositeOperation const unit(std::move(unitParts));
    EXPECT_TRUE(unit.getOperations().isInline());
    std::vector<std::unique_ptr<CE::Operation>> listed;
    listed.push_back(single->cloneUnique());
    EXPECT_TRUE(unit.isEqual(CE::CompositeOperation(std::move(listed))));
    // The parts are taken from a temporary copy, because the unit is const and keeps its own.
    EXPECT_EQ(CE::CompositeOperation(unit).takeOperations().size(), 1u);

    Vorn::SharedConstPtr<CE::ItemsCollection> const items(std::make_shared<TextItems>(std::vector<std::string>{"a"}));
    // This constructor takes an address that is already shared and must hold on to that very
    // pointer. The operation below gets a plain address and still compares equal.
    CE::ListInsertOperation const shared(copy.getSharedAddress(), ListNodeType, items, CE::ListRange(0, 1));
    CE::ListInsertOperation const own(listAddress(), ListNodeType, items, CE::ListRange(0, 1));
    EXPECT_EQ(shared.getSharedAddress(), copy.getSharedAddress());
    EXPECT_EQ(shared, own);
    // An empty shared address reads as the default address, so the getter has something to return.
    EXPECT_EQ(CE::ListInsertOperation(CE::SharedOperationAddress(), ListNodeType, items, CE::ListRange(0, 1)).getAddress(),
              CE::OperationNodeAddress());
}

// Operations made one after another for one list, each from its own copy of
// the address (a typist's keystrokes), hold it once; a run of other lists in
// between never lends an operation a wrong address.
TEST(OperationsTest, SuccessiveOperationsOnOneListShareItsAddress)
{
    auto const nestedAt = [](unsigned long index)
    {
        return CE::OperationNodeAddress(CE::OperationFixedNodeAddress(ListNodeType),
                                        Vorn::NodeAddressing::AddressInList(index));
    };
    Vorn::SharedConstPtr<CE::ItemsCollection> const items(std::make_shared<TextItems>(std::vector<std::string>{"a"}));
    CE::ListInsertOperation const typed(listAddress(), ListNodeType, items, CE::ListRange(0, 1));
    CE::ListMarkAsRemovedOperation const erased(listAddress(), ListNodeType, CE::ListRange(0, 1));
    // An insertion and a removal, each given its own copy of the address, end up with the same
    // pointer: sharing goes across kinds of operation.
    EXPECT_EQ(typed.getSharedAddress(), erased.getSharedAddress());

    std::vector<CE::ListMarkAsRemovedOperation> others;
    // Twelve operations over seven lists: indices 0 to 6 each name a new list, then 7 to 11 come
    // back to lists 0 to 4.
    for (unsigned long index = 0; index < 12; ++index)
        others.emplace_back(nestedAt(index % 7), ListNodeType, CE::ListRange(index, 1));
    for (unsigned long index = 0; index < 12; ++index)
        EXPECT_EQ(others[index].getAddress(), nestedAt(index % 7)) << index;
    // Back to the first list after the run of others; again the value is checked and not the
    // pointer.
    CE::ListInsertOperation const later(listAddress(), ListNodeType, items, CE::ListRange(1, 1));
    EXPECT_EQ(later.getAddress(), listAddress());
    EXPECT_EQ(printed(later), "Insert([F1] N1, [1, 2))");
}

TEST(OperationsTest, PrintedFormsNameKindTargetAndRange)
{
    // The range's length comes from the number of items: one item at 2 prints as [2, 3). A table
    // operation prints its inner operation with a single index instead.
    EXPECT_EQ(printed(*insertItems(2, {"a"})), "Insert([F1] N1, [2, 3))");
    EXPECT_EQ(printed(*mapRemove("k")), "MapRemove([F2] N2, k)");
    EXPECT_EQ(printed(CE::TableRowOperation(listAddress(), 12, CE::RowOrColumnMarkAsRemovedOperation(3))),
              "TableRow([F1] N12, MarkAsRemoved 3)");
}

TEST(OperationsDeathTest, BrokenPreconditions)
{
    // One item for a range of two breaks the rule that the counts match. The expected text is a
    // regular expression, so its parentheses are escaped.
    EXPECT_DEATH(std::make_unique<CE::ListInsertOperation>(
                     listAddress(), 1,
                     Vorn::SharedConstPtr<CE::ItemsCollection>(std::make_shared<TextItems>(
                         std::vector<std::string>{"a"})),
                     CE::ListRange(0, 2)),
                 "_items->getSize\\(\\) == _range.getCount\\(\\)");
    // A null old value is refused on construction.
    EXPECT_DEATH(CE::SetPropertyOperation(listAddress(), 1, 1, nullptr, text("a")), "plainPtr");
    // A multirange without parts is refused too, so code that holds one can count on a first part.
    EXPECT_DEATH(CE::ListMultirangeOperationImpl<CE::InsertTag>({}), "at least one range");
}
} // namespace
