/*
 * Checks separate pieces of cell behaviour: creating missing cells, telling kinds of content
 * apart, changing a number format, splitting tabbed text into runs and finding a hyperlink. Cells
 * and paragraphs come from the shared document builders, and a small helper wraps formulas and
 * values in blocks. The tests share no state; those with many inputs loop over a list of cases and
 * add the case to the failure message.
 */
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TextLine.h"
#include "Support/DocumentBuilders.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Vorn;
using namespace Vorn::DOM;
using VornTest::Documents::blocks;
using VornTest::Documents::cellOf;
using VornTest::Documents::paragraphOf;

// Callers pass a formula, an array shift or a value directly, and it converts to the field's info
// on the way in.
std::unique_ptr<FieldBlock> field(FieldInfo info)
{
    return std::make_unique<FieldBlock>(std::move(info));
}

TEST(TableCells, GetOrCreateCellMakesAMissingCellOnceAndKeepsTheOthers)
{
    Table table(2, 3);
    // The new table already has its cells, so one is erased to make the gap that the later call
    // fills.
    table.eraseCell(1, 2);
    Cell* const existing = table.getCell(0, 1);
    // The second member tells whether a cell was made. Here it is false, and the pointer is the
    // one already held.
    EXPECT_EQ(table.getOrCreateCell(0, 1), std::make_pair(existing, false));
    auto const created = table.getOrCreateCell(1, 2);
    EXPECT_TRUE(created.second);
    ASSERT_NE(created.first, nullptr);
    EXPECT_EQ(table.getCell(1, 2), created.first);
    EXPECT_TRUE(created.first->isContentEmpty(CollaborationUtils::WithTombstones::Yes));
    EXPECT_EQ(table.getOrCreateCell(1, 2), std::make_pair(created.first, false));
}

TEST(TableCells, ContentQueriesTellTextFromFormulasAndValues)
{
    Formula arrayFormula;
    // The size is what separates the two formula cases below; the plain formula sets none and must
    // not count as an array formula.
    arrayFormula.setArrayFormulaSize(Size2D<unsigned int>(2, 2));
    struct Case
    {
        char const* name;
        std::unique_ptr<Cell> cell;
        // The index of the alternative held by the cell data. Empty and text cells both give 0, so
        // the text flag is needed to tell them apart.
        int data;
        bool text;
        bool formulaVariant;
        bool arrayFormula;
    };
    // The array result holds a shift rather than a formula, and has its own data index, yet it
    // must count as a formula variant and as part of an array formula.
    Case cases[] = {
        {"empty", cellOf(blocks()), 0, false, false, false},
        {"text", cellOf(blocks(paragraphOf())), 0, true, false, false},
        {"formula", cellOf(blocks(field(Formula()))), 1, false, true, false},
        {"array formula", cellOf(blocks(field(arrayFormula))), 1, false, true, true},
        {"array result", cellOf(blocks(field(ArrayFormulaShift{1, 0}))), 2, false, true, true},
        {"number", cellOf(blocks(field(BlockValue<FloatNumber>{FloatNumber(2)}))), 3, false, false, false},
        {"error", cellOf(blocks(field(BlockValue<FormulaErrorType>{}))), 4, false, false, false},
        {"boolean", cellOf(blocks(field(BlockValue<bool>{true}))), 5, false, false, false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.cell->getCellData().which(), c.data) << c.name;
        EXPECT_EQ(c.cell->getTextBlocks() != nullptr, c.text) << c.name;
        EXPECT_EQ(c.cell->containsFormulaVariant(), c.formulaVariant) << c.name;
        EXPECT_EQ(c.cell->containsArrayFormula(), c.arrayFormula) << c.name;
    }
}

TEST(CellStyles, TheCellFormatIsTheNumberFormatOfTheCellProps)
{
    CellStyle style;
    CellProps props;
    // Set so the test can see that changing the format keeps the other properties.
    props.setWrapText(true);
    style.setCellProps(std::make_shared<CellProps const>(props));
    // A second owner of the same properties, through which a change made in place would show.
    auto const shared = style.getCellProps();
    style.setCellFormat(std::make_shared<CellFormat const>("0.00"));
    ASSERT_TRUE(style.getCellFormat());
    EXPECT_EQ(style.getCellFormat()->getCode(), "0.00");
    EXPECT_EQ(style.getCellProps()->isWrapText(), BoolOpt(true));
    // The props were shared: the old ones are left as they were.
    EXPECT_FALSE(shared->getNumberFormat());
    // Null takes the format away.
    style.setCellFormat(nullptr);
    EXPECT_FALSE(style.getCellFormat());
}
} // namespace

namespace
{
TEST(TextLine, TabsBecomeTabRunsAndTheRestTextRunsOfTheStyle)
{
    auto const style = VornTest::Documents::runStyle(true);
    struct Case
    {
        char const* text;
        char const* runs;
    };
    // The expected string joins the runs with a bar and writes T for a tab, so two tabs in a row
    // must give two runs, with no empty text run between them. An empty text gives no runs.
    for (Case const& c : {Case{"", ""}, Case{"ab", "ab"}, Case{"a\tb", "a|T|b"}, Case{"\t\tx\t", "T|T|x|T"}})
    {
        Paragraph paragraph;
        splitTextLineIntoRunsWithProperties(c.text, paragraph, style);
        std::string runs;
        for (auto const& run : paragraph.getRuns())
        {
            if (!runs.empty())
                runs += "|";
            auto const* text = dynamic_cast<TextRun const*>(run.get());
            // A failed cast means that the run is not a text run, and it is written as T.
            runs += text != nullptr ? text->getText() : "T";
            EXPECT_EQ(run->getSharedStyle(), style) << c.text;
        }
        EXPECT_EQ(runs, c.runs) << c.text;
    }
}
TEST(TableCells, TheHyperlinkOfACellIsTheFirstOneItsBlocksCarry)
{
    auto const first = std::make_shared<Hyperlink const>("https://example.org/1");
    auto const second = std::make_shared<Hyperlink const>("https://example.org/2");
    RunStyle linked;
    linked.setHyperlink(first);
    RunStyle other;
    other.setHyperlink(second);
    SharedObjectFactory const factory;
    // The first run has no link, the second carries one and the third another. The search must
    // pass over the first and stop at the second.
    auto paragraph = paragraphOf(VornTest::Documents::runs(VornTest::Documents::text("a"),
                                                           VornTest::Documents::text("b", factory.create(linked)),
                                                           VornTest::Documents::text("c", factory.create(other))));
    EXPECT_EQ(getFirstHyperlinkFromParagraph(*paragraph), first);
    EXPECT_EQ(getFirstHyperlinkFromBlock(*paragraph), first);
    auto linkedField = field(BlockValue<bool>{true});
    linkedField->setHyperlink(second);
    EXPECT_EQ(getFirstHyperlinkFromBlock(*linkedField), second);
    EXPECT_EQ(getFirstHyperlinkFromBlock(Table(1, 1)), nullptr);
    EXPECT_EQ(getFirstHyperlinkFromParagraph(*paragraphOf()), nullptr);

    // The paragraph is moved into the cell, so the direct checks on it come before. The empty
    // paragraph in front makes the search go on past a block without a link.
    EXPECT_EQ(cellOf(blocks(paragraphOf(), std::move(paragraph)))->getHyperlink(), first);
    EXPECT_EQ(cellOf(blocks(std::move(linkedField)))->getHyperlink(), second);
    EXPECT_EQ(Cell().getHyperlink(), nullptr);
}
} // namespace
