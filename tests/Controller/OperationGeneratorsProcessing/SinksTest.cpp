/*
 * Exercises the two generator sinks: one keeps generators until they are taken, the other runs
 * them as they are added. The storing tests follow pointers and emptiness, the immediate ones look
 * at what has reached the executor after add returns. Null separates the two, as the storing sink
 * holds it like any entry while the immediate one dies on it.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "Controller/OperationGeneratorsProcessing/TestGenerators.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using namespace TestDoc;
using Vorn::Controller::ImmediateExecuteOperationGeneratorsSink;
using Vorn::Controller::StoreToVectorOperationGeneratorsSink;

TEST(StoreToVectorSinkTest, KeepsGeneratorsInOrderUntilTaken)
{
    StoreToVectorOperationGeneratorsSink sink;
    EXPECT_TRUE(sink.isEmpty());
    EXPECT_TRUE(sink.takeOperationGenerators().empty());
    EXPECT_TRUE(sink.isEmpty());

    auto first = emitting(setTitle("a", "b"));
    // Raw pointers are noted before ownership moves into the sink, so the same objects can be
    // recognised when taken.
    OperationGenerator const* firstPtr = first.get();
    sink.add(std::move(first));
    sink.add(nullptr); // kept: it fails only when run

    OperationGenerators more = generatorsOf(emitting(removeItems(0, 1)), emitting(removeItems(1, 1)),
                                            emitting(removeItems(2, 1)));
    OperationGenerator const* lastPtr = more[2].get();
    sink.add(std::move(more));
    // The vector overload moves the elements out but leaves the caller's vector at its length,
    // hence three nulls.
    ASSERT_EQ(more.size(), 3u);
    for (auto const& moved : more)
        EXPECT_EQ(moved, nullptr);
    EXPECT_FALSE(sink.isEmpty());

    OperationGenerators taken = sink.takeOperationGenerators();
    // One generator, one null and three more make five, in the order they were added.
    ASSERT_EQ(taken.size(), 5u);
    EXPECT_EQ(taken[0].get(), firstPtr);
    EXPECT_EQ(taken[1], nullptr);
    EXPECT_EQ(taken[4].get(), lastPtr);
    EXPECT_TRUE(sink.isEmpty());

    sink.add(emitting(setTitle("b", "c")));
    // One, not six: taking has emptied the sink, which stays usable.
    EXPECT_EQ(sink.takeOperationGenerators().size(), 1u);
}

TEST(StoreToVectorSinkTest, StartsWithTheGivenGenerators)
{
    StoreToVectorOperationGeneratorsSink sink(generatorsOf(emitting(setTitle("a", "b"))));
    sink.add(emitting(setTitle("b", "c")));
    EXPECT_EQ(sink.takeOperationGenerators().size(), 2u);
}

TEST(ImmediateSinkTest, RunsEachGeneratorAtOnceInCallOrder)
{
    IdentityAdapter adapter;
    CollectingExecutor executor;
    ImmediateExecuteOperationGeneratorsSink sink(adapter, executor);
    sink.add(emitting(removeItems(0, 1)));
    EXPECT_EQ(executor.operations.size(), 1u);
    // One generator may emit several operations; these two follow the one already run.
    sink.add(emitting(std::vector<std::shared_ptr<CE::Operation const>>{removeItems(1, 1), removeItems(2, 1)}));
    EXPECT_EQ(executor.operations, (std::vector<std::string>{"MarkAsRemoved([F1] N1, [0, 1))",
                                                             "MarkAsRemoved([F1] N1, [1, 2))",
                                                             "MarkAsRemoved([F1] N1, [2, 3))"}));
}

TEST(ImmediateSinkTest, PassesTheAdapterAndLetsExceptionsThrough)
{
    IdentityAdapter adapter;
    CollectingExecutor executor;
    ImmediateExecuteOperationGeneratorsSink sink(adapter, executor);
    // Set from inside add, so it can be checked on the very next line.
    Adapter const* seen = nullptr;
    sink.add(doing([&seen](Adapter const& document, Vorn::Controller::OperationExecutor&) { seen = &document; }));
    EXPECT_EQ(seen, &adapter);
    EXPECT_THROW(sink.add(doing([](Adapter const&, Vorn::Controller::OperationExecutor&) {
                     throw Vorn::BadNumCastError("bad numeric conversion: overflow");
                 })),
                 Vorn::BadNumCastError);
}

TEST(ImmediateSinkDeathTest, ANullGeneratorIsFatal)
{
    IdentityAdapter adapter;
    CollectingExecutor executor;
    ImmediateExecuteOperationGeneratorsSink sink(adapter, executor);
    // EXPECT_DEATH matches this text against the error output of the dying process.
    EXPECT_DEATH(sink.add(nullptr), "plainPtr");
}
} // namespace
