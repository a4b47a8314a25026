// Formatting bundles on the main road: run styles with and without a parent,
// paragraph styles and numbering, cells, rows and columns, through the
// translator on a local server; what each step writes, the document after
// it, and undo and redo restoring it exactly.

#include "Controller/FormattingFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_RichTextFormatting.h"
#include "DOM/Public/DOM_NamedStyles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace VornTest::FormattingRoad;
using Controller::RichTextFormatting;

// These identifiers are made afresh in each run of the program, so checks compare against the
// constants and not against literal values. emphasis and heading are registered as named styles by
// RichText::withStyles(); oldParent and listTag are merely referred to by the paragraphs and runs
// built below.
UUID const emphasis = UUID::generate();
UUID const heading = UUID::generate();
UUID const oldParent = UUID::generate();
UUID const listTag = UUID::generate();

std::shared_ptr<DOM::RunProps const> bold()
{
    DOM::RunProps props;
    props.setBold(true);
    return std::make_shared<DOM::RunProps const>(props);
}

// A comparison with *italic() covers the whole props value, so it fails when bold is left over
// from the starting document as well as when italic is missing.
std::shared_ptr<DOM::RunProps const> italic()
{
    DOM::RunProps props;
    props.setItalic(true);
    return std::make_shared<DOM::RunProps const>(props);
}

// An indent passed as none stays unset, which is not the same as an indent of 0. aligned(Right)
// therefore equals right-aligned props whose indents have been cleared, and the numbering tests
// rely on that.
std::shared_ptr<DOM::ParaProps const> aligned(DOM::ParagraphAlignment alignment,
                                              boost::optional<float> left = boost::none,
                                              boost::optional<float> firstLine = boost::none)
{
    DOM::ParaProps props;
    props.setAlignment(alignment);
    props.setLeftIndent(left);
    props.setFirstLineIndent(firstLine);
    return std::make_shared<DOM::ParaProps const>(props);
}

std::shared_ptr<DOM::ParaProps const> centred(boost::optional<float> left = boost::none,
                                              boost::optional<float> firstLine = boost::none)
{
    return aligned(DOM::ParagraphAlignment::Center, left, firstLine);
}

// With the default nil parent the run names no style, and the isNil() checks find that again on
// runs the formatting did not reach.
RunPtr boldText(std::string value, UUID parent = UUID())
{
    DOM::RunStyle style;
    style.setRunProps(bold());
    style.setParentUUID(DOM::ParentUUID(parent));
    return text(std::move(value), VornTest::Documents::factory().create(style));
}

// A paragraph with its own props, parent and numbering, and a bold mark.
std::unique_ptr<DOM::Paragraph> listed(RunPtr first, RunPtr second, float left = 10.F)
{
    auto paragraph = para(std::move(first), std::move(second));
    DOM::ParagraphStyle style;
    DOM::ParaProps props;
    props.setLeftIndent(left);
    props.setFirstLineIndent(5.F);
    style.setParaProps(std::make_shared<DOM::ParaProps const>(props));
    style.setParentUUID(DOM::ParentUUID(oldParent));
    paragraph->setSharedStyle(VornTest::Documents::factory().create(style));
    // The mark's style names no parent, so a parent found on the mark later must have come from
    // the formatting step.
    DOM::RunStyle mark;
    mark.setRunProps(bold());
    paragraph->setSharedParaMarkStyle(VornTest::Documents::factory().create(mark));
    // The numbering sits on the paragraph and not in its style, so tests check getNumRef()
    // separately from the style's props and parent.
    paragraph->setNumRef(DOM::NumberingRef(listTag, 2ul));
    return paragraph;
}

// The parent selects the form the translator uses: with nil it replaces run props and leaves
// parents alone, with a registered style it also writes the parent, either on the runs or on the
// paragraph.
std::shared_ptr<DOM::RunStyle const> italicStyle(UUID parent = UUID())
{
    DOM::RunStyle style;
    style.setRunProps(italic());
    style.setParentUUID(DOM::ParentUUID(parent));
    return std::make_shared<DOM::RunStyle const>(style);
}

// The default parent is registered in each RichText document. Passing a fresh UUID instead gives a
// style whose parent the document lacks.
std::shared_ptr<DOM::ParagraphStyle const> headingStyle(UUID parent = heading)
{
    DOM::ParagraphStyle style;
    style.setParaProps(centred());
    style.setParentUUID(DOM::ParentUUID(parent));
    return std::make_shared<DOM::ParagraphStyle const>(style);
}

// A translator on a document that already holds the two named styles. Tests build one per case,
// send a bundle through apply(), read the result with the accessors below and finish with the undo
// and redo check of the base.
class RichText : public Formatting
{
public:
    explicit RichText(std::unique_ptr<DOM::Document> content, bool trackChanges = false)
        : Formatting(withStyles(std::move(content)), trackChanges)
    {
    }

    // Static because the constructor calls it while preparing the base's argument, before any
    // RichText exists. The styles are thus part of the starting document and not a step that undo
    // could take back.
    static std::unique_ptr<DOM::Document> withStyles(std::unique_ptr<DOM::Document> document)
    {
        auto& styles = document->getStyles().getTextStyles();
        styles.insert(DOM::NamedTextStyle(emphasis, std::string("Emphasis")));
        styles.insert(DOM::NamedTextStyle(heading, std::string("Heading")));
        return document;
    }

    // Runs the bundle as one recorded step and returns what that step wrote, so a test can also
    // assert that a property was not written at all, which the resulting document alone would not
    // show.
    std::vector<Written> apply(std::vector<RTE::CharRange> const& ranges, RichTextFormatting const& formatting)
    {
        return step([&](Controller::ActionTranslator& t) { t.applyRichTextFormatting(ranges, formatting); });
    }

    // The index counts runs after any splitting: once a range begins inside "ab", run 1 is "b" and
    // "cd" has moved to run 2. An index past the end throws instead of reading outside the list.
    DOM::RunStyle const& runAt(std::size_t paragraph, std::size_t run) const
    {
        return paragraphAt(paragraph).getRuns().at(run)->getStyle();
    }
    // Nil means that the paragraph names no parent style.
    UUID const& parentOf(std::size_t paragraph) const
    {
        return paragraphAt(paragraph).getStyle().getParentUUID().get();
    }
};

bool writes(std::vector<Written> const& written, PropertyId property)
{
    return std::any_of(written.begin(), written.end(), [&](Written const& w) { return w.property == property; });
}

// [0] "ab" bold, "cd" bold with a parent  [1] "ef"
std::unique_ptr<DOM::Document> twoParagraphs()
{
    // The second run and the paragraph share oldParent, while the first run and the second
    // paragraph have none, so one document shows both removing a parent and leaving one alone.
    return textDocument(blocks(listed(boldText("ab"), boldText("cd", oldParent)), para(text("ef"))));
}

// ---- Run styles

TEST(RichTextRunStyle, WithoutAParentTheRunPropsAreReplacedAndNoParentIsWritten)
{
    for (bool const track : {false, true})
    {
        // A new document for each mode, because the step changes it.
        RichText road(twoParagraphs(), track);
        RichTextFormatting formatting;
        formatting.runStyle = italicStyle();
        // The range starts between "a" and "b" and ends between "e" and "f", so both runs are
        // split. It takes in the mark of paragraph 0 but not that of paragraph 1. In the expected
        // lines the brackets hold a run's props, and what follows "~" is the pending replacement.
        auto const written = road.apply({road.range(at(0, 0, 1), at(1, 0, 1))}, formatting);
        // The style's parent is nil, which means leave parents as they are, not clear them.
        EXPECT_FALSE(writes(written, PropertyId::ParentUUID));
        if (track)
        {
            // The pending records carry the replacement; the props stay.
            EXPECT_EQ(road.lines(), Lines({"a[b]|b[b~i]|cd[b~i]|¶[b~i]", "e[~i]|f|¶"}));
            // Run 1 is the "b" split off at the start of the range. The comparison covers the
            // whole record, both author and time.
            EXPECT_TRUE(road.runAt(0, 1).getTrackedRunProps()->getInfo() ==
                        (DOM::TrackChangesInfo{author, DOM::DateTime{42}}));
        }
        else
            EXPECT_EQ(road.lines(), Lines({"a[b]|b[i]|cd[i]|¶[i]", "e[i]|f|¶"}));
        // Parents and paragraph formatting stay.
        EXPECT_EQ(road.runAt(0, 2).getParentUUID().get(), oldParent);
        EXPECT_EQ(road.parentOf(0), oldParent);
        EXPECT_TRUE(road.paragraphAt(0).getNumRef());
        road.expectExactUndoAndRedo();
    }
}

TEST(RichTextRunStyle, WithAParentTextInsideParagraphsTakesItOnItsRunsAnythingElseOnTheParagraphs)
{
    struct Case
    {
        char const* name;
        std::vector<std::pair<Native, Native>> ranges;
        // Whether paragraph 0 takes the style as parent; which run of it
        // shows the parent after the walk.
        bool paragraphTakesIt;
        // Index after splitting. In the first case the range cuts "ab" and "cd" into a, b, c, d
        // and run 1 is "b"; in the second it cuts only "cd" in paragraph 0, giving ab, c, d, and
        // run 2 is "d".
        std::size_t styledRun;
    };
    Case const cases[] = {
        {"inside one paragraph", {{at(0, 0, 1), at(0, 1, 1)}}, false, 1},
        {"across paragraphs", {{at(0, 1, 1), at(1, 0, 1)}}, false, 2},
        {"a caret", {{at(0, 0, 1), at(0, 0, 1)}}, true, 1},
        {"two ranges", {{at(0, 0, 0), at(0, 0, 1)}, {at(1, 0, 0), at(1, 0, 1)}}, true, 0},
        {"a whole paragraph", {{at(0, 0, 0), mark(0, 2)}}, true, 0},
    };
    // A range with text that does not cover a whole paragraph uses the run form, even across a
    // paragraph boundary. A caret, several ranges or a range up to the paragraph's mark uses the
    // paragraph form.
    for (auto const& c : cases)
    {
        RichText road(twoParagraphs());
        RichTextFormatting formatting;
        formatting.runStyle = italicStyle(emphasis);
        std::vector<RTE::CharRange> ranges;
        for (auto const& r : c.ranges)
            ranges.push_back(road.range(r.first, r.second));
        auto const written = road.apply(ranges, formatting);
        // Paragraph 0 starts with oldParent, so the comparison is with emphasis itself; merely
        // having a parent would prove nothing.
        EXPECT_EQ(road.parentOf(0) == emphasis, c.paragraphTakesIt) << c.name;
        if (c.paragraphTakesIt)
        {
            // The paragraph form: the runs lose their parents and the
            // paragraph its own formatting.
            EXPECT_FALSE(road.paragraphAt(0).getNumRef()) << c.name;
            // The starting paragraph had indents in its props. The whole props object is gone
            // here, not just the indents.
            EXPECT_FALSE(road.paragraphAt(0).getStyle().getParaProps()) << c.name;
            EXPECT_TRUE(road.runAt(0, c.styledRun).getParentUUID().get().isNil()) << c.name;
        }
        else
        {
            // The styled run comes from text that may have had no parent ("b") or another one
            // ("d"); both end up with emphasis.
            EXPECT_EQ(road.runAt(0, c.styledRun).getParentUUID().get(), emphasis) << c.name;
            EXPECT_EQ(*road.runAt(0, c.styledRun).getRunProps(), *italic()) << c.name;
            // Runs outside keep theirs; marks never take the parent.
            EXPECT_TRUE(road.runAt(0, 0).getParentUUID().get().isNil()) << c.name;
            // In the second case the range includes this mark, so the check shows that the walk
            // skips the parent there and not that the mark was out of reach.
            EXPECT_TRUE(road.paragraphAt(0).getParaMarkStyle().getParentUUID().get().isNil()) << c.name;
            EXPECT_TRUE(road.paragraphAt(0).getNumRef()) << c.name;
        }
        // Holds in both forms: the italic props replace the bold ones on the runs whether the
        // parent goes to the run or to the paragraph.
        EXPECT_EQ(*road.runAt(0, c.styledRun).getRunProps(), *italic()) << c.name;
        EXPECT_TRUE(writes(written, PropertyId::ParentUUID)) << c.name;
        road.expectExactUndoAndRedo();
    }

    // From a paragraph's start to the end of the document is whole paragraphs.
    RichText end(twoParagraphs());
    RichTextFormatting formatting;
    formatting.runStyle = italicStyle(emphasis);
    // The end is the position after the last paragraph's mark, one step beyond the end used in the
    // whole-paragraph case above. It must still count as covering the paragraph.
    end.apply({RTE::CharRange(end.at(at(1, 0, 0)), end.at(mark(1, 1)).getNext())}, formatting);
    EXPECT_EQ(end.parentOf(1), emphasis);
    // Paragraph 0 lies before the range and must not be drawn in.
    EXPECT_EQ(end.parentOf(0), oldParent);
    end.expectExactUndoAndRedo();
}

TEST(RichTextRunStyle, AnEmptyBodyFirstGetsAParagraph)
{
    // The body has no blocks at all, so the caret names a position where no paragraph stands yet.
    RichText road(textDocument(blocks()));
    RichTextFormatting formatting;
    formatting.runStyle = italicStyle(emphasis);
    road.apply({road.caret(A({F(5), L(0)}))}, formatting);
    // The walks read the document before the paragraph exists, so it stays
    // plain.
    ASSERT_EQ(road.document->getMainText().getBlocks().size(), 1u);
    // The step succeeds and adds the paragraph, but the emphasis asked for is not applied to it.
    EXPECT_TRUE(road.parentOf(0).isNil());
    road.expectExactUndoAndRedo();
}

TEST(RichTextRunStyleDeathTest, AParentMissingFromTheDocumentIsFatal)
{
    RichText road(twoParagraphs());
    RichTextFormatting formatting;
    // The identifier is fresh and so not among the document's styles. A run style with such a
    // parent stops the program, while a paragraph style in the same position just keeps the old
    // parent.
    formatting.runStyle = italicStyle(UUID::generate());
    EXPECT_DEATH(road.apply({road.caret(at(0, 0, 1))}, formatting), "plainPtr");
    // The whole-run walk needs the run style.
    EXPECT_DEATH(road.execute([&](Controller::OperationGeneratorsSink& sink) {
        // A default bundle has no run style. Each EXPECT_DEATH statement runs in a child process,
        // so the death above leaves this process's document and translator as they were.
        road.translator->addUpdateWholeRunPropsOpGenerators({road.range(at(0, 0, 0), at(0, 0, 1))},
                                                            RichTextFormatting(), sink);
    }),
                 "plainPtr");
}

TEST(RichTextDeathTest, AnEmptyRangeListIsFatal)
{
    RichText road(twoParagraphs());
    RichTextFormatting formatting;
    formatting.runStyle = italicStyle();
    // The expected text is a regular expression, which is why the parentheses of the failed
    // condition are escaped.
    EXPECT_DEATH(road.apply({}, formatting), "!ranges.empty\\(\\)");
}

// ---- Paragraph styles and numbering

TEST(RichTextParagraphStyle, ReplacesPropsAndParentAndWithoutNumberingRemovesIt)
{
    for (bool const track : {false, true})
    {
        // All three paragraphs start with the same formatting. The third lies outside the range
        // and serves as the control.
        RichText road(textDocument(blocks(listed(text("ab"), text("cd")), listed(text("ef"), text("gh")),
                                          listed(text("ij"), text("kl")))),
                      track);
        RichTextFormatting formatting;
        formatting.paragraphStyle = headingStyle();
        // The range covers only part of paragraphs 0 and 1, yet paragraph formatting applies to
        // each paragraph it touches as a whole.
        road.apply({road.range(at(0, 1, 1), at(1, 0, 1))}, formatting);
        for (std::size_t index : {0U, 1U})
        {
            DOM::ParagraphStyle const& style = road.paragraphAt(index).getStyle();
            // Checked in both modes: the parent is replaced directly even while changes are
            // tracked, and only the props become a pending change.
            EXPECT_EQ(road.parentOf(index), heading);
            // The bundle names no numbering, and together with a paragraph style that means remove
            // it, not leave it.
            EXPECT_FALSE(road.paragraphAt(index).getNumRef());
            if (track)
                EXPECT_EQ(*style.getTrackedParaProps()->getValue(), *centred());
            else
                EXPECT_EQ(*style.getParaProps(), *centred());
        }
        EXPECT_EQ(road.parentOf(2), oldParent);
        EXPECT_TRUE(road.paragraphAt(2).getNumRef());
        road.expectExactUndoAndRedo();
    }

    // A style whose parent the document lacks keeps the paragraph's parent.
    RichText unknown(twoParagraphs());
    RichTextFormatting formatting;
    formatting.paragraphStyle = headingStyle(UUID::generate());
    auto const written = unknown.apply({unknown.caret(at(0, 0, 1))}, formatting);
    // Of the style only the props arrive here. The missing parent is passed over without a write,
    // so undo has no parent to restore.
    EXPECT_EQ(unknown.parentOf(0), oldParent);
    EXPECT_EQ(*unknown.paragraphAt(0).getStyle().getParaProps(), *centred());
    EXPECT_FALSE(writes(written, PropertyId::ParentUUID));
    unknown.expectExactUndoAndRedo();
}

TEST(RichTextNumbering, ClearsTheIndentsOfTheCurrentPropsAndNumbers)
{
    DOM::NumberingRef const numbering(UUID::generate(), 0ul);
    // Builds a new document at each call, because each RichText takes over the one it is given and
    // the step then changes it.
    auto const document = [] {
        auto paragraph = para(text("ab"));
        DOM::ParagraphStyle style;
        style.setParaProps(centred(10.F, 5.F));
        paragraph->setSharedStyle(VornTest::Documents::factory().create(style));
        return textDocument(blocks(std::move(paragraph), para(text("cd"))));
    };

    RichText road(document());
    RichTextFormatting formatting;
    formatting.numberingRef = numbering;
    road.apply({road.range(at(0, 0, 1), at(1, 0, 1))}, formatting);
    // The alignment stays and both indents, 10 and 5, are gone: centred() without arguments has
    // them unset.
    EXPECT_EQ(*road.paragraphAt(0).getStyle().getParaProps(), *centred());
    // A paragraph that had no props gets none. Clearing indents must not leave an empty props
    // object behind.
    EXPECT_FALSE(road.paragraphAt(1).getStyle().getParaProps());
    for (std::size_t index : {0U, 1U})
        EXPECT_TRUE(*road.paragraphAt(index).getNumRef() == numbering);
    road.expectExactUndoAndRedo();

    // A pending change shows the props to start from, and takes the result.
    for (bool const track : {false, true})
    {
        auto pending = document();
        auto& paragraph = castRef<DOM::Paragraph>(*pending->getMainText().getBlocks()[0]);
        // The style is changed in a copy and set again as a new shared style. The paragraph then
        // has centred props with indents 10 and 5 and a pending change to right-aligned with 20
        // and 5.
        DOM::ParagraphStyle style = paragraph.getStyle();
        style.setTrackedParaProps(std::make_shared<DOM::TrackedParaProps const>(
            DOM::TrackChangesInfo{author, DOM::DateTime{1}}, aligned(DOM::ParagraphAlignment::Right, 20.F, 5.F)));
        paragraph.setSharedStyle(VornTest::Documents::factory().create(style));
        RichText tracked(std::move(pending), track);
        tracked.apply({tracked.caret(at(0, 0, 1))}, formatting);
        DOM::ParagraphStyle const& changed = tracked.paragraphAt(0).getStyle();
        // Right alignment shows that the step started from the pending props; starting from the
        // paragraph's own would have given centred.
        EXPECT_EQ(*changed.getTrackedParaProps()->getValue(), *aligned(DOM::ParagraphAlignment::Right));
        // Off, the own props take the same replacement; on, they stay.
        EXPECT_EQ(*changed.getParaProps(),
                  track ? *centred(10.F, 5.F) : *aligned(DOM::ParagraphAlignment::Right));
        tracked.expectExactUndoAndRedo();
    }
}

TEST(RichTextNumbering, WithAParagraphStyleTheNumberingStepDecidesTheProps)
{
    // The paragraph starts with a left indent of 20, a first line indent of 5 and no alignment, so
    // each source of props can be told apart in the result.
    RichText road(textDocument(blocks(listed(text("ab"), text("cd"), 20.F))));
    RichTextFormatting formatting;
    formatting.paragraphStyle = headingStyle();
    // The same list tag as before with 0 in place of 2, so the check below fails if the old
    // reference is kept.
    formatting.numberingRef = DOM::NumberingRef(listTag, 0ul);
    road.apply({road.caret(at(0, 0, 1))}, formatting);
    // The paragraph's own props without indents win over the style's.
    EXPECT_FALSE(road.paragraphAt(0).getStyle().getParaProps()->getLeftIndent());
    // The heading style would have brought centring. Its absence shows that the props came from
    // the paragraph, while the parent checked next did come from the style.
    EXPECT_FALSE(road.paragraphAt(0).getStyle().getParaProps()->getAlignment());
    EXPECT_EQ(road.parentOf(0), heading);
    EXPECT_TRUE(*road.paragraphAt(0).getNumRef() == DOM::NumberingRef(listTag, 0ul));
    road.expectExactUndoAndRedo();
}

// ---- Cells, rows and columns

// [0] "a"  [1] a 1x3 table: (0,0) a number, (0,1) "x", (0,2) empty  [2] "z"
std::unique_ptr<DOM::Document> withTable()
{
    // Cell (0, 2) is not passed to the builder, which makes it the empty one.
    return textDocument(blocks(para(text("a")),
                               table(1, 3, cell(0, 0, blocks(number(3))), cell(0, 1, blocks(para(text("x"))))),
                               para(text("z"))));
}

// Run, paragraph and cell styles at once. Neither text style names a parent and no numbering, row
// or column style is set, so tests that need those add them to the result.
RichTextFormatting everything()
{
    RichTextFormatting formatting;
    formatting.runStyle = std::make_shared<DOM::RunStyle const>(*italicStyle());
    DOM::ParagraphStyle style;
    style.setParaProps(centred());
    formatting.paragraphStyle = std::make_shared<DOM::ParagraphStyle const>(style);
    DOM::CellStyle cellStyle;
    DOM::CellProps props;
    props.setWrapText(true);
    cellStyle.setCellProps(std::make_shared<DOM::CellProps const>(props));
    formatting.cellStyle = std::make_shared<DOM::CellStyle const>(cellStyle);
    return formatting;
}

// Works for withTable() documents only, where the table is block 1.
DOM::Table const& tableOf(RichText const& road)
{
    return castRef<DOM::Table>(*road.document->getMainText().getBlocks().at(1));
}

TEST(RichTextCells, ValueCellsTakeTheBundleInTheirStylesTextCellsOnTheirText)
{
    RichText road(withTable());
    // The range starts at cell (0, 0) itself and ends at the mark of "z", so it passes over all
    // three cells and then leaves the table.
    road.apply({road.range(cellNode(0, 0), mark(2, 1))}, everything());
    DOM::Table const& grid = tableOf(road);
    // The cell where the range begins gets the cell style with the text
    // formatting merged in.
    DOM::CellStyle const& value = grid.getCell(0, 0)->getStyle();
    ASSERT_TRUE(value.getCellProps());
    EXPECT_TRUE(value.getCellProps()->isWrapText() == true);
    EXPECT_EQ(*value.getRunProps(), *italic());
    EXPECT_EQ(*value.getParaProps(), *centred());
    // The text cell keeps its style and its text takes the formatting.
    EXPECT_FALSE(grid.getCell(0, 1)->getSharedStyle());
    auto const& text = castRef<DOM::Paragraph>(*grid.getCell(0, 1)->getRawBlocks()[0]);
    EXPECT_EQ(*text.getRuns()[0]->getStyle().getRunProps(), *italic());
    EXPECT_EQ(*text.getParaMarkStyle().getRunProps(), *italic());
    EXPECT_EQ(*text.getStyle().getParaProps(), *centred());
    // The empty cell gets the run props in its style and a new paragraph.
    ASSERT_NE(grid.getCell(0, 2), nullptr);
    EXPECT_EQ(*grid.getCell(0, 2)->getStyle().getRunProps(), *italic());
    ASSERT_EQ(grid.getCell(0, 2)->getRawBlocks().size(), 1u);
    EXPECT_EQ(*castRef<DOM::Paragraph>(*grid.getCell(0, 2)->getRawBlocks()[0]).getStyle().getParaProps(), *centred());
    road.expectExactUndoAndRedo();
}

TEST(RichTextCells, OutsideTablesAndInTextCellsOnlyTheCellStyleIsWritten)
{
    RichTextFormatting formatting = everything();
    RichText outside(withTable());
    // The caret is in the paragraph before the table, so there is no cell to format. The value
    // cell is the one looked at because it would have taken the whole bundle.
    outside.translator->applyRichTextFormattingInTableRange({outside.caret(at(0, 0, 0))}, formatting);
    EXPECT_FALSE(tableOf(outside).getCell(0, 0)->getSharedStyle());

    RichText text(withTable());
    text.translator->applyRichTextFormattingInTableRange({text.caret(inCell(0, 1))}, formatting);
    DOM::CellStyle const& style = tableOf(text).getCell(0, 1)->getStyle();
    EXPECT_TRUE(style.getCellProps()->isWrapText() == true);
    // A value cell would get the run and paragraph props merged into its style. For a text cell
    // they are left out and just the wrapping is stored.
    EXPECT_FALSE(style.getRunProps());
    EXPECT_FALSE(style.getParaProps());
}

TEST(RichTextCells, APivotTableCellKeepsItsStyle)
{
    auto document = withTable();
    auto& grid = castRef<DOM::Table>(*document->getMainText().getBlocks()[1]);
    // The pivot's range is rows [0, 1) and columns [0, 3), the whole 1x3 table. The size below
    // names the 3 columns first.
    DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 3));
    pivot.setSize(Size2D<unsigned int>(3, 1));
    grid.getCell(0, 0)->setPivotTable(pivot);
    RichText road(std::move(document));
    road.translator->applyRichTextFormattingInTableRange({road.caret(cellNode(0, 0))}, everything());
    EXPECT_FALSE(tableOf(road).getCell(0, 0)->getSharedStyle());
}

TEST(RichTextRowsColumns, WithoutIndicesLikeTheTextFormWithIndicesRowAndColumnStylesFirst)
{
    RichTextFormatting formatting = everything();
    RichText plain(withTable());
    plain.translator->applyRichTextFormatting({plain.range(cellNode(0, 0), mark(2, 1))}, formatting);
    RichText none(withTable());
    // With an empty index list the table form must give the same document as the text form,
    // including the paragraph after the table, which the range also reaches.
    none.translator->applyRichTextFormattingInTableRange({none.range(cellNode(0, 0), mark(2, 1))},
                                                         A({F(5), L(1), F(13)}), {}, formatting);
    EXPECT_EQ(none.lines(), plain.lines());

    DOM::RowStyle row;
    DOM::RowProps rowProps;
    rowProps.setHidden(true);
    row.setProps(std::make_shared<DOM::RowProps const>(rowProps));
    DOM::ColumnStyle column;
    DOM::ColumnProps columnProps;
    columnProps.setHidden(true);
    column.setProps(std::make_shared<DOM::ColumnProps const>(columnProps));
    formatting.rowStyle = std::make_shared<DOM::RowStyle const>(row);
    formatting.columnStyle = std::make_shared<DOM::ColumnStyle const>(column);
    RichText lines(withTable());
    // The translator is called directly here and not through apply(), so the copy that undo is
    // compared with is taken by hand before the call.
    lines.before = std::make_unique<DOM::Document>(*lines.document);
    lines.translator->applyRichTextFormattingInTableRange({lines.caret(inCell(0, 1))}, A({F(5), L(1), F(13)}), {0},
                                                          formatting);
    DOM::Table const& grid = tableOf(lines);
    // One index list serves both.
    EXPECT_EQ(grid.getSharedStyle(RowIndex(0))->get(), row);
    EXPECT_EQ(grid.getSharedStyle(ColumnIndex(0))->get(), column);
    // The caret is in column 1, but line styles follow the index list and not the caret. The cell
    // style checked next does follow the caret.
    EXPECT_FALSE(grid.getSharedStyle(ColumnIndex(1)));
    EXPECT_TRUE(grid.getCell(0, 1)->getStyle().getCellProps()->isWrapText() == true);
    lines.expectExactUndoAndRedo();
}

TEST(RowColumnStyleDeathTest, TheAddressAndTheIndexMustNameALiveLine)
{
    RichText road(withTable());
    auto const style = std::make_shared<DOM::RowStyle const>();
    // Adds an update with an empty style to a row or a column, through the operation generators,
    // so that the checks of the address and the index are reached directly.
    auto const add = [&](Native const& address, std::size_t index, bool row) {
        road.execute([&](Controller::OperationGeneratorsSink& sink) {
            if (row)
                road.translator->addUpdateRowStyleOpGenerators(address, index, style, sink);
            else
                road.translator->addUpdateColumnStyleOpGenerators(address, index,
                                                                  std::make_shared<DOM::ColumnStyle const>(), sink);
        });
    };
    EXPECT_DEATH(add(Native(), 0, true), "!address.isEmpty\\(\\)");
    // The table has 1 row and 3 columns, so row 1 and column 3 are the first indices out of range.
    EXPECT_DEATH(add(A({F(5), L(1), F(13)}), 1, true), "rowIndex < tableInfo.table.getLiveRowsCount\\(\\).get\\(\\)");
    EXPECT_DEATH(add(A({F(5), L(1), F(13)}), 3, false),
                 "columnIndex < tableInfo.table.getLiveColsCount\\(\\).get\\(\\)");
    // Writing the style a line has adds no step.
    add(A({F(5), L(1), F(13)}), 0, true);
    add(A({F(5), L(1), F(13)}), 0, true);
    ASSERT_TRUE(road.translator->undo());
    // Two calls were made, but one undo brings back the original and leaves nothing more to undo:
    // the second call wrote a style the row already had.
    EXPECT_TRUE(*road.document == road.original);
    EXPECT_FALSE(road.translator->canUndo());
}
} // namespace
