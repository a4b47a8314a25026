// Clipboard content: what each constructor keeps, which named styles the
// full one saves, and that the take operations leave members empty.

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Controller/Clipboard/Copy/RelatedStylesFixture.h"
#include "DOM/Public/DOM_Blocks.h"
#include "Support/DocumentBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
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

// Builds clipboard contents from small hand-made blocks and checks what they keep, save and give
// away. Blocks and a source style sheet go into the full constructor, which follows the parents
// named by the blocks' styles and stores the styles it reaches; the tests then read the saved
// sheet back. SourceStyles is a small sheet for single checks, while RelatedStyles supplies the
// named chains for the long case table. Style UUIDs are generated per sheet, so blocks must be
// built from the same sheet that is passed to the constructor.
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

// Compares with a default-built sheet, so not even document defaults may have been saved. Blocks,
// frames, session and the join flag are left to the caller, because they differ between
// constructors.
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

    // The contents made from blocks share these checks; the one made from frames is checked apart,
    // as its blocks must be empty and its frames filled.
    for (Content* content : {&plain, &joined, &withSession})
    {
        EXPECT_EQ(content->getBlocks().size(), 1U);
        EXPECT_TRUE(content->getFrames().empty());
        expectNoExtras(*content);
    }
    // A content made without a session reports a nil UUID, and joining the last paragraph is off
    // unless asked for.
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
    // A new array formula covers one cell: given (2, 3), both its start and its last index are (2,
    // 3). which() counts from zero, so 0 means that a new value record holds the first of its
    // possible types.
    Content::ArrayFormulaData const array("{=A1}", CellIndex(2, 3));
    EXPECT_EQ(array.startIdx, CellIndex(2, 3));
    EXPECT_EQ(array.lastIdx, CellIndex(2, 3));
    EXPECT_EQ(Content::ValueData().value.which(), 0);
    EXPECT_EQ(Content::MediaData().binaryArrayIndex, 0U);
}

// Source styles: P (parent G), G, an unrelated U, and the table style T.
struct SourceStyles
{
    // The UUIDs are declared ahead of the constructor's work because its body already uses them: P
    // needs the UUID of G before G itself is inserted.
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

// The run leads to P and P to G, the table leads to T, and nothing leads to U. The saved sheet
// must therefore hold P, G and T but not U, which shows that the source is filtered and not copied
// whole.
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
    // Reads the table's UUID while the pointer still owns the table; it is moved into the blocks a
    // few lines below, after which this would dereference null.
    Content::VerbatimMap verbatim{{table->getUUID(), Content::VerbatimData()}};
    Content::MediaDataMap media{{"m", Content::MediaData("u", 0)}};
    Content::Lists lists{DOM::NumberedList(UUID::generate())};
    Content::FieldValues fields;
    fields.fieldRunValues.push_back("7");
    Content::Blocks copied = blocks(std::move(table));

    UUID const session = UUID::generate();
    Content content(std::move(copied), std::move(notes), session, source.styles, std::move(verbatim), std::move(media),
                    std::move(lists), std::move(fields), true);

    // The arguments were moved in, so the caller's containers must now be empty; had the
    // constructor copied them, they would still be filled. The source styles are const and stay
    // with the caller.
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

// Following parents must come to an end both when they form a circle and when one is absent. The
// paragraph starts at G, which leads to P and back to G; the mark starts at U, whose parent is not
// in the source.
TEST(ClipboardContent, SavingStylesEndsOnLoopingAndMissingParents)
{
    SourceStyles source;
    // G now names P back, and U names a style the source lacks.
    DOM::ParagraphStyle loop;
    loop.setParentUUID(DOM::ParentUUID(source.p));
    // Replaces the style inside the source sheet, which is why source is not const here. P still
    // names G from the constructor, so this closes the circle.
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
    // G, P and U, once each. A style visited twice adds no second entry, and the absent parent of
    // U adds none.
    EXPECT_EQ(content.getStyles().getTextStyles().size(), 3U);
    EXPECT_TRUE(content.getStyles().getTableStyles().empty());
}

// Leaves everything but the blocks and the source empty, so what the content saves can depend on
// those two alone.
Content contentOf(Content::Blocks copied, DOM::Styles const& source)
{
    return Content(std::move(copied), {}, UUID(), source, {}, {}, {}, Content::FieldValues(), false);
}

TEST(ClipboardContent, FullConstructorSavesTheChainsEveryStyleOfTheBlocksNames)
{
    using VornTest::Documents::cellOf;
    using VornTest::Documents::textOf;
    using Names = VornTest::RelatedStyles::Names;
    using Make = std::function<Content::Blocks(VornTest::RelatedStyles&)>;
    // The builder receives the sheet as an argument because each case runs with a new one, and the
    // styles it makes must carry that sheet's UUIDs. Expected text and table styles are listed
    // apart, as they are saved in separate collections.
    struct Case
    {
        char const* name;
        Make make;
        Names text;
        Names tables;
    };
    // An empty parent with a tracked name tests the tracked parent alone. The cases expect it to
    // be kept for a paragraph style and ignored for a run style, so the two helpers are not
    // interchangeable.
    auto const paragraphNaming = [](VornTest::RelatedStyles& s, std::string const& parent,
                                    std::string const& tracked = "") {
        auto paragraph = paragraphOf(runs(text("x")));
        paragraph->setSharedStyle(s.paragraphStyle(parent, tracked));
        return paragraph;
    };
    // The style sits on the second run, behind one that is given none, so looking at the first run
    // alone would save nothing.
    auto const runNaming = [](VornTest::RelatedStyles& s, std::string const& parent, std::string const& tracked = "") {
        return blocks(paragraphOf(runs(text("a"), text("b", s.runStyle(parent, tracked)))));
    };
    // Sets up the table before it is moved into the block list, since afterwards the list owns it.
    // Two rows and two columns let a case put styles on an index other than 0.
    auto const tableWith = [](std::function<void(DOM::Table&)> const& set) {
        auto table = std::make_unique<DOM::Table>(2, 2, UUID::generate());
        set(*table);
        return blocks(std::move(table));
    };
    Case const cases[] = {
        {"a paragraph style's parent, its parent and next paragraph style",
         [&](VornTest::RelatedStyles& s) { return blocks(paragraphNaming(s, "P")); }, {"P", "G", "N"}, {}},
        {"parents naming each other",
         [&](VornTest::RelatedStyles& s) { return runNaming(s, "L1"); }, {"L1", "L2"}, {}},
        {"next paragraph styles naming each other, through a paragraph mark",
         [](VornTest::RelatedStyles& s) {
             // The paragraph has no runs, so the mark is the one place that names X1. X2 can then
             // be reached only from X1, and their naming each other must not keep the search
             // going.
             auto paragraph = paragraphOf();
             paragraph->setSharedParaMarkStyle(s.runStyle("X1"));
             return blocks(std::move(paragraph));
         },
         {"X1", "X2"}, {}},
        {"a parent the source lacks ends the chain",
         [&](VornTest::RelatedStyles& s) { return runNaming(s, "M"); }, {"M"}, {}},
        {"a style the source lacks saves nothing",
         [&](VornTest::RelatedStyles& s) { return runNaming(s, "absent"); }, {}, {}},
        {"a paragraph style's tracked parent is kept",
         [&](VornTest::RelatedStyles& s) { return blocks(paragraphNaming(s, "", "T")); }, {"T"}, {}},
        {"a run style's tracked parent is not followed",
         [&](VornTest::RelatedStyles& s) { return runNaming(s, "G", "R"); }, {"G"}, {}},
        {"a table style's chain, and one that is its own parent",
         [&](VornTest::RelatedStyles& s) {
             auto copied = tableWith([&](DOM::Table& t) { t.setSharedTableStyle(s.tableStyle("TA")); });
             auto second = tableWith([&](DOM::Table& t) { t.setSharedTableStyle(s.tableStyle("TX")); });
             // Moves the second table into the first list, so one content has to follow the chains
             // of two tables. The emptied slot left in second is dropped with it.
             copied.push_back(std::move(second.front()));
             return copied;
         },
         {}, {"TA", "TB", "TX"}},
        {"row and column styles with the default cell style they hold",
         [&](VornTest::RelatedStyles& s) {
             // TE is set on nothing in this case, so it has to arrive through a chain and not from
             // the table directly. The row style carries a default cell style, the column style
             // does not.
             return tableWith([&](DOM::Table& t) {
                 t.setSharedStyle(RowIndex(1), s.lineStyle<DOM::RowStyle>("TR", "TD"));
                 t.setSharedStyle(ColumnIndex(0), s.lineStyle<DOM::ColumnStyle>("TK"));
             });
         },
         {}, {"TR", "TD", "TE", "TK"}},
        {"cell styles and the paragraphs of cells",
         [&](VornTest::RelatedStyles& s) {
             // One cell feeds both collections: its own style is expected among the table styles,
             // its paragraph's parent among the text styles.
             return tableWith([&](DOM::Table& t) {
                 auto cell = cellOf(blocks(paragraphNaming(s, "G")));
                 cell->setSharedStyle(s.cellStyle("TC"));
                 t.setCell(1, 1, std::move(cell));
             });
         },
         {"G"}, {"TC"}},
        {"the table's own default cell and line styles",
         [&](VornTest::RelatedStyles& s) {
             // These styles belong to the table as a whole and not to a single row, column or
             // cell, so visiting just the lines and cells would miss them. The column default
             // again holds a cell style of its own.
             return tableWith([&](DOM::Table& t) {
                 t.setSharedDefaultCellStyle(s.cellStyle("TC"));
                 t.setSharedDefaultRowStyle(s.lineStyle<DOM::RowStyle>("TR"));
                 t.setSharedDefaultColumnStyle(s.lineStyle<DOM::ColumnStyle>("TK", "TD"));
             });
         },
         {}, {"TC", "TR", "TK", "TD", "TE"}},
        {"the text of a shape",
         [&](VornTest::RelatedStyles& s) {
             return blocks(std::make_unique<DOM::Shape>(textOf(blocks(paragraphNaming(s, "G")))));
         },
         {"G"}, {}},
        {"not a field block or a section tag",
         [](VornTest::RelatedStyles& s) {
             // The field block does name G, so the empty expectation shows that such blocks are
             // passed over, not that there was nothing to find.
             return blocks(std::make_unique<DOM::FieldBlock>(DOM::FieldInfo(), s.runStyle("G")),
                           std::make_unique<DOM::SectionTag>());
         },
         {}, {}},
    };
    for (auto const& c : cases)
    {
        // A new sheet for each case keeps the styles added by one builder out of the next.
        VornTest::RelatedStyles source;
        Content const content = contentOf(c.make(source), source.styles);
        EXPECT_EQ(source.textNames(content.getStyles()), c.text) << c.name;
        EXPECT_EQ(source.tableNames(content.getStyles()), c.tables) << c.name;
        // No default paragraph style was saved, so the names compared above come from the blocks
        // and not from a document default.
        EXPECT_TRUE(content.getStyles().getDefaultParagraphStyleUUID().isNil()) << c.name;
    }
}

// The content gets no blocks here, so whatever it saves must come from the source's defaults.
TEST(ClipboardContent, FullConstructorSavesTheDocumentDefaultsItself)
{
    VornTest::RelatedStyles source;
    DOM::RunProps bold;
    bold.setBold(true);
    source.styles.setDefaultRunProps(std::make_shared<DOM::RunProps const>(bold));
    // An empty record is enough because the pointers are compared below. It must not be null,
    // though, or a content that saved nothing would match as well.
    source.styles.setDefaultParaProps(std::make_shared<DOM::ParaProps const>());
    source.styles.setDefaultParagraphStyleUUID(source["D"]);
    source.styles.setDefaultCellStyleUUID(source["DC"]);
    source.styles.setDefaultTableStyleUUID(source["DT"]);

    Content const content = contentOf({}, source.styles);
    DOM::Styles const& saved = content.getStyles();
    // The shared records themselves, not copies.
    EXPECT_EQ(saved.getDefaultRunProps(), source.styles.getDefaultRunProps());
    EXPECT_EQ(saved.getDefaultParaProps(), source.styles.getDefaultParaProps());
    EXPECT_EQ(saved.getDefaultParagraphStyleUUID(), source["D"]);
    EXPECT_EQ(saved.getDefaultCellStyleUUID(), source["DC"]);
    EXPECT_EQ(saved.getDefaultTableStyleUUID(), source["DT"]);
    // The default styles bring their chains along like those named by blocks: DP comes with D, and
    // DT2 with DT, though neither is set as a default itself.
    EXPECT_EQ(source.textNames(saved), (VornTest::RelatedStyles::Names{"D", "DP"}));
    EXPECT_EQ(source.tableNames(saved), (VornTest::RelatedStyles::Names{"DC", "DT", "DT2"}));

    // Defaults naming styles the source lacks are not taken over.
    source.styles.setDefaultParagraphStyleUUID(UUID::generate());
    source.styles.setDefaultCellStyleUUID(UUID::generate());
    source.styles.setDefaultTableStyleUUID(UUID::generate());
    // Built from the changed source, so the first content is unaffected. The three UUIDs now lead
    // nowhere and must come out nil with no styles saved, while the default run props are still
    // taken over, as they do not depend on a named style.
    Content const dangling = contentOf({}, source.styles);
    EXPECT_TRUE(dangling.getStyles().getDefaultParagraphStyleUUID().isNil());
    EXPECT_TRUE(dangling.getStyles().getDefaultCellStyleUUID().isNil());
    EXPECT_TRUE(dangling.getStyles().getDefaultTableStyleUUID().isNil());
    EXPECT_TRUE(dangling.getStyles().getTextStyles().empty());
    EXPECT_TRUE(dangling.getStyles().getTableStyles().empty());
    EXPECT_EQ(dangling.getStyles().getDefaultRunProps(), source.styles.getDefaultRunProps());
}

// Taking hands the frames to the caller and leaves an empty list behind, so a second call is
// allowed and returns no frames.
TEST(ClipboardContent, TakingFramesLeavesNone)
{
    Content content(twoFrames(), UUID());
    EXPECT_EQ(content.takeFrames().size(), 2U);
    EXPECT_TRUE(content.getFrames().empty());
    EXPECT_TRUE(content.takeFrames().empty());
}
} // namespace
