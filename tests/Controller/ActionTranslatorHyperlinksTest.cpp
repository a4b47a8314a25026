// Hyperlinks on the main road: new link text, existing text and table cells
// made links through the translator on a local server, with track changes
// off and on; the runs' and marks' links, parents and props, and undo and
// redo exact.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_StyleHierarchy.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;

// Generated once for the whole run; tests compare with this variable and do not rely on its value.
UUID const linkStyle = UUID::generate();

// A document with its translator, built as a local object in each test or case, so every case
// starts from fresh content and an empty undo history. A test calls replace or the translator,
// reads the document, then checks undo and redo.
class Hyperlinks : public VornTest::TranslatorOnDocument
{
public:
    explicit Hyperlinks(std::unique_ptr<DOM::Document> content, bool withLinkStyle, bool trackChanges = false)
        : TranslatorOnDocument(prepared(std::move(content), withLinkStyle))
    {
        // Tracked changes are stamped with a user and a time. The fixed time keeps the outcome the
        // same from run to run.
        translator->setUserInfo(DOM::UserInfo{"U", "U", "u-id"});
        translator->setDateTimeGenerator([] { return boost::make_optional(DOM::DateTime{42}); });
        translator->setTrackChanges(trackChanges);
        // Comes last, so that the kept original already includes the setup and a later comparison
        // shows just what the action did.
        keepDocumentBeforeAction();
    }

    // Static because it runs while the base class is being constructed, before this object's
    // members exist. Setting the style here, ahead of the translator, also keeps it out of the
    // undo history.
    static std::unique_ptr<DOM::Document> prepared(std::unique_ptr<DOM::Document> document, bool withLinkStyle)
    {
        if (withLinkStyle)
            document->getStyles().setHyperlinkStyleUUID(linkStyle);
        return document;
    }

    // The one-argument at is inherited and turns a literal address into one of this document. The
    // free function at below builds such literals from three numbers, which is why tests write
    // road.at(at(0, 0, 1)).
    RTE::CharRange range(Native const& begin, Native const& end) const { return RTE::CharRange(at(begin), at(end)); }
    DOM::Paragraph const& paragraph(std::size_t index) const
    {
        return castRef<DOM::Paragraph>(*document->getMainText().getBlocks().at(index));
    }
    // With a text, that text is put in place of the range; with none, the range's own content
    // becomes the link. The proposed selection is ignored, as these tests check the document
    // alone.
    void replace(std::vector<RTE::CharRange> const& ranges, std::string target,
                 boost::optional<std::string> const& text)
    {
        auto ignore = [](Controller::NativeAddressPair&) {};
        translator->replaceWithHyperlink(ranges, std::move(target), text,
                                         makeCallableRef<void(Controller::NativeAddressPair&)>(ignore));
    }
};

// The position is counted in bytes within a run: at(0, 0, 3) in "abcdef" lies between "c" and "d".
Native at(unsigned long paragraph, unsigned long run, unsigned long byte)
{
    return A({F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
}

std::string linkOf(DOM::RunStyle const& style)
{
    // A run without a link and one whose link has an empty URL both give an empty string.
    return style.getHyperlink() ? style.getHyperlink()->url : "";
}

std::string textOf(DOM::Paragraph const& paragraph)
{
    std::string result;
    // Runs that are not text add nothing to the result.
    for (auto const& run : paragraph.getRuns())
        if (auto const* asText = cast<DOM::TextRun>(run.get()))
            result += asText->getText();
    return result;
}

TEST(ReplaceWithHyperlink, NewTextReplacesTheFirstRangeAndCarriesTheLinkEverywhere)
{
    for (bool const withLinkStyle : {true, false})
    {
        Hyperlinks road(textDocument(blocks(para(text("abcdef")), para(text("ghij")))), withLinkStyle);
        // Bytes 1 to 3 of "abcdef" are "bc". The two line breaks split the new text into three
        // paragraphs: "a" + "one", "two", "three" + "def". With the untouched "ghij" that makes
        // four blocks.
        road.replace({road.range(at(0, 0, 1), at(0, 0, 3)), road.range(at(1, 0, 0), at(1, 0, 2))}, "http://x",
                     std::string("one\ntwo\nthree"));
        ASSERT_EQ(road.document->getMainText().getBlocks().size(), 4u);
        EXPECT_EQ(textOf(road.paragraph(0)), "aone");
        EXPECT_EQ(textOf(road.paragraph(1)), "two");
        EXPECT_EQ(textOf(road.paragraph(2)), "threedef");
        // The second range is left alone.
        EXPECT_EQ(textOf(road.paragraph(3)), "ghij");
        // New text joined to old text has to be a run of its own: the last run of the first
        // paragraph and the first run of the third carry the link, beside the plain "a" and "def".
        EXPECT_EQ(linkOf(road.paragraph(0).getRuns().back()->getStyle()), "http://x");
        EXPECT_EQ(linkOf(road.paragraph(2).getRuns().front()->getStyle()), "http://x");
        // The wholly new paragraph's mark too; the joined ones keep theirs.
        EXPECT_EQ(linkOf(road.paragraph(1).getParaMarkStyle()), "http://x");
        DOM::RunStyle const& linked = road.paragraph(1).getRuns().front()->getStyle();
        EXPECT_EQ(linkOf(linked), "http://x");
        // The link's look comes from one source. If the document has a link style, the run names
        // it as parent and has no props of its own; if not, the parent is nil and the props are
        // written on the run.
        if (withLinkStyle)
        {
            EXPECT_EQ(linked.getParentUUID().get(), linkStyle);
            EXPECT_FALSE(linked.getRunProps());
        }
        else
        {
            EXPECT_TRUE(linked.getParentUUID().get().isNil());
            ASSERT_TRUE(linked.getRunProps());
            EXPECT_EQ(*linked.getRunProps(), *DOM::createHyperlinkRunProps());
        }
        road.expectExactUndoAndRedo();
    }
}

// In a shape's text the link's text stays in the shape, across its
// paragraphs too; from the body into the shape nothing is replaced.
TEST(ReplaceWithHyperlink, InAShapesText)
{
    // A function, because each case hands its document over to the translator and needs a new one.
    auto const document = [] {
        return textDocument(blocks(para(text("ab")), shape(blocks(para(text("in"), text("side")), para(text("box")))),
                                   para(text("end"))));
    };
    // One level deeper than at: block 1 of the body is the shape, and the paragraph index counts
    // within the shape's text.
    auto const inShape = [](unsigned long paragraph, unsigned long run, unsigned long byte) {
        return A({F(5), L(1), F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
    };
    struct Case
    {
        char const* name;
        Native begin;
        Native end;
        boost::optional<std::string> text;
        std::vector<std::string> expected;
    };
    // The first paragraph has the runs "in" and "side". Bytes 1 to 3 of run 1 are "id", so "L" in
    // their place gives "in" + "sLe". From after "i" to before "x" the range spans both
    // paragraphs, which join into "iLx". Without a text the letters and paragraphs stay as they
    // were.
    std::vector<Case> const cases{
        {"inside a run", inShape(0, 1, 1), inShape(0, 1, 3), std::string("L"), {"insLe", "box"}},
        {"across the paragraphs", inShape(0, 0, 1), inShape(1, 0, 2), std::string("L"), {"iLx"}},
        {"the runs themselves", inShape(0, 0, 1), inShape(1, 0, 2), boost::none, {"inside", "box"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Hyperlinks road(document(), true);
        road.replace({road.range(c.begin, c.end)}, "http://s", c.text);
        std::vector<std::string> lines;
        for (auto const& block :
             castRef<DOM::Shape>(*road.document->getMainText().getBlocks().at(1)).getTextWithTombstones()->getBlocks())
            lines.push_back(textOf(castRef<DOM::Paragraph>(*block)));
        EXPECT_EQ(lines, c.expected);
        // The body keeps its three blocks, so no part of the link has landed outside the shape.
        EXPECT_EQ(road.document->getMainText().getBlocks().size(), 3u);
        road.expectExactUndoAndRedo();
    }

    // The range starts in the body and ends in the shape. Replacing it would have to join text
    // across the shape's border, so the document stays equal to the original.
    Hyperlinks across(document(), true);
    across.replace({across.range(at(0, 0, 1), inShape(1, 0, 1))}, "http://s", std::string("L"));
    EXPECT_TRUE(*across.document == across.original);
}

TEST(ReplaceWithHyperlink, WithoutTextTheRangesOwnRunsBecomeTheLink)
{
    Hyperlinks road(textDocument(blocks(para(text("abcdef")), para(text("ghij")))), true);
    // Unlike the call with a text, this one links every range given, not just the first.
    road.replace({road.range(at(0, 0, 1), at(0, 0, 3)), road.range(at(1, 0, 0), at(1, 0, 2))}, "http://y",
                 boost::none);
    // Linking bytes 1 to 3 splits the single run into "a", "bc" and "def", and just the middle one
    // is linked.
    ASSERT_EQ(road.paragraph(0).getRuns().size(), 3u);
    EXPECT_EQ(linkOf(road.paragraph(0).getRuns()[0]->getStyle()), "");
    EXPECT_EQ(linkOf(road.paragraph(0).getRuns()[1]->getStyle()), "http://y");
    EXPECT_EQ(road.paragraph(0).getRuns()[1]->getStyle().getParentUUID().get(), linkStyle);
    EXPECT_EQ(linkOf(road.paragraph(0).getRuns()[2]->getStyle()), "");
    // This range starts at byte 0, so nothing is split off ahead of it and the linked "gh" is run
    // 0.
    EXPECT_EQ(linkOf(road.paragraph(1).getRuns()[0]->getStyle()), "http://y");
    road.expectExactUndoAndRedo();

}

// The text of the runs that carry the link, and of those that do not.
std::pair<std::string, std::string> linkedAndPlainText(DOM::BlockVector const& blocks)
{
    std::pair<std::string, std::string> result;
    // Blocks other than paragraphs are skipped. Text marked as removed still sits in its runs, so
    // it counts here like any other text.
    for (auto const& block : blocks)
        if (auto const* paragraph = cast<DOM::Paragraph>(block.get()))
            for (auto const& run : paragraph->getRuns())
                if (auto const* asText = cast<DOM::TextRun>(run.get()))
                    (run->getStyle().getHyperlink() ? result.first : result.second) += asText->getText();
    return result;
}

TEST(ReplaceWithHyperlink, WithTrackChangesOnTheTextIsReplacedByALinkedCopyOfItself)
{
    struct Case
    {
        Native begin;
        Native end;
        std::string linked;
        std::size_t blocks;
    };
    // The copy keeps its paragraphs, the last one joined to the text after
    // it, and the removed text stays in its own.
    Case const cases[] = {{at(0, 0, 1), at(0, 0, 4), "bcd", 2}, {at(0, 0, 2), at(1, 0, 2), "cdefgh", 3}};
    // In the first case "bcd" lies in one paragraph, so the two blocks remain. In the second,
    // "cdef" and "gh" lie on both sides of a paragraph break; the linked copy repeats that break,
    // which gives three blocks.
    for (auto const& c : cases)
    {
        for (bool const withLinkStyle : {true, false})
        {
            Hyperlinks tracked(textDocument(blocks(para(text("abcdef")), para(text("ghij")))), withLinkStyle, true);
            tracked.replace({tracked.range(c.begin, c.end)}, "http://z", boost::none);
            auto const& blocks = tracked.document->getMainText().getBlocks();
            auto const texts = linkedAndPlainText(blocks);
            EXPECT_EQ(texts.first, c.linked);
            // The original stays as a tracked removal.
            EXPECT_EQ(texts.second, "abcdefghij");
            EXPECT_EQ(blocks.size(), c.blocks);
            for (auto const& block : blocks)
                for (auto const& run : castRef<DOM::Paragraph>(*block).getRuns())
                {
                    // Runs without a link are the original text and are passed over. Each linked
                    // run has to be tracked as well, and takes its look from the link style or
                    // from its own props, never from both.
                    DOM::RunStyle const& style = run->getStyle();
                    if (!style.getHyperlink())
                        continue;
                    ASSERT_TRUE(style.getTrackedAction());
                    EXPECT_EQ(style.getParentUUID().get(), withLinkStyle ? linkStyle : UUID());
                    EXPECT_EQ(style.getRunProps() != nullptr, !withLinkStyle);
                }
            tracked.expectExactUndoAndRedo();
        }
    }
}

TEST(ReplaceWithHyperlink, NoRangesOrAnEmptyFirstRangeWithoutTextDoNothing)
{
    Hyperlinks road(textDocument(blocks(para(text("abc")))), true);
    // Without a range there is no place for the text, so even a given text is not inserted.
    road.replace({}, "http://x", std::string("t"));
    road.replace({}, "http://x", boost::none);
    // A range made from one address is empty, and without a text there is nothing to turn into a
    // link.
    road.replace({RTE::CharRange(road.at(at(0, 0, 1)))}, "http://x", boost::none);
    EXPECT_TRUE(*road.document == road.original);
    // Equal content is not enough: the calls must not leave an empty undo step either.
    EXPECT_FALSE(road.translator->canUndo());
}

TEST(UpdateHyperlink, AWholeCellOfOneEmptyParagraphGivesItsMarkTheLink)
{
    // The cell's paragraph has no runs, so its mark is the one place that can hold the link.
    auto document = textDocument(blocks(para(text("a")), table(1, 1, cell(0, 0, blocks(para()))), para(text("z"))));
    Hyperlinks road(std::move(document), true);
    DOM::RunStyle style;
    style.setHyperlink(std::make_shared<DOM::Hyperlink const>(DOM::Hyperlink{"http://c", "", ""}));
    // The range runs from the start of "a" to the end of "z" and so takes in the whole table
    // between them. The caller supplies the finished style here, while replaceWithHyperlink works
    // it out from the document.
    road.translator->updateHyperlink({road.range(at(0, 0, 0), at(2, 0, 1))}, style);
    auto const& grid = castRef<DOM::Table>(*road.document->getMainText().getBlocks().at(1));
    auto const& inner = castRef<DOM::Paragraph>(*grid.getCell(0, 0)->getRawBlocks().at(0));
    EXPECT_EQ(linkOf(inner.getParaMarkStyle()), "http://c");
    EXPECT_EQ(linkOf(road.paragraph(0).getRuns()[0]->getStyle()), "http://c");
    road.expectExactUndoAndRedo();
}

TEST(UpdateHyperlink, AFormulaCellGetsACellStyleAndItsFieldBlockTheLink)
{
    // The cell holds a field block instead of a paragraph, so there are neither runs nor a mark to
    // style.
    auto document = textDocument(blocks(para(text("a")), table(1, 1, cell(0, 0, blocks(number(3)))), para(text("z"))));
    Hyperlinks road(std::move(document), false);
    DOM::RunStyle style;
    style.setHyperlink(std::make_shared<DOM::Hyperlink const>(DOM::Hyperlink{"http://f", "", ""}));
    // This document has no link style, so the look is passed as props in the style given.
    style.setRunProps(DOM::createHyperlinkRunProps());
    road.translator->updateHyperlink({road.range(at(0, 0, 0), at(2, 0, 1))}, style);
    auto const& grid = castRef<DOM::Table>(*road.document->getMainText().getBlocks().at(1));
    DOM::Cell const* cell = grid.getCell(0, 0);
    ASSERT_NE(cell, nullptr);
    // The look and the link part ways: the props go to the cell's style, created if the cell had
    // none, and the link goes to the field block.
    ASSERT_TRUE(cell->getSharedStyle());
    // The props are compared by value, since the cell need not hold the same object that was
    // passed in.
    EXPECT_EQ(*cell->getStyle().getRunProps(), *DOM::createHyperlinkRunProps());
    auto const& field = castRef<DOM::FieldBlock>(*cell->getRawBlocks().at(0));
    ASSERT_TRUE(field.getHyperlink());
    EXPECT_EQ(field.getHyperlink()->url, "http://f");
    road.expectExactUndoAndRedo();
}
} // namespace
