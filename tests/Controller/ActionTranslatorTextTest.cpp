// Replacing a range on the main road: the removal of a range, plainly and as
// the local user's tracked deletion, and the insertion of new blocks after
// it, run through the translator on a local server; the record of what was
// removed, the document and the recorded cursor are checked together, and
// undo and redo restore runs, marks and tracked records exactly.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/Ctrl_RangeReplacement.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using Controller::ChangedNodesInfo;
using Controller::NativeAddressPair;
using Controller::OperationsWithSelectionRange;
using Lines = std::vector<std::string>;
using Indices = std::vector<unsigned long>;

DOM::SharedObjectFactory const& factory()
{
    static DOM::SharedObjectFactory const instance;
    return instance;
}

DOM::UserInfo user(std::string const& name)
{
    return DOM::UserInfo{name, name.substr(0, 1), name + "-id"};
}

DOM::TrackChangesInfo by(std::string const& name, std::int64_t date = 5)
{
    return DOM::TrackChangesInfo{user(name), DOM::DateTime{date}};
}

struct RunLook
{
    boost::optional<DOM::TrackChangesInfo> tracked;
    DOM::TrackChangesType type = DOM::TrackChangesType::Inserted;
    bool bold = false;
    std::shared_ptr<DOM::Hyperlink const> link;
};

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
    auto const& action = style.getTrackedAction();
    if (!action)
        return "";
    std::string const author = action->getInfo() && action->getInfo()->author ? action->getInfo()->author->name : "?";
    return (action->getValue() == DOM::TrackChangesType::Removed ? "-" : "+") + author + ":";
}

Lines bodyOf(DOM::Document const& document)
{
    Lines result;
    for (auto const& block : document.getMainText().getBlocks())
    {
        auto const* paragraph = cast<DOM::Paragraph>(block.get());
        if (paragraph == nullptr)
        {
            result.push_back("<table>");
            continue;
        }
        std::string line;
        for (auto const& each : paragraph->getRuns())
        {
            if (!line.empty())
                line += '|';
            auto const* asText = cast<DOM::TextRun>(each.get());
            line += look(each->getStyle()) + (asText != nullptr ? asText->getText() : "<run>");
        }
        std::string const mark = look(paragraph->getParaMarkStyle());
        if (!mark.empty())
            line += "¶" + mark.substr(0, mark.size() - 1);
        result.push_back(line);
    }
    return result;
}

struct Step
{
    ChangedNodesInfo removed;
    boost::optional<NativeAddressPair> cursor;
    bool executed = false;
    int selectionsSet = 0;
};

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
        before = std::make_unique<DOM::Document>(*document);
        auto const track = translator->getTrackInfo();
        OperationsWithSelectionRange ops;
        Step step;
        if (begin != end)
            step.removed = translator->addRemoveRangeOpGenerators(begin, last, end, track, ops.sink);
        if (insert)
        {
            ChangedNodesInfo info = step.removed;
            translator->addInsertAfterRemoveOpGenerators({begin, end}, std::move(info), std::move(content), track, ops);
        }
        step.cursor = ops.selectionRange;
        bool const any = !ops.sink.isEmpty();
        auto callback = [&step](NativeAddressPair&) { ++step.selectionsSet; };
        Controller::executeOperationsAndSetSelection(translator->getOperationsHandler(), ops,
                                                     makeCallableRef<void(NativeAddressPair&)>(callback));
        step.executed = any;
        return step;
    }

    Step remove(Native const& begin, Native const& last, Native const& end)
    {
        return replace(begin, last, end, {}, false);
    }

    // A caret: nothing removed, the content inserted there.
    Step insertAt(Native const& at, DOM::BlockVector content) { return replace(at, at, at, std::move(content)); }

    void expectExactUndoAndRedo()
    {
        DOM::Document const changed(*document);
        ASSERT_TRUE(translator->undo());
        EXPECT_TRUE(*document == *before) << "undo";
        ASSERT_TRUE(translator->redo());
        EXPECT_TRUE(*document == changed) << "redo";
    }

    std::unique_ptr<DOM::Document> before;
};

// Text positions in the body.
Native at(unsigned long paragraph, unsigned long run, unsigned long byte)
{
    return A({F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
}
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
    Road plain(oneRun(text("abcdefgh")));
    Step const cut = plain.remove(at(0, 0, 2), at(0, 0, 4), at(0, 0, 5));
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
    tracked.expectExactUndoAndRedo();
}

TEST(RangeRemoval, TrackedSplitsAtTheEndFirstThenAtTheBegin)
{
    // The generators run one by one: the first one alone splits at the end.
    Road tracked(oneRun(text("abcdefgh")), true);
    auto const track = tracked.translator->getTrackInfo();
    Controller::StoreToVectorOperationGeneratorsSink sink;
    tracked.translator->addRemoveRangeOpGenerators(at(0, 0, 2), at(0, 0, 4), at(0, 0, 5), track, sink);
    auto generators = sink.takeOperationGenerators();
    ASSERT_EQ(generators.size(), 3u);
    Controller::OperationGenerators first;
    first.push_back(std::move(generators[0]));
    ASSERT_TRUE(tracked.translator->executeOperationsAndKeepEditingStateForRedo(std::move(first)));
    EXPECT_EQ(tracked.body(), Lines({"abcde|fgh"}));
}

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

std::unique_ptr<DOM::Document> sixParagraphs()
{
    return textDocument(blocks(para(text("p0")), para(text("p1")), para(text("ab"), text("cd")), para(text("p3")),
                               para(text("p4")), para(text("ef"), text("gh")), para(text("p6"))));
}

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
    EXPECT_FALSE(again.executed);
}

TEST(RangeRemoval, FromAParagraphStartTheFirstParagraphGoesAndNothingIsJoined)
{
    Road plain(sixParagraphs());
    Step const step = plain.remove(at(2, 0, 0), at(5, 0, 0), at(5, 0, 1));
    EXPECT_EQ(step.removed.changedBlocks, Indices({2, 3, 4}));
    EXPECT_EQ(step.removed.frontParaChangedRuns, Indices({0, 1}));
    EXPECT_EQ(plain.body(), Lines({"p0", "p1", "f|gh", "p6"}));
    plain.expectExactUndoAndRedo();
}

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
    Step const step = road.remove(inHeader(0, 0, 1), inHeader(1, 0, 0), inHeader(1, 0, 1));
    EXPECT_EQ(step.removed.blockCollectionDepth, 0ul);
    auto const& header = road.document->getHeadersFooters().find(pair)->getHeader();
    ASSERT_EQ(header.getBlocks().size(), 1u);
    EXPECT_EQ(TextFixture::runsOf(castRef<DOM::Paragraph>(*header.getBlocks()[0])), "a|d");
    road.expectExactUndoAndRedo();
}

TEST(RangeRemoval, FromInsideACellBeyondItKeepsTheCellsLastMark)
{
    Road plain(
        textDocument(blocks(table(1, 1, cell(0, 0, blocks(para(text("xy")), para(text("zw"))))), para(text("after")))));
    Step const step = plain.remove(A({F(5), L(0), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(1)}),
                                   A({F(5), L(0), F(13), T(0, 0), F(5), L(1), F(17), L(1)}), at(1, 0, 0));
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
    Step const partly = own.replace(at(0, 1, 0), mark(0, 2), at(0, 2, 0), {});
    EXPECT_EQ(partly.removed.frontParaChangedRuns, Indices({1}));
    ASSERT_TRUE(partly.cursor);
    EXPECT_EQ(partly.cursor->first, A({F(5), L(0), F(17), L(1)}));
    EXPECT_EQ(partly.selectionsSet, 1);
    EXPECT_EQ(own.body()[0], "ab|ef");
    Step const wholly = own.replace(at(1, 0, 0), at(1, 0, 1), mark(1, 1), {});
    ASSERT_TRUE(wholly.cursor);
    EXPECT_EQ(wholly.cursor->first, A({F(5), L(1)}));
    EXPECT_EQ(own.body()[1], "");
    own.expectExactUndoAndRedo();
}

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

TEST(InsertAfterRemove, OneParagraphBreakAtACaretSplitsTheParagraph)
{
    for (bool const track : {false, true})
    {
        Road road(oneRun(text("abcd")), track);
        Step const step = road.insertAt(at(0, 0, 2), blocks(para()));
        EXPECT_EQ(road.body(), Lines({track ? "ab¶+U" : "ab", "cd"})) << track;
        ASSERT_TRUE(step.cursor);
        EXPECT_EQ(step.cursor->first, A({F(5), L(1)}));
        auto const& firstMark =
            castRef<DOM::Paragraph>(*road.document->getMainText().getBlocks()[0]).getParaMarkStyle();
        EXPECT_EQ(firstMark.getTrackedAction() != nullptr, track) << "a tracked break is the user's insertion";
        road.expectExactUndoAndRedo();
    }
}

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

TEST(InsertAfterRemove, TrackedReplacementOfAnotherAuthorsTextGoesBeforeTheDeletedMiddle)
{
    Road road(oneRun(insertedBy("abcd", "V", 1)), true);
    road.replace(at(0, 0, 1), at(0, 0, 2), at(0, 0, 3),
                 blocks(para(run("x", RunLook{by("U", 42), DOM::TrackChangesType::Inserted, true, nullptr}))));
    EXPECT_EQ(road.body(), Lines({"+V:a|+U:x|-U:bc|+V:d"}));
    road.expectExactUndoAndRedo();
}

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
    EXPECT_EQ(step.cursor->first, A({F(5), L(0), F(17), L(3)}));
    road.expectExactUndoAndRedo();
}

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
    EXPECT_TRUE(canRemoveDirectly(nullptr, DOM::RunStyle()));
    EXPECT_FALSE(canRemoveDirectly(deletion, DOM::RunStyle()));
    EXPECT_TRUE(canRemoveDirectly(deletion, styleWith(by("U", 9), DOM::TrackChangesType::Inserted)));
    EXPECT_FALSE(canRemoveDirectly(deletion, styleWith(by("V", 1), DOM::TrackChangesType::Inserted)));
    EXPECT_FALSE(canRemoveDirectly(deletion, styleWith(by("U", 1), DOM::TrackChangesType::Removed)));
    EXPECT_FALSE(canRemoveDirectly(deletion, styleWith(DOM::TrackChangesInfo{}, DOM::TrackChangesType::Inserted)));
    EXPECT_DEATH(canRemoveDirectly(deletion, styleWith(boost::none, DOM::TrackChangesType::Inserted)), "opt");
}

TEST(RangeReplacementRules, AddressShapes)
{
    using Controller::RangeReplacement::cutAfterBlockUnlessRunLevel;
    using Controller::RangeReplacement::isAtBeginFrom;
    EXPECT_TRUE(isAtBeginFrom(A({F(5), L(3), F(13), T(0, 0), F(5), L(0)}), 2));
    EXPECT_FALSE(isAtBeginFrom(A({F(5), L(3), F(13), T(0, 1), F(5), L(0)}), 2));
    EXPECT_FALSE(isAtBeginFrom(at(0, 0, 1), 0));

    Native inTable = A({F(5), L(3), F(13), T(0, 1), F(5), L(0)});
    cutAfterBlockUnlessRunLevel(inTable, 1);
    EXPECT_EQ(inTable, A({F(5), L(3)}));
    Native inText = at(3, 1, 2);
    cutAfterBlockUnlessRunLevel(inText, 1);
    EXPECT_EQ(inText, at(3, 1, 2));
}

TEST(RangeReplacementRules, HyperlinkDelimitersAreFoundAsCodePoints)
{
    using Controller::RangeReplacement::hasNoHyperlinkDelimiter;
    EXPECT_TRUE(hasNoHyperlinkDelimiter("ab\xE2\x82\xAC", 5));
    EXPECT_FALSE(hasNoHyperlinkDelimiter("a b", 3));
    EXPECT_TRUE(hasNoHyperlinkDelimiter("a b", 1)) << "only the first bytes count";
    EXPECT_FALSE(hasNoHyperlinkDelimiter("\t", 1));
    EXPECT_FALSE(hasNoHyperlinkDelimiter("x\n", 2));
    EXPECT_FALSE(hasNoHyperlinkDelimiter("x\xC2\xA0", 3));
    EXPECT_TRUE(hasNoHyperlinkDelimiter("x\xC2", 2)) << "a broken sequence is no delimiter";
}
} // namespace
