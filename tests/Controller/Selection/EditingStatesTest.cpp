/*
 * Checks how selections pass between two forms: the editing state, which stores positions as
 * operation addresses with flags, and the host's UserSelection, a character range with a mode and
 * two flags. The first tests give states to valid, among them reversed, empty and unknown ones,
 * and compare the selection that results. The round-trip tests start from a host selection, turn
 * it into a state and place it again. Further groups use documents with frames or merged cells,
 * where a position may have to move to another place. The updater test compares its shown
 * selection with placing the stored state afresh.
 */
#include "Controller/Selection/SelectionFixture.h"

#include "Controller/Selection/Ctrl_SelectionPositionUpdater.h"

#include <boost/optional/optional_io.hpp>

namespace
{
using namespace SelectionTest;
using Controller::createEditingStateFromCharIterator;
using Controller::createEditingStateFromNodeAddressPair;
using Controller::createEditingStateFromUserSelection;
using Controller::isInnerParagraphRange;
using Controller::isLocalCursor;

// Builds an expected value field by field. It neither orders the ends nor adjusts the flags, so
// what a test writes is exactly what is compared.
UserSelection selection(RTE::CharIterator begin, RTE::CharIterator end, SelectionMode mode, std::uint8_t beginFlag,
                        std::uint8_t endFlag)
{
    return UserSelection{RTE::CharRange(std::move(begin), std::move(end)), mode, beginFlag, endFlag};
}

class MakeValidSelectionTest : public SelectionFixture
{
};

TEST_F(MakeValidSelectionTest, ACursorAtTheDocumentEndStandsBeforeItsLastCharacter)
{
    // The document has one block, so block index 1 is the place after everything, where no
    // character stands.
    RTE::CharIterator const end = at(A({F(5), L(1)}));
    ASSERT_TRUE(end.isEnd());
    UserSelection const result = valid(stateOf(SelectionMode::Cursor, A({F(5), L(1)}), A({F(5), L(1)}), 3, 4));
    // Both flags are 3: a cursor takes the begin's flag for its end too, and the 4 is dropped.
    EXPECT_EQ(result, selection(end.getPrev(), end.getPrev(), SelectionMode::Cursor, 3, 3));
}

TEST_F(MakeValidSelectionTest, ACursorInAnEmptyDocumentStays)
{
    // The text is assigned into the existing document, so the fixture's adapter and translator go
    // on using the same object. With an empty paragraph the end is also the begin, and there is no
    // earlier character to step back to.
    document->getMainText() = textOf(blocks(para()));
    UserSelection const result = valid(cursorAt(runAt(0, 0)));
    EXPECT_TRUE(result.range.getBegin().isBegin());
    EXPECT_EQ(result.mode, SelectionMode::Cursor);
    EXPECT_TRUE(result.range.isEmpty());
}

TEST_F(MakeValidSelectionTest, ABackwardsRangeIsOrderedOnlyWhenAsked)
{
    State const backwards = stateOf(SelectionMode::Characters, byteAt(0, 0, 4), byteAt(0, 0, 1), 1, 2);
    // Ordering swaps the positions 4 and 1 but not the flags: the begin still has 1 and the end 2.
    EXPECT_EQ(valid(backwards, true),
              selection(at(byteAt(0, 0, 1)), at(byteAt(0, 0, 4)), SelectionMode::Characters, 1, 2));
    EXPECT_EQ(valid(backwards, false),
              selection(at(byteAt(0, 0, 4)), at(byteAt(0, 0, 1)), SelectionMode::Characters, 1, 2));
}

TEST_F(MakeValidSelectionTest, AnEmptyRangeBecomesACursorOnlyWhenOrdered)
{
    State const empty = stateOf(SelectionMode::Characters, byteAt(0, 0, 2), byteAt(0, 0, 2), 1, 2);
    RTE::CharIterator const two = at(byteAt(0, 0, 2));
    // Only the mode changes. Unlike a state that arrives as a cursor, the selection keeps both
    // flags, 1 and 2.
    EXPECT_EQ(valid(empty, true), selection(two, two, SelectionMode::Cursor, 1, 2));
    EXPECT_EQ(valid(empty, false), selection(two, two, SelectionMode::Characters, 1, 2));
}

// A cell range outside tables, a mode no version knows and a cursor whose
// ends differ may all arrive in a collaborator's state: each is a cursor at
// the begin.
TEST_F(MakeValidSelectionTest, StatesThatAreNoRangeHereGiveACursorAtTheirBegin)
{
    RTE::CharIterator const one = at(byteAt(0, 0, 1));
    for (auto const mode : {SelectionMode::Cells, SelectionMode::Cursor, static_cast<SelectionMode>(7)})
    {
        SCOPED_TRACE(static_cast<int>(mode));
        // The end at byte 4 and its flag 6 are dropped; the begin at byte 1 and its flag 5 serve
        // for both ends.
        EXPECT_EQ(valid(stateOf(mode, byteAt(0, 0, 1), byteAt(0, 0, 4), 5, 6)),
                  selection(one, one, SelectionMode::Cursor, 5, 5));
    }
}

TEST_F(MakeValidSelectionTest, EndsOnRemovedTextMoveToTheNextLiveCharacter)
{
    // Taken before the removal, while the character is still live; afterwards no live address
    // leads to it.
    Operation const onL = op(byteAt(0, 0, 2)); // the first 'l'
    Controller::StoreToVectorOperationGeneratorsSink sink;
    // Start 1 and length 3 remove "ell" from "hello".
    Controller::OperationsFactory::addRemoveTextOpGenerators(runAt(0, 0), 1, 3, sink);
    ASSERT_TRUE(translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));
    // "ho": the 'l' is a tombstone; the next live character is the 'o'.
    State const state(SelectionMode::Cursor, positionAt(onL), positionAt(onL));
    RTE::CharIterator const o = at(byteAt(0, 0, 1));
    EXPECT_EQ(valid(state), selection(o, o, SelectionMode::Cursor, 0, 0));
}

// Shared by the document builder and inHeader, since the header's address contains the id under
// which the header was added.
UUID const headerID = UUID::generate();

// Block 0 is "hello", block 1 the two-by-two table and block 2 "after". inCell depends on the
// table being block 1, and the range tests on text following it directly.
std::shared_ptr<DOM::Document> bodyTableAndHeader()
{
    auto document = textDocument(blocks(para(text("hello")), table(2, 2, cell(0, 0, blocks(para(text("ab")))),
                                                                   cell(0, 1, blocks(para(text("x")))),
                                                                   cell(1, 0, blocks(para(text("y")))),
                                                                   cell(1, 1, blocks(para(text("cd"))))),
                                        para(text("after"))));
    addHeaderFooter(*document, headerID, blocks(para(text("head"))), blocks(para(text("foot"))));
    return document;
}

Native inCell(std::uint64_t row, std::uint64_t column, std::uint64_t b)
{
    return A({F(5), L(1), F(13), T(row, column), F(5), L(0), F(17), L(0), F(19), L(b)});
}

// The header is found by its id in a map rather than by an index; from its block list on, the path
// is like one in the body.
Native inHeader(std::uint64_t b)
{
    return A({F(22), M(headerID), F(24), F(5), L(0), F(17), L(0), F(19), L(b)});
}

class EditingStateRoundTripTest : public SelectionFixture
{
protected:
    // Hands over the function and not a finished document. googletest constructs the fixture anew
    // for each test, so every test starts from a fresh document.
    EditingStateRoundTripTest()
        : SelectionFixture(bodyTableAndHeader)
    {
    }
};

// What the host selected comes back unchanged after a trip through the
// client's form.
TEST_F(EditingStateRoundTripTest, AValidSelectionComesBackFromItsEditingState)
{
    struct Case
    {
        char const* name;
        Native begin;
        Native end;
        SelectionMode mode;
    };
    // "paragraph end" names run 1 of a paragraph with a single run, which is the place after its
    // text. The cursor rows have the same address for both ends.
    std::vector<Case> const cases{
        {"body cursor", byteAt(0, 0, 2), byteAt(0, 0, 2), SelectionMode::Cursor},
        {"body range", byteAt(0, 0, 1), byteAt(2, 0, 3), SelectionMode::Characters},
        {"paragraph end", runAt(0, 1), runAt(0, 1), SelectionMode::Cursor},
        {"cell cursor", inCell(1, 1, 1), inCell(1, 1, 1), SelectionMode::Cursor},
        {"cell range", inCell(0, 0, 0), inCell(0, 0, 1), SelectionMode::Characters},
        {"cells", inCell(0, 0, 1), inCell(1, 1, 1), SelectionMode::Cells},
        {"header cursor", inHeader(3), inHeader(3), SelectionMode::Cursor},
        {"header range", inHeader(0), inHeader(3), SelectionMode::Characters},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The flags differ, so that a swapped or lost one is noticed.
        UserSelection const host = selection(at(c.begin), at(c.end), c.mode, 1, 2);
        // Makes sure that an address survives the way to an iterator and back. Without this, a row
        // written in another form would fail further down for a reason unrelated to editing
        // states.
        ASSERT_EQ(addressOf(host.range.getBegin()), c.begin);
        State const state = createEditingStateFromUserSelection(*adapter, host);
        EXPECT_EQ(state.getSelectionMode(), c.mode);
        EXPECT_EQ(state.getSelectionBegin().getFlag(), 1);
        EXPECT_EQ(state.getSelectionEnd().getFlag(), 2);
        EXPECT_TRUE(state.getSelectionBegin().getPosition() == CE::NodeAddressWithTransformationData(op(c.begin)));
        UserSelection const back = valid(state);
        EXPECT_EQ(back.mode, host.mode);
        EXPECT_EQ(addressOf(back.range.getBegin()), c.begin);
        EXPECT_EQ(addressOf(back.range.getEnd()), c.end);
        // The state of a cursor still holds flags 1 and 2, but placing it uses the begin's for
        // both, so (1, 2) comes back as (1, 1). Other modes return the host's selection unchanged.
        EXPECT_EQ(back, c.mode == SelectionMode::Cursor ? selection(host.range.getBegin(), host.range.getBegin(),
                                                                    c.mode, 1, 1)
                                                        : host);
    }
}

TEST_F(EditingStateRoundTripTest, ACellRangeEndingAfterItsTableEndsInsideIt)
{
    // The first character of block 2, directly after the table, so the character before it belongs
    // to the table's end.
    RTE::CharIterator const after = at(byteAt(2, 0, 0));
    UserSelection const host = selection(at(inCell(0, 0, 0)), after, SelectionMode::Cells, 0, 0);
    State const state = createEditingStateFromUserSelection(*adapter, host);
    // In cell mode the end is moved back by one character, into the table; otherwise the state
    // would name a place outside the cells it selects.
    EXPECT_EQ(state.getSelectionEnd().getAddress(), op(addressOf(after.getPrev())));
    // Guards the check above, which would prove nothing if both addresses were the same.
    EXPECT_NE(state.getSelectionEnd().getAddress(), op(byteAt(2, 0, 0)));

    // Character ranges keep their end.
    UserSelection const characters = selection(at(inCell(0, 0, 0)), after, SelectionMode::Characters, 0, 0);
    EXPECT_EQ(createEditingStateFromUserSelection(*adapter, characters).getSelectionEnd().getAddress(),
              op(byteAt(2, 0, 0)));
}

TEST_F(EditingStateRoundTripTest, StatesOfOnePositionAndOfAddressPairs)
{
    State const cursor = createEditingStateFromCharIterator(*adapter, at(inHeader(2)));
    EXPECT_EQ(cursor, State(SelectionMode::Cursor, positionAt(op(inHeader(2))), positionAt(op(inHeader(2)))));

    // The address stops at the cell, without a paragraph inside it. Such a pair gives a cell
    // selection even though its ends are equal; equal ends inside text give a cursor, and
    // different ones a character range.
    Native const cellAddress = A({F(5), L(1), F(13), T(1, 0)});
    EXPECT_EQ(createEditingStateFromNodeAddressPair(*adapter, {cellAddress, cellAddress}).getSelectionMode(),
              SelectionMode::Cells);
    EXPECT_EQ(createEditingStateFromNodeAddressPair(*adapter, {byteAt(0, 0, 1), byteAt(0, 0, 1)}),
              cursorAt(byteAt(0, 0, 1)));
    EXPECT_EQ(createEditingStateFromNodeAddressPair(*adapter, {byteAt(0, 0, 1), byteAt(2, 0, 1)}),
              stateOf(SelectionMode::Characters, byteAt(0, 0, 1), byteAt(2, 0, 1)));
}

TEST_F(EditingStateRoundTripTest, InnerParagraphRanges)
{
    document->getMainText() = textOf(blocks(para(text("ab"), text("cd")), para(text("ef"))));
    auto const range = [this](Native const& begin, Native const& end) {
        return RTE::CharRange(at(begin), at(end));
    };
    EXPECT_TRUE(isInnerParagraphRange(*adapter, range(byteAt(0, 0, 0), byteAt(0, 0, 1))));
    // Crossing from run 0 to run 1 does not matter, as both belong to one paragraph; the next
    // range ends in the second paragraph and is refused.
    EXPECT_TRUE(isInnerParagraphRange(*adapter, range(byteAt(0, 0, 1), byteAt(0, 1, 1))));
    EXPECT_FALSE(isInnerParagraphRange(*adapter, range(byteAt(0, 0, 1), byteAt(1, 0, 1))));
}

// Only cells (0, 0) and (1, 1) are given, with "a" and "b". The three frames have indices 0 to 2.
std::shared_ptr<DOM::Document> sheetWithFrames()
{
    std::shared_ptr<DOM::Document> document =
        workbook(blocks(table(2, 2, cell(0, 0, blocks(para(text("a")))), cell(1, 1, blocks(para(text("b")))))));
    addFrames(tableAt(document->getMainText().getBlocks(), 0), 3);
    return document;
}

class FrameSelectionTest : public SelectionFixture
{
protected:
    FrameSelectionTest()
        : SelectionFixture(sheetWithFrames)
    {
    }
};

Native frame(std::uint64_t index)
{
    return A({F(4), L(0), F(9), L(index)});
}

// One frame selected alone stands for the first cell of its worksheet; a
// range of frames covers the frame at its begin.
TEST_F(FrameSelectionTest, FrameSelections)
{
    UserSelection const one = valid(stateOf(SelectionMode::Characters, frame(1), frame(1), 1, 2));
    EXPECT_EQ(one.mode, SelectionMode::Cells);
    // The result is the place before the "a" of cell (0, 0), whichever frame was selected: frame 1
    // leaves no trace in it. Begin and end coincide, yet both flags survive because the mode is
    // Cells and not Cursor.
    EXPECT_EQ(addressOf(one.range.getBegin()), A({F(4), L(0), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)}));
    EXPECT_EQ(one.range.getBegin(), one.range.getEnd());
    EXPECT_EQ(one.beginFlag, 1);
    EXPECT_EQ(one.endFlag, 2);

    UserSelection const range = valid(stateOf(SelectionMode::Characters, frame(0), frame(2)));
    EXPECT_EQ(range.mode, SelectionMode::Characters);
    EXPECT_EQ(addressOf(range.range.getBegin()), frame(0));
    // The state ended at frame 2, but the range ends at frame 1, one after its begin, so it covers
    // frame 0 alone.
    EXPECT_EQ(addressOf(range.range.getEnd()), frame(1));
}

// The merge set on cell (0, 0) covers cell (1, 1), which still has its own "z", so positions
// inside a covered cell can be addressed. The first cell has two paragraphs, which makes the
// places before its first and after its last block differ.
std::shared_ptr<DOM::Document> mergedTable()
{
    std::shared_ptr<DOM::Document> document = textDocument(blocks(
        table(2, 2, cell(0, 0, blocks(para(text("r")), para(text("s")))), cell(1, 1, blocks(para(text("z"))))),
        para(text("p"))));
    tableAt(document->getMainText().getBlocks(), 0).getCell(0, 0)->setMergeProps(DOM::CellMergeProps{1, 1});
    return document;
}

class ValidCursorPositionTest : public SelectionFixture
{
protected:
    ValidCursorPositionTest()
        : SelectionFixture(mergedTable)
    {
    }
};

// A place in a cell a merge covers goes to the merge's first cell: before
// its first block, or after its last one for the end of a range.
TEST_F(ValidCursorPositionTest, CoveredCellsGoToTheirMergeRoot)
{
    Operation const covered = op(A({F(5), L(0), F(13), T(1, 1), F(5), L(0), F(17), L(0), F(19), L(0)}));
    EXPECT_EQ(native(Controller::getValidCursorPosition(*translator, covered, false)),
              A({F(5), L(0), F(13), T(0, 0), F(5), L(0)}));
    // The merge's first cell has blocks 0 and 1, so index 2 is the place after the last one.
    EXPECT_EQ(native(Controller::getValidCursorPosition(*translator, covered, true)),
              A({F(5), L(0), F(13), T(0, 0), F(5), L(2)}));
    Operation const inRoot = op(A({F(5), L(0), F(13), T(0, 0), F(5), L(1), F(17), L(0), F(19), L(0)}));
    // A position already in the first cell is returned as it is, even when asked for as the end of
    // a range.
    EXPECT_EQ(Controller::getValidCursorPosition(*translator, inRoot, true), inRoot);
}

// An updater's host form takes the ends it has just placed as they are; it
// must be what placing its stored state once more gives, in every mode, also
// in and around a merge, where a range's begin is placed in two ways.
TEST_F(ValidCursorPositionTest, AJustPlacedSelectionShowsAsPlacingItFromScratch)
{
    // covered and inLast are the places before and after the "z" of the covered cell, and inRoot
    // is the one after "s" in the merge's first cell. after and run lie in the paragraph behind
    // the table; run stops at the run and has no byte.
    Native const covered = A({F(5), L(0), F(13), T(1, 1), F(5), L(0), F(17), L(0), F(19), L(0)});
    Native const inRoot = A({F(5), L(0), F(13), T(0, 0), F(5), L(1), F(17), L(0), F(19), L(1)});
    Native const inLast = A({F(5), L(0), F(13), T(1, 1), F(5), L(0), F(17), L(0), F(19), L(1)});
    Native const after = A({F(5), L(1), F(17), L(0), F(19), L(1)});
    Native const run = A({F(5), L(1), F(17), L(0)});
    struct Case
    {
        char const* name;
        SelectionMode mode;
        Native begin;
        Native end;
    };
    std::vector<Case> const cases{
        {"cursor", SelectionMode::Cursor, after, after},
        {"cursor at a run", SelectionMode::Cursor, run, run},
        {"cursor in a covered cell", SelectionMode::Cursor, covered, covered},
        {"cursor whose ends differ", SelectionMode::Cursor, inRoot, after},
        {"characters", SelectionMode::Characters, inRoot, after},
        {"characters backwards", SelectionMode::Characters, after, covered},
        {"characters from a covered cell", SelectionMode::Characters, covered, inLast},
        {"cells", SelectionMode::Cells, covered, inLast},
        {"cells from the merge", SelectionMode::Cells, inRoot, covered},
        {"unknown mode", SelectionMode(7), covered, after},
    };
    for (Case const& one : cases)
    {
        SCOPED_TRACE(one.name);
        State const state = stateOf(one.mode, one.begin, one.end);
        // A new updater for each row, so no placement is left over from the row before.
        auto const updater = Controller::SelectionPositionUpdater::create(*translator, CE::ClientID("peer"));
        updater->setSelectionPosition(state, false);
        for (bool const orderEnds : {true, false})
        {
            // The expected value is computed from the state the updater stored, not from the one
            // it was given, and before a session is opened.
            UserSelection const placedAgain = valid(*updater->getSelectionPosition(), orderEnds);
            // During a set-selection session the updater shows its ends in the order they were
            // set, which corresponds to placing them without ordering. A backwards row, from after
            // to covered, tells the two apart. The session is closed again once the selection has
            // been read.
            if (!orderEnds)
                updater->beginSetSelectionSession();
            UserSelection const shown = updater->getUserSelection();
            if (!orderEnds)
                updater->endSetSelectionSession();
            EXPECT_EQ(shown, placedAgain) << addressOf(shown.range.getBegin()) << " - "
                                          << addressOf(shown.range.getEnd()) << " against "
                                          << addressOf(placedAgain.range.getBegin()) << " - "
                                          << addressOf(placedAgain.range.getEnd());
        }
    }
}

TEST(IsLocalCursorTest, OnlyTheEnginesLocalIdentifier)
{
    EXPECT_TRUE(isLocalCursor(CE::LocalClientID));
    // An identifier rebuilt from the local one's value counts as local too, so the comparison goes
    // by value and not by object.
    EXPECT_TRUE(isLocalCursor(CE::ClientID(CE::LocalClientID.get())));
    EXPECT_FALSE(isLocalCursor(CE::ClientID(std::string("peer"))));
    EXPECT_FALSE(isLocalCursor(CE::ClientID(std::string())));
}
} // namespace
