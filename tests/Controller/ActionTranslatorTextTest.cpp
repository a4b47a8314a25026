// Replacing a range on the main road: the removal of a range, plainly and as
// the local user's tracked deletion, and the insertion of new blocks after
// it, run through the translator on a local server; the record of what was
// removed, the document and the recorded cursor are checked together, and
// undo and redo restore runs, marks and tracked records exactly.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/BodyPositions.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "platform/Adapter/TestDocuments.h"
#include "Support/RecordingDOMObserver.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_ActionTranslatorTextTyping.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/Ctrl_RangeReplacement.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "trace/EditingTrace.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// VORN_TYPING_ROAD=general runs the family with the keystroke road off, as
// one ctest entry does.
[[maybe_unused]] bool const typingRoadChosen = [] {
    // Runs while the globals are being initialised, before any test, so the choice holds for the
    // whole program. An unset variable or another value leaves the default in place. The returned
    // flag only gives the initialiser something to produce.
    char const* road = std::getenv("VORN_TYPING_ROAD");
    if (road != nullptr && std::string(road) == "general")
        Vorn::Controller::ActionTranslator::setDirectTypingRoad(false);
    return true;
}();

using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using Controller::ChangedNodesInfo;
using Controller::NativeAddressPair;
using Controller::OperationsWithSelectionRange;
using Lines = std::vector<std::string>;
using Indices = std::vector<unsigned long>;

// One factory, made on first use, serves the styles built here.
DOM::SharedObjectFactory const& factory()
{
    static DOM::SharedObjectFactory const instance;
    return instance;
}

// The initial and the ID are derived from the name: "U" gives "U", "U" and "U-id". Two calls with
// the same name therefore give the same user.
DOM::UserInfo user(std::string const& name)
{
    return DOM::UserInfo{name, name.substr(0, 1), name + "-id"};
}

// The default date differs from the 42 that Road's generator gives, so a test can tell a record
// that was already in the document from one made by the action.
DOM::TrackChangesInfo by(std::string const& name, std::int64_t date = 5)
{
    return DOM::TrackChangesInfo{user(name), DOM::DateTime{date}};
}

// The type counts only when the tracked info is set. Without it the run carries no tracked action
// at all, whatever the type says.
struct RunLook
{
    boost::optional<DOM::TrackChangesInfo> tracked;
    DOM::TrackChangesType type = DOM::TrackChangesType::Inserted;
    bool bold = false;
    std::shared_ptr<DOM::Hyperlink const> link;
};

// Builds a shared style with just what the look asks for. Parts that are not asked for stay unset
// rather than being set to an off value, since code under test may treat the two differently.
DOM::SharedStylePtr<DOM::RunStyle> styleOf(RunLook const& look)
{
    DOM::RunStyle style;
    if (look.tracked)
        style.setTrackedAction(std::make_shared<DOM::TrackedAction const>(look.tracked, look.type));
    if (look.bold)
    {
        DOM::RunProps props;
        props.setBold(true);
        style.setRunProps(std::make_shared<DOM::RunProps const>(props));
    }
    style.setHyperlink(look.link);
    return factory().create(style);
}

RunPtr run(std::string value, RunLook const& look)
{
    return std::make_unique<DOM::TextRun>(std::move(value), styleOf(look));
}

// Typed by the named author as a tracked insertion.
RunPtr insertedBy(std::string value, std::string const& author, std::int64_t date = 5)
{
    return run(std::move(value), RunLook{by(author, date), DOM::TrackChangesType::Inserted, false, nullptr});
}

std::shared_ptr<DOM::Hyperlink const> link()
{
    DOM::Hyperlink result;
    result.url = "https://example.org";
    return std::make_shared<DOM::Hyperlink const>(result);
}

// A run as its text, a tracked one with +Author: or -Author: before it; a
// paragraph as its runs, then ¶-Author when its mark is tracked as deleted.
std::string look(DOM::RunStyle const& style)
{
    // Gives "" for an untracked style, "-U:" for a deletion by U and "+U:" for an insertion. A
    // missing info or author shows as "?". The colon at the end is part of the result and is cut
    // off again for paragraph marks.
    auto const& action = style.getTrackedAction();
    if (!action)
        return "";
    std::string const author = action->getInfo() && action->getInfo()->author ? action->getInfo()->author->name : "?";
    return (action->getValue() == DOM::TrackChangesType::Removed ? "-" : "+") + author + ":";
}

// Turns the body into one string for each block, which lets a test compare text, run borders and
// tracked marks in one go: "ab|-U:cde|fgh" is three runs, the middle one deleted by U.
Lines bodyOf(DOM::Document const& document)
{
    Lines result;
    for (auto const& block : document.getMainText().getBlocks())
    {
        auto const* paragraph = cast<DOM::Paragraph>(block.get());
        // Whatever is not a paragraph is shown as "<table>", so this text alone does not tell
        // kinds of blocks apart.
        if (paragraph == nullptr)
        {
            result.push_back("<table>");
            continue;
        }
        std::string line;
        for (auto const& each : paragraph->getRuns())
        {
            // The separator depends on the text so far, not on the number of runs. An untracked
            // empty run at the front therefore leaves no trace: the runs "" and "cd" give "cd".
            if (!line.empty())
                line += '|';
            auto const* asText = cast<DOM::TextRun>(each.get());
            line += look(each->getStyle()) + (asText != nullptr ? asText->getText() : "<run>");
        }
        std::string const mark = look(paragraph->getParaMarkStyle());
        // Drops the colon that ends the mark, so "-U:" becomes "¶-U".
        if (!mark.empty())
            line += "¶" + mark.substr(0, mark.size() - 1);
        result.push_back(line);
    }
    return result;
}

// What one replacement did: the record of the removal, the selection that was recorded, whether
// there was anything to execute, and how often the selection callback ran.
struct Step
{
    ChangedNodesInfo removed;
    boost::optional<NativeAddressPair> cursor;
    bool executed = false;
    int selectionsSet = 0;
};

// A document with a translator on it, a fixed user and a fixed clock. Tracked records made by an
// action therefore have a known author "U" and the date 42.
class Road : public VornTest::TranslatorOnDocument
{
public:
    explicit Road(std::unique_ptr<DOM::Document> content, bool trackChanges = false)
        : TranslatorOnDocument(std::move(content))
    {
        translator->setUserInfo(user("U"));
        translator->setDateTimeGenerator([] { return boost::make_optional(DOM::DateTime{42}); });
        if (trackChanges)
            translator->setTrackChanges(true);
    }

    Lines body() const { return bodyOf(*document); }

    // The range removed, then the content inserted where it began, as one
    // step; the document before it is kept for the undo check.
    Step replace(Native const& begin, Native const& last, Native const& end, DOM::BlockVector content,
                 bool insert = true)
    {
        // Has to come before the action, because the undo check compares against the document kept
        // here.
        keepDocumentBeforeAction();
        // Taken once for both halves, so that the deletion and the insertion of one step carry the
        // same author and date.
        auto const track = translator->getTrackInfo();
        OperationsWithSelectionRange ops;
        Step step;
        // With equal ends the removal is skipped and its record stays empty, which tells the
        // insertion that it stands at a plain caret.
        if (begin != end)
            step.removed = translator->addRemoveRangeOpGenerators(begin, last, end, track, ops.sink);
        if (insert)
        {
            // The insertion consumes the record, so it gets a copy, and the original stays in the
            // step for the test to look at.
            ChangedNodesInfo info = step.removed;
            translator->addInsertAfterRemoveOpGenerators({begin, end}, std::move(info), std::move(content), track, ops);
        }
        step.cursor = ops.selectionRange;
        // Has to be asked before executing, because execution empties the sink.
        bool const any = !ops.sink.isEmpty();
        auto callback = [&step](NativeAddressPair&) { ++step.selectionsSet; };
        Controller::executeOperationsAndSetSelection(translator->getOperationsHandler(), ops,
                                                     makeCallableRef<void(NativeAddressPair&)>(callback));
        step.executed = any;
        return step;
    }

    // Leaves out the insertion stage altogether. That is not the same as replacing with no
    // content, where the stage still runs and may add a paragraph or record a cursor.
    Step remove(Native const& begin, Native const& last, Native const& end)
    {
        return replace(begin, last, end, {}, false);
    }

    // A caret: nothing removed, the content inserted there.
    Step insertAt(Native const& at, DOM::BlockVector content) { return replace(at, at, at, std::move(content)); }


};

// Text positions in the body.
Native at(unsigned long paragraph, unsigned long run, unsigned long byte)
{
    // The last number counts bytes, not characters. One past the last byte is allowed and means
    // the place after the run's text.
    return A({F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
}
// With the number of runs as the second argument this is the paragraph's mark. A smaller number
// names a place between runs, so mark(0, 2) in "he|X|llo" is the place after "X".
Native mark(unsigned long paragraph, unsigned long runs)
{
    return A({F(5), L(paragraph), F(17), L(runs)});
}

std::unique_ptr<DOM::Document> oneRun(RunPtr content)
{
    return textDocument(blocks(para(std::move(content))));
}

// ---- Removal

TEST(RangeRemoval, InsideOneRunPlainlyCutsTheTextAndTrackedMarksTheSplitMiddle)
{
    // A range is given by three places: its begin, its last character and the place after that.
    // Here 2, 4 and 5 cover "cde" in "abcdefgh".
    Road plain(oneRun(text("abcdefgh")));
    Step const cut = plain.remove(at(0, 0, 2), at(0, 0, 4), at(0, 0, 5));
    // Cutting text inside a run is recorded as a size, and splitting a run for marking as a
    // position. Just one of the two is set, and the insertion that may follow reads from it how
    // the paragraph looks.
    EXPECT_EQ(cut.removed.frontParaRunTextSize, 3ul);
    EXPECT_FALSE(cut.removed.frontParaRunSplitPosition);
    EXPECT_TRUE(cut.removed.frontParaChangedRuns.empty());
    EXPECT_EQ(plain.body(), Lines({"abfgh"}));
    plain.expectExactUndoAndRedo();

    Road tracked(oneRun(text("abcdefgh")), true);
    Step const marked = tracked.remove(at(0, 0, 2), at(0, 0, 4), at(0, 0, 5));
    EXPECT_EQ(marked.removed.frontParaRunSplitPosition, 2ul);
    EXPECT_FALSE(marked.removed.frontParaRunTextSize);
    EXPECT_EQ(tracked.body(), Lines({"ab|-U:cde|fgh"}));
    auto const& middle = castRef<DOM::Paragraph>(*tracked.document->getMainText().getBlocks()[0]).getRuns()[1];
    EXPECT_TRUE(middle->getStyle().getTrackedAction()->getInfo() == by("U", 42)) << "the user and the action's date";
    // Undo has to join the split runs again as well, not just take the deletion mark off.
    tracked.expectExactUndoAndRedo();
}

// Splitting at the begin first would leave "ab|cdefgh", where byte 5 of the first run no longer
// exists. Splitting at the end first keeps the begin's address valid for the second split.
TEST(RangeRemoval, TrackedSplitsAtTheEndFirstThenAtTheBegin)
{
    // The generators run one by one: the first one alone splits at the end.
    Road tracked(oneRun(text("abcdefgh")), true);
    auto const track = tracked.translator->getTrackInfo();
    Controller::StoreToVectorOperationGeneratorsSink sink;
    tracked.translator->addRemoveRangeOpGenerators(at(0, 0, 2), at(0, 0, 4), at(0, 0, 5), track, sink);
    auto generators = sink.takeOperationGenerators();
    // Three generators: the split at 5, the split at 2 and the marking of the middle. Only the
    // first is moved out and executed, so that its effect can be seen alone.
    ASSERT_EQ(generators.size(), 3u);
    Controller::OperationGenerators first;
    first.push_back(std::move(generators[0]));
    ASSERT_TRUE(tracked.translator->executeOperationsAndKeepEditingStateForRedo(std::move(first)));
    EXPECT_EQ(tracked.body(), Lines({"abcde|fgh"}));
}

// The author decides, not the date: the run dates from 1 and the action from 42. U's own insertion
// is shortened as if nothing were tracked, while V's is split and its middle gets U's deletion in
// place of V's insertion.
TEST(RangeRemoval, TheUsersOwnTrackedInsertionGoesOutrightAnotherAuthorsIsMarked)
{
    Road own(oneRun(insertedBy("abcdefgh", "U", 1)), true);
    Step const cut = own.remove(at(0, 0, 2), at(0, 0, 4), at(0, 0, 5));
    EXPECT_EQ(cut.removed.frontParaRunTextSize, 3ul);
    EXPECT_EQ(own.body(), Lines({"+U:abfgh"}));
    own.expectExactUndoAndRedo();

    Road other(oneRun(insertedBy("abcdefgh", "V", 1)), true);
    other.remove(at(0, 0, 2), at(0, 0, 4), at(0, 0, 5));
    EXPECT_EQ(other.body(), Lines({"+V:ab|-U:cde|+V:fgh"}));
    other.expectExactUndoAndRedo();
}

TEST(RangeRemoval, EmptyRangeRemovesNothing)
{
    // Inside a run, at a paragraph mark and at block level, tracked or not.
    for (bool const track : {false, true})
        for (Native const& caret : {at(0, 0, 1), mark(0, 1), A({F(5), L(0)})})
        {
            // Begin, last and end are the same place here. Nothing may be queued, and the record
            // has to stay empty too, since a later insertion relies on it.
            Road road(oneRun(text("abc")), track);
            Controller::StoreToVectorOperationGeneratorsSink sink;
            ChangedNodesInfo const info =
                road.translator->addRemoveRangeOpGenerators(caret, caret, caret, road.translator->getTrackInfo(), sink);
            EXPECT_TRUE(sink.isEmpty());
            EXPECT_TRUE(info.changedBlocks.empty());
            EXPECT_FALSE(info.blockCollectionDepth);
            EXPECT_FALSE(info.frontParaRunTextSize);
        }
}

// Makes seven paragraphs, numbered 0 to 6. Numbers 2 and 5 have two runs each, so a range can
// begin or end inside one run and take the neighbouring run whole.
std::unique_ptr<DOM::Document> sixParagraphs()
{
    return textDocument(blocks(para(text("p0")), para(text("p1")), para(text("ab"), text("cd")), para(text("p3")),
                               para(text("p4")), para(text("ef"), text("gh")), para(text("p6"))));
}

// The range runs from after "a" to after "g". From the front paragraph go "b" (1 byte) and run 1
// "cd", from the back one run 0 "ef" and "g" (1 byte), and blocks 3 and 4 go whole. What is left,
// "a" and "h", becomes one paragraph of two runs.
TEST(RangeRemoval, AcrossParagraphsPlainlyRemovesTheMiddleAndJoinsTheEnds)
{
    Road plain(sixParagraphs());
    Step const step = plain.remove(at(2, 0, 1), at(5, 1, 0), at(5, 1, 1));
    EXPECT_EQ(step.removed.changedBlocks, Indices({3, 4}));
    EXPECT_EQ(step.removed.frontParaChangedRuns, Indices({1}));
    ASSERT_TRUE(step.removed.backParaChangedRuns);
    EXPECT_EQ(*step.removed.backParaChangedRuns, Indices({0}));
    EXPECT_EQ(step.removed.frontParaRunTextSize, 1ul);
    EXPECT_EQ(step.removed.backParaRunTextSize, 1ul);
    EXPECT_EQ(step.removed.blockCollectionDepth, 0ul);
    EXPECT_EQ(plain.body(), Lines({"p0", "p1", "a|h", "p6"}));
    plain.expectExactUndoAndRedo();
}

// Nothing leaves the document here, so the lists of removed blocks and runs are empty and only the
// two split positions are recorded. The marks of paragraphs 2, 3 and 4 are tracked as deleted, but
// not that of 5, because the range ends before it.
TEST(RangeRemoval, AcrossParagraphsTrackedMarksEverythingAndTheFirstMarkInsteadOfTheJoin)
{
    Road tracked(sixParagraphs(), true);
    Step const step = tracked.remove(at(2, 0, 1), at(5, 1, 0), at(5, 1, 1));
    EXPECT_TRUE(step.removed.changedBlocks.empty());
    EXPECT_TRUE(step.removed.frontParaChangedRuns.empty());
    EXPECT_EQ(step.removed.frontParaRunSplitPosition, 1ul);
    EXPECT_EQ(step.removed.backParaRunSplitPosition, 1ul);
    EXPECT_EQ(tracked.body(), Lines({"p0", "p1", "a|-U:b|-U:cd¶-U", "-U:p3¶-U", "-U:p4¶-U", "-U:ef|-U:g|h", "p6"}));
    tracked.expectExactUndoAndRedo();

    // What is already deleted by the same user is not marked again.
    Step const again = tracked.remove(at(2, 1, 0), at(3, 1, 0), at(4, 0, 0));
    // The second range covers only runs and marks that U has already deleted, so no generator is
    // queued.
    EXPECT_FALSE(again.executed);
}

// Beginning at byte 0 of the first run, the range takes paragraph 2 as a whole block instead of
// emptying and joining it. The back paragraph loses just its "e" and keeps its own mark and style.
TEST(RangeRemoval, FromAParagraphStartTheFirstParagraphGoesAndNothingIsJoined)
{
    Road plain(sixParagraphs());
    Step const step = plain.remove(at(2, 0, 0), at(5, 0, 0), at(5, 0, 1));
    EXPECT_EQ(step.removed.changedBlocks, Indices({2, 3, 4}));
    EXPECT_EQ(step.removed.frontParaChangedRuns, Indices({0, 1}));
    EXPECT_EQ(plain.body(), Lines({"p0", "p1", "f|gh", "p6"}));
    plain.expectExactUndoAndRedo();
}

// The range begins at the start of the first cell and its last place is the mark of the last cell,
// so it covers the table exactly. Tracking makes no difference, and the table is recorded as
// removed block 1.
TEST(RangeRemoval, AWholeTableGoesAsOneBlockEvenWithTrackChanges)
{
    for (bool const track : {false, true})
    {
        Road road(
            textDocument(blocks(para(text("a")),
                                table(1, 2, cell(0, 0, blocks(para(text("x")))), cell(0, 1, blocks(para(text("y"))))),
                                para(text("b")))),
            track);
        Step const step = road.remove(A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)}),
                                      A({F(5), L(1), F(13), T(0, 1), F(5), L(0), F(17), L(1)}), at(2, 0, 0));
        EXPECT_EQ(step.removed.changedBlocks, Indices({1})) << track;
        EXPECT_EQ(step.removed.blockCollectionDepth, 0ul);
        EXPECT_EQ(road.body(), Lines({"a", "b"})) << track;
        road.expectExactUndoAndRedo();
    }
}

TEST(RangeRemoval, ATableInsideTheRangeGoesOutrightWhileTextIsMarked)
{
    struct Case
    {
        bool track;
        Native begin;
        Lines expected;
    };
    Native const tableStart = A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)});
    // The table goes in each of the four cases; only the text around it depends on tracking. From
    // at(0, 0, 1) untracked, "b" and "c" go and "a" and "d" are joined. Tracked, both stay with
    // marks and the paragraphs stay apart. From the table's start the first paragraph is outside
    // the range and stays whole.
    for (Case const& c : {Case{false, at(0, 0, 1), {"a|d"}}, Case{true, at(0, 0, 1), {"a|-U:b¶-U", "-U:c|d"}},
                          Case{false, tableStart, {"ab", "d"}}, Case{true, tableStart, {"ab", "-U:c|d"}}})
    {
        Road road(
            textDocument(blocks(para(text("ab")), table(1, 1, cell(0, 0, blocks(para(text("x"))))), para(text("cd")))),
            c.track);
        Step const step = road.remove(c.begin, at(2, 0, 0), at(2, 0, 1));
        EXPECT_EQ(step.removed.changedBlocks, Indices({1})) << c.track;
        EXPECT_EQ(road.body(), c.expected) << c.track;
        road.expectExactUndoAndRedo();
    }
    // From the middle of a cell to beyond the table nothing can go.
    Road road(textDocument(blocks(table(1, 1, cell(0, 0, blocks(para(text("xy"))))), para(text("cd")))));
    Step const step =
        road.remove(A({F(5), L(0), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(1)}), at(1, 0, 0), at(1, 0, 1));
    EXPECT_FALSE(step.executed);
}

TEST(RangeRemoval, InAHeaderTheEndsAreJoinedAsInTheBody)
{
    // The join is bounded by the header's own blocks, not by the body's
    // (which holds only one paragraph here).
    UUID const pair = UUID::generate();
    auto document = textDocument(blocks(para(text("body"))));
    addHeaderFooter(*document, pair, blocks(para(text("ab")), para(text("cd"))), blocks(para(text("f"))));
    Road road(std::move(document));
    auto inHeader = [&](unsigned long paragraph, unsigned long run, unsigned long byte) {
        return A({F(22), M(pair), F(24), F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
    };
    // Covers "b", the mark and "c", so the two header paragraphs become the one "a|d" checked
    // below.
    Step const step = road.remove(inHeader(0, 0, 1), inHeader(1, 0, 0), inHeader(1, 0, 1));
    EXPECT_EQ(step.removed.blockCollectionDepth, 0ul);
    auto const& header = road.document->getHeadersFooters().find(pair)->getHeader();
    ASSERT_EQ(header.getBlocks().size(), 1u);
    EXPECT_EQ(TextFixture::runsOf(castRef<DOM::Paragraph>(*header.getBlocks()[0])), "a|d");
    road.expectExactUndoAndRedo();
}

TEST(RangeRemoval, FromInsideACellBeyondItKeepsTheCellsLastMark)
{
    // The range starts after "x" in the cell and ends before the body's last paragraph. It takes
    // "y" and the cell's second paragraph, but a cell needs a paragraph, so the first one stays
    // with "x".
    Road plain(
        textDocument(blocks(table(1, 1, cell(0, 0, blocks(para(text("xy")), para(text("zw"))))), para(text("after")))));
    Step const step = plain.remove(A({F(5), L(0), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(1)}),
                                   A({F(5), L(0), F(13), T(0, 0), F(5), L(1), F(17), L(1)}), at(1, 0, 0));
    // The depth tells in which block list the removal happened: 0 is the body, and 1 is the list
    // inside the cell.
    EXPECT_EQ(step.removed.blockCollectionDepth, 1ul);
    auto const& cellText =
        castRef<DOM::Table>(*plain.document->getMainText().getBlocks()[0]).getCell(0, 0)->getTextWithTombstones();
    ASSERT_EQ(cellText.getBlocks().size(), 1u);
    EXPECT_EQ(TextFixture::runsOf(castRef<DOM::Paragraph>(*cellText.getBlocks()[0])), "x");
    EXPECT_EQ(plain.body()[1], "after");
    plain.expectExactUndoAndRedo();
}

// ---- Insertion after removal

TEST(InsertAfterRemove, NothingInsertedUntrackedNeedsNoCursorTrackedPlacesItAtTheRun)
{
    // Calls the insertion stage directly with an empty record and no content, untracked. It must
    // queue nothing and record no cursor.
    Road plain(oneRun(text("abc")));
    ChangedNodesInfo none;
    OperationsWithSelectionRange ops;
    plain.translator->addInsertAfterRemoveOpGenerators({at(0, 0, 1), at(0, 0, 2)}, std::move(none), {}, boost::none,
                                                       ops);
    EXPECT_TRUE(ops.sink.isEmpty());
    EXPECT_FALSE(ops.selectionRange);

    // A tracked Delete over the user's own text removes its runs outright;
    // the cursor goes to the whole run, or to the paragraph when every run
    // of it went.
    Road own(textDocument(blocks(para(text("ab"), insertedBy("cd", "U"), text("ef")), para(insertedBy("gh", "U")))),
             true);
    // Run 1 "cd" is U's own insertion and goes outright. The cursor becomes the address of run 1,
    // where "ef" now stands, and not a byte inside a run that no longer exists.
    Step const partly = own.replace(at(0, 1, 0), mark(0, 2), at(0, 2, 0), {});
    EXPECT_EQ(partly.removed.frontParaChangedRuns, Indices({1}));
    ASSERT_TRUE(partly.cursor);
    EXPECT_EQ(partly.cursor->first, A({F(5), L(0), F(17), L(1)}));
    EXPECT_EQ(partly.selectionsSet, 1);
    EXPECT_EQ(own.body()[0], "ab|ef");
    // The only run of the second paragraph goes, so there is no run left to name and the cursor is
    // the paragraph itself.
    Step const wholly = own.replace(at(1, 0, 0), at(1, 0, 1), mark(1, 1), {});
    ASSERT_TRUE(wholly.cursor);
    EXPECT_EQ(wholly.cursor->first, A({F(5), L(1)}));
    EXPECT_EQ(own.body()[1], "");
    own.expectExactUndoAndRedo();
}

// The range covers both blocks, from block 0 to one past block 1. A body cannot be left without a
// paragraph, so the insertion stage supplies an empty one even when there is no content.
TEST(InsertAfterRemove, TheWholeBodyReplacedKeepsAParagraph)
{
    auto twoParagraphs = [] { return textDocument(blocks(para(text("ab")), para(text("cd")))); };
    Road whole(twoParagraphs());
    Step const step = whole.replace(A({F(5), L(0)}), A({F(5), L(1)}), A({F(5), L(2)}), {});
    EXPECT_EQ(step.removed.changedBlocks, Indices({0, 1}));
    EXPECT_EQ(whole.body(), Lines({""}));
    ASSERT_TRUE(step.cursor);
    EXPECT_EQ(step.cursor->first, A({F(5), L(0)}));
    EXPECT_EQ(step.cursor->second, A({F(5), L(0)}));
    whole.expectExactUndoAndRedo();

    Road byBreak(twoParagraphs());
    Step const broken = byBreak.replace(A({F(5), L(0)}), A({F(5), L(1)}), A({F(5), L(2)}), blocks(para(), para()));
    EXPECT_EQ(byBreak.body(), Lines({""}));
    ASSERT_TRUE(broken.cursor);
    EXPECT_EQ(broken.cursor->first, A({F(5), L(1)}));
    byBreak.expectExactUndoAndRedo();
}

// Content of one empty paragraph stands for a single paragraph break. The text is split at byte 2,
// and the cursor goes to the start of the new second paragraph.
TEST(InsertAfterRemove, OneParagraphBreakAtACaretSplitsTheParagraph)
{
    for (bool const track : {false, true})
    {
        Road road(oneRun(text("abcd")), track);
        Step const step = road.insertAt(at(0, 0, 2), blocks(para()));
        // With tracking it is the first half's mark that is new, so that one carries the insertion
        // record. The second half keeps the old mark.
        EXPECT_EQ(road.body(), Lines({track ? "ab¶+U" : "ab", "cd"})) << track;
        ASSERT_TRUE(step.cursor);
        EXPECT_EQ(step.cursor->first, A({F(5), L(1)}));
        auto const& firstMark =
            castRef<DOM::Paragraph>(*road.document->getMainText().getBlocks()[0]).getParaMarkStyle();
        EXPECT_EQ(firstMark.getTrackedAction() != nullptr, track) << "a tracked break is the user's insertion";
        road.expectExactUndoAndRedo();
    }
}

// The run dates from 1 and the typed "x" from 5, but the author is the same, so the two merge and
// the run keeps one tracked record. The cursor is byte 4, after the new character.
TEST(InsertAfterRemove, TypedTextJoinsTheUsersOwnTrackedRun)
{
    Road road(oneRun(insertedBy("abc", "U", 1)), true);
    Step const step =
        road.insertAt(at(0, 0, 3) /* not a live byte: the run's end */, blocks(para(insertedBy("x", "U"))));
    EXPECT_EQ(road.body(), Lines({"+U:abcx"}));
    ASSERT_TRUE(step.cursor);
    EXPECT_EQ(step.cursor->first, at(0, 0, 4));
    road.expectExactUndoAndRedo();
}

// The typed run is U's tracked insertion, so it must merge neither with V's insertion nor with
// plain text; otherwise the record of who typed what would be lost. An empty author name stands
// for the untracked case.
TEST(InsertAfterRemove, TypedTextAfterAnotherAuthorOrUntrackedTextIsANewRun)
{
    for (auto existing : {std::string("V"), std::string()})
    {
        Road road(oneRun(existing.empty() ? text("abc") : insertedBy("abc", existing, 1)), true);
        road.insertAt(mark(0, 1), blocks(para(insertedBy("x", "U"))));
        EXPECT_EQ(road.body(), Lines({(existing.empty() ? "abc" : "+V:abc") + std::string("|+U:x")})) << existing;
        road.expectExactUndoAndRedo();
    }
}

// All runs here belong to U, so only the link can keep them apart. A letter continues the link's
// text, while a space or a no-break space ends it and goes into a run of its own.
TEST(InsertAfterRemove, TypingAfterAHyperlinkRunMergesUnlessTheTextCanEndTheLink)
{
    struct Case
    {
        std::string typed;
        Lines expected;
    };
    for (Case const& c : {Case{"x", {"+U:abx"}}, Case{" ", {"+U:ab|+U: "}}, Case{"\xC2\xA0", {"+U:ab|+U:\xC2\xA0"}}})
    {
        Road road(oneRun(run("ab", RunLook{by("U", 1), DOM::TrackChangesType::Inserted, false, link()})), true);
        road.insertAt(mark(0, 1), blocks(para(insertedBy(c.typed, "U"))));
        EXPECT_EQ(road.body(), c.expected) << c.typed;
    }
}

// Covers "bc" of "abcd". The deleted middle stays in the document, and the new run is placed
// between "a" and it, so the replacement reads before what it replaces.
TEST(InsertAfterRemove, TrackedReplacementOfAnotherAuthorsTextGoesBeforeTheDeletedMiddle)
{
    Road road(oneRun(insertedBy("abcd", "V", 1)), true);
    road.replace(at(0, 0, 1), at(0, 0, 2), at(0, 0, 3),
                 blocks(para(run("x", RunLook{by("U", 42), DOM::TrackChangesType::Inserted, true, nullptr}))));
    EXPECT_EQ(road.body(), Lines({"+V:a|+U:x|-U:bc|+V:d"}));
    road.expectExactUndoAndRedo();
}

// The first pasted paragraph's runs join the text before the caret, the last one's join the text
// after it, and the middle one stays whole: "ab|X", "Y", "Z|cd". In the tracked case the mark that
// ends the first half is the one recorded as inserted.
TEST(InsertAfterRemove, ThreeParagraphsPastedIntoAParagraphSplitIt)
{
    for (bool const track : {false, true})
    {
        Road road(oneRun(text("abcd")), track);
        Step const step = road.insertAt(at(0, 0, 2), blocks(para(text("X")), para(text("Y")), para(text("Z"))));
        EXPECT_EQ(road.body(), Lines({track ? "ab|X¶+U" : "ab|X", "Y", "Z|cd"})) << track;
        ASSERT_TRUE(step.cursor);
        EXPECT_EQ(step.cursor->first, A({F(5), L(2), F(17), L(1)})) << "after the last new run";
        road.expectExactUndoAndRedo();

        // Over a selection: the removed (or tracked-deleted) middle stays in
        // the second half, after the last new paragraph's runs.
        Road over(oneRun(text("abcd")), track);
        // Covers "bc" of "abcd". Untracked, only "d" follows "Z"; tracked, the marked "bc" still
        // stands between them. The cursor is the same in both cases, because it counts from the
        // last paragraph's start.
        Step const replaced = over.replace(at(0, 0, 1), at(0, 0, 2), at(0, 0, 3),
                                           blocks(para(text("X")), para(text("Y")), para(text("Z"))));
        EXPECT_EQ(over.body(), Lines({track ? "a|X¶+U" : "a|X", "Y", track ? "Z|-U:bc|d" : "Z|d"})) << track;
        ASSERT_TRUE(replaced.cursor);
        EXPECT_EQ(replaced.cursor->first, A({F(5), L(2), F(17), L(1)}));
        over.expectExactUndoAndRedo();
    }
}

TEST(InsertAfterRemove, ARemovalThatReachedTheRunsEndPutsTheNewRunsAfterItsHead)
{
    // "abcd" loses "cd" up to the next run; the new paragraph's runs follow
    // the kept head "ab" with no split, the cursor after them.
    Road road(textDocument(blocks(para(text("abcd"), text("ef")))));
    Step const step = road.replace(at(0, 0, 2), at(0, 0, 3), at(0, 1, 0), blocks(para(text("X"), tab())));
    EXPECT_EQ(step.removed.frontParaRunTextSize, 2ul);
    EXPECT_EQ(road.body(), Lines({"ab|X|<run>|ef"}));
    ASSERT_TRUE(step.cursor);
    // The runs are now "ab", "X", the tab and "ef", so the place after the new ones is index 3.
    EXPECT_EQ(step.cursor->first, A({F(5), L(0), F(17), L(3)}));
    road.expectExactUndoAndRedo();
}

// The leading paragraph carries U's pending change of paragraph properties, and the target carries
// V's. Merging would lose one of the two records, so the content's first paragraph is put in as a
// block of its own.
TEST(InsertAfterRemove, ALeadingParagraphWithOtherTrackedParaPropsStaysAWholeParagraphBetweenTheHalves)
{
    auto pendingProps = [](std::string const& author, bool centred) {
        DOM::ParaProps props;
        props.setAlignment(centred ? DOM::ParagraphAlignment::Center : DOM::ParagraphAlignment::Right);
        DOM::ParagraphStyle style;
        style.setTrackedParaProps(
            std::make_shared<DOM::TrackedParaProps const>(by(author), std::make_shared<DOM::ParaProps const>(props)));
        return factory().create(style);
    };
    auto document = oneRun(text("abcd"));
    // Set before the road takes the document, so this is part of the starting state and not a step
    // that could be undone.
    castRef<DOM::Paragraph>(*document->getMainText().getBlocks()[0]).setSharedStyle(pendingProps("V", true));
    Road road(std::move(document));
    auto first = para(text("X"));
    first->setSharedStyle(pendingProps("U", false));
    Step const step = road.insertAt(at(0, 0, 2), blocks(std::move(first), para(text("Z"))));
    EXPECT_EQ(road.body(), Lines({"ab", "X", "Z|cd"}));
    auto const& kept = castRef<DOM::Paragraph>(*road.document->getMainText().getBlocks()[1]);
    EXPECT_TRUE(kept.getStyle().getTrackedParaProps()->getInfo()->author == user("U"));
    ASSERT_TRUE(step.cursor);
    EXPECT_EQ(step.cursor->first, A({F(5), L(2), F(17), L(1)})) << "after the last new run";
    road.expectExactUndoAndRedo();
}

// The place lies between "ab" and U's "cd". Without a preference the previous run is tried first
// and then the next; with V as the previous author that gives the start of "cd". A firm wish for
// the previous run is not passed on to the next one, so with V it fails.
TEST(InsertRunAsText, BetweenTwoRunsThePreferenceDecidesWhichOneItJoins)
{
    struct Case
    {
        std::string previousAuthor;
        boost::optional<bool> preferPrevious;
        boost::optional<Native> cursor;
    };
    Native const between = A({F(5), L(0), F(17), L(1)});
    for (Case const& c :
         {Case{"U", boost::none, at(0, 0, 3)}, Case{"U", true, at(0, 0, 3)}, Case{"U", false, at(0, 1, 1)},
          Case{"V", boost::none, at(0, 1, 1)}, Case{"V", true, boost::none}})
    {
        Road road(textDocument(blocks(para(insertedBy("ab", c.previousAuthor, 1), insertedBy("cd", "U", 1)))), true);
        OperationsWithSelectionRange ops;
        auto left = road.translator->tryToAddInsertRunAsTextInTextRunOpGenerators(between, insertedBy("x", "U"),
                                                                                  c.preferPrevious, ops);
        // A null result means that the run was used up by the merge. Otherwise the caller gets it
        // back and has to insert it as a run of its own, with nothing queued so far.
        EXPECT_EQ(left == nullptr, c.cursor.is_initialized());
        if (c.cursor)
        {
            ASSERT_TRUE(ops.selectionRange);
            EXPECT_EQ(ops.selectionRange->first, *c.cursor);
        }
        else
            EXPECT_TRUE(ops.sink.isEmpty());
    }
}

// Inserts the runs of a bold paragraph at index 0, in front of a run that carries a comment. The
// new runs need both: the paragraph's properties, which would be lost with the paragraph, and the
// comment of the text they now stand beside.
TEST(InsertParagraphRuns, RunsTakeTheParagraphsRunPropsAndTheNeighboursComments)
{
    auto document = oneRun(text("ab"));
    auto& target = castRef<DOM::Paragraph>(*document->getMainText().getBlocks()[0]);
    DOM::RunStyle commented;
    commented.getCommentUUIDs().push_back(UUID::generate());
    target.getRuns()[0]->setSharedStyle(factory().create(commented));
    Road road(std::move(document));
    DOM::ParagraphStyle sourceStyle;
    DOM::RunProps bold;
    bold.setBold(true);
    sourceStyle.setRunProps(std::make_shared<DOM::RunProps const>(bold));
    auto source = para(text("X"), text("Y"));
    source->setSharedStyle(factory().create(sourceStyle));
    OperationsWithSelectionRange ops;
    road.translator->addInsertParagraphRunsOpGenerators(A({F(5), L(0)}), 0, *source, ops);
    ASSERT_TRUE(ops.selectionRange);
    // Two runs were put in at index 0, so the place after them is 2, in front of "ab".
    EXPECT_EQ(ops.selectionRange->first, A({F(5), L(0), F(17), L(2)}));
    road.translator->executeOperationsAndKeepEditingStateForRedo(ops.sink.takeOperationGenerators());
    EXPECT_EQ(road.body(), Lines({"X|Y|ab"}));
    auto const& inserted = castRef<DOM::Paragraph>(*road.document->getMainText().getBlocks()[0]).getRuns()[1];
    EXPECT_EQ(inserted->getStyle().getRunProps()->isBold(), true);
    EXPECT_EQ(inserted->getStyle().getCommentUUIDs(), commented.getCommentUUIDs());
}

// ---- The small decisions

TEST(RangeReplacementRules, CanRemoveDirectlyOnlyTheSameAuthorsInsertion)
{
    using Controller::RangeReplacement::canRemoveDirectly;
    auto const deletion = std::make_shared<DOM::TrackedAction const>(by("U", 1), DOM::TrackChangesType::Removed);
    auto styleWith = [](boost::optional<DOM::TrackChangesInfo> info, DOM::TrackChangesType type) {
        DOM::RunStyle style;
        style.setTrackedAction(std::make_shared<DOM::TrackedAction const>(info, type));
        return style;
    };
    // No deletion record means that changes are not tracked, so removal is direct. With a record
    // the run has to be an insertion by the same author: the dates 1 and 9 do not matter, while
    // another author, a run already deleted or an info without an author rule it out.
    EXPECT_TRUE(canRemoveDirectly(nullptr, DOM::RunStyle()));
    EXPECT_FALSE(canRemoveDirectly(deletion, DOM::RunStyle()));
    EXPECT_TRUE(canRemoveDirectly(deletion, styleWith(by("U", 9), DOM::TrackChangesType::Inserted)));
    EXPECT_FALSE(canRemoveDirectly(deletion, styleWith(by("V", 1), DOM::TrackChangesType::Inserted)));
    EXPECT_FALSE(canRemoveDirectly(deletion, styleWith(by("U", 1), DOM::TrackChangesType::Removed)));
    EXPECT_FALSE(canRemoveDirectly(deletion, styleWith(DOM::TrackChangesInfo{}, DOM::TrackChangesType::Inserted)));
    // An insertion without any info breaks a precondition and stops the program instead of giving
    // an answer.
    EXPECT_DEATH(canRemoveDirectly(deletion, styleWith(boost::none, DOM::TrackChangesType::Inserted)), "opt");
}

TEST(RangeReplacementRules, AddressShapes)
{
    using Controller::RangeReplacement::cutAfterBlockUnlessRunLevel;
    using Controller::RangeReplacement::isAtBeginFrom;
    // The second argument is the first address element to look at. From element 2 on, cell (0, 0)
    // and block 0 are both first, and the L(3) before them does not count. Cell (0, 1) is not
    // first, and neither is byte 1 of a run.
    EXPECT_TRUE(isAtBeginFrom(A({F(5), L(3), F(13), T(0, 0), F(5), L(0)}), 2));
    EXPECT_FALSE(isAtBeginFrom(A({F(5), L(3), F(13), T(0, 1), F(5), L(0)}), 2));
    EXPECT_FALSE(isAtBeginFrom(at(0, 0, 1), 0));

    Native inTable = A({F(5), L(3), F(13), T(0, 1), F(5), L(0)});
    // Element 1 is the block, so the address is cut to that block and the path into the table is
    // dropped. An address that goes down to a run of that block is left as it is.
    cutAfterBlockUnlessRunLevel(inTable, 1);
    EXPECT_EQ(inTable, A({F(5), L(3)}));
    Native inText = at(3, 1, 2);
    cutAfterBlockUnlessRunLevel(inText, 1);
    EXPECT_EQ(inText, at(3, 1, 2));
}

TEST(RangeReplacementRules, HyperlinkDelimitersAreFoundAsCodePoints)
{
    using Controller::RangeReplacement::hasNoHyperlinkDelimiter;
    // The length counts bytes: two letters and one character of three bytes make 5. Looking at
    // whole code points keeps a byte inside a longer character from being taken for a delimiter.
    EXPECT_TRUE(hasNoHyperlinkDelimiter("ab\xE2\x82\xAC", 5));
    EXPECT_FALSE(hasNoHyperlinkDelimiter("a b", 3));
    EXPECT_TRUE(hasNoHyperlinkDelimiter("a b", 1)) << "only the first bytes count";
    EXPECT_FALSE(hasNoHyperlinkDelimiter("\t", 1));
    EXPECT_FALSE(hasNoHyperlinkDelimiter("x\n", 2));
    EXPECT_FALSE(hasNoHyperlinkDelimiter("x\xC2\xA0", 3));
    EXPECT_TRUE(hasNoHyperlinkDelimiter("x\xC2", 2)) << "a broken sequence is no delimiter";
}
// ---- Typing: the host's keystrokes through the translator's text actions

using VornTest::Documents::runStyle;

// What the host sees of one keystroke: how often its callback ran, the last selection it was
// given, and whether the document's revision moved.
struct Typed
{
    int calls = 0;
    boost::optional<NativeAddressPair> selection;
    bool stepMade = false;
};

// Runs one action on the road, keeping the document before it for the undo
// check.
template <typename Action>
Typed typeOn(Road& road, Action action)
{
    road.keepDocumentBeforeAction();
    // Comparing revisions shows whether a step was made without looking at the content, so an
    // action that was refused can be told from one that happened to give the same text.
    unsigned long const revision = road.translator->getLocalRevision();
    Typed typed;
    auto callback = [&typed](NativeAddressPair& selection) {
        ++typed.calls;
        // Copies the selection, because the reference belongs to the action and may not outlive
        // the call.
        typed.selection = selection;
    };
    action(makeCallableRef<void(NativeAddressPair&)>(callback));
    typed.stepMade = road.translator->getLocalRevision() != revision;
    return typed;
}

Typed typeText(Road& road, Native const& begin, Native const& end, std::string const& text,
               std::shared_ptr<DOM::RunProps const> props = nullptr)
{
    // The addresses are turned into positions here, at the moment of the action, so a test can
    // give plain addresses without holding iterators across an edit.
    return typeOn(road, [&](Controller::SelectionCallback const& callback) {
        road.translator->replaceText(RTE::CharRange(road.at(begin), road.at(end)), text, props, callback);
    });
}

Typed typeAt(Road& road, Native const& caret, std::string const& text)
{
    return typeText(road, caret, caret, text);
}

Typed backspace(Road& road, RTE::CharRange const& range)
{
    return typeOn(road, [&](Controller::SelectionCallback const& callback) {
        road.translator->deleteBackward(range, callback);
    });
}

// Backspace with the caret at the address: the character before it.
Typed backspaceAt(Road& road, Native const& caret)
{
    // The caret must not be at the very start of the document, since there is no character before
    // it.
    RTE::CharIterator const at = road.at(caret);
    return backspace(road, RTE::CharRange(at.getPrev(), at));
}

void expectCaret(Typed const& typed, Native const& caret)
{
    EXPECT_EQ(typed.calls, 1);
    // Stops this helper before an empty optional is read. The calling test goes on, with the
    // failure recorded.
    ASSERT_TRUE(typed.selection);
    EXPECT_EQ(typed.selection->first, caret);
    EXPECT_EQ(typed.selection->second, caret);
}

std::shared_ptr<DOM::RunProps const> boldProps(bool bold)
{
    DOM::RunProps props;
    props.setBold(bold);
    return std::make_shared<DOM::RunProps const>(props);
}

// An index out of range throws and fails the test at this call.
DOM::Paragraph const& paragraphAt(DOM::TextWithTombstones const& text, std::size_t index)
{
    return castRef<DOM::Paragraph>(*text.getBlocks().at(index));
}

// Merging a character into the run takes a single generator; splitting runs and inserting a new
// one would take more and leave the paragraph in pieces.
TEST(Typing, ACharacterAtACaretInsideARunIsOneTextInsertion)
{
    Road road(oneRun(text("hello")));
    OperationsWithSelectionRange ops;
    RTE::CharRange const caret(road.at(at(0, 0, 2)));
    road.translator->addReplaceTextOpGenerators(caret, std::string("x"), nullptr, ops);
    // These generators are taken and dropped without running, so the paragraph is still "hello"
    // when the real keystroke follows.
    EXPECT_EQ(ops.sink.takeOperationGenerators().size(), 1u);

    Typed const typed = typeAt(road, at(0, 0, 2), "x");
    EXPECT_EQ(road.body(), Lines({"hexllo"}));
    expectCaret(typed, at(0, 0, 3));
    EXPECT_TRUE(typed.stepMade);
    road.expectExactUndoAndRedo();
    // The undo and redo check leaves the action applied, so one more undo leads back to the
    // starting text.
    ASSERT_TRUE(road.translator->undo());
    EXPECT_EQ(road.body(), Lines({"hello"}));
}

TEST(Typing, WhichRunTheTextJoins)
{
    auto plainAndLink = [] {
        RunLook linked;
        linked.link = link();
        return textDocument(blocks(para(run("ab", linked), text("cd"))));
    };
    struct Case
    {
        char const* name;
        std::function<std::unique_ptr<DOM::Document>()> document;
        Native caret;
        std::string text;
        std::shared_ptr<DOM::RunProps const> props;
        Lines body;
        Native selection;
    };
    // Each row gives the starting document as a function, because a road takes its document over.
    // The last column is the caret afterwards: a byte in the run when the text merged, and a place
    // between runs when it got a run of its own.
    std::vector<Case> const cases{
        {"the start of a run continues the run before", [] { return textDocument(blocks(para(text("ab"), text("cd")))); },
         at(0, 1, 0), "x", nullptr, Lines({"abx|cd"}), at(0, 0, 3)},
        {"letters extend a hyperlink", plainAndLink, at(0, 1, 0), "x", nullptr, Lines({"abx|cd"}), at(0, 0, 3)},
        {"a delimiter goes into the plain run", plainAndLink, at(0, 1, 0), " ", nullptr, Lines({"ab| cd"}),
         at(0, 1, 1)},
        {"the run's own props merge", [] { return oneRun(text("hello", runStyle(true))); }, at(0, 0, 2), "x",
         boldProps(true), Lines({"hexllo"}), at(0, 0, 3)},
        {"other props split the run", [] { return oneRun(text("hello")); }, at(0, 0, 2), "X", boldProps(true),
         Lines({"he|X|llo"}), mark(0, 2)},
        {"an empty paragraph gets a run", [] { return textDocument(blocks(para())); }, mark(0, 0), "x", nullptr,
         Lines({"x"}), mark(0, 1)},
        {"after another author's tracked insertion a new run",
         [] { return textDocument(blocks(para(insertedBy("ab", "V"), text("cd")))); }, at(0, 1, 0), "x", nullptr,
         Lines({"+V:ab|xcd"}), at(0, 1, 1)},
    };
    for (Case const& c : cases)
    {
        Road road(c.document());
        Typed const typed = typeText(road, c.caret, c.caret, c.text, c.props);
        EXPECT_EQ(road.body(), c.body) << c.name;
        expectCaret(typed, c.selection);
        road.expectExactUndoAndRedo();
    }
    // The new run's props are the run's overridden by the given ones.
    Road road(oneRun(text("hello", runStyle(false))));
    DOM::RunProps italic;
    italic.setItalic(true);
    // Italic comes from the given properties, and "not bold" from the run that was split. Both
    // have to be found on the new run in the middle.
    typeText(road, at(0, 0, 2), at(0, 0, 2), "X", std::make_shared<DOM::RunProps const>(italic));
    auto const& props = derefPtr(paragraphAt(road.document->getMainText(), 0).getRuns().at(1)->getStyle().getRunProps());
    EXPECT_EQ(props.isItalic(), true);
    EXPECT_EQ(props.isBold(), false);
}

// The selection covers the bold "ab" and the "c" of the plain run. The caller asks for text that
// is not bold, yet the new run is bold, because the first replaced run decides.
TEST(Typing, ReplacingASelectionTakesTheFirstReplacedRunsProps)
{
    Road road(textDocument(blocks(para(text("ab", runStyle(true)), text("cd")))));
    Typed const typed = typeText(road, at(0, 0, 0), at(0, 1, 1), "X", boldProps(false));
    EXPECT_EQ(road.body(), Lines({"X|d"}));
    auto const& first = paragraphAt(road.document->getMainText(), 0).getRuns().at(0);
    EXPECT_EQ(derefPtr(first->getStyle().getRunProps()).isBold(), true);
    EXPECT_EQ(typed.calls, 1);
    road.expectExactUndoAndRedo();
}

// Inside the text Enter splits "hello" after byte 2, and the caret is the start of the new
// paragraph, given as the paragraph's address.
TEST(Typing, EnterSplitsTheParagraphOrCopiesTheLastOne)
{
    Road road(oneRun(text("hello")));
    Typed const typed = typeAt(road, at(0, 0, 2), "\n");
    EXPECT_EQ(road.body(), Lines({"he", "llo"}));
    expectCaret(typed, A({F(5), L(1)}));
    road.expectExactUndoAndRedo();

    // Before the last mark: a new paragraph like the last one.
    auto document = oneRun(text("hello"));
    auto& last = castRef<DOM::Paragraph>(*document->getMainText().getBlocks()[0]);
    DOM::ParagraphStyle style;
    DOM::ParaProps centred;
    centred.setAlignment(DOM::ParagraphAlignment::Center);
    style.setParaProps(std::make_shared<DOM::ParaProps const>(centred));
    last.setSharedStyle(factory().create(style));
    // The mark's style and the numbering get values that are not the defaults, so the copy can be
    // told from a freshly made paragraph.
    last.setSharedParaMarkStyle(runStyle(true));
    DOM::NumberingRef const numbering(boost::none, 2ul);
    last.setNumRef(boost::make_optional(numbering));
    Road atEnd(std::move(document));
    Typed const added = typeAt(atEnd, mark(0, 1), "\n");
    ASSERT_EQ(atEnd.body(), Lines({"hello", ""}));
    expectCaret(added, A({F(5), L(1)}));
    auto const& copy = paragraphAt(atEnd.document->getMainText(), 1);
    EXPECT_TRUE(copy.getStyle() == style);
    EXPECT_TRUE(copy.getParaMarkStyle() == last.getParaMarkStyle());
    ASSERT_TRUE(copy.getNumRef());
    EXPECT_EQ(copy.getNumRef()->getLevel(), boost::make_optional(2ul));
    atEnd.expectExactUndoAndRedo();
}

// The text form shows just "<run>" for a tab, so the type of the run is checked separately. The
// caret is the place after run 1.
TEST(Typing, ATabSplitsTheRunAndTheCaretFollowsIt)
{
    Road road(oneRun(text("hello")));
    Typed const typed = typeAt(road, at(0, 0, 2), "\t");
    EXPECT_EQ(road.body(), Lines({"he|<run>|llo"}));
    EXPECT_TRUE(cast<DOM::TabRun>(paragraphAt(road.document->getMainText(), 0).getRuns().at(1).get()) != nullptr);
    expectCaret(typed, mark(0, 2));
    road.expectExactUndoAndRedo();
}

// The first line goes after "he", the last before "llo", and the line between them becomes a
// paragraph. The caret stands after "c", so it is in paragraph 2 at run place 1.
TEST(Typing, SeveralLinesSplitTheParagraphAtTheCaret)
{
    Road road(oneRun(text("hello")));
    Typed const typed = typeAt(road, at(0, 0, 2), "a\nb\nc");
    EXPECT_EQ(road.body(), Lines({"he|a", "b", "c|llo"}));
    expectCaret(typed, mark(2, 1));
    road.expectExactUndoAndRedo();
    ASSERT_TRUE(road.translator->undo());
    EXPECT_EQ(road.body(), Lines({"hello"}));

    // At a paragraph start the last line goes before its text; over a
    // selection the removal comes first; "\r\n" is one break.
    Road atStart(oneRun(text("hello")));
    // With the caret at byte 0 no empty run is left in front: the first paragraph is just "a". The
    // carriage return and the line feed together make one break, so there are two paragraphs and
    // not three.
    expectCaret(typeAt(atStart, at(0, 0, 0), "a\r\nb"), mark(1, 1));
    EXPECT_EQ(atStart.body(), Lines({"a", "b|hello"}));
    atStart.expectExactUndoAndRedo();

    Road over(oneRun(text("hello")));
    // Takes out "ell" first and then splits between "h" and "o".
    typeText(over, at(0, 0, 1), at(0, 0, 4), "a\nb");
    EXPECT_EQ(over.body(), Lines({"h|a", "b|o"}));
    over.expectExactUndoAndRedo();
}

// An empty text deletes the range. From the start of the first cell up to the paragraph behind the
// table that is the whole table, and the texts on both sides stay separate paragraphs.
TEST(Typing, DeletingAWholeTableOrTheWholeFlow)
{
    Road road(textDocument(blocks(para(text("x")), table(1, 1, cell(0, 0, blocks(para(text("c"))))),
                                  para(text("y")))));
    Typed const typed = typeText(road, A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)}),
                                 at(2, 0, 0), "");
    EXPECT_EQ(road.body(), Lines({"x", "y"}));
    EXPECT_EQ(typed.calls, 0) << "no selection is recorded";
    road.expectExactUndoAndRedo();

    Road all(textDocument(blocks(para(text("ab")), para(text("cd")))));
    // The end is one past the last block. Both paragraphs go, and one empty paragraph remains for
    // the caret.
    typeText(all, at(0, 0, 0), A({F(5), L(2)}), "");
    EXPECT_EQ(all.body(), Lines({""}));
    all.expectExactUndoAndRedo();
}

// [0] "x", [1] a table of two cells, "ab" "cd" in the first, "ef" in the
// second, [2] "y".
std::unique_ptr<DOM::Document> textAroundATable()
{
    return textDocument(blocks(para(text("x")),
                               table(1, 2, cell(0, 0, blocks(para(text("ab")), para(text("cd")))),
                                     cell(0, 1, blocks(para(text("ef"))))),
                               para(text("y"))));
}

// Row 0 of the table that is block 1 in textAroundATable; the column picks the cell.
Native inCell(unsigned long column, unsigned long paragraph, unsigned long run, unsigned long byte)
{
    return A({F(5), L(1), F(13), T(0, column), F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
}

TEST(Typing, BackspaceAroundTableCells)
{
    struct Case
    {
        char const* name;
        Native caret;
        bool deletes;
    };
    // A single Backspace must not cross the border of a cell, neither out of it nor into the table
    // from behind. Such a keystroke makes no step and does not call back, while one inside a
    // cell's text works as it does in the body.
    std::vector<Case> const cases{
        {"the start of the first cell", inCell(0, 0, 0, 0), false},
        {"the start of a later cell", inCell(1, 0, 0, 0), false},
        {"after the table", at(2, 0, 0), false},
        {"inside a cell's text", inCell(0, 0, 0, 1), true},
        {"ordinary text", at(0, 0, 1), true},
    };
    for (Case const& c : cases)
    {
        Road road(textAroundATable());
        Typed const typed = backspaceAt(road, c.caret);
        EXPECT_EQ(typed.stepMade, c.deletes) << c.name;
        EXPECT_EQ(typed.calls, c.deletes ? 1 : 0) << c.name;
    }

    // The caret stands at the start of the cell's second paragraph. The character before it is the
    // mark of the first paragraph in the same cell, so no border is crossed and the two are
    // joined.
    Road join(textAroundATable());
    Typed const joined = backspaceAt(join, inCell(0, 1, 0, 0));
    auto const& cellText = tableAt(join.document->getMainText().getBlocks(), 1).getCell(0, 0)->getTextWithTombstones();
    EXPECT_EQ(TextFixture::blocksOf(cellText), Lines({"ab|cd"}));
    EXPECT_EQ(joined.calls, 1);
    join.expectExactUndoAndRedo();

    // After a table whose first cell is empty, the character before the
    // caret is the table's very start: the table goes.
    Road afterEmpty(textDocument(blocks(para(text("x")), table(1, 1), para(text("y")))));
    Typed const removed = backspaceAt(afterEmpty, at(2, 0, 0));
    EXPECT_TRUE(removed.stepMade);
    EXPECT_EQ(afterEmpty.body(), Lines({"x", "y"}));
    afterEmpty.expectExactUndoAndRedo();

    // Several characters always go, even across the cell's start.
    Road several(textAroundATable());
    // Covers "ab" in the first cell. Deleting it empties the paragraph but keeps it, and the
    // second paragraph is not touched.
    backspace(several, RTE::CharRange(several.at(inCell(0, 0, 0, 0)), several.at(inCell(0, 0, 0, 2))));
    EXPECT_EQ(TextFixture::blocksOf(
                  tableAt(several.document->getMainText().getBlocks(), 1).getCell(0, 0)->getTextWithTombstones()),
              Lines({"", "cd"}));
    several.expectExactUndoAndRedo();
}

// The same typing in block lists that are not the body. The addresses reported for the caret have
// to lead through the cell or the header, or the host would put the caret in the wrong text.
TEST(Typing, InACellAndInAHeader)
{
    Road road(textAroundATable());
    Typed const typed = typeAt(road, inCell(1, 0, 0, 1), "x");
    EXPECT_EQ(TextFixture::blocksOf(
                  tableAt(road.document->getMainText().getBlocks(), 1).getCell(0, 1)->getTextWithTombstones()),
              Lines({"exf"}));
    expectCaret(typed, inCell(1, 0, 0, 2));
    road.expectExactUndoAndRedo();

    UUID const pair = UUID::generate();
    auto document = textDocument(blocks(para(text("body"))));
    addHeaderFooter(*document, pair, blocks(para(text("ab"))), blocks(para(text("f"))));
    Road header(std::move(document));
    auto inHeader = [&](unsigned long run, unsigned long byte) {
        return A({F(22), M(pair), F(24), F(5), L(0), F(17), L(run), F(19), L(byte)});
    };
    // The break is typed after "a" in "ab", so the header becomes "a|x" and "y|b". The caret is in
    // the header's paragraph 1, after the run "y".
    Typed const inHeaderTyped = typeAt(header, inHeader(0, 1), "x\ny");
    EXPECT_EQ(TextFixture::blocksOf(header.document->getHeadersFooters().find(pair)->getHeader()),
              Lines({"a|x", "y|b"}));
    expectCaret(inHeaderTyped, A({F(22), M(pair), F(24), F(5), L(1), F(17), L(1)}));
    header.expectExactUndoAndRedo();
}

TEST(Typing, NothingHappensInsideAFieldOrInAPivotTable)
{
    auto document = textDocument(blocks(para(text("ab"), std::make_unique<DOM::FieldRun>())));
    Road road(std::move(document));
    // The place is made from block, run and offset, one step into the field's run. Typing there
    // must make no step and must not move the caret.
    RTE::CharIterator const insideField = VornTest::bodyPosition(road.document->getMainText().getBlocks(), 0, 1, 1);
    Typed const typed = typeOn(road, [&](Controller::SelectionCallback const& callback) {
        road.translator->replaceText(RTE::CharRange(insideField), "x", callback);
    });
    EXPECT_FALSE(typed.stepMade);
    EXPECT_EQ(typed.calls, 0);

    // A block replacement over a selection in a pivot-table cell removes
    // nothing either.
    auto pivotDocument = textDocument(
        blocks(para(text("x")), table(1, 2, cell(0, 0, blocks()), cell(0, 1, blocks(para(text("abc"))))),
               para(text("y"))));
    DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
    pivot.setSize(Size2D<unsigned int>(2, 1));
    // The pivot table is set on cell (0, 0), while the selection lies in cell (0, 1). Looking at
    // the selected cell alone would therefore not be enough to refuse the replacement.
    tableAt(pivotDocument->getMainText().getBlocks(), 1).getCell(0, 0)->setPivotTable(pivot);
    Road pivotRoad(std::move(pivotDocument));
    Typed const replaced = typeOn(pivotRoad, [&](Controller::SelectionCallback const& callback) {
        pivotRoad.translator->replaceText(
            RTE::CharRange(pivotRoad.at(inCell(1, 0, 0, 1)), pivotRoad.at(inCell(1, 0, 0, 2))),
            blocks(para(text("X"))), true, callback);
    });
    EXPECT_FALSE(replaced.stepMade);
    // Compares the whole document, so runs that were split or cells that were made along the way
    // would show up as well.
    EXPECT_TRUE(*pivotRoad.document == *pivotRoad.before);
}

TEST(Typing, SeveralReplacementsAreOneStep)
{
    auto replaceAll = [](Road& road, std::vector<Controller::ReplacementCharRange> items) {
        std::size_t next = 0;
        // Hands out the replacements one by one and then none, which ends the series. The counter
        // lives outside, so the source can be called again after it has run dry.
        auto source = [&]() -> boost::optional<Controller::ReplacementCharRange> {
            if (next == items.size())
                return boost::none;
            return items[next++];
        };
        return typeOn(road, [&](Controller::SelectionCallback const& callback) {
            road.translator->multiReplaceText(
                makeCallableRef<boost::optional<Controller::ReplacementCharRange>()>(source), callback);
        });
    };
    Road road(oneRun(text("hello")));
    // The items go from back to front, so a replacement does not shift the text of one still to
    // come. First byte 3 becomes "b", then byte 2 becomes "a": "hello" turns into "heabo".
    // Together they are one step with one callback.
    Typed const merged = replaceAll(road, {{RTE::CharRange(road.at(at(0, 0, 3)), road.at(at(0, 0, 4))), "b"},
                                           {RTE::CharRange(road.at(at(0, 0, 2)), road.at(at(0, 0, 3))), "a"}});
    EXPECT_EQ(road.body(), Lines({"heabo"}));
    EXPECT_EQ(merged.calls, 1);
    road.expectExactUndoAndRedo();

    Road apart(textDocument(blocks(para(text("ab"), text("cd")))));
    // Two runs are involved. First "c" is replaced by "Y", then the "b" in front of it by "X", and
    // both new texts end up in the first run: "aXY|d".
    replaceAll(apart, {{RTE::CharRange(apart.at(at(0, 1, 0)), apart.at(at(0, 1, 1))), "Y"},
                       {RTE::CharRange(apart.at(at(0, 0, 1)), apart.at(at(0, 1, 0))), "X"}});
    EXPECT_EQ(apart.body(), Lines({"aXY|d"}));
    apart.expectExactUndoAndRedo();

    Road none(oneRun(text("hello")));
    // A source that gives none at once is a replacement of nothing: no step and no callback.
    Typed const nothing = replaceAll(none, {});
    EXPECT_FALSE(nothing.stepMade);
    EXPECT_EQ(nothing.calls, 0);
}

// A worksheet's new rows and columns hold no cells: replacing in a cell
// beside such positions looks back past them for the run to join.
TEST(Typing, SeveralReplacementsInACellBesidePositionsWithoutCells)
{
    // A new table starts with cell objects, so they are erased here to get positions without
    // cells, and then one cell at (1, 1) is put back.
    auto sheet = std::make_unique<DOM::Table>(2, 3, UUID::generate());
    for (unsigned long row = 0; row < 2; ++row)
        for (unsigned long column = 0; column < 3; ++column)
            sheet->eraseCell(row, column);
    sheet->setCell(1, 1, VornTest::Documents::cellOf(blocks(para(text("rpkzb")))));
    std::vector<std::unique_ptr<DOM::Table>> sheets;
    sheets.push_back(std::move(sheet));
    VornTest::TranslatorOnWorkbook road(std::move(sheets));
    auto const inCell = [&](unsigned long byte) {
        return Controller::ElementPathUtils::convertPathToCharacterInRun(
            *road.workbook.adapter, A({F(4), L(0), F(13), T(1, 1), F(5), L(0), F(17), L(0), F(19), L(byte)}),
            road.environment.iteratorFactory, Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    };
    // Byte 4 "b" becomes "p", then byte 0 "r" becomes "sv", so "rpkzb" turns into "svpkzp". The
    // second item is at the very start of the cell, where the search for a run to join has to look
    // back past the empty positions.
    std::vector<Controller::ReplacementCharRange> items{{RTE::CharRange(inCell(4), inCell(5)), "p"},
                                                        {RTE::CharRange(inCell(0), inCell(1)), "sv"}};
    std::size_t next = 0;
    auto source = [&]() -> boost::optional<Controller::ReplacementCharRange> {
        if (next == items.size())
            return boost::none;
        return items[next++];
    };
    auto ignore = [](NativeAddressPair&) {};
    road.translator->multiReplaceText(makeCallableRef<boost::optional<Controller::ReplacementCharRange>()>(source),
                                      makeCallableRef<void(NativeAddressPair&)>(ignore));
    EXPECT_EQ(TextFixture::blocksOf(road.sheet(0).getCell(1, 1)->getTextWithTombstones()), Lines({"svpkzp"}));
    // Looking at the neighbouring position must not create a cell there.
    EXPECT_EQ(road.sheet(0).getCell(1, 0), nullptr);
    road.expectExactUndoAndRedo();
}

TEST(Typing, BreaksAndSectionBreaks)
{
    // A line break is a run of its own, so it splits "hello" into two text runs with the break
    // between them.
    Road road(oneRun(text("hello")));
    Typed const typed = typeOn(road, [&](Controller::SelectionCallback const& callback) {
        road.translator->insertBreak(RTE::CharRange(road.at(at(0, 0, 2))), DOM::BreakType::Line, callback);
    });
    EXPECT_EQ(road.body(), Lines({"he|<run>|llo"}));
    EXPECT_TRUE(cast<DOM::BreakRun>(paragraphAt(road.document->getMainText(), 0).getRuns().at(1).get()) != nullptr);
    EXPECT_EQ(typed.calls, 1);
    road.expectExactUndoAndRedo();

    // A page break in a cell goes before the selection, which stays; a
    // cell takes no page break, so only the caret moves.
    Road inTable(textAroundATable());
    Typed const page = typeOn(inTable, [&](Controller::SelectionCallback const& callback) {
        inTable.translator->insertBreak(RTE::CharRange(inTable.at(inCell(0, 0, 0, 1)), inTable.at(inCell(0, 0, 0, 2))),
                                        DOM::BreakType::Page, callback);
    });
    EXPECT_TRUE(*inTable.document == *inTable.before);
    EXPECT_EQ(page.calls, 1);

    // In a cell the tag goes before the outermost table; around a range in
    // the cell the second one after it.
    Road section(textAroundATable());
    // The two tags get different identifiers, so the checks below can tell which of them went
    // before the table and which after it.
    DOM::SectionProps first;
    first.headerFooterUUID = UUID::generate();
    DOM::SectionProps second;
    second.headerFooterUUID = UUID::generate();
    second.startingPageNumber = 7u;
    typeOn(section, [&](Controller::SelectionCallback const& callback) {
        section.translator->insertSectionBreak(
            RTE::CharRange(section.at(inCell(0, 0, 0, 0)), section.at(inCell(0, 0, 0, 1))), first, second,
            callback);
    });
    auto const& body = section.document->getMainText().getBlocks();
    // The order is "x", the first tag, the table, the second tag and "y". The range inside the
    // cell is thereby closed in by whole sections in the body.
    ASSERT_EQ(body.size(), 5u);
    EXPECT_TRUE(castRef<DOM::SectionTag>(*body[1]).getProps() == first);
    // The new sections continue the numbering: the given start is dropped.
    EXPECT_EQ(castRef<DOM::SectionTag>(*body[3]).getProps().startingPageNumber, boost::none);
    // Brings the expected properties in line with the dropped start number, so that the comparison
    // below covers the rest of them.
    second.startingPageNumber = boost::none;
    EXPECT_TRUE(cast<DOM::Table>(body[2].get()) != nullptr);
    EXPECT_TRUE(castRef<DOM::SectionTag>(*body[3]).getProps() == second);
    section.expectExactUndoAndRedo();

    EXPECT_DEATH(Controller::ActionTranslator::makeBlocksFromRun(nullptr), "Run cannot be null here");
}

// The typed text cannot merge into "hello", because it needs a record of its own, so the run is
// split around it. It still takes over the bold of the run it was typed in.
TEST(Typing, WithTrackChangesTypedTextIsTheUsersInsertion)
{
    Road road(oneRun(text("hello", runStyle(true))), true);
    // Counts how often the clock is asked. One keystroke may ask once, so that all it makes
    // carries the same date.
    int dates = 0;
    road.translator->setDateTimeGenerator([&dates] {
        ++dates;
        return boost::make_optional(DOM::DateTime{42});
    });
    Typed const typed = typeAt(road, at(0, 0, 2), "a");
    EXPECT_EQ(dates, 1);
    EXPECT_EQ(road.body(), Lines({"he|+U:a|llo"}));
    auto const& typedRun = paragraphAt(road.document->getMainText(), 0).getRuns().at(1);
    EXPECT_TRUE(typedRun->getStyle().getTrackedAction()->getInfo() == by("U", 42));
    EXPECT_EQ(derefPtr(typedRun->getStyle().getRunProps()).isBold(), true);
    EXPECT_EQ(typed.calls, 1);
    road.expectExactUndoAndRedo();

    // Several lines are the user's too; a replaced selection is marked as
    // deleted.
    Road lines(oneRun(text("hello")), true);
    // Covers "e". Both typed lines and the mark between them are U's insertions. The deleted "e"
    // stays in the document after the last line, in front of "llo".
    typeText(lines, at(0, 0, 1), at(0, 0, 2), "x\ny");
    EXPECT_EQ(lines.body(), Lines({"h|+U:x¶+U", "+U:y|-U:e|llo"}));
    lines.expectExactUndoAndRedo();
    Road caret(oneRun(text("hello")), true);
    typeAt(caret, at(0, 0, 2), "x\ny");
    EXPECT_EQ(caret.body(), Lines({"he|+U:x¶+U", "+U:y|llo"}));
    auto const& mainText = lines.document->getMainText();
    for (auto const* typedLine :
         {paragraphAt(mainText, 0).getRuns().at(1).get(), paragraphAt(mainText, 1).getRuns().at(0).get()})
        EXPECT_TRUE(typedLine->getStyle().getTrackedAction()->getInfo() == by("U", 42));

    // An empty range with an empty text does nothing.
    Road idle(oneRun(text("hello")), true);
    EXPECT_FALSE(typeAt(idle, at(0, 0, 2), "").stepMade);
}

// New rows and columns of a text table are made of positions that hold no
// cell yet: typing or a line break there makes the cell, and undo takes it
// back.
TEST(Typing, InTheCellsOfNewRowsAndColumns)
{
    // Each case adds either a row or a column and then types into it. The last field switches from
    // typing text to inserting a line break run, in which case the text is not used.
    struct Case
    {
        char const* name;
        bool rows;
        std::string text;
        Lines cell;
        bool lineBreak = false;
    };
    std::vector<Case> const cases{
        {"a letter in a new row", true, "x", Lines({"x"})},
        {"a letter in a new column", false, "x", Lines({"x"})},
        {"a line break", true, "\n", Lines({"", ""})},
        {"a line break of two characters", false, "\r\n", Lines({"", ""})},
        {"lines broken every way", true, "a\rb\r\n", Lines({"a", "b", ""})},
        {"two lines", false, "a\nb", Lines({"a", "b"})},
        {"a tab", true, "\t", Lines({"<tab>"})},
        {"a break inside the line", false, "", Lines({"<run>"}), true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Road road(textAroundATable());
        auto ignore = [](NativeAddressPair&) {};
        auto const cells = [] { return A({F(5), L(1), F(13)}); };
        // The table has one row and two columns. The new row is therefore number 1, typed into at
        // column 0, and the new column is number 2, typed into at row 0.
        if (c.rows)
            road.translator->insertTableRows(cells(), TableRange(0, 0, 1, 2), 1, true,
                                             makeCallableRef<void(NativeAddressPair&)>(ignore), boost::none);
        else
            road.translator->insertTableCols(cells(), TableRange(0, 0, 1, 2), 1, true,
                                             makeCallableRef<void(NativeAddressPair&)>(ignore), boost::none);
        unsigned long const row = c.rows ? 1 : 0;
        unsigned long const column = c.rows ? 0 : 2;
        // Looks the table up again at each use instead of holding a reference across edits, undo
        // and redo.
        auto const& table = [&]() -> DOM::Table const& { return tableAt(road.document->getMainText().getBlocks(), 1); };
        ASSERT_EQ(table().getCell(row, column), nullptr) << "the new line holds no cell objects";

        // There is no cell text that an address could lead into, so the caret is made from the row
        // and the column.
        RTE::CharIterator const caret =
            VornTest::bodyCellPosition(road.document->getMainText().getBlocks(), 1, row, column);
        Typed const typed = typeOn(road, [&](Controller::SelectionCallback const& callback) {
            if (c.lineBreak)
                road.translator->insertBreak(RTE::CharRange(caret), DOM::BreakType::Line, callback);
            else
                road.translator->replaceText(RTE::CharRange(caret), c.text, callback);
        });
        EXPECT_TRUE(typed.stepMade);
        ASSERT_EQ(road.body(), Lines({"x", "<table>", "y"}));
        ASSERT_NE(table().getCell(row, column), nullptr);
        EXPECT_EQ(TextFixture::blocksOf(table().getCell(row, column)->getTextWithTombstones()), c.cell);
        EXPECT_EQ(typed.calls, 1);
        road.expectExactUndoAndRedo();
        // Takes the typing back but keeps the new row or column, so the position is without a cell
        // again for the refusals below.
        ASSERT_TRUE(road.translator->undo());

        // A range with an end where no cell is made yet is refused, whatever
        // replaces it.
        for (std::string const replacement : {"", "z"})
        {
            RTE::CharIterator const inNew =
                VornTest::bodyCellPosition(road.document->getMainText().getBlocks(), 1, row, column);
            Typed const refused = typeOn(road, [&](Controller::SelectionCallback const& callback) {
                road.translator->replaceText(RTE::CharRange(inNew, road.at(at(2, 0, 1))), replacement, callback);
            });
            EXPECT_FALSE(refused.stepMade);
            EXPECT_TRUE(*road.document == *road.before);
        }
        // The refused replacements made no steps, so this undo takes back the new row or column
        // itself and has to give the original document.
        ASSERT_TRUE(road.translator->undo());
        EXPECT_TRUE(*road.document == road.original);
    }
}

// A range that ends at the start of a paragraph holds the mark before it:
// Enter over it keeps that one break, whatever the range began with.
TEST(Typing, EnterOverARangeUpToAParagraphStart)
{
    struct Case
    {
        char const* name;
        Lines start;
        Native begin;
        Native end;
        Lines typed;
    };
    // In the second case the range covers "b" and the mark. Both go, and Enter puts one mark back:
    // "a" and "cd". Paragraphs lying between the ends go completely, with or without text. The
    // first case replaces a mark by a mark, so the text stays as it was.
    std::vector<Case> const cases{
        {"only the mark", {"ab", "cd"}, mark(0, 1), at(1, 0, 0), {"ab", "cd"}},
        {"text and the mark", {"ab", "cd"}, at(0, 0, 1), at(1, 0, 0), {"a", "cd"}},
        {"an empty paragraph between", {"ab", "", "cd"}, at(0, 0, 1), at(2, 0, 0), {"a", "cd"}},
        {"a paragraph between", {"ab", "xy", "cd"}, at(0, 0, 1), at(2, 0, 0), {"a", "cd"}},
        {"from a mark over an empty paragraph", {"ab", "", "cd"}, mark(0, 1), at(2, 0, 0), {"ab", "cd"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        DOM::BlockVector content;
        for (std::string const& line : c.start)
            content.push_back(line.empty() ? para() : para(text(line)));
        Road road(textDocument(std::move(content)));
        typeText(road, c.begin, c.end, "\n");
        EXPECT_EQ(road.body(), c.typed);
        // When Enter only replaced a mark by itself there may be no step to undo, so the check
        // runs only if the document differs.
        if (!(*road.document == road.original))
            road.expectExactUndoAndRedo();
    }
}

// A cell without blocks is an empty text of its own: lines typed there are
// its paragraphs, whatever breaks them.
TEST(Typing, LinesIntoACellWithoutBlocks)
{
    struct Case
    {
        std::string typed;
        Lines cell;
    };
    // A lone carriage return, a lone line feed and the pair of them are each one break. A break at
    // the end leaves an empty paragraph after it, so "\r\n" alone gives two empty ones.
    for (Case const& c : std::vector<Case>{{"\r\n", Lines({"", ""})}, {"a\nb", Lines({"a", "b"})},
                                           {"\tc\r", Lines({"\tc", ""})}})
    {
        SCOPED_TRACE(c.typed);
        // The first cell exists but holds no blocks, unlike a position that has no cell object at
        // all. The paragraphs have to be made inside it, and the body around the table must not
        // change.
        Road road(textDocument(
            blocks(para(text("x")), table(1, 2, cell(0, 0, blocks()), cell(0, 1, blocks(para(text("ef"))))),
                   para(text("y")))));
        RTE::CharIterator const caret = VornTest::bodyCellPosition(road.document->getMainText().getBlocks(), 1, 0, 0);
        Typed const typed = typeOn(road, [&](Controller::SelectionCallback const& callback) {
            road.translator->replaceText(RTE::CharRange(caret), c.typed, callback);
        });
        EXPECT_TRUE(typed.stepMade);
        EXPECT_EQ(road.body(), Lines({"x", "<table>", "y"}));
        EXPECT_EQ(TextFixture::blocksOf(
                      tableAt(road.document->getMainText().getBlocks(), 1).getCell(0, 0)->getTextWithTombstones()),
                  c.cell);
        road.expectExactUndoAndRedo();
    }
}

// The native address one past the last byte of a run names no position of
// the run: converted, it is the place after "hello", as the character
// iterator and the paragraph mark reach it.
TEST(Typing, ACaretMadeOnePastARunsLastByte)
{
    // The bytes of "hello" are 0 to 4, so byte 5 is the place behind them. Three ways of getting
    // there are compared: by that address, by the paragraph mark, and by five steps from the
    // start.
    Road road(oneRun(text("hello")));
    RTE::CharIterator const pastEnd = road.at(at(0, 0, 5));
    RTE::CharIterator stepped = road.at(at(0, 0, 0));
    stepped += 5;
    EXPECT_TRUE(pastEnd == road.at(mark(0, 1)));
    EXPECT_TRUE(pastEnd == stepped);

    Typed const typed = typeAt(road, at(0, 0, 5), "x");
    EXPECT_EQ(road.body(), Lines({"hellox"}));
    expectCaret(typed, at(0, 0, 6));
    road.expectExactUndoAndRedo();

    // The same end for formatting and for a range typed over.
    Road formatted(oneRun(text("hello")));
    formatted.keepDocumentBeforeAction();
    // Covers "llo" up to the place behind the run. The run is split just once, at 2, with no empty
    // run left at the end.
    formatted.translator->updateRunProps({RTE::CharRange(formatted.at(at(0, 0, 2)), formatted.at(at(0, 0, 5)))},
                                         Controller::RunPropsUpdate{boldProps(true), Controller::PropertyUpdateType::Override});
    EXPECT_EQ(formatted.body(), Lines({"he|llo"}));
    formatted.expectExactUndoAndRedo();

    Road over(oneRun(text("hello")));
    // Replaces "lo" with "p". The remaining "hel" and the new text form one run.
    typeText(over, at(0, 0, 3), at(0, 0, 5), "p");
    EXPECT_EQ(over.body(), Lines({"help"}));
    over.expectExactUndoAndRedo();
}

// A range that begins at a run's end made from its address (the paragraph
// mark, past the last run) and ends in the next paragraph: what the join
// brings follows the typed text, as from the same begin stepped to.
TEST(Typing, OverARangeFromARunsEndIntoTheNextParagraph)
{
    struct Case
    {
        char const* text;
        Lines cell;
    };
    auto const cellOf = [](Road const& road) {
        return TextFixture::blocksOf(
            tableAt(road.document->getMainText().getBlocks(), 1).getCell(0, 0)->getTextWithTombstones());
    };
    // The range starts behind "ab" and takes the mark and the "c" of the next paragraph, which
    // leaves "d" to be brought up. A typed break comes before that "d", so it stays in a paragraph
    // of its own, while with "x" alone the two paragraphs become "abx|d".
    for (Case const& c : std::vector<Case>{{"\t\n", {"ab|\t", "d"}},
                                           {"\nea", {"ab", "ea|d"}},
                                           {"\n", {"ab", "d"}},
                                           {"x", {"abx|d"}}})
    {
        Road road(textAroundATable());
        // Both forms of the place after "ab" are the same place.
        RTE::CharIterator stepped = road.at(inCell(0, 0, 0, 0));
        stepped += 2;
        ASSERT_TRUE(road.at(inCell(0, 0, 0, 2)) == stepped);
        typeText(road, inCell(0, 0, 0, 2), inCell(0, 1, 0, 1), c.text);
        EXPECT_EQ(cellOf(road), c.cell) << c.text;
        road.expectExactUndoAndRedo();

        // Types over the same range with its begin reached by stepping instead of from an address.
        // The resulting cell has to be the same, or the outcome would depend on how the host made
        // its caret.
        Road fromStepped(textAroundATable());
        typeOn(fromStepped, [&](Controller::SelectionCallback const& callback) {
            RTE::CharIterator begin = fromStepped.at(inCell(0, 0, 0, 0));
            begin += 2;
            fromStepped.translator->replaceText(RTE::CharRange(begin, fromStepped.at(inCell(0, 1, 0, 1))), c.text,
                                                nullptr, callback);
        });
        EXPECT_EQ(cellOf(fromStepped), cellOf(road)) << c.text;
    }

    // In the body, from the end of a paragraph's last run.
    Road body(textDocument(blocks(para(text("a1")), para(text("b2")))));
    typeText(body, at(0, 0, 2), at(1, 0, 1), "\t\n");
    EXPECT_EQ(body.body(), Lines({"a1|\t", "2"}));
    body.expectExactUndoAndRedo();
}

// What the user sees: the body as text, a paragraph break as "\n".
std::string plainText(Road const& road)
{
    return VornTrace::textOf(road.document->getMainText().getBlocks());
}

// Keystrokes at a caret that follows the selection each one reports, as a
// host's caret does; the text they type goes into a string beside it.
struct Keyboard
{
    // Holds the road by reference, the caret, and a plain string that gets the same keys.
    // Comparing the document with that string shows whether typing one key at a time gives the
    // text a simple string would have.
    Road& road;
    RTE::CharIterator caret;
    std::string model;
    unsigned long offset = 0;

    void type(std::string const& keys)
    {
        // Sends one byte as one keystroke, so only characters of a single byte can be typed this
        // way.
        for (char const key : keys)
        {
            Typed const typed = typeOn(road, [&](Controller::SelectionCallback const& callback) {
                road.translator->replaceText(RTE::CharRange(caret), std::string(1, key), callback);
            });
            ASSERT_TRUE(typed.selection);
            // The caret is made anew from the reported address after each key, since the key has
            // just changed the text it stood in.
            caret = road.at(typed.selection->first);
            model.insert(offset++, 1, key);
        }
    }
};

// An empty paragraph is stored without runs (as Enter makes it) or with one
// empty run; what a replacement across it types must not depend on which,
// and must be what a string gives.
TEST(Typing, AReplacementAcrossAnEmptyParagraph)
{
    struct Case
    {
        char const* name;
        std::string typed;
        // The replaced range: from the start of one paragraph to the start
        // of another.
        unsigned long from;
        unsigned long to;
        std::string expected;
    };
    // The first case has the paragraphs "Q", "", "X" and "b". Going from the start of 1 to the
    // start of 3 takes out the empty one, "X" and their marks. Typing "\nY" there gives "Q", ""
    // and "Yb", just as cutting and inserting in the string would.
    std::vector<Case> const cases{
        {"up to a paragraph with text", "Q\n\nX\nb", 1, 3, "Q\n\nYb"},
        {"up to an empty paragraph", "Q\n\nX\n\n\nZ", 1, 3, "Q\n\nY\n\nZ"},
        {"from a paragraph with text", "Q\nA\nX\nb", 1, 3, "Q\n\nYb"},
    };
    for (Case const& c : cases)
        for (bool const withEmptyRun : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (withEmptyRun ? ", empty paragraphs with an empty run" : ""));
            // The starting document is typed key by key, so its empty paragraphs are stored the
            // way Enter makes them and not the way a builder would.
            auto typedRoad = std::make_unique<Road>(textDocument(blocks(para())));
            Keyboard keyboard{*typedRoad, typedRoad->at(mark(0, 0)), "", 0};
            keyboard.type(c.typed);
            ASSERT_EQ(plainText(*typedRoad), keyboard.model);
            if (withEmptyRun)
            {
                // Builds the second form of the same text on a copy of the blocks and starts a new
                // road with it, so that the change of form is not a step in the translator's
                // history.
                DOM::BlockVector copy;
                for (auto const& block : typedRoad->document->getMainText().getBlocks())
                {
                    std::unique_ptr<DOM::Block> paragraph = deepCopy(*block);
                    if (castRef<DOM::Paragraph>(*paragraph).getRuns().empty())
                        castRef<DOM::Paragraph>(*paragraph).getRuns().push_back(text(""));
                    copy.push_back(std::move(paragraph));
                }
                typedRoad = std::make_unique<Road>(textDocument(std::move(copy)));
            }
            Road& road = *typedRoad;
            typeText(road, A({F(5), L(c.from)}), A({F(5), L(c.to)}), "\nY");
            EXPECT_EQ(plainText(road), c.expected);
            road.expectExactUndoAndRedo();
        }
}

// Typing over a range that begins in a paragraph holding one empty run
// leaves that run in front of the typed text. A place made from an address
// on it is the one the walk visits there: one step right passes a
// character, and Backspace after it removes that character, as in the same
// paragraph stored without the empty run.
TEST(Typing, KeystrokesAfterAnEmptyRunLeftInFront)
{
    // Three addresses for the same place: the paragraph, its first run place, and byte 0 of its
    // empty run.
    for (Native const& start : {A({F(5), L(0)}), mark(0, 0), at(0, 0, 0)})
    {
        SCOPED_TRACE(testing::PrintToString(start));
        Road road(textDocument(blocks(para(text("")), para(text("cd")))));
        // The range covers the mark and "c", so the text becomes "abd", with the empty run still
        // at the front of it.
        typeText(road, at(0, 0, 0), at(1, 0, 1), "ab");
        ASSERT_EQ(plainText(road), "abd");
        RTE::CharIterator caret = road.at(start);
        // The empty address leads to the first position of the document, and each of the three has
        // to be that same place.
        EXPECT_TRUE(caret == road.at(A({})));
        // One step has to pass "a", not stop behind the empty run. Otherwise the Backspace that
        // follows would have no character to remove.
        ++caret;
        backspace(road, RTE::CharRange(caret.getPrev(), caret));
        EXPECT_EQ(plainText(road), "bd");
        road.expectExactUndoAndRedo();
    }
}

// Every caret and every short range a user can make in a small document of
// the awkward places (runs' ends, empty paragraphs with and without runs,
// a table with a cell without blocks and a position without a cell),
// and every keystroke of the text family there: the action applies and
// undoes and redoes exactly, or changes nothing.
TEST(Typing, EveryKeystrokeAtEveryPlaceAppliesOrChangesNothing)
{
    auto document = [] {
        auto result = textDocument(blocks(
            para(text("ab"), text("cd")), para(), para(text("")),
            table(2, 2, cell(0, 0, blocks(para(text("x")))), cell(1, 0, blocks()),
                  cell(1, 1, blocks(para(text("p")), para()))),
            para(text("z"))));
        return result;
    };
    // One road serves all rounds of the loops. Each applied action is undone again, so a round has
    // to leave the document as it found it.
    Road road(document());
    auto ignore = [](NativeAddressPair&) {};
    DOM::Document const start(*road.document);

    auto positions = [&] {
        std::vector<Native> result;
        // Walks from the first position to the last and also keeps the last one, because the end
        // is tested only after the place has been stored.
        RTE::CharIterator it = road.at(A({}));
        while (true)
        {
            result.push_back(Controller::makeCharPositionAddress(it));
            if (it.isEnd())
                break;
            ++it;
        }
        return result;
    };
    std::vector<Native> const places = positions();
    // Makes sure that the walk got through the whole document. If it stopped early, the loops
    // below would pass with hardly anything tried.
    ASSERT_GT(places.size(), 15u);

    std::vector<std::string> const keys{"x", "", "\n", "\t", "a\nb"};
    int applied = 0;
    for (std::size_t from = 0; from < places.size(); ++from)
        for (std::size_t length = 0; length <= 3 && from + length < places.size(); ++length)
            for (std::size_t key = 0; key <= keys.size(); ++key)
            {
                // The index one past the last key stands for Backspace, so the inner loop also
                // runs for key equal to the number of keys.
                bool const backspace = key == keys.size();
                std::string const name = ::testing::PrintToString(places[from]) + " +" + std::to_string(length) +
                                         (backspace ? " Backspace" : " " + ::testing::PrintToString(keys[key]));
                SCOPED_TRACE(name);
                // The ends are counted out from the start of the document in each round, because
                // the edits and undos before may have replaced what older iterators pointed into.
                RTE::CharIterator begin = road.at(A({}));
                begin += static_cast<long>(from);
                RTE::CharIterator end = begin;
                end += static_cast<long>(length);
                unsigned long const revision = road.translator->getLocalRevision();
                if (backspace)
                {
                    if (length == 0 && begin.isBegin())
                        continue;
                    // With no selection Backspace takes the character before the caret, which is
                    // why the very start of the document is skipped. With a selection it takes the
                    // selection.
                    RTE::CharRange const range = length == 0 ? RTE::CharRange(begin.getPrev(), begin)
                                                             : RTE::CharRange(begin, end);
                    road.translator->deleteBackward(range, makeCallableRef<void(NativeAddressPair&)>(ignore));
                }
                else
                    road.translator->replaceText(RTE::CharRange(begin, end), keys[key],
                                                 makeCallableRef<void(NativeAddressPair&)>(ignore));
                // An unchanged revision means that the action was refused, and then the document
                // must be equal to the start in each detail.
                if (road.translator->getLocalRevision() == revision)
                {
                    EXPECT_TRUE(*road.document == start) << "refused, yet changed";
                    continue;
                }
                ++applied;
                DOM::Document const changed(*road.document);
                // Undo, redo and undo again use assertions, not expectations, because a document
                // that was not restored would spoil each round that follows.
                ASSERT_TRUE(road.translator->undo());
                ASSERT_TRUE(*road.document == start) << "undo";
                ASSERT_TRUE(road.translator->redo());
                ASSERT_TRUE(*road.document == changed) << "redo";
                ASSERT_TRUE(road.translator->undo());
            }
    EXPECT_GT(applied, 0);
}

// The keystroke road against the general one, at every caret and short
// range of a document of plain, linked and tracked runs, empty runs and a
// table: the same document, selection, notifications and undo, and the
// keystroke road taken often enough to matter.
TEST(Typing, TheKeystrokeRoadGivesWhatTheGeneralRoadGives)
{
    RunLook linked;
    linked.link = link();
    Road road(textDocument(blocks(para(text("ab"), run("cd", linked), text("ef")),
                                  para(text("g"), text(""), text("hi")), para(),
                                  table(1, 1, cell(0, 0, blocks(para(text("x"))))), para(text("yz")))));
    auto const observer = std::make_shared<VornTest::RecordingDOMObserver>();
    road.translator->subscribe(std::static_pointer_cast<Controller::DOMChangedObserver>(observer), nullptr);
    DOM::Document const start(*road.document);
    // The choice of road is a setting shared by all translators, so the one in force is remembered
    // and put back after each keystroke for the tests that follow.
    bool const chosenRoad = Controller::ActionTranslator::hasDirectTypingRoad();
    std::size_t places = 0;
    // Counts the places without the end position. Ranges may still reach it, because below the sum
    // of begin and length may equal this number.
    for (RTE::CharIterator it = road.at(A({})); !it.isEnd(); ++it)
        ++places;

    // All that a host can observe of a keystroke, copied out before the keystroke is undone, so
    // that the two roads can be compared afterwards.
    struct Outcome
    {
        DOM::Document document;
        boost::optional<NativeAddressPair> selection;
        std::vector<std::string> notifications;
    };
    std::vector<std::string> const keys{"x", "", " ", "ab"};
    // A key, then Backspace, a line break and a page break.
    std::size_t const backspaceKey = keys.size();
    std::size_t const lineBreakKey = keys.size() + 1;
    std::size_t const pageBreakKey = keys.size() + 2;
    // Makes the range anew from numbers, so both roads get the same one although the document was
    // changed and restored in between. Backspace without a selection covers the character before
    // the caret.
    auto rangeOf = [&](std::size_t from, std::size_t length, std::size_t key) {
        RTE::CharIterator begin = road.at(A({}));
        begin += static_cast<long>(from);
        RTE::CharIterator end = begin;
        end += static_cast<long>(length);
        return key == backspaceKey && length == 0 ? RTE::CharRange(begin.getPrev(), begin)
                                                  : RTE::CharRange(begin, end);
    };
    // Performs one keystroke on the chosen road, copies what came of it and undoes it. The next
    // call therefore starts from the same document.
    auto keystroke = [&](std::size_t from, std::size_t length, std::size_t key, bool direct) {
        Controller::ActionTranslator::setDirectTypingRoad(direct);
        RTE::CharRange const range = rangeOf(from, length, key);
        boost::optional<NativeAddressPair> selection;
        auto recorded = [&selection](NativeAddressPair& s) { selection = s; };
        auto const callback = makeCallableRef<void(NativeAddressPair&)>(recorded);
        unsigned long const revision = road.translator->getLocalRevision();
        if (key == backspaceKey)
            road.translator->deleteBackward(range, callback);
        else if (key == lineBreakKey || key == pageBreakKey)
            road.translator->insertBreak(range, key == lineBreakKey ? DOM::BreakType::Line : DOM::BreakType::Page,
                                         callback);
        else
            road.translator->replaceText(range, keys[key], callback);
        Outcome outcome{*road.document, selection, {}};
        // Objects are compared by number and values by their printed form. The objects themselves
        // cannot be compared, since each road makes its own.
        for (auto const& call : observer->calls)
            outcome.notifications.push_back(call.operation + "/" + std::to_string(call.objects.size()) + "/" +
                                            ::testing::PrintToString(call.values));
        // Cleared before the undo, whose own notifications do not belong to the keystroke, and
        // once more after it so that the next keystroke starts with an empty list.
        observer->calls.clear();
        if (road.translator->getLocalRevision() != revision)
        {
            EXPECT_TRUE(road.translator->undo());
            EXPECT_TRUE(*road.document == start) << "undo";
        }
        observer->calls.clear();
        Controller::ActionTranslator::setDirectTypingRoad(chosenRoad);
        return outcome;
    };

    int direct = 0;
    for (std::size_t from = 0; from < places; ++from)
        for (std::size_t length = 0; length <= 2 && from + length <= places; ++length)
            for (std::size_t key = 0; key <= pageBreakKey; ++key)
            {
                if (key == backspaceKey && length == 0 && from == 0)
                    continue;
                SCOPED_TRACE(std::to_string(from) + " +" + std::to_string(length) + " key " + std::to_string(key));
                {
                    RTE::CharRange const range = rangeOf(from, length, key);
                    // Only collects the generators and does not run them, so the document is
                    // untouched when the two real keystrokes follow. The result tells whether the
                    // keystroke road takes on this case.
                    OperationsWithSelectionRange probe;
                    Controller::ActionTranslator::setDirectTypingRoad(true);
                    bool const taken =
                        key >= lineBreakKey
                            ? Controller::addTypedBreakOpGenerators(*road.translator, range, DOM::BreakType::Line, probe)
                            : road.translator->addTypingOpGenerators(range, key < keys.size() ? keys[key] : "", probe);
                    direct += taken ? 1 : 0;
                }
                Outcome const general = keystroke(from, length, key, false);
                Outcome const typed = keystroke(from, length, key, true);
                EXPECT_TRUE(general.document == typed.document);
                EXPECT_EQ(general.selection.is_initialized(), typed.selection.is_initialized());
                if (general.selection && typed.selection)
                {
                    EXPECT_EQ(general.selection->first, typed.selection->first);
                    EXPECT_EQ(general.selection->second, typed.selection->second);
                }
                EXPECT_EQ(general.notifications, typed.notifications);
            }
    // Where the keystroke road declines, both runs may go the same way and prove nothing. This
    // bound makes sure that enough cases really compare two different roads.
    EXPECT_GT(direct, 40);
}
} // namespace

// Enter never joins paragraphs: over a range that ends at the start of a
// later paragraph, the begin's own mark is the one typed, and the text is
// what a string gives.
TEST(Typing, EnterUpToALaterParagraphsStartTypesOneMark)
{
    struct Case
    {
        char const* name;
        Native begin;
        Native end;
        Lines expected;
    };
    // Over the first mark alone Enter gives the same three paragraphs again. With "X" in between,
    // that paragraph and one of the two marks go, which leaves "a1" and "a2". From the very start
    // of "a1" its text goes as well, and an empty paragraph remains in front of "a2".
    std::vector<Case> const cases{
        {"only the mark, from the run's end", at(0, 0, 2), at(1, 0, 0), {"a1", "X", "a2"}},
        {"only the mark, from the mark", mark(0, 1), A({F(5), L(1)}), {"a1", "X", "a2"}},
        {"the run's tail and the mark", at(0, 0, 1), at(1, 0, 0), {"a", "X", "a2"}},
        {"a whole paragraph between", at(0, 0, 2), at(2, 0, 0), {"a1", "a2"}},
        {"from a paragraph's start", at(0, 0, 0), at(2, 0, 0), {"", "a2"}},
        {"into the last paragraph", at(0, 0, 1), at(2, 0, 1), {"a", "2"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Road road(textDocument(blocks(para(text("a1")), para(text("X")), para(text("a2")))));
        Typed const typed = typeText(road, c.begin, c.end, "\n");
        EXPECT_EQ(road.body(), c.expected);
        // A body equal to the starting one marks the cases where no step was made, and the undo
        // check would have nothing to work on.
        if (road.body() != Lines({"a1", "X", "a2"}))
        {
            road.expectExactUndoAndRedo();
            continue;
        }
        // Nothing changes; the caret goes to the next paragraph's start.
        EXPECT_FALSE(typed.stepMade);
        ASSERT_TRUE(typed.selection);
        EXPECT_EQ(typed.selection->first, A({F(5), L(1)}));
    }

    // The same in a cell: its paragraphs stay as they are.
    Road inTable(textAroundATable());
    // The first range is only the mark between "ab" and "cd" in the cell, so nothing changes. The
    // second also takes "b", and the mark stays as the one that was typed.
    EXPECT_FALSE(typeText(inTable, inCell(0, 0, 0, 2), inCell(0, 1, 0, 0), "\n").stepMade);
    EXPECT_TRUE(*inTable.document == *inTable.before);
    typeText(inTable, inCell(0, 0, 0, 1), inCell(0, 1, 0, 0), "\n");
    EXPECT_EQ(TextFixture::blocksOf(tableAt(inTable.document->getMainText().getBlocks(), 1)
                                        .getCell(0, 0)
                                        ->getTextWithTombstones()),
              Lines({"a", "cd"}));
    inTable.expectExactUndoAndRedo();
}

// A shape's text is a block list of its own: lines typed there stay in it,
// it takes no page break, and a range from the body into it is refused.
TEST(Typing, InAShapesText)
{
    auto const document = [] {
        return textDocument(blocks(para(text("ab")), shape(blocks(para(text("in"), text("side")), para(text("box")))),
                                   para(text("end"))));
    };
    // The path goes through block 1 of the body, which is the shape, and on into the shape's own
    // block list.
    auto const inShape = [](unsigned long paragraph, unsigned long run, unsigned long byte) {
        return A({F(5), L(1), F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
    };
    auto const shapeOf = [](Road const& road) {
        return TextFixture::blocksOf(
            *castRef<DOM::Shape>(*road.document->getMainText().getBlocks().at(1)).getTextWithTombstones());
    };
    auto const insertBreak = [](Road& road, Native const& begin, Native const& end, DOM::BreakType type) {
        return typeOn(road, [&](Controller::SelectionCallback const& callback) {
            road.translator->insertBreak(RTE::CharRange(road.at(begin), road.at(end)), type, callback);
        });
    };

    struct Case
    {
        char const* name;
        Native begin;
        Native end;
        Lines expected;
    };
    // The shape holds "in|side" and "box". The first range leaves just the "x" of "box" behind the
    // break. The second takes "side", the mark and "b". The third stays within one paragraph and
    // leaves the second paragraph alone.
    std::vector<Case> const lines{
        {"from the start across paragraphs", inShape(0, 0, 0), inShape(1, 0, 2), {"<run>|x"}},
        {"from a run's middle across paragraphs", inShape(0, 1, 0), inShape(1, 0, 1), {"in|<run>|ox"}},
        {"inside a paragraph", inShape(0, 0, 1), inShape(0, 1, 2), {"i|<run>|de", "box"}},
    };
    for (Case const& c : lines)
    {
        SCOPED_TRACE(c.name);
        Road road(document());
        ASSERT_TRUE(insertBreak(road, c.begin, c.end, DOM::BreakType::Line).stepMade);
        EXPECT_EQ(shapeOf(road), c.expected);
        road.expectExactUndoAndRedo();
    }

    // The same three ranges with a page break. Unlike in a table cell, where the callback still
    // runs, here nothing happens at all: the selected text stays, too.
    for (Case const& c : lines)
    {
        SCOPED_TRACE(std::string("a page break ") + c.name);
        Road road(document());
        Typed const page = insertBreak(road, c.begin, c.end, DOM::BreakType::Page);
        EXPECT_FALSE(page.stepMade);
        EXPECT_EQ(page.calls, 0);
        EXPECT_TRUE(*road.document == *road.before);
    }

    // From the body into the shape and back: each key changes nothing.
    for (auto const& ends : std::vector<std::pair<Native, Native>>{{at(0, 0, 1), inShape(1, 0, 1)},
                                                                    {inShape(0, 0, 1), at(2, 0, 1)}})
        for (std::string const key : {"x", "", "\n", "\ny"})
        {
            SCOPED_TRACE(::testing::PrintToString(ends.first) + " " + ::testing::PrintToString(key));
            Road road(document());
            EXPECT_FALSE(typeText(road, ends.first, ends.second, key).stepMade);
            // A line break takes another way through the translator than typed text, so it is
            // tried on the same ranges as well.
            EXPECT_FALSE(insertBreak(road, ends.first, ends.second, DOM::BreakType::Line).stepMade);
            EXPECT_TRUE(*road.document == *road.before);
        }
}
