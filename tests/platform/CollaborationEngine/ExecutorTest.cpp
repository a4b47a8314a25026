/*
 * Runs operations through an executor on a small document and compares both the document and the
 * operation that undoes the change. Each test goes through the fixture's executor, which changes
 * the fixture's document in place and holds the reverting operation until it is taken. Undo and
 * redo are checked by feeding that reverting operation back in.
 */
#include "platform/CollaborationEngine/TestDocument.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using namespace TestDoc;

std::unique_ptr<CE::Operation> composite(std::vector<std::unique_ptr<CE::Operation>> parts)
{
    return std::make_unique<CE::CompositeOperation>(std::move(parts));
}

template <typename... Parts>
std::unique_ptr<CE::Operation> compositeOf(Parts... parts)
{
    // The pointers are move-only, so an initializer list can't hold them. The comma fold pushes
    // them from left to right, which keeps the order in which the parts are applied.
    std::vector<std::unique_ptr<CE::Operation>> result;
    (result.push_back(std::move(parts)), ...);
    return composite(std::move(result));
}

struct ExecutorFixture : ::testing::Test
{
    // Must stay declared before the executor, which is initialised from it.
    Document document{{"a", "b", "c"}, {{"k", "v"}}, "t"};
    Executor executor{document};

    std::unique_ptr<CE::Operation> apply(CE::Operation const& operation)
    {
        std::unique_ptr<CE::Operation> changed;
        EXPECT_FALSE(executor.execute(operation, changed));
        EXPECT_EQ(changed, nullptr);
        return executor.takeRevertingOperation();
    }
};

TEST_F(ExecutorFixture, AppliesCompositesPartByPartAndRevertsThemNewestFirst)
{
    Document const before = document;
    auto operation = compositeOf(insertItems(0, {"x"}), compositeOf(removeItems(1, 1), setTitle("t", "u")),
                                 mapRemove("k"));
    // The removal at 1 hits "a", because "x" already sits at 0. The undo therefore puts "a" back
    // at 1 before it removes "x" at 0.
    auto reverting = apply(*operation);
    EXPECT_EQ(document, (Document{{"x", "b", "c"}, {}, "u"}));
    ASSERT_NE(reverting, nullptr);
    EXPECT_EQ(printed(*reverting),
              "Composite[MapInsert([F2] N2, k), Composite[SetProperty([] N0, P1), Insert([F1] N1, [1, 2))], "
              "MarkAsRemoved([F1] N1, [0, 1))]");
    EXPECT_EQ(executor.takeRevertingOperation(), nullptr); // handed over once

    auto again = apply(*reverting);
    EXPECT_EQ(document, before);
    apply(*again);
    EXPECT_EQ(document, (Document{{"x", "b", "c"}, {}, "u"}));
}

TEST_F(ExecutorFixture, AFailingPartRevertsTheOnesAppliedBeforeIt)
{
    Document const before = document;
    auto operation = compositeOf(insertItems(0, {"x"}), setTitle("t", "u"), removeItems(9, 1));
    std::unique_ptr<CE::Operation> changed;
    EXPECT_THROW(executor.execute(*operation, changed), std::out_of_range);
    EXPECT_EQ(document, before);
    EXPECT_EQ(executor.takeRevertingOperation(), nullptr);
}

TEST_F(ExecutorFixture, MultirangePartsApplyInTheirOrder)
{
    std::vector<CE::ListMarkAsRemovedOperation> ranges;
    ranges.emplace_back(listAddress(), ListNodeType, CE::ListRange(0, 1));
    ranges.emplace_back(listAddress(), ListNodeType, CE::ListRange(1, 1));
    CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag> const removal(std::move(ranges));
    auto reverting = apply(removal);
    // The second range counts in what the first one left: [0, 1) takes "a", then [1, 2) of b, c
    // takes "c". Read against the starting list it would leave "c" instead.
    EXPECT_EQ(document.items, (std::vector<std::string>{"b"}));
    apply(*reverting);
    EXPECT_EQ(document.items, (std::vector<std::string>{"a", "b", "c"}));
}
} // namespace
