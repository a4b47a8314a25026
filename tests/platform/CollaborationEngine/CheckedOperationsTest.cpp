// What decodes a peer's operation builds it through the checked makers: a
// value the constructors would stop the process for is refused with an
// exception, and a sound one makes the very operation the constructors make.

#include "CollaborationEngine/Public/CE_CheckedOperations.h"
#include "platform/CollaborationEngine/TestDocument.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace TestDoc;
namespace Checked = CE::Checked;

// The number of values matters here: the insertion cases set it against the length of the range.
std::shared_ptr<CE::ItemsCollection const> items(std::vector<std::string> values)
{
    return std::make_shared<TextItems>(std::move(values));
}

TEST(CheckedOperations, MalformedValuesAreRefusedWithAnException)
{
    struct Case
    {
        char const* what;
        std::function<void()> make;
    };
    // A list range is a start and a count, so (4, 0) covers nothing. A table range is begin row,
    // begin column, end row, end column, with the ends left out: (2, 0, 2, 1) runs from row 2 to
    // row 2 and has no row, and (0, 3, 1, 3) has no column. Each maker sits in a closure, so that
    // it runs inside the check and not while the list is built.
    std::vector<Case> const cases{
        {"a list range of no index", [] { Checked::makeListRange(4, 0); }},
        {"a table range of no row", [] { Checked::makeTableRange(2, 0, 2, 1); }},
        {"a table range of no column", [] { Checked::makeTableRange(0, 3, 1, 3); }},
        {"a table range that ends before it begins", [] { Checked::makeTableRange(5, 5, 1, 1); }},
        {"more items than the range", [] { Checked::makeListInsert(listAddress(), ListNodeType, items({"a", "b"}), CE::ListRange(0, 1)); }},
        {"fewer items than the range", [] { Checked::makeListInsert(listAddress(), ListNodeType, items({}), CE::ListRange(0, 1)); }},
        {"no items", [] { Checked::makeListInsert(listAddress(), ListNodeType, nullptr, CE::ListRange(0, 1)); }},
        {"a multirange of no range", [] { Checked::makeMultirange(std::vector<CE::ListMarkAsRemovedOperation>()); }},
        {"a property without its old value", [] { Checked::makeSetProperty(listAddress(), 1, 2, nullptr, text("b")); }},
        {"a property without its new value", [] { Checked::makeSetProperty(listAddress(), 1, 2, text("a"), nullptr); }},
        {"a line property without its original value",
         [] { Checked::makeSetRowOrColumnProperty(0, 46, text("a"), text("b"), text("a"), nullptr); }},
        {"a line without content", [] { Checked::makeRowOrColumn(nullptr); }},
        {"a line insertion without its line", [] { Checked::makeRowOrColumnInsert(0, nullptr); }},
        {"a keyed insertion without key", [] { Checked::makeMapInsert(mapAddress(), MapNodeType, nullptr, std::make_shared<TextValue>("v")); }},
        {"a keyed insertion without member", [] { Checked::makeMapInsert(mapAddress(), MapNodeType, key("k").getShared(), nullptr); }},
        {"a keyed removal without key", [] { Checked::makeMapRemove(mapAddress(), MapNodeType, nullptr); }},
        {"a composite with a missing part", [] {
             // The vector itself has one part, so the refusal is for the null in it and not for an
             // empty list.
             std::vector<std::unique_ptr<CE::Operation>> parts;
             parts.push_back(nullptr);
             Checked::makeComposite(std::move(parts));
         }},
    };
    // EXPECT_THROW goes on after a failure, so one run reports every case that did not throw, by
    // its label. A maker that stopped the process would end the loop at once.
    for (auto const& testCase : cases)
        EXPECT_THROW(testCase.make(), CE::MalformedOperationValuesError) << testCase.what;
}

TEST(CheckedOperations, SoundValuesMakeWhatTheConstructorsMake)
{
    // The arguments differ from one another within each call, so a maker that swapped two of them
    // would not compare equal.
    EXPECT_EQ(Checked::makeListRange(3, 2), CE::ListRange(3, 2));
    EXPECT_EQ(Checked::makeTableRange(0, 1, 2, 3), Vorn::TableRange(0, 1, 2, 3));

    // Two items against a count of 2, starting at index 1, so the lengths agree. The same two
    // items with a count of 1 are refused in the test above.
    auto const insert = Checked::makeListInsert(listAddress(), ListNodeType, items({"a", "b"}), CE::ListRange(1, 2));
    EXPECT_TRUE(insert.isEqual(*insertItems(1, {"a", "b"})));
    EXPECT_TRUE(Checked::makeSetProperty(CE::OperationNodeAddress(), RootNodeType, TitleProperty, text("x"), text("y"))
                    ->isEqual(*setTitle("x", "y")));
    EXPECT_TRUE(Checked::makeMapInsert(mapAddress(), MapNodeType, key("k").getShared(), std::make_shared<TextValue>("v"))
                    ->isEqual(*mapInsert("k", "v")));
    EXPECT_TRUE(Checked::makeMapRemove(mapAddress(), MapNodeType, key("k").getShared())->isEqual(*mapRemove("k")));

    // One part is enough for a multirange. The vector is not moved in, because the result is
    // compared with it afterwards.
    std::vector<CE::ListMarkAsRemovedOperation> parts{CE::ListMarkAsRemovedOperation(listAddress(), ListNodeType, CE::ListRange(0, 1))};
    EXPECT_EQ(Checked::makeMultirange(parts)->getOperations(), parts);

    // The line is made first and then shared into its insertion. Its content is compared with a
    // line built on a separate TextValue, so equality has to come from the value and not from a
    // common pointer.
    auto const line = Checked::makeRowOrColumnInsert(2, Checked::makeRowOrColumn(std::make_shared<TextValue>("r")).getShared());
    EXPECT_EQ(line.getIndex(), 2u);
    EXPECT_TRUE(line.getRowOrColumn() == CE::RowOrColumn(Vorn::SharedConstPtr<CE::DataValue>(std::make_shared<TextValue>("r"))));
}
} // namespace
