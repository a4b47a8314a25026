// Pasted blocks whose styles name parents the target lacks: the props of
// the saved ancestors are folded under the styles' own, up to the first
// ancestor the target has, through text, list levels, tables and shapes.

#include "Support/DocumentBuilders.h"

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using Controller::Clipboard::Content;
namespace Docs = VornTest::Documents;

// Folds blocks against two style sheets and compares the result with props written out by hand.
// Sheets holds both sheets, the saved one filled by its constructor and the target empty; names
// stand for UUIDs through one map, so a style has the same identity in both. A test first picks
// what the target has, then hangs blocks under a parent with paragraphUnder or styleUnder, and
// calls fold, which changes the blocks in place. The target must be filled before the fold, since
// what it holds decides where a chain stops. One factory makes the shared styles both here and
// inside the fold.
DOM::SharedObjectFactory const factory;

// An argument left out stays unset, which differs from false. Bold false among a style's own props
// has to beat the bold true of G, while an unset bold would let G's value through.
std::shared_ptr<DOM::RunProps const> runProps(boost::optional<float> size, BoolOpt bold = {}, BoolOpt italic = {})
{
    DOM::RunProps props;
    props.setFontSize(size);
    props.setBold(bold);
    props.setItalic(italic);
    return std::make_shared<DOM::RunProps const>(props);
}

// The expected values read in the same order: (center, 1, 3) is center from P, spacing 1 from G
// and indent 3 from the paragraph itself.
std::shared_ptr<DOM::ParaProps const> paraProps(boost::optional<DOM::ParagraphAlignment> alignment,
                                                boost::optional<float> before = {}, boost::optional<float> indent = {})
{
    DOM::ParaProps props;
    props.setAlignment(alignment);
    props.setSpacingBefore(before);
    props.setLeftIndent(indent);
    return std::make_shared<DOM::ParaProps const>(props);
}

// Compares what the pointers lead to. The expected props are built afresh in each test, so
// comparing addresses would fail even for a correct fold.
template <typename Props>
bool sameProps(std::shared_ptr<Props const> const& actual, std::shared_ptr<Props const> const& expected)
{
    return ComparisonDetails::arePointersDeeplyEqual(actual, expected);
}

constexpr auto center = DOM::ParagraphAlignment::Center;
constexpr auto right = DOM::ParagraphAlignment::Right;
constexpr auto left = DOM::ParagraphAlignment::Left;

// The source's named styles as a copy saved them, and a target that has
// none of them unless a test copies one in.
//   text:  G; P -> G; L1 -> L2 -> L1; LS -> LS; D, the default paragraph style
//   table: TB; TA -> TB; TK
struct Sheets
{
    // The values differ from style to style, so a folded result shows which ancestor supplied it:
    // font size 12 can come from P alone, 10 from G, 9 from D.
    Sheets()
    {
        text("G", "", paraProps(boost::none, 1.f), runProps(10.f, true));
        text("P", "G", paraProps(center), runProps(12.f));
        // The two looping styles disagree on alignment and complement each other elsewhere.
        // Starting at L1, left must win over right as the nearer value, while size 14 can come
        // from L2 alone, so the expected result needs both styles visited before the walk ends.
        text("L1", "L2", paraProps(left, 2.f), runProps(boost::none, boost::none, true));
        text("L2", "L1", paraProps(right), runProps(14.f));
        text("LS", "LS", paraProps(left), runProps(16.f));
        text("D", "", paraProps(DOM::ParagraphAlignment::Justify), runProps(9.f));
        saved.setDefaultParagraphStyleUUID(id("D"));

        DOM::TableProps wide;
        wide.setWidth(100.f);
        DOM::CellProps red;
        red.setBackgroundColor(ColorA8u{255, 0, 0, 255});
        // TB holds width, cell colour and bold, TA below it just the alignment. A table under TA
        // shows both only if the chain is followed past its first style.
        tableStyle("TB", "", wide, red, runProps(boost::none, true));
        DOM::TableProps centred;
        centred.setAlignment(DOM::TableAlignment::Center);
        tableStyle("TA", "TB", centred, {}, nullptr);
        tableStyle("TK", "", {}, {}, nullptr);
    }

    // Makes a UUID the first time a name is asked for and returns that one from then on. A name
    // such as "missing" thus gets a valid UUID that neither sheet holds. The returned reference
    // stays good while further names are added, because std::map does not move its elements.
    UUID const& id(std::string const& name)
    {
        auto const found = ids.find(name);
        return found != ids.end() ? found->second : ids.emplace(name, UUID::generate()).first->second;
    }
    // An empty name gives a nil parent, meaning no parent at all; that is different from a name
    // whose style is absent from both sheets.
    DOM::ParentUUID parent(std::string const& name) { return DOM::ParentUUID(name.empty() ? UUID() : id(name)); }

    void text(std::string const& name, std::string const& parentName, std::shared_ptr<DOM::ParaProps const> para,
              std::shared_ptr<DOM::RunProps const> run)
    {
        DOM::ParagraphStyle style;
        style.setParentUUID(parent(parentName));
        style.setParaProps(std::move(para));
        style.setRunProps(std::move(run));
        saved.getTextStyles().insert(DOM::NamedTextStyle(id(name), name, style));
    }

    void tableStyle(std::string const& name, std::string const& parentName, DOM::TableProps const& table,
                    DOM::CellProps const& cell, std::shared_ptr<DOM::RunProps const> run)
    {
        DOM::NamedTableStyle style(id(name), name);
        style.setParentUUID(parent(parentName));
        // Empty props are left out instead of being stored as an empty record, so TA has no cell
        // props and TK neither table nor cell props.
        if (!DOM::isEmpty(table))
            style.setTableProps(std::make_shared<DOM::TableProps const>(table));
        DOM::TableStyleAreaProps whole;
        if (!DOM::isEmpty(cell))
            whole.cellProps = std::make_shared<DOM::CellProps const>(cell);
        whole.runProps = std::move(run);
        style.setAreaProps(DOM::TableStyleArea::WholeTable, whole);
        saved.getTableStyles().insert(style);
    }

    // Copies a saved style into the target under the same UUID. Text styles are searched first and
    // anything else is taken for a table style, so the name must be one the constructor saved.
    void targetHas(std::string const& name)
    {
        if (auto const* style = saved.getTextStyles().find(id(name)))
            target.getTextStyles().insert(*style);
        else
            target.getTableStyles().insert(*saved.getTableStyles().find(id(name)));
    }

    // Const, so both sheets reach the fold as read-only input and just the blocks can change.
    void fold(DOM::BlockVector& blocks, std::vector<DOM::NumberedList> const& lists = {}) const
    {
        Content::applySavedParentStylesIfNeeded(blocks, lists, saved, target, factory);
    }

    std::map<std::string, UUID> ids;
    DOM::Styles saved;
    DOM::Styles target;
};

// A paragraph whose style, mark and run all name one parent: own para props
// indent 3, own run props bold off and italic.
std::unique_ptr<DOM::Paragraph> paragraphUnder(DOM::ParentUUID const& parent)
{
    // Indent 3 occurs in no saved style, so finding it after a fold proves that the own props
    // survived. Bold false contradicts G on purpose, to show that own values lie on top.
    DOM::ParagraphStyle style;
    style.setParentUUID(parent);
    style.setParaProps(paraProps(boost::none, boost::none, 3.f));
    style.setRunProps(runProps(boost::none, false, true));
    DOM::RunStyle runStyle;
    runStyle.setParentUUID(parent);
    runStyle.setRunProps(runProps(boost::none, false, true));
    auto paragraph = Docs::paragraphOf(Docs::runs(Docs::text("a", factory.create(runStyle))));
    paragraph->setSharedStyle(factory.create(style));
    paragraph->setSharedParaMarkStyle(factory.create(runStyle));
    return paragraph;
}

DOM::Paragraph const& paragraphAt(DOM::BlockVector const& blocks, std::size_t index = 0)
{
    return castRef<DOM::Paragraph>(*blocks.at(index));
}

// One chain to fold: the saved styles copied into the target, the parent that the paragraph names,
// and the props and parent expected afterwards. An empty expectedParent stands for nil.
struct ChainCase
{
    char const* what;
    std::vector<std::string> inTarget;
    std::string parent;
    std::shared_ptr<DOM::ParaProps const> para;
    std::shared_ptr<DOM::RunProps const> run;
    std::string expectedParent;
};

TEST(SavedParentStyles, MissingAncestorsAreFoldedUnderTheStylesOwnUpToOneTheTargetHas)
{
    // In the first case P gives center and size 12, G gives spacing 1, and G's size 10 and bold
    // lose to nearer values. With G in the target the walk stops before it: spacing stays unset
    // and G becomes the parent, as its props are inherited from there. A parent missing everywhere
    // adds nothing and is dropped.
    std::vector<ChainCase> const cases{
        {"both saved ancestors missing", {}, "P", paraProps(center, 1.f, 3.f), runProps(12.f, false, true), ""},
        {"the grandparent in the target", {"G"}, "P", paraProps(center, boost::none, 3.f),
         runProps(12.f, false, true), "G"},
        {"a parent missing everywhere", {}, "missing", paraProps(boost::none, boost::none, 3.f),
         runProps(boost::none, false, true), ""},
        {"saved parents in a loop", {}, "L1", paraProps(left, 2.f, 3.f), runProps(14.f, false, true), ""},
        {"a saved parent of its own", {}, "LS", paraProps(left, boost::none, 3.f), runProps(16.f, false, true), ""},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Sheets sheets;
        for (auto const& name : c.inTarget)
            sheets.targetHas(name);
        DOM::BlockVector blocks = Docs::blocks(paragraphUnder(sheets.parent(c.parent)));
        auto const before = paragraphAt(blocks).getSharedStyle();
        // A copy by value, because comparing the old object with itself after the fold would prove
        // nothing.
        DOM::ParagraphStyle const original = before->get();
        sheets.fold(blocks);

        auto const& paragraph = paragraphAt(blocks);
        auto const& style = DOM::derefSharedStyle(paragraph.getSharedStyle());
        EXPECT_TRUE(sameProps(style.getParaProps(), c.para));
        EXPECT_TRUE(sameProps(style.getRunProps(), c.run));
        EXPECT_EQ(style.getParentUUID(), sheets.parent(c.expectedParent));
        // The old shared style is replaced, never changed.
        EXPECT_EQ(before->get(), original);
        // The mark and the run take the run props only.
        for (auto const* runStyle : {&DOM::derefSharedStyle(paragraph.getSharedParaMarkStyle()),
                                     &DOM::derefSharedStyle(paragraph.getRuns().at(0)->getSharedStyle())})
        {
            EXPECT_TRUE(sameProps(runStyle->getRunProps(), c.run));
            EXPECT_EQ(runStyle->getParentUUID(), sheets.parent(c.expectedParent));
        }
    }
}

// The first paragraph names P, which the target has. The second has no parent and would fall back
// on the saved default D, but the target has that too. It is enough that the target contains D;
// its own default paragraph style is not set here.
TEST(SavedParentStyles, StylesWithoutAMissingParentKeepTheirVeryObjects)
{
    Sheets sheets;
    sheets.targetHas("P");
    sheets.targetHas("D");
    DOM::BlockVector blocks = Docs::blocks(paragraphUnder(sheets.parent("P")), paragraphUnder(sheets.parent("")));
    // Addresses are compared, not contents, so a style replaced by an equal one would also fail.
    // Plain void pointers let paragraph and run styles share one list.
    std::vector<void const*> before;
    for (std::size_t i = 0; i < 2; ++i)
    {
        auto const& paragraph = paragraphAt(blocks, i);
        before.insert(before.end(), {paragraph.getSharedStyle().get(), paragraph.getSharedParaMarkStyle().get(),
                                     paragraph.getRuns().at(0)->getSharedStyle().get()});
    }
    sheets.fold(blocks);
    std::vector<void const*> after;
    for (std::size_t i = 0; i < 2; ++i)
    {
        auto const& paragraph = paragraphAt(blocks, i);
        after.insert(after.end(), {paragraph.getSharedStyle().get(), paragraph.getSharedParaMarkStyle().get(),
                                   paragraph.getRuns().at(0)->getSharedStyle().get()});
    }
    EXPECT_EQ(after, before);
}

// D supplies Justify and size 9, the paragraph keeps indent 3, bold off and italic, and the parent
// stays nil. The run names no parent either, yet must keep the very style object it had.
TEST(SavedParentStyles, AParagraphWithoutParentTakesTheSavedDefaultStyleTheTargetLacks)
{
    Sheets sheets;
    DOM::BlockVector blocks = Docs::blocks(paragraphUnder(sheets.parent("")));
    auto const run = paragraphAt(blocks).getRuns().at(0)->getSharedStyle();
    sheets.fold(blocks);
    auto const& style = DOM::derefSharedStyle(paragraphAt(blocks).getSharedStyle());
    EXPECT_TRUE(sameProps(style.getParaProps(), paraProps(DOM::ParagraphAlignment::Justify, boost::none, 3.f)));
    EXPECT_TRUE(sameProps(style.getRunProps(), runProps(9.f, false, true)));
    EXPECT_EQ(style.getParentUUID(), DOM::ParentUUID());
    // Only paragraph styles fall back on the default.
    EXPECT_EQ(paragraphAt(blocks).getRuns().at(0)->getSharedStyle(), run);
}

// The parent is P in each case; what varies is the level in the numbering reference and whether
// the list is handed to the fold.
struct LevelCase
{
    char const* what;
    boost::optional<unsigned long> level;
    bool listGiven;
    std::shared_ptr<DOM::ParaProps const> para;
};

TEST(SavedParentStyles, ANumberedParagraphGetsItsListLevelBetweenTheParentsPropsAndItsOwn)
{
    // Three layers meet here. P and G give center and spacing 1, the level comes over them, the
    // paragraph's indent 3 on top. Level 1 replaces both with right and 7; level 0 has spacing 5
    // alone, so center remains. Level 5 of a two-level list, or a list that is not given, leaves
    // the parents' values.
    std::vector<LevelCase> const cases{
        {"level 1", 1ul, true, paraProps(right, 7.f, 3.f)},
        {"no level reads level 0", boost::none, true, paraProps(center, 5.f, 3.f)},
        {"a level past the list's end", 5ul, true, paraProps(center, 1.f, 3.f)},
        {"a list not among the given", 1ul, false, paraProps(center, 1.f, 3.f)},
    };
    UUID const listUUID = UUID::generate();
    std::vector<DOM::NumberingLevel> levels(2);
    levels[0].paraProps = paraProps(boost::none, 5.f);
    levels[1].paraProps = paraProps(right, 7.f);
    // The list wanted is second and the first has another UUID, so it has to be found by UUID and
    // not by position.
    std::vector<DOM::NumberedList> const lists{DOM::NumberedList(UUID::generate()),
                                               DOM::NumberedList(listUUID, levels)};
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Sheets sheets;
        auto paragraph = paragraphUnder(sheets.parent("P"));
        // The UUID passed to the constructor matches no list; the one set on the next line is what
        // links the paragraph to its levels.
        DOM::NumberingRef numRef(UUID::generate(), c.level);
        numRef.setNumListUUID(listUUID);
        paragraph->setNumRef(std::make_unique<DOM::NumberingRef>(numRef));
        DOM::BlockVector blocks = Docs::blocks(std::move(paragraph));
        sheets.fold(blocks, c.listGiven ? lists : std::vector<DOM::NumberedList>{});
        EXPECT_TRUE(sameProps(DOM::derefSharedStyle(paragraphAt(blocks).getSharedStyle()).getParaProps(), c.para));
    }
}

// Takes the style by value, so the caller's object keeps its parent and can be used again under
// another one, as cellStyle is below.
template <typename Style>
DOM::SharedStylePtr<Style> styleUnder(DOM::ParentUUID const& parent, Style style = {})
{
    style.setParentUUID(parent);
    return factory.create(style);
}
// Line styles name their parent by a plain UUID.
template <typename Props>
DOM::SharedStylePtr<DOM::RowColumnStyle<Props>> styleUnder(DOM::ParentUUID const& parent,
                                                           DOM::RowColumnStyle<Props> style)
{
    style.setParentUUID(parent.get());
    return factory.create(style);
}

// One fold over a table, a shape and a field block, so the walk has to reach each kind of style
// holder. TK is the one style the target has; TA and TB have to be folded in.
TEST(SavedParentStyles, TablesTheirLinesCellsAndDefaultCellStylesAndShapeTextsAreFolded)
{
    Sheets sheets;
    sheets.targetHas("TK");

    DOM::TableStyle tableStyle;
    DOM::TableProps indented;
    indented.setLeftIndent(5.f);
    tableStyle.setTableProps(std::make_shared<DOM::TableProps const>(indented));
    DOM::CellStyle cellStyle;
    DOM::CellProps wrapped;
    wrapped.setWrapText(true);
    cellStyle.setCellProps(std::make_shared<DOM::CellProps const>(wrapped));

    auto table = std::make_unique<DOM::Table>(2, 2);
    table->setSharedTableStyle(styleUnder(sheets.parent("TA"), tableStyle));
    DOM::RowStyle row;
    row.setCellStyle(styleUnder(sheets.parent("TA"), cellStyle));
    table->setSharedStyle(RowIndex(0), styleUnder(sheets.parent("TA"), row));
    DOM::ColumnStyle column;
    // This parent is in neither sheet, while the column style around it names TK, which the target
    // has. The two have to be decided separately.
    column.setCellStyle(styleUnder(sheets.parent("missing"), cellStyle));
    table->setSharedStyle(ColumnIndex(1), styleUnder(sheets.parent("TK"), column));
    auto cell = Docs::cellOf(Docs::blocks(paragraphUnder(sheets.parent("P"))));
    cell->setSharedStyle(styleUnder(sheets.parent("TA"), cellStyle));
    table->setCell(1, 1, std::move(cell));

    // Names P, which the target lacks, so the fold would replace this style if it looked into
    // field blocks. That makes the pointer check at the end meaningful.
    DOM::RunStyle fieldStyle;
    fieldStyle.setParentUUID(sheets.parent("P"));
    auto const field = factory.create(fieldStyle);
    DOM::BlockVector blocks = Docs::blocks(
        std::move(table), std::make_unique<DOM::Shape>(Docs::textOf(Docs::blocks(paragraphUnder(sheets.parent("P"))))),
        std::make_unique<DOM::FieldBlock>(DOM::FieldInfo(), field));
    sheets.fold(blocks);

    auto const& folded = castRef<DOM::Table>(*blocks.at(0));
    // Indent 5 is the table's own, alignment comes from TA and width 100 from TB. The red
    // background checked below also reaches the table style from TB, whose cell props are saved
    // for the whole table.
    DOM::TableProps expectedTable = indented;
    expectedTable.setWidth(100.f);
    expectedTable.setAlignment(DOM::TableAlignment::Center);
    auto const& table2 = DOM::derefSharedStyle(folded.getSharedTableStyle());
    EXPECT_EQ(*table2.getTableProps(), expectedTable);
    EXPECT_TRUE(table2.getCellProps()->getBackgroundColor() == (ColorA8u{255, 0, 0, 255}));
    EXPECT_EQ(table2.getParentUUID(), DOM::ParentUUID());

    // The cell's own wrapping plus the red of TB, reached through TA. The row's default cell style
    // starts from the same props and parent, so it is compared with the same value.
    DOM::CellProps expectedCell = wrapped;
    expectedCell.setBackgroundColor(ColorA8u{255, 0, 0, 255});
    auto const& cell2 = DOM::derefSharedStyle(folded.getCell(1, 1)->getSharedStyle());
    EXPECT_EQ(*cell2.getCellProps(), expectedCell);
    EXPECT_TRUE(sameProps(cell2.getRunProps(), runProps(boost::none, true)));
    EXPECT_EQ(cell2.getParentUUID(), DOM::ParentUUID());

    // A row style loses the parent the target lacks, and its default cell
    // style is folded like any cell's.
    auto const& row2 = DOM::derefSharedStyle(folded.getSharedStyle(RowIndex(0)));
    EXPECT_TRUE(row2.getParentUUID().isNil());
    auto const& rowCell = DOM::derefSharedStyle(row2.getSharedCellStyle());
    EXPECT_EQ(*rowCell.getCellProps(), expectedCell);
    EXPECT_EQ(rowCell.getParentUUID(), DOM::ParentUUID());
    // A column style keeps the parent the target has; its default cell style
    // loses one missing everywhere and keeps its props.
    auto const& column2 = DOM::derefSharedStyle(folded.getSharedStyle(ColumnIndex(1)));
    EXPECT_EQ(column2.getParentUUID(), sheets.id("TK"));
    auto const& columnCell = DOM::derefSharedStyle(column2.getSharedCellStyle());
    EXPECT_EQ(*columnCell.getCellProps(), wrapped);
    EXPECT_EQ(columnCell.getParentUUID(), DOM::ParentUUID());

    // Text inside cells and shapes is treated; a field block is not walked.
    auto const* inCell = cast<DOM::Paragraph>(folded.getCell(1, 1)->getRawBlocks().at(0).get());
    // Stops the test here on null, since the next line dereferences the pointer.
    ASSERT_NE(inCell, nullptr);
    EXPECT_TRUE(sameProps(DOM::derefSharedStyle(inCell->getSharedStyle()).getRunProps(), runProps(12.f, false, true)));
    auto const& shapeText = castRef<DOM::Shape>(*blocks.at(1)).getTextWithTombstones()->getBlocks();
    EXPECT_TRUE(sameProps(DOM::derefSharedStyle(castRef<DOM::Paragraph>(*shapeText.at(0)).getSharedStyle()).getRunProps(),
                          runProps(12.f, false, true)));
    EXPECT_EQ(castRef<DOM::FieldBlock>(*blocks.at(2)).getSharedStyle(), field);
}

// Calls the member version, which takes its blocks and saved styles from the content itself and
// needs just lists, target and factory.
TEST(SavedParentStyles, TheContentFoldsItsOwnBlocksWithTheStylesItSaved)
{
    Sheets sheets;
    Content content(Docs::blocks(paragraphUnder(sheets.parent("P"))), {}, UUID(), sheets.saved, {}, {}, {},
                    Content::FieldValues(), false);
    // The constructor keeps the styles its blocks lead to, so G must have been saved by way of P.
    // Without it the fold could not produce the spacing of 1 expected below.
    ASSERT_TRUE(content.getStyles().getTextStyles().contains(sheets.id("G")));
    content.applySavedParentStylesIfNeeded({}, sheets.target, factory);
    auto const& style = DOM::derefSharedStyle(paragraphAt(content.getBlocks()).getSharedStyle());
    EXPECT_TRUE(sameProps(style.getParaProps(), paraProps(center, 1.f, 3.f)));
    EXPECT_EQ(style.getParentUUID(), DOM::ParentUUID());
}
} // namespace
