// Comments on the main road: anchors written to runs, marks, field blocks
// and new cell paragraphs, threads replied to and relinked on removal, the
// comment's own properties, and undo and redo restoring everything exactly.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"
#include "Support/RecordingDOMObserver.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using Lines = std::vector<std::string>;
using UUIDs = std::vector<UUID>;

// Set on the translator by every Commenting fixture and compared with the author of new comments
// and replies.
DOM::UserInfo const author{"U", "U", "u-id"};

// Address of a position inside a run. The byte counts from the start of that run, so at(0, 0, 2)
// in "hello" lies between "he" and "llo".
Native at(unsigned long paragraph, unsigned long run, unsigned long byte)
{
    return A({F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
}
// Address of a paragraph's mark, written as the run index just past the last run. The count must
// match the runs the paragraph has at that moment: mark(0, 2) fits a paragraph of two runs. As the
// end of a range it takes in all the runs but leaves the mark itself out.
Native mark(unsigned long paragraph, unsigned long runs)
{
    return A({F(5), L(paragraph), F(17), L(runs)});
}

// Runs the translator on a document with a fixed author and a fixed clock, and renders paragraphs
// as strings that show both where runs are split and which of them carry a given comment.
class Commenting : public VornTest::TranslatorOnDocument
{
public:
    explicit Commenting(std::unique_ptr<DOM::Document> content)
        : TranslatorOnDocument(std::move(content))
    {
        // insertComment takes the author and the date from these two sources. A constant date lets
        // the tests compare it exactly.
        translator->setUserInfo(author);
        translator->setDateTimeGenerator([] { return boost::make_optional(DOM::DateTime{42}); });
    }

    // The at called here takes one address and is not the helper above that builds an address from
    // three numbers.
    RTE::CharRange range(Native const& begin, Native const& end) const { return RTE::CharRange(at(begin), at(end)); }
    // A range made of one address is empty. Alone it anchors nothing, but beside a range that is
    // not empty it does.
    RTE::CharRange caret(Native const& position) const { return RTE::CharRange(at(position)); }

    // The index counts every block of the body, tables included, and the block found there must be
    // a paragraph.
    DOM::Paragraph const& paragraph(std::size_t index) const
    {
        return castRef<DOM::Paragraph>(*document->getMainText().getBlocks().at(index));
    }
    // A paragraph's runs as text, those carrying the comment in brackets,
    // then its mark (* when it carries the comment).
    std::string anchored(DOM::Paragraph const& paragraph, UUID const& uuid) const
    {
        // Tells only whether the comment is in the style's list, not where. Tests that care about
        // the order compare the whole list.
        auto const has = [&](DOM::RunStyle const& style)
        {
            auto const& list = style.getCommentUUIDs();
            return std::find(list.begin(), list.end(), uuid) != list.end();
        };
        std::string line;
        // Each run ends in a bar, so a split shows even where no comment lies: "hello" anchored
        // from byte 1 to 3 reads "h|[el]|lo|¶". All runs must be text runs, since each one is cast
        // to one.
        for (auto const& run : paragraph.getRuns())
        {
            std::string const text = castRef<DOM::TextRun>(*run).getText();
            line += (has(run->getStyle()) ? "[" + text + "]" : text) + "|";
        }
        return line + (has(paragraph.getParaMarkStyle()) ? "¶*" : "¶");
    }
    // One line for each paragraph directly in the body. Other blocks are skipped, so a body of
    // paragraph, table, paragraph gives two lines, and cell contents have to be checked
    // separately.
    Lines anchoredBody(UUID const& uuid) const
    {
        Lines lines;
        for (auto const& block : document->getMainText().getBlocks())
            if (auto const* asParagraph = cast<DOM::Paragraph>(block.get()))
                lines.push_back(anchored(*asParagraph, uuid));
        return lines;
    }
    // Null when the document holds no comment with this UUID, which is how the tests see a removal
    // or an undone insertion.
    DOM::Comment const* comment(UUID const& uuid) const { return document->getComments().find(uuid); }
};

// A comment with a fresh UUID that has not been put in a document yet. Without an argument its
// link is nil, which makes it the last of its thread.
DOM::Comment stored(UUID next = UUID())
{
    DOM::Comment comment(UUID::generate());
    comment.setNextCommentUUID(std::move(next));
    return comment;
}

// ---- Anchors

TEST(CommentAnchors, NoRangeOrOnlyEmptyOnesInsertNothing)
{
    Commenting road(textDocument(blocks(para(text("hello")))));
    EXPECT_FALSE(road.translator->insertComment({}));
    // Several carets are still no range: without one that covers something, the call returns no
    // UUID.
    EXPECT_FALSE(road.translator->insertComment({road.caret(at(0, 0, 2)), road.caret(at(0, 0, 0))}));
    EXPECT_TRUE(*road.document == road.original);
    // An undo that finds nothing shows that no empty step was recorded, which comparing the
    // documents could not tell.
    EXPECT_FALSE(road.translator->undo());
}

TEST(CommentAnchors, RangeEndsSplitRunsInsideThemAndEveryNodeBetweenIsAnchored)
{
    // A range and the lines anchoredBody must give for it, one for each paragraph.
    struct Case
    {
        char const* name;
        Native begin;
        Native end;
        Lines expected;
    };
    // The second range ends at byte 0 of "gh", so "gh" stays out, while the mark of paragraph 0
    // lies between the ends and is anchored. The third splits "abcd" at byte 2 and ends at the
    // mark of paragraph 1, which takes in "gh" but not that mark.
    Case const cases[] = {
        // Inside one run: split at the end, then at the begin; only the middle.
        {"inside one run", at(0, 0, 1), at(0, 0, 3), {"a|[bc]|d|ef|¶", "gh|¶"}},
        // From a run start to another run's end: nothing split.
        {"run boundaries", at(0, 1, 0), at(1, 0, 0), {"abcd|[ef]|¶*", "gh|¶"}},
        {"across paragraphs", at(0, 0, 2), mark(1, 1), {"ab|[cd]|[ef]|¶*", "[gh]|¶"}},
    };
    for (Case const& each : cases)
    {
        SCOPED_TRACE(each.name);
        // Each case needs a fresh document, because an insertion splits runs and would shift the
        // run indexes of the next case.
        Commenting road(textDocument(blocks(para(text("abcd"), text("ef")), para(text("gh")))));
        boost::optional<UUID> const uuid = road.translator->insertComment({road.range(each.begin, each.end)});
        ASSERT_TRUE(uuid);
        EXPECT_EQ(road.anchoredBody(*uuid), each.expected);
        DOM::Comment const* comment = road.comment(*uuid);
        ASSERT_NE(comment, nullptr);
        EXPECT_TRUE(comment->getAuthor() == author);
        EXPECT_TRUE(comment->getDate() == DOM::DateTime{42});
        // A comment starts without text. Its blocks are set afterwards through updateCommentText.
        EXPECT_TRUE(comment->getBlocks().empty());
        road.expectExactUndoAndRedo();
    }
}

TEST(CommentAnchors, ACaretBesideARangeMarksFromItToTheRunEndAndTheListIsAppendedTo)
{
    Commenting road(textDocument(blocks(para(text("hello"), text("xy")), para(text("gh")))));
    // The second run already carries a comment: the new one goes after it.
    UUID const earlier = *road.translator->insertComment({road.range(at(0, 1, 0), mark(0, 2))});
    // The caret after "he" anchors "llo" and stops at the end of its run, so neither "xy" nor the
    // mark of paragraph 0 takes the new comment.
    UUID const uuid = *road.translator->insertComment({road.caret(at(0, 0, 2)), road.range(at(1, 0, 0), mark(1, 1))});
    EXPECT_EQ(road.anchoredBody(uuid), Lines({"he|[llo]|xy|¶", "[gh]|¶"}));
    // "xy" was run 1 and is now run 2, because "hello" became "he" and "llo". It still lists the
    // earlier comment alone.
    EXPECT_EQ(road.paragraph(0).getRuns()[2]->getStyle().getCommentUUIDs(), UUIDs({earlier}));
    EXPECT_EQ(road.paragraph(1).getRuns()[0]->getStyle().getCommentUUIDs(), UUIDs({uuid}));
    // Two comments have been inserted and only the second is undone, so the state to come back to
    // on redo is copied here and compared by hand.
    DOM::Document const changed(*road.document);
    ASSERT_TRUE(road.translator->undo());
    // Undo also joins "he" and "llo" again and leaves the earlier comment on "xy".
    EXPECT_EQ(road.anchoredBody(earlier), Lines({"hello|[xy]|¶", "gh|¶"}));
    EXPECT_EQ(road.comment(uuid), nullptr);
    ASSERT_TRUE(road.translator->redo());
    EXPECT_TRUE(*road.document == changed);
}

// [0] "a"  [1] 2x2: (0,0) a number, (0,1) no cell, (1,0) one empty
// paragraph, (1,1) "y"  [2] "z"
std::unique_ptr<DOM::Document> withCells()
{
    return textDocument(blocks(para(text("a")),
                               table(2, 2, cell(0, 0, blocks(number(3))), cell(1, 0, blocks(para())),
                                     cell(1, 1, blocks(para(text("y"))))),
                               para(text("z"))));
}

TEST(CommentAnchors, CoveredCellsTakeTheCommentInTheirFieldBlockOrANewParagraph)
{
    Commenting road(withCells());
    // From the start of "a" to the mark of "z", so the whole table lies inside the range and each
    // of its four positions must be anchored.
    UUID const uuid = *road.translator->insertComment({road.range(at(0, 0, 0), mark(2, 1))});
    DOM::Table const& grid = castRef<DOM::Table>(*road.document->getMainText().getBlocks()[1]);
    auto const blockOf = [&](unsigned long row, unsigned long column) -> DOM::Block const&
    { return *derefPtr(grid.getCell(row, column)).getRawBlocks().at(0); };
    // A field block has no runs or mark to carry the comment, so the UUID goes into the style of
    // the block itself.
    EXPECT_EQ(castRef<DOM::FieldBlock>(blockOf(0, 0)).getStyle().getCommentUUIDs(), UUIDs({uuid}));
    // The cell without blocks gets a paragraph whose mark carries only it.
    EXPECT_EQ(derefPtr(grid.getCell(0, 1)).getRawBlocks().size(), 1u);
    EXPECT_EQ(road.anchored(castRef<DOM::Paragraph>(blockOf(0, 1)), uuid), "¶*");
    // A cell holding one empty paragraph is anchored through its mark.
    EXPECT_EQ(derefPtr(grid.getCell(1, 0)).getRawBlocks().size(), 1u);
    EXPECT_EQ(road.anchored(castRef<DOM::Paragraph>(blockOf(1, 0)), uuid), "¶*");
    EXPECT_EQ(road.anchored(castRef<DOM::Paragraph>(blockOf(1, 1)), uuid), "[y]|¶*");
    // The last mark is where the range ends, so "z" is anchored and its mark is not.
    EXPECT_EQ(road.anchoredBody(uuid), Lines({"[a]|¶*", "[z]|¶"}));
    road.expectExactUndoAndRedo();
}

// The positions of a new row hold no cells: each is made holding the
// paragraph whose mark carries the comment, and undo takes them back.
TEST(CommentAnchors, TheCellsOfANewRowAreMadeForTheComment)
{
    Commenting road(withCells());
    auto ignore = [](Controller::NativeAddressPair&) {};
    road.translator->insertTableRows(A({F(5), L(1), F(13)}), TableRange(1, 0, 2, 2), 1, true,
                                     makeCallableRef<void(Controller::NativeAddressPair&)>(ignore), boost::none);
    // This reference is taken before the comment is inserted and read again afterwards, so the
    // test relies on the table object staying in place.
    DOM::Table const& grid = castRef<DOM::Table>(*road.document->getMainText().getBlocks()[1]);
    // The new row lies at index 2 and has no cell yet. Without this check the test could pass on
    // cells that the row insertion had made.
    ASSERT_EQ(grid.getCell(2, 0), nullptr);
    // Inserting the row is only preparation. The state with the new row becomes the one that
    // undoing the comment must restore, instead of the document before the row.
    road.keepDocumentBeforeAction();
    UUID const uuid = *road.translator->insertComment({road.range(at(0, 0, 0), mark(2, 1))});
    for (unsigned long column : {0ul, 1ul})
    {
        DOM::Cell const& made = derefPtr(grid.getCell(2, column));
        ASSERT_EQ(made.getRawBlocks().size(), 1u);
        EXPECT_EQ(road.anchored(castRef<DOM::Paragraph>(*made.getRawBlocks()[0]), uuid), "¶*");
    }
    EXPECT_EQ(road.anchoredBody(uuid), Lines({"[a]|¶*", "[z]|¶"}));
    road.expectExactUndoAndRedo();
}

TEST(CommentAnchors, AMissingDateSourceThrowsBeforeAnythingIsWritten)
{
    Commenting road(textDocument(blocks(para(text("hello")))));
    // An empty std::function throws std::bad_function_call when it is called.
    road.translator->setDateTimeGenerator({});
    EXPECT_THROW(road.translator->insertComment({road.range(at(0, 0, 1), at(0, 0, 3))}), std::bad_function_call);
    // The range from byte 1 to 3 would split "hello" in three, so an equal document shows that the
    // date is asked for before any run is split.
    EXPECT_TRUE(*road.document == road.original);
}

// ---- Threads

// A document holding the comments given, which are linked as given.
struct Thread
{
    // The comments go into the document before the translator fixture takes it over, so they
    // belong to its starting state and leave no step to undo.
    explicit Thread(std::vector<DOM::Comment> comments)
    {
        auto document = textDocument(blocks(para(text("hello"))));
        for (auto const& each : comments)
        {
            // Kept in the order given, so that tests can name a comment by its place in the thread
            // even after it has been removed.
            uuids.push_back(each.getUUID());
            document->getComments().insert(each);
        }
        road = std::make_unique<Commenting>(std::move(document));
    }
    // The comment at this index must still be in the document, since the result of the lookup is
    // dereferenced unchecked.
    UUID next(std::size_t index) const { return road->comment(uuids.at(index))->getNextCommentUUID(); }

    std::vector<UUID> uuids;
    std::unique_ptr<Commenting> road;
};

// A→B→C, made back to front so that each names the next.
Thread threeInAThread()
{
    DOM::Comment const c = stored();
    DOM::Comment const b = stored(c.getUUID());
    // The indexes follow the thread: 0 is A, 1 is B and 2 is C.
    return Thread({stored(b.getUUID()), b, c});
}

TEST(CommentThreads, AReplyToAnyCommentGoesAfterTheLastOne)
{
    // Replying to the first comment and to the last must give the same thread, A→B→reply.
    for (std::size_t asked : {0u, 1u})
    {
        DOM::Comment const b = stored();
        Thread thread({stored(b.getUUID()), b});
        // The recorder is subscribed once the thread stands, so it holds nothing but the calls
        // made by the reply.
        auto const changes = std::make_shared<VornTest::RecordingDOMObserver>();
        thread.road->translator->subscribe(std::static_pointer_cast<Controller::DOMChangedObserver>(changes), nullptr);
        thread.road->translator->replyToComment(thread.uuids[asked]);
        // The last comment is linked to the reply first, then the reply is
        // inserted.
        ASSERT_EQ(changes->calls.size(), 2U);
        EXPECT_EQ(changes->calls[0].operation, "handleCommentPropsChanged");
        EXPECT_EQ(changes->calls[0].values, std::vector<unsigned long>{63});
        EXPECT_EQ(changes->calls[1].operation, "handleCommentInserted");
        UUID const reply = thread.next(1);
        ASSERT_FALSE(reply.isNil());
        DOM::Comment const* comment = thread.road->comment(reply);
        ASSERT_NE(comment, nullptr);
        EXPECT_TRUE(comment->getNextCommentUUID().isNil());
        EXPECT_TRUE(comment->getAuthor() == author);
        // A still names B, even when A was the comment replied to: the reply is appended and not
        // put in between.
        EXPECT_EQ(thread.next(0), thread.uuids[1]);
        thread.road->expectExactUndoAndRedo();
    }
    // An unknown comment: nothing.
    Thread alone({stored()});
    alone.road->translator->replyToComment(UUID::generate());
    EXPECT_TRUE(*alone.road->document == alone.road->original);
}

TEST(CommentThreads, AThreadThatLoopsEndsAtTheLastCommentMet)
{
    // A has to exist before B can name it, so its own link is set last, which closes the loop
    // A→B→A.
    DOM::Comment a = stored();
    DOM::Comment const b = stored(a.getUUID());
    a.setNextCommentUUID(b.getUUID());
    Thread thread({a, b});
    // Starting at A the walk meets B, whose link leads back to A. A has been met already, so B
    // counts as the last comment and takes the reply.
    thread.road->translator->replyToComment(thread.uuids[0]);
    UUID const reply = thread.next(1);
    ASSERT_NE(thread.road->comment(reply), nullptr);
    // The reply replaces B's link back to A, so the thread now ends instead of looping.
    EXPECT_NE(reply, thread.uuids[0]);
    EXPECT_EQ(thread.next(0), thread.uuids[1]);
    thread.road->expectExactUndoAndRedo();
}

TEST(CommentThreads, RemovingACommentKeepsItsThreadLinked)
{
    {
        // Removing from the middle: A takes over the link of B, so A→B→C becomes A→C.
        Thread thread = threeInAThread();
        thread.road->translator->removeComment(thread.uuids[1]);
        EXPECT_EQ(thread.road->comment(thread.uuids[1]), nullptr);
        EXPECT_EQ(thread.next(0), thread.uuids[2]);
        thread.road->expectExactUndoAndRedo();
    }
    {
        // Removing the last: B must not keep the UUID of a comment that is gone, so its link
        // becomes nil.
        Thread thread = threeInAThread();
        thread.road->translator->removeComment(thread.uuids[2]);
        EXPECT_TRUE(thread.next(1).isNil());
        thread.road->expectExactUndoAndRedo();
    }
    {
        // Removing the first: no comment names A, so no link has to change and B→C stays.
        Thread thread = threeInAThread();
        thread.road->translator->removeComment(thread.uuids[0]);
        EXPECT_EQ(thread.road->comment(thread.uuids[0]), nullptr);
        EXPECT_EQ(thread.next(1), thread.uuids[2]);
        thread.road->expectExactUndoAndRedo();
    }
    {
        // Undoing the removal of all three must bring back their links as well as the comments.
        Thread thread = threeInAThread();
        thread.road->translator->removeAllComments();
        EXPECT_TRUE(thread.road->document->getComments().empty());
        thread.road->expectExactUndoAndRedo();
    }
}

TEST(CommentThreads, RemovingAnAnchoredCommentLeavesItsAnchorsAndUndoReconnectsThem)
{
    Commenting road(textDocument(blocks(para(text("hello")))));
    UUID const uuid = *road.translator->insertComment({road.range(at(0, 0, 1), at(0, 0, 3))});
    road.translator->removeComment(uuid);
    EXPECT_EQ(road.comment(uuid), nullptr);
    // The runs stay split and keep naming the removed UUID. Undo can therefore restore the comment
    // alone, under the same UUID, and the anchors belong to it again.
    EXPECT_EQ(road.anchoredBody(uuid), Lines({"h|[el]|lo|¶"}));
    ASSERT_TRUE(road.translator->undo());
    EXPECT_NE(road.comment(uuid), nullptr);
}

// ---- The comment's own properties

TEST(CommentProperties, ResolvedFlagAndTextAreOneStepEachAndEqualValuesNone)
{
    Thread thread({stored()});
    Commenting& road = *thread.road;
    UUID const uuid = thread.uuids[0];
    // A new comment is unresolved, so setting false changes nothing and there is no step for undo
    // to find.
    road.translator->setCommentResolved(uuid, false);
    EXPECT_FALSE(road.translator->undo());
    road.translator->setCommentResolved(uuid, true);
    EXPECT_TRUE(road.comment(uuid)->isResolved());
    road.expectExactUndoAndRedo();

    Thread edited({stored()});
    // One paragraph among a table, a null pointer and a section tag. Only the paragraph may reach
    // the comment, and the null entry must be dropped without being dereferenced.
    DOM::BlockVector blocks;
    blocks.push_back(table(1, 1));
    blocks.push_back(para(text("note")));
    blocks.push_back(nullptr);
    blocks.push_back(sectionTag());
    edited.road->translator->updateCommentText(edited.uuids[0], std::move(blocks));
    DOM::BlockVector const& now = edited.road->comment(edited.uuids[0])->getBlocks();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(castRef<DOM::TextRun>(*castRef<DOM::Paragraph>(*now[0]).getRuns()[0]).getText(), "note");
    edited.road->expectExactUndoAndRedo();

    // Only blocks that are no paragraphs: nothing at all.
    Thread none({stored()});
    DOM::BlockVector tables;
    tables.push_back(table(1, 1));
    tables.push_back(sectionTag());
    none.road->translator->updateCommentText(none.uuids[0], std::move(tables));
    // Text left with no paragraph is not taken as a wish to clear the comment: no step is
    // recorded.
    EXPECT_FALSE(none.road->translator->undo());
    EXPECT_TRUE(*none.road->document == none.road->original);
}

TEST(CommentProperties, RemoveNonParagraphBlocksKeepsTheParagraphsInOrder)
{
    DOM::BlockVector blocks;
    blocks.push_back(para(text("1")));
    blocks.push_back(number(2));
    blocks.push_back(para(text("3")));
    // The vector is changed in place, and the result tells whether anything was taken out. A
    // second call on the same vector finds only paragraphs and returns false.
    EXPECT_TRUE(Controller::removeNonParagraphBlocks(blocks));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(castRef<DOM::TextRun>(*castRef<DOM::Paragraph>(*blocks[1]).getRuns()[0]).getText(), "3");
    EXPECT_FALSE(Controller::removeNonParagraphBlocks(blocks));
}
} // namespace
