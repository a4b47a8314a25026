/*
 * Checks the generators that split and join paragraphs and that insert, remove and replace blocks,
 * by comparing exact positions in a flat sequence of elements. A document is built from fixture
 * helpers, a factory call fills a sink, and the generators then run into an executor that records
 * operations without applying them. Positions therefore refer to the unchanged sample throughout a
 * test, even when several generators run. A split may record property changes to the existing
 * paragraph mark, and its insertion comes last.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "Controller/OperationGeneratorsProcessing/TextDocumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace TextFixture;
using Vorn::Controller::OperationsFactory;
using Range = Vorn::CollaborationUtils::IndexRange<unsigned long>;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// Sits on the paragraph mark of P0, while runComment sits on its first run. Two different values
// let a test tell which of them a mark ended up with.
UUID const paragraphComment = UUID::generate();
UUID const runComment = UUID::generate();

// Builds a shared run style with one comment and, if given, a tracked action; a null action leaves
// the style untracked.
DOM::SharedStylePtr<DOM::RunStyle> commented(UUID const& uuid,
                                             std::shared_ptr<DOM::TrackedAction const> tracked = nullptr)
{
    DOM::RunStyle style;
    style.setCommentUUIDs({uuid});
    style.setTrackedAction(std::move(tracked));
    return factory().create(style);
}

DOM::TrackChangesInfo const someone{DOM::UserInfo{"Ann", "A", "ann"}, DOM::DateTime{1000}};

// P0: "one" (commented), a tab, "two"; P1: "next". Plane: 0 P0, 1 run, 2-4
// one, 5 tab, 6 run, 7-9 two, 10 mark, 11 P1, 12 run, 13-16 next, 17 mark.
TextDocument makeSample(std::shared_ptr<DOM::TrackedAction const> tracked = nullptr)
{
    auto first = paragraph(runs(text("one", commented(runComment)), tab(), text("two")));
    DOM::ParagraphStyle style;
    style.setParentUUID(DOM::ParentUUID(UUID::generate()));
    // The parent style, the numbering and the mark style are all set on P0, so a split has
    // something to carry over for each of them.
    first->setSharedStyle(factory().create(style));
    first->setNumRef(boost::optional<DOM::NumberingRef>(DOM::NumberingRef(UUID::generate(), 2ul)));
    first->setSharedParaMarkStyle(commented(paragraphComment, std::move(tracked)));
    return makeTextDocument(blocks(std::move(first), paragraph(runs(text("next")))));
}

// Splits P0 at a run and an offset inside it. One generator is expected even where two operations
// come out, so the property change and the insertion are built together in a single run.
RecordingExecutor split(TextDocument const& document, unsigned long runIndex, unsigned long offset,
                        boost::optional<DOM::TrackChangesInfo> const& trackChanges = boost::none)
{
    RecordingSink sink;
    OperationsFactory::addSplitParagraphOpGenerators(paragraphAddress(0), runIndex, offset, trackChanges, sink);
    EXPECT_EQ(sink.added.size(), 1u);
    RecordingExecutor executor;
    runAll(sink, *document.adapter, executor);
    return executor;
}

// Takes any callable that fills a sink, so one test can queue several factory calls and run them
// in sequence.
template <typename Add>
RecordingExecutor generate(TextDocument const& document, Add add)
{
    RecordingSink sink;
    add(sink);
    RecordingExecutor executor;
    runAll(sink, *document.adapter, executor);
    return executor;
}
} // namespace

TEST(SplitParagraphOpGenerators, ElementsGoBetweenTheRunsWithoutMovingThem)
{
    auto const document = makeSample();
    struct Case
    {
        unsigned long runIndex;
        // Given as start and length, whereas range() in the removal checks takes a begin and an
        // exclusive end.
        Range inserted;
        std::vector<std::string> items;
    };
    // In the middle of P0 the new mark closes the first half and the new paragraph element opens
    // the second, so the runs that follow belong to it by position. For run 2 the text begins at 7
    // and its run element is at 6, hence 6. The tab stands at 5 itself. At the end the old mark at
    // 10 keeps closing P0, so the new pair starts at 11 in the opposite order.
    std::vector<Case> const cases = {
        // Before a text run's own element, not its first byte.
        {2, Range(6, 2), {"Mark", "Paragraph(0 runs)"}},
        // A tab run is its own element: no step back.
        {1, Range(5, 2), {"Mark", "Paragraph(0 runs)"}},
        // At the end: after the mark, an empty paragraph follows.
        {3, Range(11, 2), {"Paragraph(0 runs)", "Mark"}},
    };
    for (auto const& testCase : cases)
    {
        auto const executor = split(document, testCase.runIndex, 0);
        // Guards the index below: with nothing recorded, size() - 1 would wrap to a huge unsigned
        // value.
        ASSERT_FALSE(executor.executed.empty());
        auto const& insert = executor.insertAt(executor.executed.size() - 1);
        EXPECT_EQ(insert.getRange(), testCase.inserted) << testCase.runIndex;
        EXPECT_EQ(describe(itemsOf(insert)), testCase.items) << testCase.runIndex;
    }
}

TEST(SplitParagraphOpGenerators, NewParagraphTakesStyleNumberingAndMarkStyle)
{
    auto const document = makeSample();
    auto const executor = split(document, 2, 0);
    auto const& items = itemsOf(executor.insertAt(executor.executed.size() - 1));
    // Item 1 is the new paragraph, because a split before run 2 inserts the mark first.
    auto const& created = castRef<DOM::Paragraph>(*boost::get<SharedConstPtr<DOM::Block>>(items.at(1)));
    DOM::Paragraph const& original = document.paragraphAt(0);

    EXPECT_EQ(created.getSharedStyle(), original.getSharedStyle());
    EXPECT_EQ(created.getSharedParaMarkStyle(), original.getSharedParaMarkStyle());
    ASSERT_TRUE(created.getNumRef());
    EXPECT_EQ(*created.getNumRef(), *original.getNumRef());
    // The numbering is equal in value but held in a separate object, so the two paragraphs don't
    // share it.
    EXPECT_NE(created.getNumRef().get(), original.getNumRef().get());
    // The new element has no runs of its own; the existing ones stay in the sequence behind it.
    EXPECT_TRUE(created.getRuns().empty());
}

TEST(SplitParagraphOpGenerators, FirstMarkTakesTheCommentsAtTheSplit)
{
    auto const document = makeSample();

    // Run 0 carries runComment, so the mark inserted before it leaves its own comment behind and
    // takes that of the run.
    auto const inComment = split(document, 0, 0);
    ASSERT_EQ(inComment.executed.size(), 2u);
    auto const& setComments = inComment.as<CE::SetPropertyOperation>(0);
    EXPECT_EQ(setComments.getAddress(), CE::OperationNodeAddress(CE::OperationFixedNodeAddress(34), AddressInList(0)));
    EXPECT_EQ(setComments.getNodeType(), 15u);
    auto const change = changeOf<DC::PropertyId::CommentUUIDs>(setComments);
    EXPECT_THAT(change.oldValue, ElementsAre(paragraphComment));
    EXPECT_THAT(change.newValue, ElementsAre(runComment));

    // Before an uncommented run the mark is left without comments; at the
    // end it keeps its own.
    auto const uncommented = split(document, 2, 0);
    ASSERT_EQ(uncommented.executed.size(), 2u);
    EXPECT_THAT(changeOf<DC::PropertyId::CommentUUIDs>(uncommented.as<CE::SetPropertyOperation>(0)).newValue,
                IsEmpty());
    // A single operation means the insertion alone, with no change to the comments.
    EXPECT_EQ(split(document, 3, 0).executed.size(), 1u);
}

TEST(SplitParagraphOpGenerators, TrackedSplitRecordsAnInsertionOnTheFirstMark)
{
    auto const earlier = std::make_shared<DOM::TrackedAction const>(boost::none, DOM::TrackChangesType::Removed);
    auto const tracked = makeSample(earlier);

    // Splitting at the end, run index 3, leaves the comments of the mark alone, so the one
    // property change seen is the tracked action.
    auto const executor = split(tracked, 3, 0, someone);
    ASSERT_EQ(executor.executed.size(), 2u);
    auto const change = changeOf<DC::PropertyId::TrackedAction>(executor.as<CE::SetPropertyOperation>(0));
    ASSERT_TRUE(change.oldValue);
    EXPECT_EQ(*change.oldValue, *earlier);
    ASSERT_TRUE(change.newValue);
    // The earlier removal record is replaced outright, with both the author information and the
    // type taken from the new split.
    EXPECT_TRUE(change.newValue->getInfo() == someone);
    EXPECT_EQ(change.newValue->getValue(), DOM::TrackChangesType::Inserted);

    // Untracked, an earlier record goes; without one there is nothing to do.
    auto const untracked = split(tracked, 3, 0);
    ASSERT_EQ(untracked.executed.size(), 2u);
    EXPECT_EQ(changeOf<DC::PropertyId::TrackedAction>(untracked.as<CE::SetPropertyOperation>(0)).newValue, nullptr);
    EXPECT_EQ(split(makeSample(), 3, 0).executed.size(), 1u);
}

TEST(SplitParagraphOpGeneratorsDeathTest, RunIndexMustBeInTheParagraph)
{
    auto const document = makeSample();
    // P0 has three runs, so index 3 is still valid and means its end, while 4 is the first one
    // refused. The parentheses are escaped because the expected text is a regular expression.
    EXPECT_DEATH(split(document, 4, 0),
                 "Ctrl_OperationsFactory:827: condition \"runIndex <= paragraph.getRuns\\(\\).size\\(\\)\"");
    // The text "one" is three bytes long, so offset 3 would be accepted and 4 is one too far.
    EXPECT_DEATH(split(document, 0, 4), "condition \"splitPosition <= text.size\\(\\)\"");
}

TEST(JoinParagraphsOpGenerators, RemovesTheFirstMarkAndTheSecondBlockElement)
{
    auto document = makeSample();
    auto const plain = generate(
        document, [](RecordingSink& sink) { OperationsFactory::addJoinParagraphsOpGenerators(mainBlocks(), 0, sink); });
    ASSERT_EQ(plain.executed.size(), 1u);
    // Takes out the mark at 10 and the paragraph element at 11. The runs from 12 on then follow
    // those of P0 directly, and the mark at 17 closes the joined paragraph.
    EXPECT_THAT(rangesOf(plain.removalAt(0)), ElementsAre(range(10, 12)));

    // A tombstone between the two elements splits the removal.
    addTombstones(document.mainText(), {11});
    auto const split = generate(
        document, [](RecordingSink& sink) { OperationsFactory::addJoinParagraphsOpGenerators(mainBlocks(), 0, sink); });
    // The tombstone now occupies 11 and pushes the second paragraph element to 12. The removal
    // skips it and so needs two ranges, both still in one operation.
    EXPECT_THAT(rangesOf(split.removalAt(0)), ElementsAre(range(10, 11), range(12, 13)));
}

TEST(JoinParagraphsOpGeneratorsDeathTest, OnlyTwoParagraphsJoin)
{
    auto const withTable = makeTextDocument(blocks(paragraph(runs(text("a"))), table({"x"}), paragraph()));
    // Shared by all four cases, so an index with no following block must fail at the same
    // condition as a block of the wrong kind.
    char const* const message =
        "condition \"isParagraph\\(blocks\\[index\\]\\) && isParagraph\\(blocks\\[index \\+ 1\\]\\)\"";
    // A table after the paragraph would lose its Block element.
    EXPECT_DEATH(
        generate(withTable,
                 [](RecordingSink& sink) { OperationsFactory::addJoinParagraphsOpGenerators(mainBlocks(), 0, sink); }),
        message);
    EXPECT_DEATH(
        generate(withTable,
                 [](RecordingSink& sink) { OperationsFactory::addJoinParagraphsOpGenerators(mainBlocks(), 1, sink); }),
        message);
    // The last block has nothing to join.
    EXPECT_DEATH(
        generate(withTable,
                 [](RecordingSink& sink) { OperationsFactory::addJoinParagraphsOpGenerators(mainBlocks(), 2, sink); }),
        message);
    // Nor the largest index, where index + 1 wraps to the first block.
    auto const twoParagraphs = makeTextDocument(blocks(paragraph(runs(text("a"))), paragraph(runs(text("b")))));
    // ~0ul + 1 is 0, which is a valid paragraph here, so looking at the second index alone would
    // not catch this.
    EXPECT_DEATH(generate(twoParagraphs,
                          [](RecordingSink& sink) {
                              OperationsFactory::addJoinParagraphsOpGenerators(mainBlocks(), ~0ul, sink);
                          }),
                 message);
}

TEST(BlockOpGenerators, InsertedBlockGoesBeforeTheBlockAtTheIndex)
{
    auto const document = makeSample();
    auto const executor = generate(document, [](RecordingSink& sink) {
        OperationsFactory::addInsertBlockOpGenerators(mainBlocks(), 1, paragraph(runs(text("x"))), sink);
        OperationsFactory::addInsertBlockOpGenerators(mainBlocks(), 2, table({"y"}), sink);
    });
    ASSERT_EQ(executor.executed.size(), 2u);
    // P1 starts at 11, and the new block takes four elements: paragraph, run, the byte 120 for
    // "x", and mark.
    EXPECT_EQ(executor.insertAt(0).getRange(), Range(11, 4));
    EXPECT_THAT(describe(itemsOf(executor.insertAt(0))), ElementsAre("Paragraph(0 runs)", "Text(\"\")", "120", "Mark"));
    // Index 2 equals the number of blocks and means appending after the last mark at 17. It is 18
    // and not 22 because the first insertion was not applied. A table takes one element.
    EXPECT_EQ(executor.insertAt(1).getRange(), Range(18, 1));
    EXPECT_THAT(describe(itemsOf(executor.insertAt(1))), ElementsAre("Table"));
}

TEST(BlockOpGenerators, RemovedBlockIsItsWholeExtent)
{
    auto document = makeSample();
    addTombstones(document.mainText(), {3});
    auto const executor = generate(document, [](RecordingSink& sink) {
        OperationsFactory::addRemoveBlockOpGenerators(mainBlocks(), 0, sink);
        OperationsFactory::addRemoveBlockOpGenerators(mainBlocks(), 1, sink);
    });
    // The tombstone at 3 stretches P0 to 0-11 and is left out of the removal, giving 0-2 and 4-11.
    // P1 moves up by one to 12-18.
    EXPECT_THAT(rangesOf(executor.removalAt(0)), ElementsAre(range(0, 3), range(4, 12)));
    EXPECT_THAT(rangesOf(executor.removalAt(1)), ElementsAre(range(12, 19)));
}

TEST(BlockOpGenerators, ReplacementRemovesEveryBlockThenInsertsTheNewOnes)
{
    auto const document = makeSample();
    auto const executor = generate(document, [](RecordingSink& sink) {
        OperationsFactory::addReplaceBlocksOpGenerators(NativeNodeAddress(), blocks(table({"a"}), paragraph()), sink);
    });
    // Two removals for the old blocks and two insertions for the new ones.
    ASSERT_EQ(executor.executed.size(), 4u);
    // The document is not changed here, so both removals name block 0.
    EXPECT_THAT(rangesOf(executor.removalAt(0)), ElementsAre(range(0, 11)));
    // Once a removal is really applied, the next block becomes block 0, so naming the same index
    // again clears the collection from the front.
    EXPECT_THAT(rangesOf(executor.removalAt(1)), ElementsAre(range(0, 11)));
    EXPECT_THAT(describe(itemsOf(executor.insertAt(2))), ElementsAre("Table"));
    EXPECT_THAT(describe(itemsOf(executor.insertAt(3))), ElementsAre("Paragraph(0 runs)", "Mark"));

    // With no old blocks and no new ones, there is nothing to generate.
    auto const empty = makeTextDocument({});
    EXPECT_THAT(generate(empty,
                         [](RecordingSink& sink) {
                             OperationsFactory::addReplaceBlocksOpGenerators(NativeNodeAddress(), {}, sink);
                         })
                    .executed,
                IsEmpty());
}

TEST(BlockOpGeneratorsDeathTest, MissingBlocksAndCollectionsAreFatal)
{
    auto const document = makeSample();
    // Index 0 exists, so the null block is the sole reason to fail. Queuing and running both
    // happen inside the death check, so either stage may be the one that stops.
    EXPECT_DEATH(generate(document,
                          [](RecordingSink& sink) {
                              OperationsFactory::addInsertBlockOpGenerators(mainBlocks(), 0, nullptr, sink);
                          }),
                 "PtrUtils:246: condition \"plainPtr\"");
    // A paragraph has no block collection of its own.
    EXPECT_DEATH(generate(document,
                          [](RecordingSink& sink) {
                              OperationsFactory::addReplaceBlockOpGenerators(paragraphAddress(0), paragraph(), sink);
                          }),
                 "PtrUtils:246: condition \"plainPtr\"");
}
