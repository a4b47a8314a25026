/*
 * Drives the document operation executor with text, run, block and property operations and checks
 * the resulting lines, the reported events and exact undo and redo. Text is addressed in a flat
 * plane where each Block element, Run element, byte and paragraph mark takes one index, and a
 * removed element keeps its index as a tombstone. Most tests build a session, copy its document,
 * and then either run steps as undoable units or apply operations directly and keep the reverting
 * operation that comes back. Malformed or unsupported operations, and observers that throw, must
 * leave the document equal to the copy.
 */
#include "platform/DOMCollaboration/CollaborationRoom.h"
#include "platform/DOMCollaboration/TextEditing.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace
{
using namespace DCTest;
using O = DC::OperationDOMNodeType;

// Undoing everything gives the document it started from, tombstones
// included; redoing everything the one it ended with.
void expectUndoAndRedoExact(Session& session, DOM::Document const& before, unsigned long units)
{
    // Copied before the first undo, as this is the state redo has to reach. The units passed must
    // equal the number of runs since the other copy was taken: fewer would stop the undo at an
    // intermediate document.
    DOM::Document const after = *session.document;
    // ASSERT_TRUE returns from this helper only, so a failed undo skips the comparisons below
    // while the calling test carries on.
    for (unsigned long i = 0; i < units; ++i)
        ASSERT_TRUE(session.server->undo());
    EXPECT_EQ(*session.document, before);
    for (unsigned long i = 0; i < units; ++i)
        ASSERT_TRUE(session.server->redo());
    EXPECT_EQ(*session.document, after);
}

// The style is the same on each call, but the numbering reference gets a new UUID. Two paragraphs
// made here are thus told apart by their numbering, and documents built from separate calls are
// not equal.
std::unique_ptr<DOM::Paragraph> styledParagraph(std::string text)
{
    auto result = paragraph(textRun(std::move(text)));
    DOM::ParaProps props;
    props.setKeepWithNext(true);
    DOM::ParagraphStyle style;
    style.setParaProps(std::make_shared<DOM::ParaProps const>(props));
    result->setSharedStyle(factory().create(style));
    result->setNumRef(boost::optional<DOM::NumberingRef>(DOM::NumberingRef(Vorn::UUID::generate(), 1ul)));
    return result;
}

TEST(ExecutorText, TwoInsertionsOfOneActionReadTheRunAsTheSecondFoundIt)
{
    Session session(textDocument(Strings{"xy"}));
    DOM::Document const before = *session.document;
    // The second step counts in the text the first one left: "xy" becomes "abxy", and "c" at 1
    // gives "acbxy". Counted in the original text, 1 would fall between x and y.
    session.run({insertText(0, 0, 0, "ab"), insertText(0, 0, 1, "c")});
    EXPECT_EQ(session.lines(), Strings{"acbxy"});
    EXPECT_EQ(session.observer->events,
              (Strings{"CharsInserted [F5, L0, F17, L0, F19] [0, 2)", "CharsInserted [F5, L0, F17, L0, F19] [1, 2)"}));
    expectUndoAndRedoExact(session, before, 1);
}

TEST(ExecutorText, RemovingTextReportsTheRemovedBytesAndComesBackAtItsIndices)
{
    Session session(textDocument(Strings{"hello world"}));
    DOM::Document const before = *session.document;
    session.run({removeText(0, 0, 2, 3)});
    session.run({removeText(0, 0, 1, 3)}); // "he wo" less "e w": across the first removal's tombstones
    // Both later events report offset 1. Once 'e' is gone the live text is "h world", so the space
    // that stood at 3 is now at 1.
    EXPECT_EQ(session.lines(), Strings{"horld"});
    // The second removal goes round the first one's tombstones: two ranges.
    EXPECT_EQ(session.observer->events,
              (Strings{"CharsRemoved [F5, L0, F17, L0, F19] @2 'llo'", "CharsRemoved [F5, L0, F17, L0, F19] @1 'e'",
                       "CharsRemoved [F5, L0, F17, L0, F19] @1 ' w'"}));
    expectUndoAndRedoExact(session, before, 2);
}

TEST(ExecutorText, SplittingARunMovesTheBytesAfterTheNewRunElementIntoIt)
{
    Session session(textDocument(Strings{"hello"}));
    DOM::Document const before = *session.document;
    session.run({splitRun(0, 0, 2)});
    EXPECT_EQ(session.lines(), Strings{"he|llo"});
    auto const& runs = Vorn::cast<DOM::Paragraph>(session.document->getMainText().getBlocks()[0].get())->getRuns();
    // The new run is made with the style of the run it was split from, so the split changes no
    // formatting.
    EXPECT_EQ(runs[0]->getStyle(), runs[1]->getStyle());
    // A split is reported as the paragraph being replaced, not as a change to its runs, and the
    // removed text is the whole "hello" from before the split.
    EXPECT_EQ(session.observer->events, (Strings{"BlocksRemoved [F5] @0 x1", "BlocksInserted [F5] [0, 1)"}));
    EXPECT_EQ(session.observer->removedTexts, Strings{"hello"});
    expectUndoAndRedoExact(session, before, 1);
}

TEST(ExecutorText, RunsGoInAndOutWholeAtRunBoundaries)
{
    Session session(textDocument(Strings{"ab"}));
    DOM::Document const before = *session.document;
    session.run({insertAt(runsOf(0), 1, [] { return runElements(tab()); })});
    session.run({insertAt(runsOf(0), 0, [] { return runElements(textRun("cd", true)); })});
    EXPECT_EQ(session.lines(), Strings{"cd|ab|<tab>"});
    // The bounds are half open: [1, 2) is the run "ab" alone, between "cd" and the tab.
    session.run({removeChildren(runsOf(0), 1, 2)});
    EXPECT_EQ(session.lines(), Strings{"cd|<tab>"});
    EXPECT_EQ(session.observer->events,
              (Strings{"RunsInserted [F5, L0, F17] [1, 2)", "RunsInserted [F5, L0, F17] [0, 1)",
                       "RunsRemoved [F5, L0, F17] @1 x1"}));
    expectUndoAndRedoExact(session, before, 3);
}

TEST(ExecutorText, RemovingARunWithRemovedBytesTakesItsLiveElementsInSeveralRanges)
{
    Session session(textDocument(blocks(paragraph(textRun("abcdef"), textRun("gh")))));
    DOM::Document const before = *session.document;
    session.run({removeText(0, 0, 2, 2)});
    // Built only to look at its ranges and not applied; the run below builds it again. The plane
    // is 0 Block, 1 Run, 2 to 7 "abcdef", with "cd" removed at 4 and 5. What is left of the run is
    // 1 to 3 and 6 to 7, hence (1, 3) and (6, 2) as begin and count.
    auto const removal = removeChildren(runsOf(0), 0, 1)(*session.adapter);
    auto const& parts = dynamic_cast<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag> const&>(*removal);
    ASSERT_EQ(parts.getOperations().size(), 2u);
    EXPECT_EQ(parts.getOperations()[0].getRange(), CE::ListRange(1, 3));
    EXPECT_EQ(parts.getOperations()[1].getRange(), CE::ListRange(6, 2));
    session.run({removeChildren(runsOf(0), 0, 1)});
    EXPECT_EQ(session.lines(), Strings{"gh"});
    expectUndoAndRedoExact(session, before, 2);
}

// The single-target operations an operation is made of.
std::vector<CE::HierarchicalOperation const*> targetsOf(CE::Operation const& operation)
{
    // The pointers lead into the operation passed in, so the result may be used only while that
    // operation lives.
    std::vector<CE::HierarchicalOperation const*> result;
    auto addParts = [&result](auto const* multirange) {
        for (auto const& part : multirange->getOperations())
            result.push_back(&part);
    };
    // A composite is opened recursively and keeps the order of its parts; a multirange is split
    // before the single form is tried. An operation of no known form gives an empty list, which
    // the caller asserts against.
    if (auto const* composite = dynamic_cast<CE::CompositeOperation const*>(&operation))
    {
        for (auto const& part : composite->getOperations())
        {
            auto const inner = targetsOf(*part);
            result.insert(result.end(), inner.begin(), inner.end());
        }
    }
    else if (auto const* inserts = dynamic_cast<CE::ListMultirangeOperationImpl<CE::InsertTag> const*>(&operation))
        addParts(inserts);
    else if (auto const* removals =
                 dynamic_cast<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag> const*>(&operation))
        addParts(removals);
    else if (auto const* single = dynamic_cast<CE::HierarchicalOperation const*>(&operation))
        result.push_back(single);
    return result;
}

// What takes a text change back names the text through the very address the
// change holds, however many parts either has.
TEST(ExecutorText, RevertingOperationsShareTheAddressOfWhatTheyTakeBack)
{
    Session session(textDocument(blocks(paragraph(textRun("abcdef"), textRun("gh")))));
    session.run({removeText(0, 0, 2, 2)});
    // Both changes are built before either is applied. The second one's indices still hold when
    // its turn comes, because each pass of the loop ends by applying the reverting operation.
    std::vector<std::unique_ptr<CE::Operation>> changes;
    changes.push_back(insertText(0, 0, 1, "xy")(*session.adapter));
    // The two bytes removed above lie inside this run, so its removal has two parts and the
    // many-part case is covered too.
    changes.push_back(removeChildren(runsOf(0), 0, 1)(*session.adapter));
    for (auto const& change : changes)
    {
        SCOPED_TRACE(*change);
        auto const sources = targetsOf(*change);
        ASSERT_FALSE(sources.empty());
        auto const reverting = session.apply(*change);
        auto const targets = targetsOf(*reverting);
        ASSERT_FALSE(targets.empty());
        // Every target is compared with the first source: the parts of one change are expected to
        // share a single address, and the reverting parts to share it with them.
        for (auto const* target : targets)
            EXPECT_EQ(target->getSharedAddress(), sources.front()->getSharedAddress()) << *reverting;
        session.apply(*reverting);
    }
    EXPECT_EQ(session.lines(), Strings{"abef|gh"});
}

TEST(ExecutorBlocks, SplittingAParagraphBeforeARunGivesTheRestToTheNewParagraph)
{
    Session session(textDocument(blocks(paragraph(textRun("ab"), tab(), textRun("cd")))));
    DOM::Document const before = *session.document;
    session.run({splitParagraphAtRun(0, 1, [] { return paragraph(); })});
    EXPECT_EQ(session.lines(), (Strings{"ab", "<tab>|cd"}));
    // The split paragraph is reported as removed and both halves as inserted, so the range is [0,
    // 2).
    EXPECT_EQ(session.observer->events, (Strings{"BlocksRemoved [F5] @0 x1", "BlocksInserted [F5] [0, 2)"}));
    // At the end: an empty paragraph after the split one.
    session.run({splitParagraphAtRun(1, 2, [] { return paragraph(); })});
    // Run index 2 equals the run count of the second paragraph, so nothing moves and the new
    // paragraph stays empty.
    EXPECT_EQ(session.lines(), (Strings{"ab", "<tab>|cd", ""}));
    expectUndoAndRedoExact(session, before, 2);
}

TEST(ExecutorBlocks, JoiningParagraphsKeepsTheFirstOnesPropertiesAndUndoGivesBothBackExactly)
{
    Session session(textDocument(blocks(paragraph(textRun("zero")), styledParagraph("one"), styledParagraph("two"),
                                        paragraph(textRun("three")))));
    DOM::Document const before = *session.document;
    // Refers into the copy, not the session's document, so it can still be read after the join has
    // changed the paragraphs.
    auto const& original = *Vorn::cast<DOM::Paragraph>(before.getMainText().getBlocks()[1].get());
    session.run({joinParagraphs(1)});
    EXPECT_EQ(session.lines(), (Strings{"zero", "one|two", "three"}));
    auto const& joined = *Vorn::cast<DOM::Paragraph>(session.document->getMainText().getBlocks()[1].get());
    // The numbering is what shows which paragraph won: both styled paragraphs have the same style,
    // but each has a numbering UUID of its own.
    EXPECT_EQ(*joined.getNumRef(), *original.getNumRef());
    EXPECT_EQ(joined.getStyle(), original.getStyle());
    expectUndoAndRedoExact(session, before, 1);
}

TEST(ExecutorBlocks, JoiningAcrossTheTombstonesOfARemovedBlockTakesTwoRanges)
{
    Session session(textDocument(Strings{"a", "b", "c"}));
    DOM::Document const before = *session.document;
    session.run({removeChildren(body(), 1, 2)});
    // The plane is 0 to 3 for "a", 4 to 7 for the removed "b" and 8 to 11 for "c". Joining takes
    // the mark at 3 and the Block element at 8; the tombstones between them split this into two
    // ranges. The Run element at 9 stays, so "c" remains a run of its own.
    auto const join = joinParagraphs(0)(*session.adapter);
    EXPECT_EQ(dynamic_cast<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag> const&>(*join).getOperations().size(),
              2u);
    session.run({joinParagraphs(0)});
    EXPECT_EQ(session.lines(), Strings{"a|c"});
    expectUndoAndRedoExact(session, before, 2);
}

TEST(ExecutorBlocks, WholeBlocksGoInAndOutAsTheyAre)
{
    Session session(textDocument(Strings{"a", "b"}));
    DOM::Document const before = *session.document;
    session.run({insertAt(body(), 1, [] { return elementsOf(table({"x", "y"}), paragraph(textRun("new"))); })});
    session.run({insertAt(body(), 4, [] { return elementsOf(paragraph(textRun("last"))); })});
    EXPECT_EQ(session.lines(), (Strings{"a", "#", "new", "b", "last"}));
    // Removes blocks 0 and 1, the paragraph "a" and the table, whose line is shown as "#".
    session.run({removeChildren(body(), 0, 2)});
    EXPECT_EQ(session.lines(), (Strings{"new", "b", "last"}));
    EXPECT_EQ(session.observer->events,
              (Strings{"BlocksInserted [F5] [1, 3)", "BlocksInserted [F5] [4, 5)", "BlocksRemoved [F5] @0 x2"}));
    EXPECT_EQ(session.observer->removedTexts, (Strings{"a", "#"}));
    expectUndoAndRedoExact(session, before, 3);
}

TEST(ExecutorBlocks, TextOfATableCellIsATextOfItsOwn)
{
    Session session(textDocument(blocks(paragraph(textRun("a")), table({"left", "right"}))));
    DOM::Document const before = *session.document;
    // The path goes through the table's cell (0, 1) into that cell's own block list, so the
    // indices after it start again at 0 and owe nothing to the main text. "right" has five bytes,
    // which makes index 5 its end.
    Native const cellBlocks = makeAddress(blockAt(1), N::CellCollection, AddressInTable(0, 1), N::BlockCollection);
    session.run(
        {insertAt(makeAddress(cellBlocks, AddressInList(0), N::RunCollection, AddressInList(0), N::CharacterCollection),
                  5, [] { return bytes("!"); })});
    auto const& table = *Vorn::cast<DOM::Table>(session.document->getMainText().getBlocks()[1].get());
    EXPECT_EQ(texts(table.getCell(0, 1)->getRawBlocks()), Strings{"right!"});
    EXPECT_EQ(session.observer->events, Strings{"CharsInserted [F5, L1, F13, T(0,1), F5, L0, F17, L0, F19] [5, 6)"});
    expectUndoAndRedoExact(session, before, 1);
}

// The tree flattens to exactly the live plane: its plane size is what the
// tombstones count as live.
void expectTreeMatchesPlane(DOM::TextWithTombstones const& text)
{
    // Compares two separate accounts of the text, one computed from the blocks and one kept by the
    // tombstones. Only the counts are compared, so callers check the lines as well.
    EXPECT_EQ(DC::TextWithTombstonesPositionUtils::getPlaneSize(text.getBlocks()), text.getTombstones().getLiveCount());
}

// One range of a removal applied alone leaves a piece of a paragraph; the
// range after it completes the change.
TEST(ExecutorPieces, AParagraphMarkTakenAloneLeavesAParagraphWithoutEndUntilTheNextBlockElementFollows)
{
    // Plane: 0 Block, 1 Run, 2 'a', 3 'b', 4 mark, 5 table, 6 Block, 7 Run, 8 'c', 9 'd', 10 mark.
    Session session(textDocument(blocks(paragraph(textRun("ab")), table({"x"}), paragraph(textRun("cd")))));
    DOM::Document const before = *session.document;
    // A reference to the live list, so each look below sees the state left by the latest apply.
    auto const& blocks = session.document->getMainText().getBlocks();

    // The mark with the table after it: the table goes, the paragraphs stay apart.
    auto const reverting = session.apply(*removeOperation(plane(), {CE::ListRange(4, 2)}));
    EXPECT_EQ(session.lines(), (Strings{"ab", "cd"}));
    // The mark is gone but the next live element is a Block, which starts a paragraph of its own;
    // the first paragraph is kept and flagged as lacking its end.
    EXPECT_TRUE(Vorn::cast<DOM::Paragraph>(blocks[0].get())->isEndRemoved());
    expectTreeMatchesPlane(session.document->getMainText());

    // The next paragraph's Block element: now the two are one.
    auto const joining = session.apply(*removeOperation(plane(), {CE::ListRange(6, 1)}));
    // The Block element is still at index 6 although 4 and 5 were removed before it, since
    // tombstones keep their indices.
    EXPECT_EQ(session.lines(), Strings{"ab|cd"});
    auto const& joined = *Vorn::cast<DOM::Paragraph>(blocks[0].get());
    // The joined paragraph has the first one's Block element and the second one's mark, so neither
    // flag remains.
    EXPECT_FALSE(joined.isStartRemoved() || joined.isEndRemoved());
    expectTreeMatchesPlane(session.document->getMainText());

    // Reverting operations are applied last change first, as each one is written for the document
    // its own change left.
    session.apply(*joining);
    session.apply(*reverting);
    EXPECT_EQ(*session.document, before);
}

TEST(ExecutorPieces, ABlockElementTakenAloneLeavesItsRunsAsAParagraphWithoutStart)
{
    // Plane: 0 Block, 1 Run, 2 'a', 3 'b', 4 mark, 5 Block, 6 Run, 7 'c', 8 'd', 9 mark.
    Session session(textDocument(Strings{"ab", "cd"}));
    DOM::Document const before = *session.document;
    auto const& blocks = session.document->getMainText().getBlocks();
    std::vector<std::unique_ptr<CE::Operation>> reverting;

    // Takes the Block and the Run element of the second paragraph together, so both the paragraph
    // and its first run are left without a start.
    reverting.push_back(session.apply(*removeOperation(plane(), {CE::ListRange(5, 2)})));
    auto const& second = *Vorn::cast<DOM::Paragraph>(blocks[1].get());
    EXPECT_TRUE(second.isStartRemoved());
    EXPECT_TRUE(Vorn::cast<DOM::TextRun>(second.getRuns()[0].get())->isStartRemoved());
    EXPECT_EQ(session.lines(), (Strings{"ab", "cd"}));
    expectTreeMatchesPlane(session.document->getMainText());

    // Typing into the run without its start lands in it.
    reverting.push_back(session.apply(*insertOperation(plane(), 8, bytes("!"))));
    // Index 8 lies between 'c' at 7 and 'd' at 8. The inserted byte moves 'd' and the mark up by
    // one, while the first mark stays at 4 for the next removal.
    EXPECT_EQ(session.lines(), (Strings{"ab", "c!d"}));
    // Without the first paragraph's mark, the bytes left of the second one
    // follow those of the first run: they are its bytes now.
    reverting.push_back(session.apply(*removeOperation(plane(), {CE::ListRange(4, 1)})));
    EXPECT_EQ(session.lines(), Strings{"abc!d"});
    expectTreeMatchesPlane(session.document->getMainText());

    // Walked backwards, so each reverting operation meets the indices that its change left behind.
    for (auto it = reverting.rbegin(); it != reverting.rend(); ++it)
        session.apply(**it);
    EXPECT_EQ(*session.document, before);
}

// Plane: 0 Block, 1 Run, 2 'a', 3 'b', 4 Run, 5 'c', 6 and 7 'é', 8 mark,
// 9 Block, 10 tab, 11 Run, 12 'd', 13 'e', 14 mark.
std::shared_ptr<DOM::Document> piecesDocument()
{
    // Built once and then copied: styledParagraph draws a random numbering UUID, so two documents
    // built separately would differ even after the same operations, and the comparisons between
    // sessions below could not hold.
    static std::shared_ptr<DOM::Document const> const original = [] {
        auto first = styledParagraph("ab");
        first->getRuns().push_back(textRun("c\xC3\xA9", true));
        return textDocument(blocks(std::move(first), paragraph(tab(), textRun("de", true))));
    }();
    return std::make_shared<DOM::Document>(*original);
}

// Elements have the indices 0 to 14, so 15 is the end of a removal reaching the last mark and also
// the last position for an insertion.
unsigned long const piecesPlaneSize = 15;
// Between the two bytes of 'é'.
unsigned long const insideCharacter = 7;

// at() throws for an index that is not there, so a paragraph missing after a change stops the test
// instead of reading past the list.
DOM::Paragraph const& paragraphOf(Session const& session, unsigned long p)
{
    return Vorn::castRef<DOM::Paragraph>(*session.document->getMainText().getBlocks().at(p));
}

// Fetch the run afresh after each change, as an operation may rebuild the paragraph that holds it.
DOM::TextRun const& runOf(Session const& session, unsigned long p, unsigned long r)
{
    return Vorn::castRef<DOM::TextRun>(*paragraphOf(session, p).getRuns().at(r));
}

// What is left of a paragraph or run that lost its start depends only on the
// elements left, never on where they came from: a paragraph without its
// Block element has default properties, bytes without their Run element
// follow the bytes before them in their run, or make a run without its start
// of the default style where no text run comes before them.
TEST(ExecutorPieces, WhatLostItsStartKeepsOnlyWhatTheElementsLeftSay)
{
    {
        Session session(piecesDocument());
        session.apply(*removeOperation(plane(), {CE::ListRange(4, 1)}));
        EXPECT_EQ(session.lines(), (Strings{"abc\xC3\xA9", "<tab>|de"}));
        // With the Run element at 4 gone, the bytes 'c' and 'é' join the run of "ab" and take its
        // style; the style their own run was made with is lost. The result therefore equals a
        // plain run of the whole text.
        EXPECT_TRUE(runOf(session, 0, 0) == Vorn::castRef<DOM::TextRun>(*textRun("abc\xC3\xA9")));
    }
    {
        Session session(piecesDocument());
        // Removes the Block, the tab and the Run element, 9 to 11, and leaves 'd', 'e' and the
        // mark. The mark is why the rest still counts as having its end.
        session.apply(*removeOperation(plane(), {CE::ListRange(9, 3)}));
        EXPECT_EQ(session.lines(), (Strings{"ab|c\xC3\xA9", "de"}));
        DOM::Paragraph const& rest = paragraphOf(session, 1);
        EXPECT_TRUE(rest.isStartRemoved() && !rest.isEndRemoved());
        // Compared without runs against a default paragraph with only the start flag set, so a
        // property carried over from the removed Block element would show up.
        auto expected = std::make_unique<DOM::Paragraph>();
        expected->setStartRemoved(true);
        EXPECT_TRUE(*rest.cloneWithoutRuns() == *expected);
        EXPECT_TRUE(runOf(session, 1, 0).isStartRemoved());
        EXPECT_FALSE(runOf(session, 1, 0).getSharedStyle());
        // Typing after the bytes left goes into their run.
        session.apply(*insertOperation(plane(), 14, bytes("!")));
        // Index 14 is the mark, so the byte goes in after 'e' at 13 and lands in the run that has
        // no start.
        EXPECT_EQ(session.lines(), (Strings{"ab|c\xC3\xA9", "de!"}));
    }
}

// Every removal of the fixture: refused when it cuts 'é'; otherwise removing
// it in one range or in two (the later part first) gives one document, and a
// unit of it undoes and redoes to deep-equal documents. Every insertion of a
// byte likewise.
TEST(ExecutorPieces, EveryRemovalAndInsertionIsExactAndIndependentOfTheOrderOfItsParts)
{
    // Covers each non-empty half-open range of the 15 elements, 120 in all, with a new session for
    // each, so no case builds on the result of another.
    for (unsigned long begin = 0; begin < piecesPlaneSize; ++begin)
        for (unsigned long end = begin + 1; end <= piecesPlaneSize; ++end)
        {
            SCOPED_TRACE("removing [" + std::to_string(begin) + ", " + std::to_string(end) + ")");
            auto const removal = [](unsigned long from, unsigned long to)
            { return removeOperation(plane(), {CE::ListRange(from, to - from)}); };
            Session session(piecesDocument());
            DOM::Document const before = *session.document;
            // A range cuts 'é' when one of its bounds falls between the two bytes. [6, 8) takes
            // both bytes and is accepted; [6, 7) and [7, 9) are refused.
            if (begin == insideCharacter || end == insideCharacter)
            {
                EXPECT_THROW(session.apply(*removal(begin, end)), DC::MalformedOperationError);
                EXPECT_EQ(*session.document, before);
                continue;
            }
            session.run({[&](DC::DocumentAdapterWithNodeAdapter const&) { return removal(begin, end); }});
            expectTreeMatchesPlane(session.document->getMainText());
            expectUndoAndRedoExact(session, before, 1);
            // Tries each inner point as the split between two parts. For [4, 10) these are 5, 6, 8
            // and 9; 7 is left out because either part would then cut the character and be
            // refused.
            for (unsigned long middle = begin + 1; middle < end; ++middle)
            {
                if (middle == insideCharacter)
                    continue;
                // Starts from another copy of the same document, so the numbering matches and only
                // the order of the parts can make a difference.
                Session inParts(piecesDocument());
                inParts.apply(*removal(middle, end));
                inParts.apply(*removal(begin, middle));
                // Whole documents are compared, which takes in tombstones and start and end flags
                // as well as the text.
                EXPECT_TRUE(*inParts.document == *session.document)
                    << "in parts at " << middle << ", they differ in "
                    << firstDifference(*inParts.document, *session.document) << ": "
                    << ::testing::PrintToString(inParts.lines()) << " against "
                    << ::testing::PrintToString(session.lines());
            }
        }
    // Runs up to and including 15, the position behind the last mark, and from 0, before the first
    // Block element, where the byte has no run before it.
    for (unsigned long at = 0; at <= piecesPlaneSize; ++at)
    {
        SCOPED_TRACE("inserting at " + std::to_string(at));
        Session session(piecesDocument());
        DOM::Document const before = *session.document;
        if (at == insideCharacter)
        {
            EXPECT_THROW(session.apply(*insertOperation(plane(), at, bytes("x"))), DC::MalformedOperationError);
            EXPECT_EQ(*session.document, before);
            continue;
        }
        session.run(
            {[at](DC::DocumentAdapterWithNodeAdapter const&) { return insertOperation(plane(), at, bytes("x")); }});
        expectTreeMatchesPlane(session.document->getMainText());
        expectUndoAndRedoExact(session, before, 1);
    }
}

// What a malformed operation leaves: the document as it was, nothing reported.
struct Malformed
{
    char const* name;
    // Handed the session so that a case can build its operation against the document it will be
    // applied to.
    std::function<std::unique_ptr<CE::Operation>(Session&)> make;
};

class ExecutorRejects : public ::testing::TestWithParam<Malformed>
{
};

TEST_P(ExecutorRejects, AMalformedOperationAndChangesNothing)
{
    Session session(textDocument(blocks(paragraph(textRun("ab")), table({"x"}), paragraph(textRun("cd")))));
    DOM::Document const before = *session.document;
    // Made outside the expectation below: an exception while building the operation fails the test
    // and does not pass for a refusal by the executor.
    auto const operation = GetParam().make(session);
    EXPECT_THROW(session.apply(*operation), DC::MalformedOperationError);
    EXPECT_EQ(*session.document, before);
    EXPECT_TRUE(session.observer->events.empty());
}

// Plane of the fixture: 0 Block, 1 Run, 2 'a', 3 'b', 4 mark, 5 table, 6 Block, 7 Run, 8 'c', 9 'd', 10 mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecutorRejects,
    ::testing::Values(
        Malformed{"RemovalBeyondTheText", [](Session&) { return removeOperation(plane(), {CE::ListRange(10, 2)}); }},
        // Its end wraps past the largest index to 1, inside the text.
        Malformed{"RemovalWhoseCountWraps",
                  [](Session&) { return removeOperation(plane(), {CE::ListRange(2, ~0ul)}); }},
        Malformed{"BlockElementStillHoldingRuns",
                  [](Session&)
                  {
                      // Text elements are flat: a Block element stands for the start alone, and
                      // its runs, bytes and mark follow as elements of their own. This paragraph
                      // still contains its run, so its content would bypass the plane.
                      DC::TextElements elements;
                      elements.emplace_back(
                          Vorn::SharedConstPtr<DOM::Block>(std::shared_ptr<DOM::Block const>(paragraph(textRun("x")))));
                      elements.emplace_back(DC::ParagraphMark());
                      return insertOperation(plane(), 5, std::move(elements));
                  }},
        Malformed{"RunElementStillHoldingText",
                  [](Session&)
                  {
                      // The same rule one level down: the Run element should be empty with 'x'
                      // following as a byte, but here the text is still inside it.
                      DC::TextElements elements;
                      elements.emplace_back(
                          Vorn::SharedConstPtr<DOM::Run>(std::shared_ptr<DOM::Run const>(textRun("x"))));
                      return insertOperation(plane(), 4, std::move(elements));
                  }},
        Malformed{"InsertionBeyondTheText", [](Session&) { return insertOperation(plane(), 12, bytes("x")); }},
        Malformed{"ItemsThatAreNoTextElements",
                  [](Session&)
                  {
                      // The range and the count of one are in order; the item is a std::string and
                      // not a text element, so only its type can be the reason for the refusal.
                      return std::make_unique<CE::ListInsertOperation>(
                          plane(), 34,
                          Vorn::SharedConstPtr<CE::ItemsCollection>(
                              std::make_shared<CE::SimpleItemsCollection<std::string>>(std::vector<std::string>{"x"})),
                          CE::ListRange(2, 1));
                  }},
        Malformed{"AddressOfNoText", [](Session&) { return insertOperation(planeItem(0), 0, bytes("x")); }},
        Malformed{"RestoringLiveElements", [](Session&)
                  { return insertOperation(plane(), 2, bytes("x"), DC::toUnderlying(O::TextWithTombstonesRevert)); }},
        Malformed{"PropertyOfARunSentToAByte",
                  [](Session&)
                  {
                      // Index 2 is the byte 'a', while its run is at index 1. The property belongs
                      // to runs, so the address alone is at fault.
                      return setPropertyOperation<DC::PropertyId::ParentUUID>(planeItem(2), O::Run, Vorn::UUID(),
                                                                              Vorn::UUID::generate());
                  }},
        Malformed{"PropertyValueOfAnotherType",
                  [](Session&)
                  {
                      // Item 0 is a paragraph and takes this property, but the operation carries
                      // UUIDs where shared paragraph properties are expected.
                      return setPropertyOperation<DC::PropertyId::ParaProps>(planeItem(0), O::Paragraph, Vorn::UUID(),
                                                                             Vorn::UUID::generate());
                  }}),
    [](::testing::TestParamInfo<Malformed> const& info) { return std::string(info.param.name); });

TEST(ExecutorRefuses, OperationsItDoesNotKnow)
{
    Session session(textDocument(Strings{"ab"}));
    EXPECT_THROW(session.apply(CE::ListMarkAsRemovedOperation(plane(), DC::toUnderlying(O::Chart),
                                                              CE::ListRange(0, 1))),
                 DC::OperationNotSupportedError);
    // Item 1 really is a run, but runs do not carry this property at all. That gives a different
    // error from a malformed operation, whose kind is known and whose content is wrong.
    EXPECT_THROW(
        session.apply(*setPropertyOperation<DC::PropertyId::ParaProps>(
            planeItem(1), O::Run, std::shared_ptr<DOM::ParaProps const>(), std::shared_ptr<DOM::ParaProps const>())),
        DC::OperationNotSupportedError);
}

TEST(ExecutorProperties, SetPropertyChangesTheNodeReportsItAndIsTakenBackToTheValueItHeld)
{
    Session session(textDocument(Strings{"ab", "cd"}));
    DOM::Document const before = *session.document;
    DOM::ParaProps paraProps;
    paraProps.setKeepWithNext(true);
    auto const props = std::make_shared<DOM::ParaProps const>(paraProps);
    Vorn::UUID const parent = Vorn::UUID::generate();
    std::vector<Vorn::UUID> const comments{Vorn::UUID::generate()};
    auto const numbering = boost::optional<DOM::NumberingRef>(DOM::NumberingRef(Vorn::UUID::generate(), 2ul));
    // In the plane "ab" takes 0 to 4, from Block to mark, so the second paragraph's Block element
    // is 5 and its Run element 6.
    Op const secondParagraph = planeItem(5);
    Op const secondRun = planeItem(6);
    // Four properties in one unit, so a single undo has to take back all of them.
    session.run({
        [&](auto const&)
        {
            return setPropertyOperation<DC::PropertyId::ParaProps>(secondParagraph, O::Paragraph,
                                                                   std::shared_ptr<DOM::ParaProps const>(), props);
        },
        [&](auto const&)
        {
            return setPropertyOperation<DC::PropertyId::NumberingRef>(secondParagraph, O::Paragraph,
                                                                      boost::optional<DOM::NumberingRef>(), numbering);
        },
        [&](auto const&)
        {
            return setPropertyOperation<DC::PropertyId::CommentUUIDs>(secondParagraph, O::Paragraph,
                                                                      std::vector<Vorn::UUID>(), comments);
        },
        [&](auto const&)
        { return setPropertyOperation<DC::PropertyId::ParentUUID>(secondRun, O::Run, Vorn::UUID(), parent); },
    });
    auto const& changed = *Vorn::cast<DOM::Paragraph>(session.document->getMainText().getBlocks()[1].get());
    EXPECT_EQ(*changed.getStyle().getParaProps(), paraProps);
    EXPECT_EQ(*changed.getNumRef(), *numbering);
    // The comment UUIDs of a paragraph are kept in the style of its mark, not in the paragraph's
    // own style.
    EXPECT_EQ(changed.getParaMarkStyle().getCommentUUIDs(), comments);
    EXPECT_TRUE(changed.getParaMarkStyle().getRunProps()); // the rest of the mark style stays
    EXPECT_EQ(changed.getRuns()[0]->getStyle().getParentUUID().get(), parent);
    // The operations name plane items, yet the observer gets the path through the tree: items 5
    // and 6 arrive as block 1 and as run 0 of block 1.
    EXPECT_EQ(session.observer->events, (Strings{"ParaProps [F5, L1] P38", "ParaProps [F5, L1] P41",
                                                 "ParaProps [F5, L1] P61", "RunProps [F5, L1, F17, L0] P42"}));
    expectUndoAndRedoExact(session, before, 1);
}

TEST(ExecutorProperties, TheRevertingOperationRestoresWhatTheNodeHeldEvenWhenTheOldValueWasWrong)
{
    Session session(textDocument(Strings{"ab"}));
    Vorn::UUID const held = Vorn::UUID::generate();
    session.apply(*setPropertyOperation<DC::PropertyId::ParentUUID>(planeItem(1), O::Run, Vorn::UUID(), held));
    // The old value given here is a random UUID and not the one the run holds. The reverting
    // operation must be built from the run itself, or applying it would write that random value.
    auto const reverting = session.apply(*setPropertyOperation<DC::PropertyId::ParentUUID>(
        planeItem(1), O::Run, Vorn::UUID::generate(), Vorn::UUID::generate()));
    session.apply(*reverting);
    auto const& run = *Vorn::cast<DOM::Paragraph>(session.document->getMainText().getBlocks()[0].get())->getRuns()[0];
    EXPECT_EQ(run.getStyle().getParentUUID().get(), held);
}

// Throws only when blocks are inserted or paragraph properties change; the other reports are
// recorded as usual. One handler serves the join below and the other the property change.
class ThrowingObserver : public RecordingObserver
{
public:
    void handleBlocksInserted(Native const&, Vorn::CollaborationUtils::IndexRange<unsigned long> const&) override
    {
        throw std::runtime_error("observer failed");
    }
    void handleParaPropsChanged(Native const&, DC::PropertyId) override { throw std::runtime_error("observer failed"); }
};

TEST(ExecutorObserver, AnObserverThatThrowsHasTheChangeTakenBackFirst)
{
    Session session(textDocument(Strings{"ab", "cd"}));
    auto const observer = std::make_shared<ThrowingObserver>();
    // A second executor over the session's adapter: it changes the session's document but reports
    // to the throwing observer, while the session keeps its own executor for the edit at the end.
    DC::DocumentOperationExecutor executor(session.adapter, nullptr, observer);
    DOM::Document const before = *session.document;
    std::unique_ptr<CE::Operation> changed;
    auto const join = joinParagraphs(0)(*session.adapter);
    EXPECT_THROW(executor.execute(*join, changed), std::runtime_error);
    // The change is made before it is reported, so the exception arrives with the paragraphs
    // already joined and the executor has to take the join back before letting it through.
    EXPECT_EQ(*session.document, before);
    EXPECT_THROW(executor.execute(*setPropertyOperation<DC::PropertyId::ParentUUID>(
                                      planeItem(0), O::Paragraph, Vorn::UUID(), Vorn::UUID::generate()),
                                  changed),
                 std::runtime_error);
    EXPECT_EQ(*session.document, before);
    // The text is still consistent: later edits apply.
    session.run({insertText(1, 0, 2, "!")});
    // Runs through the session's own executor on the same text, which works only if the blocks and
    // the tombstones still agree after the two failures.
    EXPECT_EQ(session.lines(), (Strings{"ab", "cd!"}));
}

// The text counterpart of ThrowingObserver: it fails on characters inserted or removed, whichever
// of the two a change reports.
class ThrowingTextObserver : public RecordingObserver
{
public:
    void handleCharactersInserted(Native const&, Vorn::CollaborationUtils::IndexRange<unsigned long> const&) override
    {
        throw std::runtime_error("observer failed");
    }
    void handleCharactersRemoved(Native const&, Vorn::CollaborationUtils::IndexExcludingTombstones,
                                 std::string const&) override
    {
        throw std::runtime_error("observer failed");
    }
};

// The tombstones are put back by the inverse change, not from a copy: every
// kind of text list operation, over tombstones, leaves them exactly as found.
TEST(ExecutorObserver, AThrownTextChangeLeavesTheTombstonesAsFound)
{
    // 0 Block, 1 Run, 2 a, (3 b, 4 c, 5 d), 6 x, 7 y, 8 e, 9 f, 10 mark.
    Session session(textDocument(Strings{"abcdef"}));
    // Removes 'c'. "xy" then goes in before 'e', and the range 3 to 5 takes 'b' and 'd' on either
    // side of the tombstone already there, so "axyef" is left over three tombstones.
    session.apply(*removeOperation(plane(), {CE::ListRange(4, 1)}));
    auto const erase = session.apply(*insertOperation(plane(), 6, bytes("xy")));
    // Brings back only what this removal took. The 'c' removed before it stays removed, which is
    // why the last line of the test reads "abdxyef".
    auto const restore = session.apply(*removeOperation(plane(), {CE::ListRange(3, 3)}));
    ASSERT_EQ(session.lines(), Strings{"axyef"});
    DOM::Document const before = *session.document;

    auto const observer = std::make_shared<ThrowingTextObserver>();
    DC::DocumentOperationExecutor executor(session.adapter, nullptr, observer);
    std::vector<std::unique_ptr<CE::Operation>> cases;
    cases.push_back(insertOperation(plane(), 4, bytes("z")));          // into the tombstones
    cases.push_back(removeOperation(plane(), {CE::ListRange(2, 6)})); // live and removed mixed
    cases.push_back(restore->cloneUnique());                          // revives removed bytes
    cases.push_back(erase->cloneUnique());                            // erases inserted bytes
    // All four cases share one document, so each can have its expected indices only if the case
    // before it was taken back fully.
    for (auto const& operation : cases)
    {
        std::unique_ptr<CE::Operation> changed;
        EXPECT_THROW(executor.execute(*operation, changed), std::runtime_error) << *operation;
        // The tombstones are compared by themselves first, so a failure shows whether the removed
        // slots or the rest of the document went wrong.
        EXPECT_EQ(session.document->getMainText().getTombstones(), before.getMainText().getTombstones())
            << *operation;
        EXPECT_EQ(*session.document, before) << *operation;
    }
    // The operation kept from before the failures still fits, which shows that the index space has
    // not moved.
    session.apply(*restore);
    EXPECT_EQ(session.lines(), Strings{"abdxyef"});
}

TEST(ExecutorObserver, AGoneObserverIsNotReported)
{
    Session session(textDocument(Strings{"ab"}));
    // Drops the session's hold on the observer. The edit must then go through without anyone to
    // report to.
    session.observer.reset();
    session.run({insertText(0, 0, 1, "x")});
    EXPECT_EQ(session.lines(), Strings{"axb"});
}

// Random edits of all kinds, each a unit of its own, then everything undone
// and redone: any reverting operation that does not give back the index
// space its operation found breaks the ones taken back after it.
TEST(ExecutorUndo, RandomUnitsUndoAndRedoExactly)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 12; ++i)
        texts.push_back("paragraph" + std::to_string(i));
    Session session(textDocument(texts));
    DOM::Document const before = *session.document;
    // The fixed seed makes a failure repeatable. The engine's sequence is set by the standard but
    // that of the distribution is not, so another standard library may choose other edits.
    std::mt19937 random(7);
    // Gives 0 to count - 1. The count must not be zero, since count - 1 would wrap to the largest
    // value; the guards in the cases see to that.
    auto pick = [&random](unsigned long count)
    { return std::uniform_int_distribution<unsigned long>(0, count - 1)(random); };
    unsigned long units = 0;
    for (int step = 0; step < 400; ++step)
    {
        auto const& blocks = session.document->getMainText().getBlocks();
        // There is at least one block at each step: the joining cases need a following paragraph,
        // and the case that removes a block also inserts one.
        unsigned long const p = pick(blocks.size());
        auto const& target = *Vorn::cast<DOM::Paragraph>(blocks[p].get());
        // Splitting before run 0 leaves a paragraph without runs. Such a step is skipped, and
        // since continue also passes over the counter, units counts only what was really run.
        if (target.getRuns().empty())
            continue;
        unsigned long const r = pick(target.getRuns().size());
        auto const* run = Vorn::cast<DOM::TextRun>(target.getRuns()[r].get());
        unsigned long const length = run->getText().size();
        std::vector<Step> unit;
        switch (pick(8))
        {
        case 6:
            // Needs a second run, so the paragraph keeps at least one after the removal.
            if (target.getRuns().size() < 2)
                continue;
            unit = {removeChildren(runsOf(p), r, r + 1)};
            break;
        case 7:
        {
            // From inside this paragraph to inside the next one's first run.
            if (p + 1 == blocks.size())
                continue;
            auto const& next = *Vorn::cast<DOM::Paragraph>(blocks[p + 1].get());
            if (next.getRuns().empty() || Vorn::cast<DOM::TextRun>(next.getRuns()[0].get())->getText().empty())
                continue;
            // Removes the rest of run r from the chosen offset, whatever follows it in the
            // paragraph, the mark, and the next paragraph's start with its first byte. The offset
            // may equal the length, in which case none of the run's own bytes go.
            unit = {removeBetween(charsOf(p, r), pick(length + 1), charsOf(p + 1, 0), 1)};
            break;
        }
        // The insertion point may be 0 to length, the end included. The "z" then goes to the front
        // of the run as the first insertion left it.
        case 0: unit = {insertText(p, r, pick(length + 1), "xy"), insertText(p, r, 0, "z")}; break;
        case 1:
            if (length < 2)
                continue;
            // The first offset is at most length - 2, and one byte is left for the second removal:
            // with length 2 the first takes byte 0 and the second the byte that remains.
            unit = {removeText(p, r, pick(length - 1), 1), removeText(p, r, 0, 1)};
            break;
        case 2:
            if (length < 2)
                continue;
            // Gives 1 to length - 1, so both halves get at least one byte; length 5 allows the
            // points 1 to 4.
            unit = {splitRun(p, r, 1 + pick(length - 1))};
            break;
        case 3: unit = {splitParagraphAtRun(p, r, [] { return paragraph(); })}; break;
        case 4:
            if (p + 1 == blocks.size())
                continue;
            unit = {joinParagraphs(p)};
            break;
        default:
            if (blocks.size() < 3)
                continue;
            // One block out and one in, so the number of blocks is the same afterwards, but the
            // new one goes to the front and shifts the indices of those before p.
            unit = {removeChildren(body(), p, p + 1),
                    insertAt(body(), 0, [] { return elementsOf(paragraph(textRun("n"))); })};
            break;
        }
        // target and run refer to the tree as it was before this change, so they are not read past
        // this point.
        session.run(std::move(unit));
        ++units;
        // Checked after each unit, so a mismatch shows up at the step that caused it and not only
        // when everything is undone.
        expectTreeMatchesPlane(session.document->getMainText());
    }
    expectUndoAndRedoExact(session, before, units);
}
} // namespace

TEST(ExecutorProperties, AnInlinePictureTakesAnExtentAndOtherRunsRefuseIt)
{
    using Extent = boost::optional<Vorn::Size2D<float>>;
    Session session(textDocument(blocks(paragraph(std::make_unique<DOM::DrawingRun>("media", boost::none), textRun("x")))));
    DOM::Document const before = *session.document;
    session.run({[&](auto const&) {
        return setPropertyOperation<DC::PropertyId::FrameExtent>(planeItem(1), O::Run, Extent(),
                                                                 Extent(Vorn::Size2D<float>(2.f, 3.f)));
    }});
    auto const& runs = Vorn::cast<DOM::Paragraph>(session.document->getMainText().getBlocks()[0].get())->getRuns();
    auto const* picture = Vorn::cast<DOM::DrawingRun>(runs[0].get());
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->getExtent());
    // The extent is written as width and height, so 3 is the second value given above.
    EXPECT_EQ(picture->getExtent()->height, 3.f);
    EXPECT_EQ(session.observer->events, (Strings{"RunProps [F5, L0, F17, L0] P52"}));
    expectUndoAndRedoExact(session, before, 1);

    // Taken after the helper's redo, so it includes the extent: the refusal below must not take
    // that away either.
    DOM::Document const pictured = *session.document;
    // Item 2 is the Run element of "x". The property is known for runs, so the kind passes, and
    // the refusal comes from the node itself, which is no picture. Hence a malformed operation and
    // not an unsupported one.
    EXPECT_THROW(session.apply(*setPropertyOperation<DC::PropertyId::FrameExtent>(planeItem(2), O::Run, Extent(),
                                                                                  Extent(Vorn::Size2D<float>(1.f, 1.f)))),
                 DC::MalformedOperationError);
    EXPECT_EQ(*session.document, pictured);
}

TEST(ExecutorProperties, AnInlinePictureTakesAnAnchorAndOtherRunsRefuseIt)
{
    DOM::AbsoluteAnchor floating;
    floating.position = Vorn::Vec2f{4.f, 5.f};
    DOM::FrameAnchor const anchor(floating);
    DOM::FrameAnchor const inlineAnchor{DOM::TextAnchor(DOM::AnchorWrapType::Inline)};
    Session session(textDocument(blocks(paragraph(std::make_unique<DOM::DrawingRun>("media", boost::none), textRun("x")))));
    DOM::Document const before = *session.document;
    session.run({[&](auto const&) {
        return setPropertyOperation<DC::PropertyId::FrameAnchor>(planeItem(1), O::Run, inlineAnchor, anchor);
    }});
    auto const& runs = Vorn::cast<DOM::Paragraph>(session.document->getMainText().getBlocks()[0].get())->getRuns();
    auto const* picture = Vorn::cast<DOM::DrawingRun>(runs[0].get());
    ASSERT_NE(picture, nullptr);
    // Compared with the whole anchor, so both the change from inline to absolute and the position
    // have to arrive.
    EXPECT_TRUE(picture->getFrame().getAnchor() == anchor);
    EXPECT_EQ(session.observer->events, (Strings{"RunProps [F5, L0, F17, L0] P57"}));
    expectUndoAndRedoExact(session, before, 1);

    DOM::Document const anchored = *session.document;
    // As with the extent, the run kind knows the property but the text run at item 2 has no frame
    // to hold it.
    EXPECT_THROW(session.apply(*setPropertyOperation<DC::PropertyId::FrameAnchor>(planeItem(2), O::Run, inlineAnchor,
                                                                                  anchor)),
                 DC::MalformedOperationError);
    EXPECT_EQ(*session.document, anchored);
}

namespace
{
// Each part carries the revert node type, which makes it an erasure: its slots leave the index
// space altogether, whereas a plain removal turns live elements into tombstones.
std::unique_ptr<CE::Operation> erasureOf(std::vector<CE::ListRange> const& ranges)
{
    std::vector<CE::ListMarkAsRemovedOperation> parts;
    for (auto const& range : ranges)
        parts.emplace_back(plane(), DC::toUnderlying(O::TextWithTombstonesRevert), range);
    return std::make_unique<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>>(std::move(parts));
}
} // namespace

// A multirange erasure is all or nothing: when a later range is refused, the
// earlier ones are taken back exactly, tombstones included.
TEST(ExecutorRefuses, AMultirangeErasureWithARefusedRangeLeavesTheDocumentAsItWas)
{
    Session session(textDocument(Strings{"abcdef"}));
    session.run({removeText(0, 0, 1, 1)}); // "b" stays as a tombstone at index 3
    DOM::Document const before = *session.document;
    session.observer->events.clear();
    std::vector<std::vector<CE::ListRange>> const refused{
        {CE::ListRange(2, 1), CE::ListRange(100, 1)}, // the second range lies beyond the text
        {CE::ListRange(2, 3), CE::ListRange(100, 1)}, // the first erases the tombstone of "b" too
    };
    // Both cases run on one session, so the second also relies on the first having been taken back
    // in full.
    for (auto const& ranges : refused)
    {
        EXPECT_THROW(session.apply(*erasureOf(ranges)), DC::MalformedOperationError);
        EXPECT_EQ(*session.document, before);
        // In both cases the first range is valid and covers 'a' at 2, so the 'a' in this line
        // shows that it was restored after the second range failed.
        EXPECT_EQ(session.lines(), Strings{"acdef"});
    }
    // A plain removal across the tombstone, its second range beyond the text.
    EXPECT_THROW(session.apply(*removeOperation(plane(), {CE::ListRange(2, 3), CE::ListRange(100, 1)})),
                 DC::MalformedOperationError);
    // A plain removal follows the same rule: 'a' and 'c' around the tombstone at 3 must be live
    // again once the range at 100 is refused.
    EXPECT_EQ(*session.document, before);
}

// A collaborator may remove part of an insertion before it is taken back: the
// erasure then takes the removed slots too, and its reverting operation puts
// back the elements and the tombstones exactly, whatever the erasure met.
TEST(ExecutorErasure, AnErasureOverTombstonesIsTakenBackExactly)
{
    // In the last entry the higher range comes first, so erasing the slot at 6 does not shift the
    // slots 2 to 4 named after it.
    std::vector<std::vector<CE::ListRange>> const erasures{
        {CE::ListRange(2, 3)},                      // live, the tombstone of "b", live
        {CE::ListRange(3, 1)},                      // the tombstone alone
        {CE::ListRange(6, 1), CE::ListRange(2, 3)}, // two ranges, the second over the tombstone
    };
    for (auto const& ranges : erasures)
    {
        Session session(textDocument(Strings{"abcdef"}));
        session.run({removeText(0, 0, 1, 1)}); // "b" stays as a tombstone at index 3
        DOM::Document const before = *session.document;
        std::unique_ptr<CE::Operation> const reverting = session.apply(*erasureOf(ranges));
        DOM::Document const erased = *session.document;
        // Holds for the tombstone alone as well: the visible text is "acdef" before and after, so
        // the difference must lie in the tombstones, which are thus part of document equality.
        EXPECT_NE(erased, before);
        // Applying the reverting operation returns one that erases again. It is held against the
        // first erasure's result, so both directions have to be exact, not only the way back.
        std::unique_ptr<CE::Operation> const again = session.apply(*reverting);
        EXPECT_EQ(*session.document, before) << *reverting;
        session.apply(*again);
        EXPECT_EQ(*session.document, erased) << *again;
    }
}
