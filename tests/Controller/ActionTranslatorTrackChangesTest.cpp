// The document-wide track-changes switch, stamping and stripping blocks
// before they are inserted, and clearing page breaks and section tags from
// content that goes below the root block lists.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/OperationGeneratorsProcessing/TextDocumentFixture.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_ActionTranslator.h"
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

DOM::SharedObjectFactory const& factory()
{
    static DOM::SharedObjectFactory const instance;
    return instance;
}

DOM::TrackChangesInfo by(std::string const& name, std::int64_t date)
{
    return DOM::TrackChangesInfo{DOM::UserInfo{name, "", ""}, DOM::DateTime{date}};
}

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
    EXPECT_TRUE(translator.createSetTrackChangesOpGenerators(true).empty());
    translator.setTrackChanges(true);
    ASSERT_TRUE(translator.undo());
    EXPECT_FALSE(tracking(*road.document)) << "switching on again made no step of its own";
    ASSERT_TRUE(translator.redo());

    // Off while on: one set-property operation on the document properties,
    // from true to false.
    auto generators = translator.createSetTrackChangesOpGenerators(false);
    ASSERT_EQ(generators.size(), 1u);
    TextFixture::RecordingExecutor executor;
    generators[0]->generate(*road.adapter, executor);
    ASSERT_EQ(executor.executed.size(), 1u);
    auto const& operation = executor.as<CollaborationEngine::SetPropertyOperation>(0);
    auto const change = TextFixture::changeOf<DOMCollaboration::PropertyId::TrackChanges>(operation);
    EXPECT_EQ(operation.getPropertyId(), 53u);
    EXPECT_TRUE(change.oldValue);
    EXPECT_FALSE(change.newValue);
    EXPECT_TRUE(tracking(*road.document)) << "recorded, not applied";

    translator.setTrackChanges(false);
    EXPECT_FALSE(tracking(*road.document));
    EXPECT_FALSE(translator.getTrackInfo());
}

// Runs of a paragraph with a tracked deletion among them, a pending format
// change on one run and on the paragraph.
DOM::BlockVector stampable()
{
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
    auto onlyDeleted = para(trackedText("x", DOM::TrackChangesType::Removed));
    return blocks(std::move(paragraph), table(1, 1, cell(0, 0, blocks(para(text("in cell"))))),
                  shape(blocks(para(text("in shape")))), std::move(onlyDeleted), sectionTag());
}

std::vector<DOM::Paragraph*> paragraphsOf(DOM::BlockVector& content)
{
    std::vector<DOM::Paragraph*> result;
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

    auto const paragraphs = paragraphsOf(content);
    ASSERT_EQ(paragraphs.size(), 4u);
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
    EXPECT_FALSE(paragraphs[0]->getRuns()[0]->getStyle().getTrackedRunProps()) << "no pending change stays none";
    auto const& pending = paragraphs[0]->getRuns()[1]->getStyle().getTrackedRunProps();
    ASSERT_TRUE(pending);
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
    context.setNumRef(std::make_unique<DOM::NumberingRef>(numbering));
    DOM::BlockVector content = blocks(para(text("a")), para(text("b")));
    ActionTranslator::addTrackedInfo(adapter, &context, content, by("U", 1));
    for (DOM::Paragraph* paragraph : paragraphsOf(content))
    {
        ASSERT_TRUE(paragraph->getNumRef());
        EXPECT_EQ(*paragraph->getNumRef(), numbering);
    }
    DOM::BlockVector unnumbered = blocks(para(text("c")));
    castRef<DOM::Paragraph>(*unnumbered[0]).setNumRef(std::make_unique<DOM::NumberingRef>(numbering));
    ActionTranslator::addTrackedInfo(adapter, nullptr, unnumbered, by("U", 1));
    EXPECT_TRUE(castRef<DOM::Paragraph>(*unnumbered[0]).getNumRef()) << "no context: numbering untouched";
}

void expectStripped(DOM::BlockVector& content)
{
    auto const paragraphs = paragraphsOf(content);
    ASSERT_EQ(paragraphs.size(), 4u);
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
    for (DOMCollaboration::DocumentAdapterWithNodeAdapter* adapter :
         std::vector<DOMCollaboration::DocumentAdapterWithNodeAdapter*>{workbook.get(), blockList.get()})
    {
        EXPECT_TRUE(Controller::RangeReplacement::isTempDOMOrWorkbook(*adapter));
        DOM::BlockVector excluded = stampable();
        ActionTranslator::excludeTrackedInfo(*adapter, excluded);
        expectStripped(excluded);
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
        DOM::BlockVector const copy = deepCopy(content);
        ActionTranslator::excludeTrackedInfo(*adapter, content);
        ASSERT_EQ(content.size(), copy.size());
        for (std::size_t i = 0; i < content.size(); ++i)
            EXPECT_TRUE(*content[i] == *copy[i]) << "left alone, tracked deletions included";
    }
}

TEST(ExcludePageBreaksAndSectionTags, ClearsThemAtAnyDepthAndKeepsOtherBreaks)
{
    using Controller::RangeReplacement::excludePageBreaksAndSectionTags;
    auto pageBreak = [] { return std::make_unique<DOM::BreakRun>(DOM::BreakType::Page); };
    DOM::BlockVector onlyTags = blocks(sectionTag(), sectionTag());
    excludePageBreaksAndSectionTags(onlyTags);
    EXPECT_TRUE(onlyTags.empty());

    DOM::BlockVector content =
        blocks(para(pageBreak()), sectionTag(), para(text("a"), lineBreak(), pageBreak(), text("b")),
               table(1, 1, cell(0, 0, blocks(table(1, 1, cell(0, 0, blocks(para(pageBreak(), text("deep")))))))));
    excludePageBreaksAndSectionTags(content);
    ASSERT_EQ(content.size(), 3u);
    EXPECT_EQ(TextFixture::blocksOf(textOf(deepCopy(content))), (std::vector<std::string>{"", "a|<run>|b", "<table>"}));
    auto const paragraphs = paragraphsOf(content);
    EXPECT_EQ(TextFixture::runsOf(*paragraphs.back()), "deep");
}

TEST(ExcludePageBreaksAndSectionTagsDeathTest, ANestedSectionTagIsAFault)
{
    DOM::BlockVector content = blocks(table(1, 1, cell(0, 0, blocks(sectionTag()))));
    EXPECT_DEATH(Controller::RangeReplacement::excludePageBreaksAndSectionTags(content),
                 "Section tag should be absent in this collection");
}
TEST(TrackedRecordsOnTheRoad, RunsMarksAndParagraphsTakeThemAndUndoRestoresThemExactly)
{
    using Controller::OperationsFactory;
    using P = DOMCollaboration::PropertyId;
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
    ASSERT_TRUE(road.execute([&](Controller::OperationGeneratorsSink& sink) {
        OperationsFactory::addSetPropsOpGenerators<P::TrackedAction>(run, DOM::NativeDOMNodeType::Run, nullptr,
                                                                     deletion, sink);
        OperationsFactory::addSetPropsOpGenerators<P::TrackedRunProps>(run, DOM::NativeDOMNodeType::Run, nullptr,
                                                                       pendingRun, sink);
        OperationsFactory::addSetPropsOpGenerators<P::TrackedAction>(paragraph, DOM::NativeDOMNodeType::Paragraph,
                                                                     nullptr, deletion, sink);
        OperationsFactory::addSetPropsOpGenerators<P::TrackedRunProps>(paragraph, DOM::NativeDOMNodeType::Paragraph,
                                                                       nullptr, pendingRun, sink);
        OperationsFactory::addSetPropsOpGenerators<P::TrackedParaProps>(paragraph, DOM::NativeDOMNodeType::Paragraph,
                                                                        nullptr, pendingParagraph, sink);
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
    EXPECT_TRUE(*first.getStyle().getTrackedParaProps() == *pendingParagraph);
    road.expectExactUndoAndRedo();
}
} // namespace
