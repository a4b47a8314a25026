/*
 * Runs single text generators against a document that stays as it is, and checks which operations
 * they hand to the executor. Callers name a run and an offset in its live bytes, while the
 * expected ranges are plane indexes that also count run elements, paragraph marks and tombstones,
 * so most tests are about turning one into the other. A factory call appends to a recording sink,
 * runAll runs the sink with the adapter, and the recording executor keeps the result. Bad
 * arguments are accepted when appended and are fatal when the generator runs.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "Controller/OperationGeneratorsProcessing/TextDocumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

using namespace TextFixture;
using Vorn::Controller::OperationsFactory;
using Range = Vorn::CollaborationUtils::IndexRange<unsigned long>;
using ::testing::ElementsAre;

namespace
{
// P0: "hello" (bold) and a tab. Plane: 0 P0, 1 run, 2-6 hello, 7 tab, 8 mark.
TextDocument makeHello()
{
    return makeTextDocument(blocks(paragraph(runs(text("hello", boldStyle()), tab()))));
}

// Runs what the factory appended, against a document that does not change.
template <typename Add>
RecordingExecutor generate(TextDocument const& document, Add add)
{
    RecordingSink sink;
    add(sink);
    // One factory call has to append one generator even if that generator later executes nothing,
    // as a split at the end of a run does.
    EXPECT_EQ(sink.added.size(), 1u);
    RecordingExecutor executor;
    runAll(sink, *document.adapter, executor);
    return executor;
}
} // namespace

TEST(TextOpGenerators, ChangesThatChangeNothingAppendNoGenerator)
{
    RecordingSink sink;
    OperationsFactory::addInsertTextOpGenerators(runAddress(0, 0), 1, "", sink);
    OperationsFactory::addRemoveTextOpGenerators(runAddress(0, 0), 1, 0, sink);
    EXPECT_TRUE(sink.added.empty());

    OperationsFactory::addInsertTextOpGenerators(runAddress(0, 0), 1, "a", sink);
    OperationsFactory::addRemoveTextOpGenerators(runAddress(0, 0), 1, 1, sink);
    EXPECT_EQ(sink.added.size(), 2u);
}

TEST(TextOpGenerators, InsertedBytesGoBeforeTheByteAtTheOffset)
{
    auto document = makeHello();
    // A tombstone between the h and the e.
    addTombstones(document.mainText(), {3});

    auto const executor = generate(document, [](RecordingSink& sink) {
        OperationsFactory::addInsertTextOpGenerators(runAddress(0, 0), 2, "a\xC3\xA9", sink);
    });

    ASSERT_EQ(executor.executed.size(), 1u);
    auto const& insert = executor.insertAt(0);
    EXPECT_EQ(insert.getAddress(), mainPlane());
    EXPECT_EQ(insert.getNodeType(), 34u);
    // The first l: plane index 4, one tombstone before it.
    EXPECT_EQ(insert.getRange(), Range(5, 3));
    // Bytes are printed as signed numbers: 0xC3 is 195 and shows as 195 - 256 = -61, and 0xA9 is
    // 169 and shows as -87.
    EXPECT_THAT(describe(itemsOf(insert)), ElementsAre("97", "-61", "-87"));
}

TEST(TextOpGenerators, RemovedBytesAreSplitAroundTombstones)
{
    auto document = makeHello();
    // Between the e and the first l.
    addTombstones(document.mainText(), {4});

    auto const executor = generate(document, [](RecordingSink& sink) {
        OperationsFactory::addRemoveTextOpGenerators(runAddress(0, 0), 1, 3, sink);
    });

    ASSERT_EQ(executor.executed.size(), 1u);
    // With the tombstone at 4, e is at 3 and the two l are at 5 and 6, so one removal carries two
    // ranges. Note that range() takes a begin and an exclusive end, while Range takes a start and
    // a count.
    EXPECT_THAT(rangesOf(executor.removalAt(0)), ElementsAre(range(3, 4), range(5, 7)));
}

TEST(TextOpGeneratorsDeathTest, RemovedBytesMustLieInsideTheRun)
{
    auto const document = makeHello();
    struct Case
    {
        unsigned long offset;
        unsigned long count;
    };
    // Past the o the plane goes on with the tab run and the paragraph mark.
    for (Case const testCase : {Case{3, 3}, Case{5, 1}, Case{6, 1}, Case{1, std::numeric_limits<unsigned long>::max()}})
    {
        RecordingSink sink;
        // Appending happens outside EXPECT_DEATH and has to succeed. With five live bytes, {3, 3}
        // would end at 6 and reach the tab run, and {5, 1} would start there.
        OperationsFactory::addRemoveTextOpGenerators(runAddress(0, 0), testCase.offset, testCase.count, sink);
        RecordingExecutor executor;
        EXPECT_DEATH(runAll(sink, *document.adapter, executor), "condition \"offset \\+ count <= text.size\\(\\)\"")
            << testCase.offset << " " << testCase.count;
    }
}

TEST(TextOpGenerators, InsertedRunGoesBeforeTheRunAtTheIndex)
{
    auto const document = makeHello();

    auto const middle = generate(document, [](RecordingSink& sink) {
        OperationsFactory::addInsertRunOpGenerators(paragraphAddress(0), 1, text("xy"), sink);
    });
    // The tab at index 7 is the run to go before. A text run takes one place for its element and
    // one for each byte, here 1 + 2 = 3; the element is printed with empty text because the bytes
    // follow as items of their own.
    EXPECT_EQ(middle.insertAt(0).getRange(), Range(7, 3));
    EXPECT_THAT(describe(itemsOf(middle.insertAt(0))), ElementsAre("Text(\"\")", "120", "121"));

    // At the run count: before the paragraph mark.
    auto const end = generate(document, [](RecordingSink& sink) {
        OperationsFactory::addInsertRunOpGenerators(paragraphAddress(0), 2, tab(), sink);
    });
    EXPECT_EQ(end.insertAt(0).getRange(), Range(8, 1));
    EXPECT_THAT(describe(itemsOf(end.insertAt(0))), ElementsAre("Tab"));
}

TEST(TextOpGeneratorsDeathTest, InsertingNoRunIsFatal)
{
    auto const document = makeHello();
    RecordingSink sink;
    // Index 0 is valid, so the missing run is what stops the generator.
    OperationsFactory::addInsertRunOpGenerators(paragraphAddress(0), 0, nullptr, sink);
    RecordingExecutor executor;
    EXPECT_DEATH(runAll(sink, *document.adapter, executor), "PtrUtils:246: condition \"plainPtr\"");
}

TEST(TextOpGenerators, RemovedRunIsItsElementAndItsLiveBytes)
{
    auto document = makeHello();
    // Removed bytes of the run: between the e and the l.
    addTombstones(document.mainText(), {4});

    auto const text = generate(document, [](RecordingSink& sink) {
        OperationsFactory::addRemoveRunOpGenerators(paragraphAddress(0), 0, sink);
    });
    // The element is at 1, h and e at 2 and 3, the tombstone at 4, and the last three bytes at 5
    // to 7. The removal has to include the element, and it steps over the tombstone.
    EXPECT_THAT(rangesOf(text.removalAt(0)), ElementsAre(range(1, 4), range(5, 8)));

    auto const tabRun = generate(document, [](RecordingSink& sink) {
        OperationsFactory::addRemoveRunOpGenerators(paragraphAddress(0), 1, sink);
    });
    EXPECT_THAT(rangesOf(tabRun.removalAt(0)), ElementsAre(range(8, 9)));
}

TEST(TextOpGenerators, SplitInsertsAnEmptyCopyOfTheRunBeforeTheSplitByte)
{
    auto const document = makeHello();

    auto const executor = generate(
        document, [](RecordingSink& sink) { OperationsFactory::addSplitRunOpGenerators(runAddress(0, 0), 2, sink); });

    ASSERT_EQ(executor.executed.size(), 1u);
    auto const& insert = executor.insertAt(0);
    // The byte at offset 2 is at plane index 4. Bytes belong to the run element before them, so
    // one new element there hands "llo" to the second run without moving a byte.
    EXPECT_EQ(insert.getRange(), Range(4, 1));
    ASSERT_THAT(describe(itemsOf(insert)), ElementsAre("Text(\"\")"));
    auto const& copy = *boost::get<SharedConstPtr<DOM::Run>>(itemsOf(insert)[0]);
    EXPECT_EQ(copy.getSharedStyle(), document.paragraphAt(0).getRuns()[0]->getSharedStyle());
}

TEST(TextOpGenerators, SplitAtEitherEndExecutesNothing)
{
    auto const document = makeHello();
    // At 0 or 5 one of the two runs would have no text. The generator is still appended and finds
    // out when it runs that there is nothing to do.
    for (unsigned long position : {0ul, 5ul})
    {
        auto const executor = generate(document, [position](RecordingSink& sink) {
            OperationsFactory::addSplitRunOpGenerators(runAddress(0, 0), position, sink);
        });
        EXPECT_TRUE(executor.executed.empty()) << position;
    }
}

TEST(TextOpGeneratorsDeathTest, SplitNeedsATextRunAndAPositionInIt)
{
    auto const document = makeHello();
    RecordingExecutor executor;

    RecordingSink beyond;
    OperationsFactory::addSplitRunOpGenerators(runAddress(0, 0), 6, beyond);
    EXPECT_DEATH(runAll(beyond, *document.adapter, executor),
                 "Ctrl_OperationsFactory:781: condition \"splitPosition <= text.size\\(\\)\"");

    // Position 0 executes nothing on a text run, so it is the kind of run that is fatal here.
    RecordingSink tabRun;
    OperationsFactory::addSplitRunOpGenerators(runAddress(0, 1), 0, tabRun);
    EXPECT_DEATH(runAll(tabRun, *document.adapter, executor), "PtrUtils:246: condition \"plainPtr\"");
}
