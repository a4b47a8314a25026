// Removal between two node iterators of one block collection, run through
// the translator on a local server: the document and the removal record
// together, then an exact undo and a redo.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "Controller/Ctrl_RemoveBetweenIterators.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using Controller::NodeIterator;
using Controller::OperationGeneratorsSink;
using Controller::RemovedRangeInfo;
using Body = std::vector<std::string>;

struct Removal
{
    RemovedRangeInfo info;
    std::size_t generators = 0;
};

// The call works in two steps: removeBetweenIterators fills the record and the sink, then the
// translator executes the generators on the fixture's document. Both iterators come from addresses
// in the document as it was before the removal.
Removal removeBetween(VornTest::TranslatorOnDocument& fixture, Native const& first, Native const& end,
                      bool joinParagraphs, bool keepRunTail)
{
    Removal removal;
    NodeIterator const firstIt(*fixture.adapter, first);
    NodeIterator const endIt(*fixture.adapter, end);
    Controller::StoreToVectorOperationGeneratorsSink sink;
    removal.info = Controller::removeBetweenIterators(firstIt, endIt, joinParagraphs, keepRunTail, sink);
    Controller::OperationGenerators generators = sink.takeOperationGenerators();
    // Counted before the generators are moved into the translator; the moved-from local no longer
    // tells their number.
    removal.generators = generators.size();
    fixture.translator->executeOperationsAndKeepEditingStateForRedo(std::move(generators));
    return removal;
}

std::unique_ptr<DOM::Document> oneRun()
{
    return textDocument(blocks(para(text("abcdefgh"))));
}

// [0] "zero" [1] "one" [2] "ab" "cd" [3] "three" [4] "ef" "gh" [5] "five"
std::unique_ptr<DOM::Document> sixParagraphs()
{
    return textDocument(blocks(para(text("zero")), para(text("one")), para(text("ab"), text("cd")),
                               para(text("three")), para(text("ef"), text("gh")), para(text("five"))));
}

// Field steps alternate with indices for paragraph, run and byte, all counted from zero. In
// sixParagraphs, byteAt(4, 1, 1) is the "h" of "gh".
Native byteAt(unsigned long paragraph, unsigned long run, unsigned long byte)
{
    return A({F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
}

TEST(RemoveBetweenIterators, InsideOneRun)
{
    VornTest::TranslatorOnDocument fixture(oneRun());
    // The end is exclusive: bytes 2, 3 and 4 ("cde") go and byte 5, the "f", stays, so one
    // generator removes 5 - 2 = 3 bytes.
    Removal const removal = removeBetween(fixture, byteAt(0, 0, 2), byteAt(0, 0, 5), false, false);
    EXPECT_EQ(removal.generators, 1u);
    EXPECT_EQ(removal.info.firstRunRemovedSize, 3u);
    EXPECT_FALSE(removal.info.contentAfterKept);
    EXPECT_TRUE(removal.info.contentBeforeKept);
    EXPECT_EQ(fixture.body(), Body{"abfgh"});
    fixture.expectExactUndoAndRedo();
}

TEST(RemoveBetweenIterators, InsideOneRunKeepingItsTailApart)
{
    VornTest::TranslatorOnDocument fixture(oneRun());
    Removal const removal = removeBetween(fixture, byteAt(0, 0, 2), byteAt(0, 0, 5), false, true);
    // The text from the cut to the run's end, then the tail as run 1.
    EXPECT_EQ(removal.generators, 2u);
    // Run length 8 minus cut 2 gives 6: the count takes in the "fgh" that is put back as its own
    // run, though only "cde" is missing from the text afterwards.
    EXPECT_EQ(removal.info.firstRunRemovedSize, 6u);
    EXPECT_TRUE(removal.info.contentAfterKept);
    EXPECT_EQ(fixture.body(), Body{"ab|fgh"});
    fixture.expectExactUndoAndRedo();
    // A single undo has to restore the one run, so both generators must form one undo step.
    EXPECT_TRUE(fixture.translator->undo());
    EXPECT_EQ(fixture.body(), Body{"abcdefgh"});
}

TEST(RemoveBetweenIterators, EverythingFromTheFirstParagraphToTheEnd)
{
    VornTest::TranslatorOnDocument fixture(sixParagraphs());
    // Index 6 is one past the last of the six paragraphs. The address stops at the block, with no
    // run or byte after it, which is what endAtBlockLevel reports.
    Removal const removal = removeBetween(fixture, byteAt(0, 0, 0), A({F(5), L(6)}), false, false);
    EXPECT_TRUE(removal.info.allBlocksRemoved);
    EXPECT_TRUE(removal.info.firstParaRemoved);
    EXPECT_FALSE(removal.info.contentBeforeKept);
    EXPECT_TRUE(removal.info.endAtBlockLevel);
    EXPECT_EQ(fixture.body(), Body{});
    fixture.expectExactUndoAndRedo();
}

TEST(RemoveBetweenIterators, WholeParagraphsUpToTextOfALaterOne)
{
    VornTest::TranslatorOnDocument fixture(sixParagraphs());
    // The begin names paragraph 1 itself, not a place in its text. Paragraphs 1 to 3 go whole, and
    // paragraph 4 loses "ef" and the "g" of "gh", which leaves "h".
    Removal const removal = removeBetween(fixture, A({F(5), L(1)}), byteAt(4, 1, 1), false, false);
    EXPECT_TRUE(removal.info.firstParaRemoved);
    EXPECT_FALSE(removal.info.allBlocksRemoved);
    EXPECT_FALSE(removal.info.endAtBlockLevel);
    EXPECT_EQ(fixture.body(), (Body{"zero", "h", "five"}));
    fixture.expectExactUndoAndRedo();
}

TEST(RemoveBetweenIterators, FromInsideOneParagraphToInsideAnother)
{
    // keptApart is the expected value of two fields, firstParaKeptApart and endParaKept, which
    // agree in both rows.
    struct Case
    {
        bool join;
        Body body;
        bool keptApart;
        bool contentAfterKept;
    };
    // Apart, the flag still counts the first paragraph's runs as they were
    // before the removal (the text core reads it so).
    for (auto const& c : std::vector<Case>{{true, {"zero", "one", "a|h", "five"}, false, true},
                                           {false, {"zero", "one", "a", "h", "five"}, true, true}})
    {
        VornTest::TranslatorOnDocument fixture(sixParagraphs());
        // Removes from the "b" of paragraph 2 up to the "h" of paragraph 4. Joined, the rests are
        // two runs of one paragraph, "a|h"; otherwise they stay two paragraphs. The first run
        // loses one byte either way, since "cd" is a run of its own.
        Removal const removal = removeBetween(fixture, byteAt(2, 0, 1), byteAt(4, 1, 1), c.join, false);
        EXPECT_EQ(fixture.body(), c.body) << c.join;
        EXPECT_EQ(removal.info.firstParaKeptApart, c.keptApart) << c.join;
        EXPECT_EQ(removal.info.endParaKept, c.keptApart) << c.join;
        EXPECT_EQ(removal.info.contentAfterKept, c.contentAfterKept) << c.join;
        EXPECT_EQ(removal.info.firstRunRemovedSize, 1u) << c.join;
        EXPECT_FALSE(removal.info.firstParaRemoved) << c.join;
        EXPECT_FALSE(removal.info.endAtBlockLevel) << c.join;
        fixture.expectExactUndoAndRedo();
    }
}

TEST(RemoveBetweenIterators, FromARunStartInsideOneParagraph)
{
    struct Case
    {
        unsigned long firstRun;
        Body body;
        bool contentBeforeKept;
    };
    // From byte 0 of run 1, "cd" and "e" go and "ab|f" is left. From byte 0 of run 0, "ab" goes
    // too, so nothing stands before the cut and contentBeforeKept is false.
    for (auto const& c : std::vector<Case>{{1, {"ab|f"}, true}, {0, {"f"}, false}})
    {
        VornTest::TranslatorOnDocument fixture(textDocument(blocks(para(text("ab"), text("cd"), text("ef")))));
        Removal const removal = removeBetween(fixture, byteAt(0, c.firstRun, 0), byteAt(0, 2, 1), false, false);
        EXPECT_TRUE(removal.info.firstRunRemoved) << c.firstRun;
        EXPECT_EQ(removal.info.contentBeforeKept, c.contentBeforeKept) << c.firstRun;
        EXPECT_EQ(fixture.body(), c.body) << c.firstRun;
        fixture.expectExactUndoAndRedo();
    }
}

TEST(RemoveBetweenIterators, TheLevelOfTheRemovalPoint)
{
    VornTest::TranslatorOnDocument fixture(
        textDocument(blocks(table(1, 1, cell(0, 0, blocks(para(text("abc")), para(text("de"))))))));
    // The path enters block 0 and its cell (0, 0), then starts again with paragraph, run and byte.
    // Removing from the "b" of "abc" to the "e" of "de" with joining leaves "a|e" in the cell.
    Native const first = A({F(5), L(0), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(1)});
    Native const end = A({F(5), L(0), F(13), T(0, 0), F(5), L(1), F(17), L(0), F(19), L(1)});
    Removal const removal = removeBetween(fixture, first, end, true, false);
    EXPECT_EQ(removal.info.paraLevel, 1u);
    // A dynamic_cast to a reference throws if block 0 is not a table, so a wrong block cannot pass
    // unnoticed as null.
    auto const& cell = *dynamic_cast<DOM::Table const&>(*fixture.document->getMainText().getBlocks()[0]).getCell(0, 0);
    EXPECT_EQ(TextFixture::blocksOf(cell.getTextWithTombstones()), Body{"a|e"});
    fixture.expectExactUndoAndRedo();
}

TEST(RemoveBetweenIteratorsDeathTest, EqualIteratorsAreFatal)
{
    VornTest::TranslatorOnDocument fixture(oneRun());
    NodeIterator const it(*fixture.adapter, byteAt(0, 0, 2));
    Controller::StoreToVectorOperationGeneratorsSink sink;
    // EXPECT_DEATH runs the call in a child process and matches the pattern against its error
    // output. The pattern accepts any line number but fixes the path and the wording of the
    // condition, so rewording the condition means changing it here too.
    EXPECT_DEATH(Controller::removeBetweenIterators(it, it, false, false, sink),
                 "Controller/Ctrl_ActionTranslator:[0-9]+: condition \"firstNodeIt.getAddress\\(\\) != "
                 "endNodeIt.getAddress\\(\\)\"");
}
} // namespace
