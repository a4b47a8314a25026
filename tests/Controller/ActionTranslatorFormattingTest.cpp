// Character and paragraph formatting on the main road: carets, ranges and
// table cells formatted through the translator on a local server, with track
// changes off and on; what each step writes (property and node), the
// document after it, and undo and redo restoring it exactly.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/FormattingFixture.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Notifications/Ctrl_DOMChangedObserver.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using Controller::ActionTranslator;
using Controller::ParaPropsUpdate;
using Controller::PropertyUpdateType;
using Controller::RunPropsUpdate;
using DOMCollaboration::PropertyId;
using Lines = std::vector<std::string>;
using namespace VornTest::FormattingRoad;

// Only the one property is set. The others stay unset, which lets an override leave them as they
// are in the text.
std::shared_ptr<DOM::RunProps const> bold(bool on = true)
{
    DOM::RunProps props;
    props.setBold(on);
    return std::make_shared<DOM::RunProps const>(props);
}

std::shared_ptr<DOM::RunProps const> italic()
{
    DOM::RunProps props;
    props.setItalic(true);
    return std::make_shared<DOM::RunProps const>(props);
}

std::shared_ptr<DOM::ParaProps const> centred()
{
    DOM::ParaProps props;
    props.setAlignment(DOM::ParagraphAlignment::Center);
    return std::make_shared<DOM::ParaProps const>(props);
}

// Overloaded on the kind of props, so a caller that wants to override with nothing must pass a
// typed null pointer. A bare nullptr would fit both overloads.
RunPropsUpdate overriding(std::shared_ptr<DOM::RunProps const> props)
{
    return RunPropsUpdate{std::move(props), PropertyUpdateType::Override};
}

ParaPropsUpdate overriding(std::shared_ptr<DOM::ParaProps const> props)
{
    return ParaPropsUpdate{std::move(props), PropertyUpdateType::Override};
}

// Bold is part of the run's own style from the start, so it is not a formatting step and remains
// after everything has been undone.
RunPtr boldText(std::string value)
{
    DOM::RunStyle style;
    style.setRunProps(bold());
    return text(std::move(value), VornTest::Documents::factory().create(style));
}

std::unique_ptr<DOM::Document> hello()
{
    return textDocument(blocks(para(text("hello"))));
}

// ---- Run props of carets and ranges

TEST(RunPropsFormatting, CaretsFormatFromTheCaretToTheRunEndOrTheWholeRunOrTheMark)
{
    // In the expected lines a bar ends each run and ¶ is the paragraph mark. Letters in square
    // brackets are run props, with those after ~ still pending as a tracked change, and letters in
    // braces are paragraph props. The document is built by a function because its pointer is
    // move-only and the cases are const.
    struct Case
    {
        std::unique_ptr<DOM::Document> (*document)();
        Native caret;
        Lines expected;
        std::vector<Written> written;
    };
    auto const emptyParagraph = [] { return textDocument(blocks(para(), para(text("x")))); };
    // At offset 2 the run splits into "he" and "llo", and the write goes to the new run 1. At
    // offset 0 there is nothing to split off, so run 0 is written whole. In neither case is the
    // paragraph mark touched.
    Case const cases[] = {
        // Inside a run: split there, only the part after the caret changes.
        {hello, at(0, 0, 2), {"he|llo[b]|¶"}, {{PropertyId::RunProps, runNode(0, 1)}}},
        {hello, at(0, 0, 0), {"hello[b]|¶"}, {{PropertyId::RunProps, runNode(0, 0)}}},
        // In an empty paragraph only its mark.
        {emptyParagraph, mark(0, 0), {"¶[b]", "x|¶"}, {{PropertyId::RunProps, paragraphNode(0)}}},
    };
    for (auto const& each : cases)
    {
        Formatting road(each.document());
        EXPECT_EQ(road.runProps({road.caret(each.caret)}, overriding(bold())), each.written);
        EXPECT_EQ(road.lines(), each.expected);
        road.expectExactUndoAndRedo();
    }
}

TEST(RunPropsFormatting, RangesSplitAtTheirEndsAndFormatEveryRunAndMarkBetween)
{
    auto const document = [] {
        return textDocument(blocks(para(text("abcd"), text("ef")), para(text("gh")), para(text("ij"), text("kl"))));
    };
    // Inside one run: only the middle part.
    {
        Formatting road(document());
        // Both ends fall inside "abcd", so it is split twice, into "a", "bc" and "d".
        road.runProps({road.range(at(0, 0, 1), at(0, 0, 3))}, overriding(bold()));
        EXPECT_EQ(road.lines(), Lines({"a|bc[b]|d|ef|¶", "gh|¶", "ij|kl|¶"}));
        road.expectExactUndoAndRedo();
    }
    // Across paragraphs: the runs and marks inside, nothing outside.
    {
        Formatting road(document());
        // The seven writes are "cd", "ef", the first mark, "gh", the second mark, "ij" and "k".
        // The last mark lies after the end of the range and stays plain.
        auto const written = road.runProps({road.range(at(0, 0, 2), at(2, 1, 1))}, overriding(bold()));
        EXPECT_EQ(road.lines(), Lines({"ab|cd[b]|ef[b]|¶[b]", "gh[b]|¶[b]", "ij[b]|k[b]|l|¶"}));
        EXPECT_EQ(written.size(), 7u);
        road.expectExactUndoAndRedo();
    }
    // Two ranges in one step, the later one first in the text.
    {
        Formatting road(document());
        // A range excludes its end: the one ending at mark(0, 2) formats "ef" but not the mark
        // behind it, and the one ending at the start of "kl" leaves "kl" plain.
        road.runProps({road.range(at(2, 0, 0), at(2, 1, 0)), road.range(at(0, 1, 0), mark(0, 2))},
                      overriding(italic()));
        EXPECT_EQ(road.lines(), Lines({"abcd|ef[i]|¶", "gh|¶", "ij[i]|kl|¶"}));
        road.expectExactUndoAndRedo();
    }
}

TEST(RunPropsFormatting, OverrideMergesReplaceSetsAndTheSameRequestTwiceIsOneStep)
{
    Formatting road(textDocument(blocks(para(boldText("ab"), text("cd")))));
    // Override merges, so "ab" keeps its bold and gains italic, while "cd" has only italic.
    road.runProps({road.range(at(0, 0, 0), mark(0, 2))}, overriding(italic()));
    EXPECT_EQ(road.lines(), Lines({"ab[bi]|cd[i]|¶"}));
    // Nothing changes the second time: nothing is written and no step added.
    EXPECT_TRUE(road.runProps({road.range(at(0, 0, 0), mark(0, 2))}, overriding(italic())).empty());
    // One undo empties the history, so the repeated request left no step behind.
    ASSERT_TRUE(road.translator->undo());
    EXPECT_FALSE(road.translator->canUndo());
    EXPECT_EQ(road.lines(), Lines({"ab[b]|cd|¶"}));

    ASSERT_TRUE(road.translator->redo());
    // Replace sets the props to exactly what is given, so "ab" loses its bold. The range ends
    // where "cd" starts, and "cd" keeps its italic.
    road.runProps({road.range(at(0, 0, 0), at(0, 1, 0))}, RunPropsUpdate{italic(), PropertyUpdateType::Replace});
    EXPECT_EQ(road.lines(), Lines({"ab[i]|cd[i]|¶"}));
    // Replacing with null clears the props altogether, whereas overriding with null would leave
    // them unchanged.
    road.runProps({road.range(at(0, 0, 0), at(0, 1, 0))}, RunPropsUpdate{nullptr, PropertyUpdateType::Replace});
    EXPECT_EQ(road.lines(), Lines({"ab|cd[i]|¶"}));
    road.expectExactUndoAndRedo();
}

TEST(RunPropsFormatting, RangesAtTheDocumentEnd)
{
    Formatting road(hello());
    // An empty range there is passed over, the others still walked.
    EXPECT_EQ(road.runProps({road.caret(A({F(5), L(1)})), road.caret(at(0, 0, 0))}, overriding(bold())).size(), 1u);
    EXPECT_EQ(road.lines(), Lines({"hello[b]|¶"}));
    // A range up to the end formats through the last mark.
    Formatting whole(hello());
    // Ending behind the last block takes in the mark as well. A range that ended at the mark
    // itself would leave it out.
    whole.runProps({whole.range(at(0, 0, 3), A({F(5), L(1)}))}, overriding(bold()));
    EXPECT_EQ(whole.lines(), Lines({"hel|lo[b]|¶[b]"}));
}

// ---- Track changes

TEST(RunPropsFormatting, TrackedFormattingWritesOnlyTheStampedRecord)
{
    // The second argument turns track changes on. The run's own props then stay as they were, and
    // the new ones go into a record beside them.
    Formatting road(textDocument(blocks(para(text("ab"), text("cd")))), true);
    auto const written = road.runProps({road.range(at(0, 1, 0), mark(0, 2))}, overriding(bold()));
    EXPECT_EQ(written, (std::vector<Written>{{PropertyId::TrackedRunProps, runNode(0, 1)}}));
    EXPECT_EQ(road.lines(), Lines({"ab|cd[~b]|¶"}));
    auto const& record = road.paragraphAt(0).getRuns()[1]->getStyle().getTrackedRunProps();
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->getInfo() == (DOM::TrackChangesInfo{author, DOM::DateTime{42}}));
    road.expectExactUndoAndRedo();

    // A second edit builds on the pending props; going back to the run's
    // own props drops the record.
    road.runProps({road.range(at(0, 1, 0), mark(0, 2))}, overriding(italic()));
    EXPECT_EQ(road.lines(), Lines({"ab|cd[~bi]|¶"}));
    auto const back =
        road.runProps({road.range(at(0, 1, 0), mark(0, 2))}, RunPropsUpdate{nullptr, PropertyUpdateType::Replace});
    // Dropping the record is itself a write to the tracked property, so one entry is expected and
    // not an empty list.
    EXPECT_EQ(back, (std::vector<Written>{{PropertyId::TrackedRunProps, runNode(0, 1)}}));
    EXPECT_EQ(road.lines(), Lines({"ab|cd|¶"}));
    road.expectExactUndoAndRedo();
}

TEST(RunPropsFormatting, UntrackedFormattingAlsoEditsAPendingChange)
{
    Formatting road(textDocument(blocks(para(text("ab"), text("cd")))), true);
    road.runProps({road.range(at(0, 1, 0), mark(0, 2))}, overriding(bold()));
    road.translator->setTrackChanges(false);
    // The date source now gives another value, so a record stamped again during the untracked edit
    // would show 99 instead of 42.
    road.translator->setDateTimeGenerator([] { return boost::make_optional(DOM::DateTime{99}); });
    auto const written = road.runProps({road.range(at(0, 1, 0), mark(0, 2))}, overriding(italic()));
    // Both versions of the run take the italic: the pending props go from bold to bold and italic,
    // and the run's own from nothing to italic. The record is written before the run's own props.
    EXPECT_EQ(written, (std::vector<Written>{{PropertyId::TrackedRunProps, runNode(0, 1)},
                                             {PropertyId::RunProps, runNode(0, 1)}}));
    EXPECT_EQ(road.lines(), Lines({"ab|cd[i~bi]|¶"}));
    // The pending change keeps its author and date.
    auto const& record = road.paragraphAt(0).getRuns()[1]->getStyle().getTrackedRunProps();
    EXPECT_TRUE(record->getInfo() == (DOM::TrackChangesInfo{author, DOM::DateTime{42}}));
    road.expectExactUndoAndRedo();
}

TEST(ParaPropsFormatting, TrackedParagraphFormattingWritesOnlyTheParagraphRecord)
{
    Formatting road(textDocument(blocks(para(text("ab")), para(text("cd")))), true);
    // The caret stands inside "cd", but the only write is the record of paragraph 1. Neither the
    // run nor the paragraph's own props change.
    auto const written = road.paraProps({road.caret(at(1, 0, 1))}, overriding(centred()));
    EXPECT_EQ(written, (std::vector<Written>{{PropertyId::TrackedParaProps, paragraphNode(1)}}));
    EXPECT_EQ(road.lines(), Lines({"ab|¶", "cd|¶{~c}"}));
    EXPECT_TRUE(road.paragraphAt(1).getStyle().getTrackedParaProps()->getInfo() ==
                (DOM::TrackChangesInfo{author, DOM::DateTime{42}}));
    road.expectExactUndoAndRedo();
    // Replacing with null asks for the props the paragraph already has, so no pending change
    // remains and the record goes away.
    road.paraProps({road.caret(at(1, 0, 1))}, ParaPropsUpdate{nullptr, PropertyUpdateType::Replace});
    EXPECT_EQ(road.lines(), Lines({"ab|¶", "cd|¶"}));
}

// ---- Paragraph props

TEST(ParaPropsFormatting, CaretsAndRangesFormatTheParagraphsTheyTouch)
{
    auto const document = [] { return textDocument(blocks(para(text("ab")), para(text("cd")), para(text("ef")))); };
    {
        Formatting road(document());
        EXPECT_EQ(road.paraProps({road.caret(at(1, 0, 1))}, overriding(centred())),
                  (std::vector<Written>{{PropertyId::ParaProps, paragraphNode(1)}}));
        EXPECT_EQ(road.lines(), Lines({"ab|¶", "cd|¶{c}", "ef|¶"}));
        road.expectExactUndoAndRedo();
        // Override with nothing leaves the props; repeating changes nothing.
        EXPECT_TRUE(road.paraProps({road.caret(at(1, 0, 0))}, overriding(std::shared_ptr<DOM::ParaProps const>()))
                        .empty());
        // A caret on the mark belongs to the same paragraph as one in its text, so this request
        // finds it already centred.
        EXPECT_TRUE(road.paraProps({road.caret(mark(1, 1))}, overriding(centred())).empty());
    }
    {
        Formatting road(document());
        // Paragraph props apply to whole paragraphs, so both are formatted in full although the
        // range starts and ends inside their text, and no run is split.
        road.paraProps({road.range(at(0, 0, 1), at(1, 0, 1))}, overriding(centred()));
        EXPECT_EQ(road.lines(), Lines({"ab|¶{c}", "cd|¶{c}", "ef|¶"}));
        road.expectExactUndoAndRedo();
    }
}

// ---- Table cells

// [0] "a"  [1] a 2x2 table: (0,0) "x", (0,1) empty, (1,0) a number, (1,1) "y"
// [2] "z"
std::unique_ptr<DOM::Document> withTable()
{
    // Cell (0,1) is not listed and therefore has no paragraph at all. In the expected lines the
    // cells stand in parentheses row by row, which puts it second and the number third.
    return textDocument(blocks(para(text("a")),
                               table(2, 2, cell(0, 0, blocks(para(text("x")))), cell(1, 0, blocks(number(3))),
                                     cell(1, 1, blocks(para(text("y"))))),
                               para(text("z"))));
}


TEST(CellFormatting, EmptyAndValueCellsInTheRangeTakeCellStylesTextCellsTheirRuns)
{
    Formatting road(withTable());
    // The range ends at the mark of "z", so that mark stays plain while "z" turns bold.
    auto const written = road.runProps({road.range(at(0, 0, 0), mark(2, 1))}, overriding(bold()));
    EXPECT_EQ(road.lines(), Lines({"a[b]|¶[b]", "<(x[b]|¶[b])(sb)(<block>sb)(y[b]|¶[b])>", "z[b]|¶"}));
    // Each of these cells must be written exactly once, although the range passes over the table
    // as a whole.
    EXPECT_EQ(std::count(written.begin(), written.end(), Written{PropertyId::CellStyle, cellNode(0, 1)}), 1);
    EXPECT_EQ(std::count(written.begin(), written.end(), Written{PropertyId::CellStyle, cellNode(1, 0)}), 1);
    road.expectExactUndoAndRedo();

    // A caret in an empty cell formats the cell; one in a value cell that
    // the range does not cover, nothing.
    Formatting caret(withTable());
    EXPECT_EQ(caret.runProps({caret.caret(cellNode(0, 1))}, overriding(bold())),
              (std::vector<Written>{{PropertyId::CellStyle, cellNode(0, 1)}}));
    EXPECT_TRUE(caret.runProps({caret.caret(cellNode(1, 0))}, overriding(bold())).empty());
}

TEST(CellFormatting, ParagraphPropsGiveAnEmptyCellAParagraphAndAValueCellAStyle)
{
    Formatting road(withTable());
    // Starting inside the first cell leaves "a" untouched, and ending at the very start of "z"
    // leaves that paragraph out. The empty cell differs from run formatting here: it gains a
    // centred paragraph and not a cell style.
    road.paraProps({road.range(inCell(0, 0), at(2, 0, 0))}, overriding(centred()));
    EXPECT_EQ(road.lines(), Lines({"a|¶", "<(x|¶{c})(¶{c})(<block>sp)(y|¶{c})>", "z|¶"}));
    road.expectExactUndoAndRedo();

    Formatting caret(withTable());
    // A caret in the empty cell affects that cell alone, so the number next in order gets no
    // style.
    caret.paraProps({caret.caret(cellNode(0, 1))}, overriding(centred()));
    EXPECT_EQ(caret.lines(), Lines({"a|¶", "<(x|¶)(¶{c})(<block>)(y|¶)>", "z|¶"}));
    caret.expectExactUndoAndRedo();
}

TEST(CellFormatting, PivotCellsKeepTheirRunsFormatted)
{
    auto document = withTable();
    auto& grid = castRef<DOM::Table>(*document->getMainText().getBlocks()[1]);
    DOM::Cell* corner = grid.getCell(0, 0);
    // The pivot table is anchored at the first cell and covers all four cells. It is set before
    // the document is handed over, so it is part of the starting state.
    DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 2, 2));
    pivot.setSize(Size2D<unsigned int>(2, 2));
    corner->setPivotTable(pivot);
    Formatting road(std::move(document));
    road.runProps({road.range(at(0, 0, 0), at(2, 0, 0))}, overriding(bold()));
    // The text in the first and last cell turns bold as usual, but inside the pivot table the
    // empty cell and the number get no cell style, unlike in a plain table.
    EXPECT_EQ(road.lines(), Lines({"a[b]|¶[b]", "<(x[b]|¶[b])()(<block>)(y[b]|¶[b])>", "z|¶"}));
}

TEST(CellFormatting, ANestedCellIsLeftForWhatFollowsItInItsOuterCell)
{
    // [0] "a"  [1] one cell holding an empty 1x1 table, then "in"  [2] "z"
    Formatting road(textDocument(
        blocks(para(text("a")), table(1, 1, cell(0, 0, blocks(table(1, 1), para(text("in"))))), para(text("z")))));
    // The inner empty cell takes a cell style, then the walk goes on with "in" and its mark in the
    // outer cell and finally with "z". The outer cell gets no style because it holds text.
    road.runProps({road.range(at(0, 0, 0), mark(2, 1))}, overriding(bold()));
    EXPECT_EQ(road.lines(), Lines({"a[b]|¶[b]", "<(<(sb)>in[b]|¶[b])>", "z[b]|¶"}));
    road.expectExactUndoAndRedo();
}

// ---- The walks other actions reuse

TEST(FormattingWalks, AWalkWithoutACellStepPassesOverCellsThatTakeCellFormatting)
{
    Formatting road(withTable());
    std::vector<Native> paragraphs;
    std::vector<Native> runs;
    // The callbacks only note what they are shown and add no operations. What changes in the
    // document therefore comes from the walks themselves, both of which run with an empty cell
    // step and write into one sink.
    road.execute([&](Controller::OperationGeneratorsSink& sink) {
        road.translator->walkParagraphRanges(
            {road.range(at(0, 0, 0), at(2, 0, 0))},
            [&](Native const& paragraph, DOM::Paragraph const&) { paragraphs.push_back(paragraph); }, {}, sink);
        road.translator->walkRunRanges(
            {road.range(at(0, 0, 0), at(2, 0, 0))},
            [&](Native const& node, DOM::NativeDOMNodeType, DOM::RunStyle const&) { runs.push_back(node); }, {},
            sink);
    });
    // The empty cell still gets its paragraph; the value cell nothing.
    Native const cellParagraph = A({F(5), L(1), F(13), T(0, 1), F(5), L(0)});
    EXPECT_EQ(paragraphs, (std::vector<Native>{paragraphNode(0), A({F(5), L(1), F(13), T(0, 0), F(5), L(0)}),
                                               cellParagraph, A({F(5), L(1), F(13), T(1, 1), F(5), L(0)})}));
    // The runs "a", "x" and "y" with the mark behind each make six. The empty cell and the number
    // add none.
    EXPECT_EQ(runs.size(), 6u);
    EXPECT_EQ(road.lines(), Lines({"a|¶", "<(x|¶)(¶)(<block>)(y|¶)>", "z|¶"}));
}

TEST(FormattingWalks, AHyperlinkRunStyleSetsParentPropsAndLink)
{
    // The new style carries only a parent and a link. The bold reaches the run through the
    // separate props update, so the test can tell that all three arrive.
    Formatting road(hello());
    DOM::RunStyle updated;
    updated.setParentUUID(DOM::ParentUUID(UUID::generate()));
    DOM::Hyperlink link;
    link.url = "https://example.org";
    updated.setHyperlink(std::make_shared<DOM::Hyperlink const>(link));
    // Refers to the style the run has now and is needed only while the operations are being built.
    // After the step the style is fetched again.
    auto const& current = road.paragraphAt(0).getRuns()[0]->getStyle();
    road.step([&](ActionTranslator& translator) {
        Controller::StoreToVectorOperationGeneratorsSink sink;
        translator.addUpdateHyperlinkRunStyleOpGenerators(runNode(0, 0), DOM::NativeDOMNodeType::Run, current, updated,
                                                          overriding(bold()), boost::none, sink);
        translator.executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
    });
    DOM::RunStyle const& now = road.paragraphAt(0).getRuns()[0]->getStyle();
    EXPECT_TRUE(now.getParentUUID() == updated.getParentUUID());
    EXPECT_TRUE(now.getHyperlink() && now.getHyperlink()->url == "https://example.org");
    EXPECT_EQ(road.lines(), Lines({"hello[b]|¶"}));
    road.expectExactUndoAndRedo();
}

// ---- Failures

TEST(FormattingDeathTest, PreconditionsAreFatal)
{
    // A death test runs its statement in a child process, so the first failure leaves this
    // document intact for the second check.
    Formatting road(hello());
    EXPECT_DEATH(road.runProps({road.caret(at(0, 0, 0))}, RunPropsUpdate{bold(), static_cast<PropertyUpdateType>(2)}),
                 "Invalid PropsHolder type");
    // A range cannot begin at the end of the document and go on.
    RTE::CharRange const backwards(road.at(A({F(5), L(1)})), road.at(at(0, 0, 0)));
    EXPECT_DEATH(road.runProps({backwards}, overriding(bold())), "isEmptyRange");
}

TEST(FormattingFailures, AMissingDateSourceThrowsBeforeAnythingIsWritten)
{
    Formatting road(hello());
    // An empty function throws when it is called. Track changes are off here, so the throw shows
    // that the date source is asked for even by untracked formatting.
    road.translator->setDateTimeGenerator({});
    EXPECT_THROW(road.runProps({road.caret(at(0, 0, 0))}, overriding(bold())), std::bad_function_call);
    // The exception must come before any operation has run, so there is no partial step to undo.
    EXPECT_FALSE(road.translator->canUndo());
}
} // namespace
