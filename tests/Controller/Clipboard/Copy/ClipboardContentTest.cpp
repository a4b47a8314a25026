// Clipboard content: what each constructor keeps, which named styles the
// full one saves, and that the take operations leave members empty.

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Support/DocumentBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller::Clipboard;
using VornTest::Documents::blocks;
using VornTest::Documents::factory;
using VornTest::Documents::paragraphOf;
using VornTest::Documents::runs;
using VornTest::Documents::text;

Content::Blocks oneParagraph()
{
    return blocks(paragraphOf(runs(text("x"))));
}

std::vector<std::unique_ptr<DOM::Frame>> twoFrames()
{
    std::vector<std::unique_ptr<DOM::Frame>> frames;
    frames.push_back(std::make_unique<DOM::Frame>());
    frames.push_back(std::make_unique<DOM::Frame>());
    return frames;
}

void expectNoExtras(Content& content)
{
    EXPECT_TRUE(content.getStyles() == DOM::Styles());
    EXPECT_TRUE(content.getNotes().empty());
    EXPECT_TRUE(content.getVerbatimContent().empty());
    EXPECT_TRUE(content.getMediaDataMap().empty());
    EXPECT_TRUE(content.getLists().empty());
}

TEST(ClipboardContent, ShortConstructorsKeepWhatTheyAreGivenAndNothingElse)
{
    UUID const session = UUID::generate();
    Content plain(oneParagraph());
    Content joined(oneParagraph(), true);
    Content withSession(oneParagraph(), session, true);
    Content frames(twoFrames(), session);

    for (Content* content : {&plain, &joined, &withSession})
    {
        EXPECT_EQ(content->getBlocks().size(), 1U);
        EXPECT_TRUE(content->getFrames().empty());
        expectNoExtras(*content);
    }
    EXPECT_TRUE(plain.getEditingSessionID().isNil());
    EXPECT_FALSE(plain.shouldJoinLastParaOnPaste());
    EXPECT_TRUE(joined.shouldJoinLastParaOnPaste());
    EXPECT_EQ(withSession.getEditingSessionID(), session);

    EXPECT_TRUE(frames.getBlocks().empty());
    EXPECT_EQ(frames.getFrames().size(), 2U);
    EXPECT_EQ(frames.getEditingSessionID(), session);
    EXPECT_FALSE(frames.shouldJoinLastParaOnPaste());
    expectNoExtras(frames);
}

TEST(ClipboardContent, RecordsStartAsTheCopyCodeExpects)
{
    Content::ArrayFormulaData const array("{=A1}", CellIndex(2, 3));
    EXPECT_EQ(array.startIdx, CellIndex(2, 3));
    EXPECT_EQ(array.lastIdx, CellIndex(2, 3));
    EXPECT_EQ(Content::ValueData().value.which(), 0);
    EXPECT_EQ(Content::MediaData().binaryArrayIndex, 0U);
}

// Source styles: P (parent G), G, an unrelated U, and the table style T.
struct SourceStyles
{
    UUID p = UUID::generate();
    UUID g = UUID::generate();
    UUID u = UUID::generate();
    UUID t = UUID::generate();
    DOM::Styles styles;

    SourceStyles()
    {
        DOM::ParagraphStyle inheriting;
        inheriting.setParentUUID(DOM::ParentUUID(g));
        styles.getTextStyles().insert(DOM::NamedTextStyle(p, std::string("P"), inheriting));
        styles.getTextStyles().insert(DOM::NamedTextStyle(g, std::string("G")));
        styles.getTextStyles().insert(DOM::NamedTextStyle(u, std::string("U")));
        styles.getTableStyles().insert(DOM::NamedTableStyle(t, std::string("T")));
    }
};

TEST(ClipboardContent, FullConstructorTakesEverythingAndSavesTheStylesTheBlocksInheritFrom)
{
    SourceStyles const source;
    // A run in a table cell inherits from P; the table from T.
    DOM::RunStyle runStyle;
    runStyle.setParentUUID(DOM::ParentUUID(source.p));
    auto table = std::make_unique<DOM::Table>(1, 1, UUID::generate());
    table->setCell(0, 0, VornTest::Documents::cellOf(blocks(paragraphOf(runs(text("c", factory().create(runStyle)))))));
    DOM::TableStyle tableStyle;
    tableStyle.setParentUUID(DOM::ParentUUID(source.t));
    table->setSharedTableStyle(factory().create(tableStyle));

    UUID const note = UUID::generate();
    Content::Notes notes;
    notes.insert(DOM::Note(note));
    Content::VerbatimMap verbatim{{table->getUUID(), Content::VerbatimData()}};
    Content::MediaDataMap media{{"m", Content::MediaData("u", 0)}};
    Content::Lists lists{DOM::NumberedList(UUID::generate())};
    Content::FieldValues fields;
    fields.fieldRunValues.push_back("7");
    Content::Blocks copied = blocks(std::move(table));

    UUID const session = UUID::generate();
    Content content(std::move(copied), std::move(notes), session, source.styles, std::move(verbatim), std::move(media),
                    std::move(lists), std::move(fields), true);

    EXPECT_TRUE(copied.empty());
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(verbatim.empty());
    EXPECT_TRUE(media.empty());
    EXPECT_TRUE(lists.empty());
    EXPECT_TRUE(fields.fieldRunValues.empty());

    EXPECT_EQ(content.getBlocks().size(), 1U);
    EXPECT_EQ(content.getEditingSessionID(), session);
    EXPECT_TRUE(content.shouldJoinLastParaOnPaste());
    EXPECT_TRUE(content.getStyles().getTextStyles().contains(source.p));
    EXPECT_TRUE(content.getStyles().getTextStyles().contains(source.g));
    EXPECT_FALSE(content.getStyles().getTextStyles().contains(source.u));
    EXPECT_TRUE(content.getStyles().getTableStyles().contains(source.t));

    // Each take empties its member; a second gives nothing.
    EXPECT_TRUE(content.takeNotes().contains(note));
    EXPECT_TRUE(content.takeNotes().empty());
    EXPECT_EQ(content.takeVerbatimContent().size(), 1U);
    EXPECT_TRUE(content.getVerbatimContent().empty());
    EXPECT_EQ(content.takeMediaDataMap().size(), 1U);
    EXPECT_TRUE(content.takeMediaDataMap().empty());
    EXPECT_EQ(content.takeLists().size(), 1U);
    EXPECT_TRUE(content.getLists().empty());
}

TEST(ClipboardContent, SavingStylesEndsOnLoopingAndMissingParents)
{
    SourceStyles source;
    // G now names P back, and U names a style the source lacks.
    DOM::ParagraphStyle loop;
    loop.setParentUUID(DOM::ParentUUID(source.p));
    source.styles.getTextStyles().find(source.g)->setStyle(loop);
    DOM::ParagraphStyle dangling;
    dangling.setParentUUID(DOM::ParentUUID(UUID::generate()));
    source.styles.getTextStyles().find(source.u)->setStyle(dangling);

    auto paragraph = paragraphOf(runs(text("x")));
    DOM::ParagraphStyle own;
    own.setParentUUID(DOM::ParentUUID(source.g));
    paragraph->setSharedStyle(factory().create(own));
    DOM::RunStyle mark;
    mark.setParentUUID(DOM::ParentUUID(source.u));
    paragraph->setSharedParaMarkStyle(factory().create(mark));

    Content content(blocks(std::move(paragraph)), {}, UUID(), source.styles, {}, {}, {}, Content::FieldValues(), false);
    EXPECT_EQ(content.getStyles().getTextStyles().size(), 3U);
    EXPECT_TRUE(content.getStyles().getTableStyles().empty());
}

TEST(ClipboardContent, TakingFramesLeavesNone)
{
    Content content(twoFrames(), UUID());
    EXPECT_EQ(content.takeFrames().size(), 2U);
    EXPECT_TRUE(content.getFrames().empty());
    EXPECT_TRUE(content.takeFrames().empty());
}
} // namespace
