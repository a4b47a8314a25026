// The document-wide track-changes switch, stamping and stripping blocks
// before they are inserted, clearing page breaks and section tags from
// content that goes below the root block lists, and review: accepting and
// rejecting tracked changes.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/OperationGeneratorsProcessing/TextDocumentFixture.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_EditorIteratorImpl.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_AddressRange.h"
#include "Controller/Ctrl_RangeReplacement.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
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
using Controller::ActionTranslator;

// Builds small documents in memory, runs translator calls on them and compares the result as short
// strings. The first half covers single calls, checked on block lists or on recorded operations.
// The second half rests on the Review fixture: a test builds a document from ins, del, runWith and
// withMark, copies it, accepts or rejects over a range, compares lookOf with the expected lines,
// then undoes and redoes against the copies. The copy has to be taken right before the one step
// under test, because expectExactUndoAndRedo undoes a single step. The factory here is shared by
// the helpers that need a shared style.
DOM::SharedObjectFactory const& factory()
{
    static DOM::SharedObjectFactory const instance;
    return instance;
}

// Only the name and the date vary between records; the other two user fields stay empty. Two
// records made from the same arguments therefore compare equal, which the tests use when they
// check a stamp against the info they passed in.
DOM::TrackChangesInfo by(std::string const& name, std::int64_t date)
{
    return DOM::TrackChangesInfo{DOM::UserInfo{name, "", ""}, DOM::DateTime{date}};
}

// Reads the flag from the document itself rather than asking the translator, so a test can tell a
// recorded change from an applied one.
bool tracking(DOM::Document const& document)
{
    return document.getProps().trackChanges;
}

TEST(SetTrackChanges, SwitchesOnceAndOnlyWhenItChanges)
{
    VornTest::TranslatorOnDocument road(textDocument(blocks(para(text("a")))));
    auto& translator = *road.translator;
    translator.setTrackChanges(false);
    EXPECT_FALSE(translator.canUndo()) << "already off: nothing executed";

    translator.setTrackChanges(true);
    EXPECT_TRUE(tracking(*road.document));
    EXPECT_TRUE(translator.getTrackInfo());
    // The generators compare with the present value first: asking for "on" while it is on yields
    // an empty list, which is why the second switch below leaves no undo step.
    EXPECT_TRUE(translator.createSetTrackChangesOpGenerators(true).empty());
    translator.setTrackChanges(true);
    // Two calls switched tracking on, yet this single undo must bring it back to off. Had the
    // second call made a step, the flag would still be on here.
    ASSERT_TRUE(translator.undo());
    EXPECT_FALSE(tracking(*road.document)) << "switching on again made no step of its own";
    ASSERT_TRUE(translator.redo());

    // Off while on: one set-property operation on the document properties,
    // from true to false.
    auto generators = translator.createSetTrackChangesOpGenerators(false);
    ASSERT_EQ(generators.size(), 1u);
    // The recording executor keeps the operations instead of running them, so the old and new
    // values can be read while the document stays as it is.
    TextFixture::RecordingExecutor executor;
    generators[0]->generate(*road.adapter, executor);
    ASSERT_EQ(executor.executed.size(), 1u);
    auto const& operation = executor.as<CollaborationEngine::SetPropertyOperation>(0);
    auto const change = TextFixture::changeOf<DOMCollaboration::PropertyId::TrackChanges>(operation);
    // The id is checked as a plain number besides its enum name, so renumbering the property makes
    // the test fail.
    EXPECT_EQ(operation.getPropertyId(), 53u);
    EXPECT_TRUE(change.oldValue);
    EXPECT_FALSE(change.newValue);
    EXPECT_TRUE(tracking(*road.document)) << "recorded, not applied";

    // Now the same change goes through the translator and is applied; getTrackInfo() has to turn
    // empty together with the document's flag.
    translator.setTrackChanges(false);
    EXPECT_FALSE(tracking(*road.document));
    EXPECT_FALSE(translator.getTrackInfo());
}

// Runs of a paragraph with a tracked deletion among them, a pending format
// change on one run and on the paragraph.
DOM::BlockVector stampable()
{
    // The style gets a pending change but no tracked action, so the stamping test can tell "add an
    // insertion record" from "re-date the pending change" on one run.
    DOM::RunStyle pendingRun;
    DOM::RunProps bold;
    bold.setBold(true);
    pendingRun.setTrackedRunProps(
        std::make_shared<DOM::TrackedRunProps const>(by("V", 1), std::make_shared<DOM::RunProps const>(bold)));
    auto formatted = std::make_unique<DOM::TextRun>("f", factory().create(pendingRun));
    auto paragraph = para(text("a"), trackedText("gone", DOM::TrackChangesType::Removed), std::move(formatted));
    DOM::ParagraphStyle pendingParagraph;
    pendingParagraph.setTrackedParaProps(
        std::make_shared<DOM::TrackedParaProps const>(by("V", 1), std::make_shared<DOM::ParaProps const>()));
    paragraph->setSharedStyle(factory().create(pendingParagraph));
    // With its only run a tracked deletion, this paragraph ends up without runs after stamping or
    // stripping. It checks that the paragraph itself is kept.
    auto onlyDeleted = para(trackedText("x", DOM::TrackChangesType::Removed));
    // Five root blocks holding four paragraphs: the first, the one in the cell, the one in the
    // shape and the one of deletions only. The tests index paragraphsOf in this order, so a new
    // block here shifts their indexes and counts.
    return blocks(std::move(paragraph), table(1, 1, cell(0, 0, blocks(para(text("in cell"))))),
                  shape(blocks(para(text("in shape")))), std::move(onlyDeleted), sectionTag());
}

std::vector<DOM::Paragraph*> paragraphsOf(DOM::BlockVector& content)
{
    // The pointers do not own anything: they stay usable only as long as the blocks in content
    // live, so content must outlive the result.
    std::vector<DOM::Paragraph*> result;
    // Both functors return false and the walk still goes on into cells and shapes, as the count of
    // four for stampable() shows. A paragraph in a nested table is collected too.
    DOM::applyFunctorHierarchyVisitor(
        content,
        [&](DOM::Paragraph& paragraph) {
            result.push_back(&paragraph);
            return false;
        },
        eatParams([] { return false; }));
    return result;
}

TEST(AddTrackedInfo, OneInsertionRecordForEveryRunAndMarkAtAnyDepth)
{
    auto document = std::make_shared<DOM::Document>(DOM::DocumentType::Text);
    DOMCollaboration::TextDocumentAdapter adapter(document);
    DOM::BlockVector content = stampable();
    DOM::TrackChangesInfo const info = by("U", 7);
    ActionTranslator::addTrackedInfo(adapter, nullptr, content, info);

    // Collected after the call, so the list shows what stamping left behind. Index 0 is the body
    // paragraph, 1 the cell's, 2 the shape's and 3 the one that held only a deletion.
    auto const paragraphs = paragraphsOf(content);
    ASSERT_EQ(paragraphs.size(), 4u);
    // Taken from the first run as the reference. The loop below compares shared pointers, that is
    // addresses, so equal but separate records on other runs or marks would fail.
    auto const record = paragraphs[0]->getRuns()[0]->getStyle().getTrackedAction();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getValue(), DOM::TrackChangesType::Inserted);
    EXPECT_TRUE(record->getInfo() == info);
    for (DOM::Paragraph* paragraph : paragraphs)
    {
        for (auto const& run : paragraph->getRuns())
            EXPECT_EQ(run->getStyle().getTrackedAction(), record) << "the same record object";
        EXPECT_EQ(paragraph->getParaMarkStyle().getTrackedAction(), record);
    }
    EXPECT_EQ(TextFixture::runsOf(*paragraphs[0]), "a|f") << "the tracked deletion is dropped";
    EXPECT_TRUE(paragraphs[3]->getRuns().empty()) << "a paragraph of deletions only stays, empty";
    // Run 0 is "a", which had no pending formatting; stamping must not invent one. Run 1 is "f"
    // once "gone" has been dropped, and it did have one.
    EXPECT_FALSE(paragraphs[0]->getRuns()[0]->getStyle().getTrackedRunProps()) << "no pending change stays none";
    auto const& pending = paragraphs[0]->getRuns()[1]->getStyle().getTrackedRunProps();
    ASSERT_TRUE(pending);
    // The pending change was made by V at date 1 and now carries U at 7, while its proposed bold
    // is unchanged: only the info is replaced.
    EXPECT_TRUE(pending->getInfo() == info) << "re-dated to the insertion";
    EXPECT_EQ(pending->getValue()->isBold(), true) << "the proposed props kept";
    EXPECT_TRUE(paragraphs[0]->getStyle().getTrackedParaProps()->getInfo() == info);
    EXPECT_EQ(content.size(), 5u) << "tables, shapes and section tags stay";
}

TEST(AddTrackedInfo, AContextParagraphGivesItsNumbering)
{
    auto document = std::make_shared<DOM::Document>(DOM::DocumentType::Text);
    DOMCollaboration::TextDocumentAdapter adapter(document);
    DOM::Paragraph context;
    DOM::NumberingRef numbering;
    numbering.setLevel(2);
    // The context gets a copy, so the local numbering stays available for the comparison by value
    // below.
    context.setNumRef(std::make_unique<DOM::NumberingRef>(numbering));
    DOM::BlockVector content = blocks(para(text("a")), para(text("b")));
    ActionTranslator::addTrackedInfo(adapter, &context, content, by("U", 1));
    for (DOM::Paragraph* paragraph : paragraphsOf(content))
    {
        // The paragraphs had no numbering before, so what is found here can only come from the
        // context paragraph.
        ASSERT_TRUE(paragraph->getNumRef());
        EXPECT_EQ(*paragraph->getNumRef(), numbering);
    }
    DOM::BlockVector unnumbered = blocks(para(text("c")));
    // The paragraph is given a numbering first, so that the test can see whether a null context
    // clears it.
    castRef<DOM::Paragraph>(*unnumbered[0]).setNumRef(std::make_unique<DOM::NumberingRef>(numbering));
    ActionTranslator::addTrackedInfo(adapter, nullptr, unnumbered, by("U", 1));
    EXPECT_TRUE(castRef<DOM::Paragraph>(*unnumbered[0]).getNumRef()) << "no context: numbering untouched";
}

void expectStripped(DOM::BlockVector& content)
{
    // Expects content that began as stampable(). A failed ASSERT leaves only this helper, not the
    // calling test, so the caller goes on with its next check.
    auto const paragraphs = paragraphsOf(content);
    ASSERT_EQ(paragraphs.size(), 4u);
    // "gone" has been removed as a tracked deletion, while "f" stays as a run and loses just its
    // pending formatting.
    EXPECT_EQ(TextFixture::runsOf(*paragraphs[0]), "a|f");
    for (DOM::Paragraph* paragraph : paragraphs)
    {
        for (auto const& run : paragraph->getRuns())
        {
            EXPECT_FALSE(run->getStyle().getTrackedAction());
            EXPECT_FALSE(run->getStyle().getTrackedRunProps());
        }
        EXPECT_FALSE(paragraph->getParaMarkStyle().getTrackedAction());
        EXPECT_FALSE(paragraph->getStyle().getTrackedParaProps());
    }
}

TEST(ExcludeTrackedInfo, StripsForWorkbooksAndBareBlockListsOnly)
{
    auto workbook = std::make_shared<DOMCollaboration::WorkbookDocumentAdapter>(
        std::make_shared<DOM::Document>(DOM::DocumentType::Workbook));
    auto blockList =
        std::make_shared<DOMCollaboration::BlocksAdapterWithNodeAdapter>(std::make_shared<DOM::TextWithTombstones>());
    // The loop holds plain pointers; the shared pointers above own the adapters and must stay in
    // scope for its whole length.
    for (DOMCollaboration::DocumentAdapterWithNodeAdapter* adapter :
         std::vector<DOMCollaboration::DocumentAdapterWithNodeAdapter*>{workbook.get(), blockList.get()})
    {
        EXPECT_TRUE(Controller::RangeReplacement::isTempDOMOrWorkbook(*adapter));
        DOM::BlockVector excluded = stampable();
        ActionTranslator::excludeTrackedInfo(*adapter, excluded);
        expectStripped(excluded);
        // For these adapters addTrackedInfo must not stamp at all. Its result has to pass the same
        // check as excludeTrackedInfo, although an info of U at date 1 was handed in.
        DOM::BlockVector added = stampable();
        ActionTranslator::addTrackedInfo(*adapter, nullptr, added, by("U", 1));
        expectStripped(added);
    }

    auto text = std::make_shared<DOMCollaboration::TextDocumentAdapter>(
        std::make_shared<DOM::Document>(DOM::DocumentType::Text));
    auto presentation = std::make_shared<DOMCollaboration::PresentationDocumentAdapter>(
        std::make_shared<DOM::Document>(DOM::DocumentType::Presentation));
    for (DOMCollaboration::DocumentAdapterWithNodeAdapter* adapter :
         std::vector<DOMCollaboration::DocumentAdapterWithNodeAdapter*>{text.get(), presentation.get()})
    {
        EXPECT_FALSE(Controller::RangeReplacement::isTempDOMOrWorkbook(*adapter));
        DOM::BlockVector content = stampable();
        // The copy is taken before the call, because the call works on content in place and there
        // would be nothing left to compare with.
        DOM::BlockVector const copy = deepCopy(content);
        ActionTranslator::excludeTrackedInfo(*adapter, content);
        // An ASSERT, since the loop below indexes copy with the positions of content and would run
        // past its end if the sizes differed.
        ASSERT_EQ(content.size(), copy.size());
        for (std::size_t i = 0; i < content.size(); ++i)
            EXPECT_TRUE(*content[i] == *copy[i]) << "left alone, tracked deletions included";
    }
}

TEST(ExcludePageBreaksAndSectionTags, ClearsThemAtAnyDepthAndKeepsOtherBreaks)
{
    using Controller::RangeReplacement::excludePageBreaksAndSectionTags;
    // A lambda and not one shared object: each run is owned by its paragraph through a unique_ptr,
    // so each place needs a new one.
    auto pageBreak = [] { return std::make_unique<DOM::BreakRun>(DOM::BreakType::Page); };
    // A list made up of section tags only ends empty; no paragraph is put in their place.
    DOM::BlockVector onlyTags = blocks(sectionTag(), sectionTag());
    excludePageBreaksAndSectionTags(onlyTags);
    EXPECT_TRUE(onlyTags.empty());

    // Four root blocks go in and three come out, as only the section tag is a block of its own.
    // The first paragraph loses its single run and stays as an empty line, and the other keeps its
    // line break, shown as <run>.
    DOM::BlockVector content =
        blocks(para(pageBreak()), sectionTag(), para(text("a"), lineBreak(), pageBreak(), text("b")),
               table(1, 1, cell(0, 0, blocks(table(1, 1, cell(0, 0, blocks(para(pageBreak(), text("deep")))))))));
    excludePageBreaksAndSectionTags(content);
    ASSERT_EQ(content.size(), 3u);
    // textOf is given a deep copy so that content remains whole for the check of the nested table
    // that follows.
    EXPECT_EQ(TextFixture::blocksOf(textOf(deepCopy(content))), (std::vector<std::string>{"", "a|<run>|b", "<table>"}));
    auto const paragraphs = paragraphsOf(content);
    // The table is the last block, so the last paragraph collected is the one two tables deep. Its
    // page break is gone and the text beside it is kept.
    EXPECT_EQ(TextFixture::runsOf(*paragraphs.back()), "deep");
}

TEST(ExcludePageBreaksAndSectionTagsDeathTest, ANestedSectionTagIsAFault)
{
    // The tag sits in a table cell. Tags in the root list are removed quietly, but below the root
    // list they break a precondition and end the process.
    DOM::BlockVector content = blocks(table(1, 1, cell(0, 0, blocks(sectionTag()))));
    EXPECT_DEATH(Controller::RangeReplacement::excludePageBreaksAndSectionTags(content),
                 "Section tag should be absent in this collection");
}
TEST(TrackedRecordsOnTheRoad, RunsMarksAndParagraphsTakeThemAndUndoRestoresThemExactly)
{
    using Controller::OperationsFactory;
    using P = DOMCollaboration::PropertyId;
    // Two runs, "ab" at index 0 and "cd" at index 1. The records go on run 1 and on the paragraph,
    // and the split then falls exactly between the runs.
    VornTest::TranslatorOnDocument road(textDocument(blocks(para(text("ab"), text("cd")))));
    auto const deletion = std::make_shared<DOM::TrackedAction const>(by("U", 3), DOM::TrackChangesType::Removed);
    DOM::RunProps italic;
    italic.setItalic(true);
    auto const pendingRun =
        std::make_shared<DOM::TrackedRunProps const>(by("U", 3), std::make_shared<DOM::RunProps const>(italic));
    DOM::ParaProps centred;
    centred.setAlignment(DOM::ParagraphAlignment::Center);
    auto const pendingParagraph =
        std::make_shared<DOM::TrackedParaProps const>(by("U", 3), std::make_shared<DOM::ParaProps const>(centred));
    Native const paragraph = A({F(5), L(0)});
    Native const run = A({F(5), L(0), F(17), L(1)});
    // The order matters: the records are set while "cd" is still run 1 of paragraph 0. After the
    // split it is run 0 of paragraph 1, and the address used here would no longer name it.
    ASSERT_TRUE(road.execute([&](Controller::OperationGeneratorsSink& sink) {
        OperationsFactory::addSetPropsOpGenerators<P::TrackedAction>(run, DOM::NativeDOMNodeType::Run, nullptr,
                                                                     deletion, sink);
        OperationsFactory::addSetPropsOpGenerators<P::TrackedRunProps>(run, DOM::NativeDOMNodeType::Run, nullptr,
                                                                       pendingRun, sink);
        // Given for the paragraph node, the tracked action and the pending run props land on the
        // paragraph's mark, as the checks after the split show; the pending paragraph props land
        // on the paragraph's own style.
        OperationsFactory::addSetPropsOpGenerators<P::TrackedAction>(paragraph, DOM::NativeDOMNodeType::Paragraph,
                                                                     nullptr, deletion, sink);
        OperationsFactory::addSetPropsOpGenerators<P::TrackedRunProps>(paragraph, DOM::NativeDOMNodeType::Paragraph,
                                                                       nullptr, pendingRun, sink);
        OperationsFactory::addSetPropsOpGenerators<P::TrackedParaProps>(paragraph, DOM::NativeDOMNodeType::Paragraph,
                                                                        nullptr, pendingParagraph, sink);
        // Splits at run 1, byte 0, so "ab" stays in the first half and "cd" starts the second. The
        // info passed in makes it a tracked split, which gives the first half a new mark recorded
        // as inserted.
        OperationsFactory::addSplitParagraphOpGenerators(paragraph, 1, 0, by("U", 3), sink);
    }));
    auto const& blocksNow = road.document->getMainText().getBlocks();
    ASSERT_EQ(blocksNow.size(), 2u);
    auto const& first = castRef<DOM::Paragraph>(*blocksNow[0]);
    auto const& second = castRef<DOM::Paragraph>(*blocksNow[1]);
    EXPECT_TRUE(*second.getRuns()[0]->getStyle().getTrackedAction() == *deletion);
    EXPECT_TRUE(*second.getRuns()[0]->getStyle().getTrackedRunProps() == *pendingRun);
    EXPECT_TRUE(*second.getParaMarkStyle().getTrackedAction() == *deletion) << "the mark goes with the second half";
    EXPECT_EQ(first.getParaMarkStyle().getTrackedAction()->getValue(), DOM::TrackChangesType::Inserted)
        << "the tracked split's own mark";
    // The paragraph's own pending change is found on the first half, whereas its old mark moved on
    // with the second.
    EXPECT_TRUE(*first.getStyle().getTrackedParaProps() == *pendingParagraph);
    road.expectExactUndoAndRedo();
}

// ---- Review

using Lines = std::vector<std::string>;
using Selector = ActionTranslator::TrackedChangeSelector;

// The date defaults to 1, so a test names one only where the date matters, as for a selector that
// has to match in spite of another date.
std::shared_ptr<DOM::TrackedAction const> action(DOM::TrackChangesType type, std::string const& author,
                                                 std::int64_t date = 1)
{
    return std::make_shared<DOM::TrackedAction const>(by(author, date), type);
}

std::shared_ptr<DOM::RunProps const> boldProps()
{
    DOM::RunProps props;
    props.setBold(true);
    return std::make_shared<DOM::RunProps const>(props);
}

std::shared_ptr<DOM::RunProps const> italicProps()
{
    DOM::RunProps props;
    props.setItalic(true);
    return std::make_shared<DOM::RunProps const>(props);
}

// A null tracked or pending record leaves that part of the style unset; runWith("y", nullptr,
// pending) is plain text with pending formatting only.
RunPtr runWith(std::string value, std::shared_ptr<DOM::TrackedAction const> tracked,
               std::shared_ptr<DOM::TrackedRunProps const> pending = nullptr)
{
    DOM::RunStyle style;
    style.setTrackedAction(std::move(tracked));
    style.setTrackedRunProps(std::move(pending));
    return std::make_unique<DOM::TextRun>(std::move(value), factory().create(style));
}

RunPtr ins(std::string value, std::string const& author = "Ann")
{
    return runWith(std::move(value), action(DOM::TrackChangesType::Inserted, author));
}

RunPtr del(std::string value, std::string const& author = "Ann")
{
    return runWith(std::move(value), action(DOM::TrackChangesType::Removed, author));
}

// Takes over the paragraph and hands it back, so it can be wrapped around para(...) inside
// blocks(...). The mark's style is replaced as a whole: a null argument leaves that part unset and
// does not keep an earlier value.
template <typename Paragraph>
Paragraph withMark(Paragraph paragraph, std::shared_ptr<DOM::TrackedAction const> tracked,
                   std::shared_ptr<DOM::TrackedRunProps const> pending = nullptr,
                   std::shared_ptr<DOM::RunProps const> props = nullptr)
{
    DOM::RunStyle style;
    style.setTrackedAction(std::move(tracked));
    style.setTrackedRunProps(std::move(pending));
    style.setRunProps(std::move(props));
    paragraph->setSharedParaMarkStyle(factory().create(style));
    return paragraph;
}

// A run as its text after + (tracked insertion), - (deletion) and ~ (pending
// formatting); a paragraph as its runs, then its mark's signs after a ¶ when
// it has any; a paragraph's own pending formatting starts it with ~.
std::string signsOf(DOM::RunStyle const& style)
{
    // The tracked sign comes before the formatting sign, so a tracked insertion with pending
    // formatting reads "+~". Any tracked value other than an insertion is shown as "-".
    std::string signs;
    if (auto const& tracked = style.getTrackedAction())
        signs += tracked->getValue() == DOM::TrackChangesType::Inserted ? "+" : "-";
    if (style.getTrackedRunProps())
        signs += "~";
    return signs;
}

Lines lookOf(DOM::BlockVector const& content)
{
    Lines result;
    for (auto const& block : content)
    {
        auto const* paragraph = cast<DOM::Paragraph>(block.get());
        if (paragraph == nullptr)
        {
            // Each block that is not a paragraph gets this same word, whatever its kind, and its
            // content is not shown. Tests look into tables with cellsOf or a lookOf of their own.
            result.push_back("<table>");
            continue;
        }
        std::string line = paragraph->getStyle().getTrackedParaProps() ? "~" : "";
        for (auto const& run : paragraph->getRuns())
        {
            // The leading "~" belongs to the paragraph and not to a run, so no separator follows
            // it: a pending paragraph with runs "a" and an inserted "b" reads "~a|+b".
            if (!line.empty() && line != "~")
                line += '|';
            // Works for text runs only, since each run is cast to one. The break runs of the
            // earlier tests have to go through TextFixture instead.
            line += signsOf(run->getStyle()) + castRef<DOM::TextRun>(*run).getText();
        }
        std::string const mark = signsOf(paragraph->getParaMarkStyle());
        if (!mark.empty())
            line += "¶" + mark;
        result.push_back(line);
    }
    return result;
}

// The looks of the cells of the table at a body block, row by row.
Lines cellsOf(DOM::Document const& document, std::size_t block)
{
    Lines result;
    // Only the first block of a cell is shown, and at(0) throws when a cell has none. A cell with
    // several paragraphs needs lookOf on its blocks.
    for (auto const& cell : tableAt(document.getMainText().getBlocks(), block).getTableIterators())
        result.push_back(lookOf(cell.cell->getRawBlocks()).at(0));
    return result;
}

class Review : public VornTest::TranslatorOnDocument
{
public:
    explicit Review(std::unique_ptr<DOM::Document> content)
        : TranslatorOnDocument(std::move(content))
    {
        // A fixed user and a fixed date of 42 keep the records of tracked edits the same from one
        // test run to the next, with no use of the clock.
        translator->setUserInfo(DOM::UserInfo{"U", "", ""});
        translator->setDateTimeGenerator([] { return boost::make_optional(DOM::DateTime{42}); });
    }

    Lines look() const { return lookOf(document->getMainText().getBlocks()); }

    // Turns two addresses of the kind byteAt, markOf and inCell build into a range of iterators on
    // this document. The order is not checked here; a range in reverse is passed on as it is.
    RTE::CharRange range(Native const& begin, Native const& end) const { return RTE::CharRange(at(begin), at(end)); }

    // The body from its begin to its end.
    RTE::CharRange body() const
    {
        auto const& content = document->getMainText().getBlocks();
        // Both iterators are made over the same block list; the last argument chooses the
        // position, false for the begin and true for the end.
        return RTE::CharRange(
            environment.iteratorFactory.makeCharIterator<Adapter::BodyBlocksEditorIteratorImpl>(content, false),
            environment.iteratorFactory.makeCharIterator<Adapter::BodyBlocksEditorIteratorImpl>(content, true));
    }

    // Undo brings back the document as it was before the last step, records
    // and tombstones included; redo what the step made.
    void expectExactUndoAndRedo(DOM::Document const& before)
    {
        // Copied before the undo, as it is the only record of what the step made. Comparing whole
        // documents also catches differences that lookOf does not print, such as authors and
        // dates.
        DOM::Document const after(*document);
        ASSERT_TRUE(translator->undo());
        EXPECT_TRUE(*document == before);
        ASSERT_TRUE(translator->redo());
        EXPECT_TRUE(*document == after);
    }

    // Runs the generators one at a time, each as a step of its own.
    void executeEach(Controller::OperationGenerators generators)
    {
        // Each generator is moved out and executed before the next one starts, so a later one
        // works on the document its predecessors left. Afterwards there are as many undo steps as
        // there were generators.
        for (auto& generator : generators)
        {
            Controller::OperationGenerators one;
            one.push_back(std::move(generator));
            ASSERT_TRUE(translator->executeOperationsAndKeepEditingStateForRedo(std::move(one)));
        }
    }
};

// The last number is an offset in the run's text: byteAt(0, 2, 3) in a run "r2aa" lies before its
// final "a".
Native byteAt(std::uint64_t paragraph, std::uint64_t run, std::uint64_t byte)
{
    return A({F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
}

// The mark is addressed as if it were one more run after the last: with four runs at 0 to 3, the
// mark is at 4. A caller therefore passes the number of runs, which must fit the document at that
// moment.
Native markOf(std::uint64_t paragraph, std::uint64_t runs)
{
    return A({F(5), L(paragraph), F(17), L(runs)});
}

// Names the first run of the first paragraph of the cell; block is the table's index in the body.
// Anything else in a cell has to be addressed by hand, as ReviewTables does for a second
// paragraph.
Native inCell(std::uint64_t block, std::uint64_t row, std::uint64_t column, std::uint64_t byte = 0)
{
    return A({F(5), L(block), F(13), T(row, column), F(5), L(0), F(17), L(0), F(19), L(byte)});
}

TEST(ReviewRanges, OnlyRunsTheRangeCoversWholeAreReviewed)
{
    Review review(textDocument(blocks(
        para(ins("r0aa"), ins("r1aa"), ins("r2aa"), ins("r3aa"), ins("r4aa"), ins("r5aa")), para(text("z")))));
    DOM::Document const before(*review.document);
    auto& translator = *review.translator;
    // No range at all yields no work, even though an empty selector would accept any change.
    EXPECT_TRUE(translator.createAcceptChangesOpGenerators({}, Selector()).empty());
    EXPECT_TRUE(translator.createAcceptChangesOpGenerators({review.range(byteAt(0, 1, 1), byteAt(0, 1, 3)),
                                                            RTE::CharRange(review.at(byteAt(0, 2, 0)))},
                                                           Selector())
                    .empty())
        << "strictly inside one run, and empty";

    Controller::StoreToVectorOperationGeneratorsSink sink;
    // The three addresses are the begin, the last character still inside, and the position after
    // it. Byte 3 of run 4 is its last character and run 5, byte 0 is the end. Run 2 is entered at
    // byte 3 and is left out as only partly covered.
    translator.addProcessTrackingChangesInFlatRange(
        Controller::AddressRange(byteAt(0, 2, 3), byteAt(0, 4, 3), byteAt(0, 5, 0)), Selector(), true, sink);
    EXPECT_EQ(sink.takeOperationGenerators().size(), 2u) << "the actions of runs 3 and 4";

    // The same stretch given as iterators. Runs 3 and 4 lose their signs; run 2 is covered partly,
    // and run 5 only touches the end.
    translator.acceptChanges({review.range(byteAt(0, 2, 3), byteAt(0, 5, 0))}, Selector());
    EXPECT_EQ(review.look(), (Lines{"+r0aa|+r1aa|+r2aa|r3aa|r4aa|+r5aa", "z"}));
    review.expectExactUndoAndRedo(before);
}

TEST(ReviewRanges, RemovalsOfAdjacentRunsCountTheRunsRemovedBefore)
{
    Review review(textDocument(blocks(para(text("a"), ins("b"), ins("c"), text("d")))));
    // The end is the mark after four runs, so all the runs are covered. "b" and "c" sit at 1 and
    // 2, but once "b" is gone "c" is at 1. A second removal still aimed at 2 would take "d" and
    // leave "a|c".
    auto generators = review.translator->createDeclineChangesOpGenerators(
        {review.range(byteAt(0, 0, 0), markOf(0, 4))}, Selector());
    ASSERT_EQ(generators.size(), 2u);
    // One at a time: the second removal addresses the run at the first's
    // index, where "c" is by then.
    review.executeEach(std::move(generators));
    EXPECT_EQ(review.look(), (Lines{"a|d"}));

    Review atOnce(textDocument(blocks(para(text("a"), ins("b"), ins("c"), text("d")))));
    DOM::Document const before(*atOnce.document);
    // The same removals in one call have to give the same text, and here they form one step, which
    // the exact undo below depends on.
    atOnce.translator->rejectChanges({atOnce.range(byteAt(0, 0, 0), markOf(0, 4))}, Selector());
    EXPECT_EQ(atOnce.look(), (Lines{"a|d"}));
    atOnce.expectExactUndoAndRedo(before);
}

struct ParagraphCase
{
    char const* name;
    // A function and not a document, because each case is run twice, accepted and rejected, and
    // each run changes a document of its own.
    std::function<std::unique_ptr<DOM::Document>()> document;
    Lines accepted;
    Lines rejected;
};

TEST(ReviewParagraphs, MarksThatGoRemoveEmptiedParagraphsOrJoinThemWithTheNext)
{
    using Type = DOM::TrackChangesType;
    std::vector<ParagraphCase> const cases{
        {"a deleted paragraph goes whole; the next is addressed one lower",
         [] {
             // Accepting drops the second paragraph with its mark, so the third moves from index 2
             // to 1. It then loses "n", and its own deleted mark joins "ext" with "end". Rejecting
             // only clears the records and keeps all four paragraphs.
             return textDocument(blocks(para(text("keep")), withMark(para(del("x"), del("y")), action(Type::Removed, "Ann")),
                                        withMark(para(del("n"), text("ext")), action(Type::Removed, "Ann")),
                                        para(text("end"))));
         },
         {"keep", "ext|end"},
         {"keep", "x|y", "n|ext", "end"}},
        {"an inserted mark rejected joins its paragraph with the next; two joins from the back",
         [] {
             // Rejecting takes out "b" and both marks. Joining from the back puts "c" and "d"
             // together first, then "a" with that result, so the first paragraph's index still
             // holds when its turn comes.
             return textDocument(blocks(withMark(para(text("a"), ins("b")), action(Type::Inserted, "Ann")),
                                        withMark(para(text("c")), action(Type::Inserted, "Ann")), para(text("d"))));
         },
         {"a|b", "c", "d"},
         {"a|c|d"}},
        {"a mark before a table is cleared but not joined",
         [] {
             // Rejecting the inserted mark would call for a join, but the next block is a table.
             // The record is removed and the blocks stay apart, so both outcomes look the same.
             return textDocument(blocks(withMark(para(text("a")), action(Type::Inserted, "Ann")),
                                        table(1, 1, cell(0, 0, blocks(para(text("t"))))), para(text("z"))));
         },
         {"a", "<table>", "z"},
         {"a", "<table>", "z"}},
        {"an empty paragraph whose insertion is rejected goes",
         [] {
             // The paragraph has no runs, so its mark is all there is to review. Rejecting it
             // removes the paragraph instead of joining it; accepting keeps an empty line.
             return textDocument(
                 blocks(para(text("a")), withMark(para(), action(Type::Inserted, "Ann")), para(text("b"))));
         },
         {"a", "", "b"},
         {"a", "b"}},
    };
    for (ParagraphCase const& c : cases)
        for (bool const accept : {true, false})
        {
            Review review(c.document());
            DOM::Document const before(*review.document);
            if (accept)
                review.translator->acceptAllChanges();
            else
                review.translator->rejectAllChanges();
            EXPECT_EQ(review.look(), accept ? c.accepted : c.rejected) << c.name << (accept ? ", accepted" : ", rejected");
            review.expectExactUndoAndRedo(before);
        }
}

TEST(ReviewSelector, OnlyTheSelectedChangeIsReviewed)
{
    using Type = DOM::TrackChangesType;
    // Three authors, one change each: Ann's "b", Cid's "c" and Bob's deleted mark on an empty
    // paragraph. Picking one must leave the other two as they are.
    auto make = [] {
        return textDocument(
            blocks(para(text("a"), ins("b", "Ann"), ins("c", "Cid")), withMark(para(), action(Type::Removed, "Bob")),
                   para(text("z"))));
    };
    // Ann's insertion, as the host found it on another node: its date differs.
    Selector const anns = action(Type::Inserted, "Ann", 99);
    Review review(make());
    DOM::Document const before(*review.document);
    review.translator->acceptChanges({review.body()}, anns);
    EXPECT_EQ(review.look(), (Lines{"a|b|+c", "¶-", "z"})) << "Bob's deleted empty paragraph stays";
    review.expectExactUndoAndRedo(before);

    Review all(make());
    // The default selector matches changes of all three authors. Bob's empty paragraph now goes,
    // and "c" loses its sign.
    all.translator->acceptChanges({all.body()}, Selector());
    EXPECT_EQ(all.look(), (Lines{"a|b|c", "z"}));

    // A pending-formatting record selects that change only: tracked actions
    // stay, also of the marks of the paragraph the range begins inside and
    // of an emptied paragraph.
    auto const pending = std::make_shared<DOM::TrackedRunProps const>(by("Fay", 1), boldProps());
    auto formatted = [&] {
        return textDocument(blocks(withMark(para(text("ab"), ins("x"), runWith("y", nullptr, pending)),
                                            action(Type::Removed, "Ann")),
                                   withMark(para(del("d")), action(Type::Removed, "Ann")), para(text("z"))));
    };
    Review format(formatted());
    Selector const fays = std::make_shared<DOM::TrackedRunProps const>(by("Fay", 7), boldProps());
    // The range starts inside "ab", so the first paragraph is only partly covered, and it ends
    // after "z". Fay's record is found although its date is 7 here and 1 in the document; Ann's
    // insertion and deletions keep their signs.
    format.translator->acceptChanges({format.range(byteAt(0, 0, 1), byteAt(2, 0, 1))}, fays);
    EXPECT_EQ(format.look(), (Lines{"ab|+x|y¶-", "-d¶-", "z"}));
    // The accepted change must have become the run's real formatting. The look above shows only
    // that the pending sign is gone.
    auto const& y = castRef<DOM::Paragraph>(*format.document->getMainText().getBlocks()[0]).getRuns()[2];
    EXPECT_EQ(y->getStyle().getRunProps()->isBold(), true);

    Review other(formatted());
    // The same author and kind of record with other proposed props: the value has to match as well
    // as the name.
    Selector const notFays = std::make_shared<DOM::TrackedRunProps const>(by("Fay", 7), italicProps());
    EXPECT_TRUE(other.translator->createAcceptChangesOpGenerators({other.body()}, notFays).empty())
        << "other props, no match";
    // The document holds pending run props only, so a selector for paragraph props finds nothing
    // even with Fay's name in it.
    Selector const paragraphs = std::make_shared<DOM::TrackedParaProps const>(by("Fay", 1), nullptr);
    EXPECT_TRUE(other.translator->createAcceptChangesOpGenerators({other.body()}, paragraphs).empty());

    Review blank(formatted());
    // With no selection the same range accepts everything: "x" and "y" become plain, the paragraph
    // holding just the deleted "d" goes, and the first paragraph's deleted mark then joins it with
    // "z".
    blank.translator->acceptChanges({blank.range(byteAt(0, 0, 1), byteAt(2, 0, 1))}, Selector());
    EXPECT_EQ(blank.look(), (Lines{"ab|x|y|z"})) << "marks deleted: the first joins past the removed paragraph";
}

TEST(ReviewSelectorDeathTest, ARecordWithoutInfoCannotBeCompared)
{
    Review review(textDocument(blocks(para(ins("a")))));
    // The record has a value but boost::none in place of author and date. Matching needs the
    // author, so the process is expected to end with a message containing "opt".
    Selector const unstamped = std::make_shared<DOM::TrackedAction const>(boost::none, DOM::TrackChangesType::Inserted);
    EXPECT_DEATH(review.translator->acceptChanges({review.body()}, unstamped), "opt");
}

TEST(ReviewTables, ARangeAcrossCellsOfOneTableCoversTheCellsBetweenInRowOrder)
{
    auto make = [] {
        return textDocument(blocks(
            para(text("before")),
            table(2, 3, cell(0, 0, blocks(para(ins("00")))), cell(0, 1, blocks(para(ins("01")))),
                  cell(0, 2, blocks(para(ins("02")))), cell(1, 0, blocks(para(ins("10")))),
                  cell(1, 1, blocks(para(ins("11")))), cell(1, 2, blocks(para(ins("12"))))),
            para(text("after"))));
    };
    Review review(make());
    DOM::Document const before(*review.document);
    // From cell (0, 2) to cell (1, 0), which in row order are neighbours, so just "02" and "10"
    // are accepted. A rectangle between the two corners would have taken in all six cells. The end
    // lies at byte 1 inside "10", and that cell is still covered whole.
    review.translator->acceptChanges({review.range(inCell(1, 0, 2), inCell(1, 1, 0, 1))}, Selector());
    EXPECT_EQ(cellsOf(*review.document, 1), (Lines{"+00", "+01", "02", "10", "+11", "+12"}));
    review.expectExactUndoAndRedo(before);

    Review reverse(make());
    // The same two places with begin and end exchanged yield nothing; the ends are not swapped.
    EXPECT_TRUE(reverse.translator
                    ->createAcceptChangesOpGenerators({reverse.range(inCell(1, 1, 0, 1), inCell(1, 0, 2))}, Selector())
                    .empty());
}

TEST(ReviewTables, ARangeIntoATableCoversItsCellsUpToTheEndsCellOnly)
{
    Review review(textDocument(blocks(
        para(ins("p")), table(2, 2, cell(0, 0, blocks(para(ins("00")))), cell(0, 1, blocks(para(ins("01")))),
                              cell(1, 0, blocks(para(ins("10")))), cell(1, 1, blocks(para(ins("11"))))))));
    DOM::Document const before(*review.document);
    // Begins in the paragraph before the table and ends inside cell (0, 1). The cells up to and
    // including that one are reviewed whole, so "01" is accepted although the range stops at its
    // byte 1.
    review.translator->acceptChanges({review.range(byteAt(0, 0, 0), inCell(1, 0, 1, 1))}, Selector());
    EXPECT_EQ(review.look()[0], "p");
    EXPECT_EQ(cellsOf(*review.document, 1), (Lines{"00", "01", "+10", "+11"})) << "row 1 keeps its changes";
    review.expectExactUndoAndRedo(before);

    // From the middle of a table on: the cells from the begin's on, then the
    // paragraph after it.
    Review from(textDocument(blocks(table(1, 2, cell(0, 0, blocks(para(ins("00")))), cell(0, 1, blocks(para(ins("01"))))),
                                    para(ins("q")), para(text("z")))));
    // Starts in the second cell, so "00" keeps its record. Rejecting removes "01" and "q", but
    // their paragraphs stay as empty lines because their marks carry no record.
    from.translator->rejectChanges({from.range(inCell(0, 0, 1), byteAt(2, 0, 0))}, Selector());
    EXPECT_EQ(cellsOf(*from.document, 0), (Lines{"+00", ""}));
    EXPECT_EQ(from.look(), (Lines{"<table>", "", "z"}));
}

TEST(ReviewTables, ARangeInsideOneCellStaysInThatCell)
{
    Review review(textDocument(blocks(
        table(1, 2, cell(0, 0, blocks(para(ins("a")), para(ins("b")))), cell(0, 1, blocks(para(ins("c"))))),
        para(ins("z")))));
    DOM::Document const before(*review.document);
    // Runs from the begin of "a" to the mark of the cell's second paragraph, whose one run puts
    // that mark at run index 1. Both ends lie in cell (0, 0), so neither its neighbour nor the
    // paragraph after the table may change.
    review.translator->acceptChanges(
        {review.range(inCell(0, 0, 0), A({F(5), L(0), F(13), T(0, 0), F(5), L(1), F(17), L(1)}))}, Selector());
    auto const& cells = tableAt(review.document->getMainText().getBlocks(), 0);
    EXPECT_EQ(lookOf(cells.getCell(0, 0)->getRawBlocks()), (Lines{"a", "b"}));
    EXPECT_EQ(lookOf(cells.getCell(0, 1)->getRawBlocks()), (Lines{"+c"}));
    EXPECT_EQ(review.look(), (Lines{"<table>", "+z"}));
    review.expectExactUndoAndRedo(before);
}

TEST(ReviewAll, HeadersAndFootersFirstThenTheBodyAsOneStep)
{
    auto document = textDocument(
        blocks(para(del("gone"), text("kept")),
               table(1, 1, cell(0, 0, blocks(para(ins("out")), table(1, 1, cell(0, 0, blocks(para(ins("deep")))))))),
               para(ins("b"))));
    UUID const pair = UUID::generate();
    // Both parts are filed under one id. The header holds an insertion and the footer a deletion,
    // so either way of reviewing changes both kinds of text.
    addHeaderFooter(*document, pair, blocks(para(ins("h"))), blocks(para(text("f"), del("x"))));
    Review review(std::move(document));
    DOM::Document const before(*review.document);
    // Looks the pair up on each call, so the lambdas show the present state after every step, undo
    // and redo.
    auto const headerLook = [&] { return lookOf(review.document->getHeadersFooters().find(pair)->getHeader().getBlocks()); };
    auto const footerLook = [&] { return lookOf(review.document->getHeadersFooters().find(pair)->getFooter().getBlocks()); };

    auto generators = review.translator->createAcceptDeclineAllChangesOpGenerators(true);
    ASSERT_FALSE(generators.empty());
    Controller::OperationGenerators first;
    // Executes the first generator alone to show the order: the header is done while the footer
    // and the body still carry their signs. The undo afterwards restores the start for the full
    // run.
    first.push_back(std::move(generators.front()));
    ASSERT_TRUE(review.translator->executeOperationsAndKeepEditingStateForRedo(std::move(first)));
    EXPECT_EQ(headerLook(), (Lines{"h"}));
    EXPECT_EQ(footerLook(), (Lines{"f|-x"}));
    EXPECT_EQ(review.look(), (Lines{"-gone|kept", "<table>", "+b"}));
    ASSERT_TRUE(review.translator->undo());

    review.translator->acceptAllChanges();
    EXPECT_EQ(headerLook(), (Lines{"h"}));
    EXPECT_EQ(footerLook(), (Lines{"f"}));
    EXPECT_EQ(review.look(), (Lines{"kept", "<table>", "b"})) << "a deletion at the very begin is reached";
    // lookOf prints a table as one word, so the cell's blocks are fetched to check the insertion
    // beside the inner table and then the one inside it.
    auto const& outer = tableAt(review.document->getMainText().getBlocks(), 1).getCell(0, 0)->getRawBlocks();
    EXPECT_EQ(lookOf(outer)[0], "out");
    EXPECT_EQ(lookOf(tableAt(outer, 1).getCell(0, 0)->getRawBlocks()), (Lines{"deep"})) << "nested tables too";
    // The review gets to deleted text, yet the view mode of the shared iterator factory must equal
    // that of a default traversal policy afterwards.
    EXPECT_EQ(review.environment.iteratorFactory.getTrackChangesViewMode(),
              Adapter::EditorIteratorTraversalPolicy().viewMode)
        << "the host's view stays";
    review.expectExactUndoAndRedo(before);
    // The redo just before left the step applied. One undo takes back header, footer and body
    // together, and nothing may remain to undo.
    ASSERT_TRUE(review.translator->undo());
    EXPECT_FALSE(review.translator->canUndo()) << "one step";

    // Runs on the restored document. Inserted "h" and "b" vanish and leave empty paragraphs, whose
    // marks had no record; the deleted "gone" and "x" return as plain text.
    review.translator->rejectAllChanges();
    EXPECT_EQ(headerLook(), (Lines{""}));
    EXPECT_EQ(footerLook(), (Lines{"f|x"}));
    EXPECT_EQ(review.look(), (Lines{"gone|kept", "<table>", ""}));
}

TEST(ReviewAllDeathTest, ABareBlockListHasNoDocument)
{
    VornTest::TranslatorEnvironment environment;
    // The blocks hold a tracked insertion, so there would be something to accept. Reviewing
    // everything still ends the process, because this adapter does not support the operation.
    auto const blockList = std::make_shared<DOMCollaboration::BlocksAdapterWithNodeAdapter>(
        std::make_shared<DOM::TextWithTombstones>(textOf(blocks(para(ins("a"))))));
    auto const translator = environment.makeTranslator(blockList);
    EXPECT_DEATH(translator->acceptAllChanges(), "Unsupported operation for DOMCollaboration::BlocksAdapter");
}

TEST(ReviewFlatRangeDeathTest, BothEndsOrNeitherNameARun)
{
    Review review(textDocument(blocks(para(ins("a")), para(ins("b")))));
    Controller::StoreToVectorOperationGeneratorsSink sink;
    // The begin names a run and the two other addresses name only blocks. Such a mix breaks the
    // precondition, and the process ends with the message below.
    EXPECT_DEATH(review.translator->addProcessTrackingChangesInFlatRange(
                     Controller::AddressRange(byteAt(0, 0, 0), A({F(5), L(1)}), A({F(5), L(2)})), Selector(), true,
                     sink),
                 "Wrong range if one address has run index but the other one doesn't");
    // With all three addresses at block level the call is allowed but adds no generators, although
    // both paragraphs hold tracked insertions.
    review.translator->addProcessTrackingChangesInFlatRange(
        Controller::AddressRange(A({F(5), L(0)}), A({F(5), L(1)}), A({F(5), L(2)})), Selector(), true, sink);
    EXPECT_TRUE(sink.isEmpty()) << "block level: nothing";
}

// A paragraph with a pending change of its own, a formatted run with a
// tracked parent, and a mark with props and a pending change.
std::unique_ptr<DOM::Document> formattingDocument()
{
    DOM::RunStyle runStyle;
    runStyle.setTrackedRunProps(std::make_shared<DOM::TrackedRunProps const>(by("Fay", 1), boldProps()));
    // The id is new on each call, so two documents made here are not equal. Tests must compare
    // with a copy of the same document.
    runStyle.setTrackedParent(std::make_shared<DOM::TrackedParent const>(by("Fay", 1), UUID::generate()));
    // The mark has bold as its real formatting and italic as the pending one. The two differ so
    // that replacing and overlaying can be told apart later.
    auto first = withMark(para(std::make_unique<DOM::TextRun>("ab", factory().create(runStyle))), nullptr,
                          std::make_shared<DOM::TrackedRunProps const>(by("Fay", 1), italicProps()), boldProps());
    DOM::ParaProps centred;
    centred.setAlignment(DOM::ParagraphAlignment::Center);
    DOM::ParagraphStyle style;
    style.setTrackedParaProps(
        std::make_shared<DOM::TrackedParaProps const>(by("Fay", 1), std::make_shared<DOM::ParaProps const>(centred)));
    style.setTrackedParent(std::make_shared<DOM::TrackedParent const>(by("Fay", 1), UUID::generate()));
    first->setSharedStyle(factory().create(style));
    return textDocument(blocks(std::move(first), para(text("z"))));
}

TEST(ReviewFormatting, AcceptedPropsReplaceTheCurrentOnesRejectedOnesAreDropped)
{
    for (bool const accept : {true, false})
    {
        Review review(formattingDocument());
        DOM::Document const before(*review.document);
        if (accept)
            review.translator->acceptAllChanges();
        else
            review.translator->rejectAllChanges();
        EXPECT_EQ(review.look(), (Lines{"ab", "z"}));
        auto const& paragraph = castRef<DOM::Paragraph>(*review.document->getMainText().getBlocks()[0]);
        DOM::RunStyle const& run = paragraph.getRuns()[0]->getStyle();
        // The tracked parent on the run and on the paragraph goes with the pending change, whether
        // that is accepted or rejected.
        EXPECT_FALSE(run.getTrackedParent());
        EXPECT_FALSE(paragraph.getStyle().getTrackedParent());
        if (accept)
        {
            EXPECT_EQ(run.getRunProps()->isBold(), true);
            EXPECT_TRUE(paragraph.getStyle().getParaProps()->getAlignment() == DOM::ParagraphAlignment::Center);
            // The mark was bold with italic pending. Accepted as a whole it is italic alone, so
            // the old props are replaced and not merged.
            auto const& mark = paragraph.getParaMarkStyle().getRunProps();
            EXPECT_EQ(mark->isItalic(), true);
            EXPECT_FALSE(mark->isBold()) << "a whole paragraph's mark takes the proposed props as they are";
        }
        else
        {
            // The run and the paragraph had no props of their own before, so after a rejection
            // they must have none again. The mark falls back to its bold, compared by content.
            EXPECT_FALSE(run.getRunProps());
            EXPECT_FALSE(paragraph.getStyle().getParaProps());
            EXPECT_TRUE(ComparisonDetails::arePointersDeeplyEqual(paragraph.getParaMarkStyle().getRunProps(),
                                                                  boldProps()));
        }
        review.expectExactUndoAndRedo(before);
    }

    // The mark of a paragraph the range begins inside gets the proposed
    // props laid over its own.
    Review partly(formattingDocument());
    // The range begins at byte 1 of "ab", inside the first paragraph. The run is covered partly
    // and keeps its pending change, while the paragraph's and the mark's changes are accepted. The
    // mark ends up bold from before and italic from the proposal.
    partly.translator->acceptChanges({partly.range(byteAt(0, 0, 1), byteAt(1, 0, 1))}, Selector());
    auto const& paragraph = castRef<DOM::Paragraph>(*partly.document->getMainText().getBlocks()[0]);
    auto const& mark = paragraph.getParaMarkStyle().getRunProps();
    EXPECT_EQ(mark->isItalic(), true);
    EXPECT_EQ(mark->isBold(), true);
    EXPECT_FALSE(paragraph.getParaMarkStyle().getTrackedRunProps());
    EXPECT_TRUE(paragraph.getStyle().getParaProps()->getAlignment() == DOM::ParagraphAlignment::Center);
    EXPECT_TRUE(paragraph.getRuns()[0]->getStyle().getTrackedRunProps()) << "the run is covered partly";
}

TEST(ReviewOfTheRoad, RecordsOfTrackedRemovalAndInsertion)
{
    auto make = [] { return textDocument(blocks(para(text("hello")), para(text("world")))); };
    for (bool const accept : {true, false})
    {
        Review review(make());
        review.translator->setTrackChanges(true);
        auto const track = review.translator->getTrackInfo();
        ASSERT_TRUE(review.execute([&](Controller::OperationGeneratorsSink& sink) {
            // Removes from after "he" to after "wor"; byte 2 of the second paragraph is the last
            // character inside and byte 3 the end. Because track info is passed, the text is split
            // into runs and marked as deleted instead of being taken out.
            review.translator->addRemoveRangeOpGenerators(byteAt(0, 0, 2), byteAt(1, 0, 2), byteAt(1, 0, 3), track,
                                                          sink);
        }));
        DOM::BlockVector inserted = blocks(para(text("new")));
        // Stamped before the insertion, since inserting the block adds no record itself: the signs
        // on "new" and its mark in the look below come from here.
        ActionTranslator::addTrackedInfo(*review.adapter, nullptr, inserted, *track);
        ASSERT_TRUE(review.execute([&](Controller::OperationGeneratorsSink& sink) {
            Controller::OperationsFactory::addInsertBlockOpGenerators(A({F(5)}), 2, std::move(inserted[0]), sink);
        }));
        // An ASSERT, because the accepted and rejected results mean something only if the records
        // were made as expected.
        ASSERT_EQ(review.look(), (Lines{"he|-llo¶-", "-wor|ld", "+new¶+"}));
        DOM::Document const before(*review.document);
        if (accept)
            review.translator->acceptAllChanges();
        else
            review.translator->rejectAllChanges();
        // Accepting drops "llo" and "wor" and joins the paragraphs through the deleted mark.
        // Rejecting restores the text, but the runs stay split where the removal cut them, and the
        // inserted paragraph goes completely.
        EXPECT_EQ(review.look(), accept ? (Lines{"he|ld", "new"}) : (Lines{"he|llo", "wor|ld"}));
        review.expectExactUndoAndRedo(before);
    }
}

TEST(AreSameWithoutDate, SameAuthorAndValueWhateverTheDates)
{
    using Type = DOM::TrackChangesType;
    EXPECT_TRUE(DOM::areSameWithoutDate<Type>(*action(Type::Inserted, "Ann", 1), *action(Type::Inserted, "Ann", 2)));
    // Both records use the default date here and in the next check, so the value and then the
    // author are the only differences.
    EXPECT_FALSE(DOM::areSameWithoutDate<Type>(*action(Type::Inserted, "Ann"), *action(Type::Removed, "Ann")));
    EXPECT_FALSE(DOM::areSameWithoutDate<Type>(*action(Type::Inserted, "Ann"), *action(Type::Inserted, "Bob")));
    DOM::TrackedRunProps const bold(by("Ann", 1), boldProps());
    // Each call of boldProps() makes a new object, so the two records share no pointer and can be
    // the same only if the props are compared by what they hold.
    EXPECT_TRUE(DOM::areSameWithoutDate(bold, DOM::TrackedRunProps(by("Ann", 3), boldProps()))) << "by content";
    EXPECT_FALSE(DOM::areSameWithoutDate(bold, DOM::TrackedRunProps(by("Ann", 1), italicProps())));
    // A record without info is not treated as merely different: the comparison ends the process,
    // the same rule the selector test relies on.
    EXPECT_DEATH(DOM::areSameWithoutDate<Type>(DOM::TrackedAction(boost::none, Type::Inserted),
                                               *action(Type::Inserted, "Ann")),
                 "opt");
}
} // namespace
