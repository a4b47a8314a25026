/*
 * Puts formula data and a hyperlink into cells, moves syntax trees out of parse results and tells
 * formula text from other text, checking each outcome. The cell test builds its cells directly and
 * reads them back through the cell's own getters, so no engine takes part. Only the parse test
 * needs a workbook, because its context comes from the engine's provider for the first sheet.
 */
#include "Formulas/Public/Frm_FormulaUtils.h"
#include "FormulaWorkbook.h"
#include "Support/DocumentBuilders.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Props.h"

#include <boost/variant/get.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Vorn;
using namespace VornTest::Documents;
namespace FU = Vorn::Formulas::Utils;
namespace FST = Vorn::DOM::FormulaSyntaxTree;

// Two calls with the same size give formulas that compare equal, so the test can build the
// expected value afresh after the first one was handed to the cell.
DOM::Formula arrayFormula(unsigned int columns, unsigned int rows)
{
    DOM::Formula formula(std::make_unique<FST::Number>(1.0), false);
    formula.setArrayFormulaSize(Size2D<unsigned int>(columns, rows));
    return formula;
}

// Whatever the cell held, it ends with the formula data as its one field
// block, a plane of one element, and the hyperlink asked for.
TEST(FormulaUtils, FormulaDataBecomesTheCellsOneFieldBlockWithTheHyperlink)
{
    auto const link = std::make_shared<DOM::Hyperlink const>("https://example.org");

    auto textCell = cellOf(blocks(paragraphOf(runs(text("abc")))));
    FU::setFormulaDataToCell(*textCell, arrayFormula(2, 3), link);
    ASSERT_NE(nullptr, textCell->getFormula());
    EXPECT_EQ(arrayFormula(2, 3), *textCell->getFormula());
    EXPECT_EQ(1u, textCell->getRawBlocks().size());
    EXPECT_EQ(1u, textCell->getTextWithTombstones().getTombstones().getLiveCount());
    EXPECT_EQ(link, FU::getCellHyperlink(*textCell));

    // A field block keeps its run style; the link follows what is asked.
    auto const style = runStyle(true);
    auto fieldCell = cellOf(blocks(std::make_unique<DOM::FieldBlock>(DOM::BlockValue<bool>{true}, style)));
    FU::setFormulaDataToCell(*fieldCell, DOM::ArrayFormulaShift{1, 2}, nullptr);
    ASSERT_NE(nullptr, fieldCell->getArrayFormulaShift());
    EXPECT_EQ((DOM::ArrayFormulaShift{1, 2}), *fieldCell->getArrayFormulaShift());
    EXPECT_EQ(nullptr, FU::getCellHyperlink(*fieldCell));
    auto const& field = static_cast<DOM::FieldBlock const&>(*fieldCell->getRawBlocks().front());
    EXPECT_EQ(style, field.getSharedStyle());

    FU::setFormulaDataToCell(*fieldCell, DOM::ArrayFormulaShift{0, 1}, link);
    EXPECT_EQ(link, FU::getCellHyperlink(*fieldCell));
    // Here the run properties are compared by value, while the call without a link was expected to
    // leave the very same shared style in place.
    EXPECT_TRUE(field.getStyle().getRunProps() == style->get().getRunProps());
    EXPECT_EQ(nullptr, FU::getCellHyperlink(*cellOf(blocks(paragraphOf(runs(text("x")))))));
}

TEST(FormulaUtils, TakingTheTreeOutOfAFailedParseThrowsBadGet)
{
    FormulaTest::Workbook workbook;
    Formulas::Context const context(workbook.engine.getContextProvider().getTableContext(workbook.sheet(0)), 2, 1);
    Formulas::ParseResult good = workbook.engine.parse("=A1+1", Formulas::ParserParams{context});
    EXPECT_NE(nullptr, FU::takeParsedSyntaxTree(good));
    // Once taken, nothing is left to take.
    EXPECT_THROW(FU::takeParsedSyntaxTree(good), boost::bad_get);
    // The plus sign lacks its right operand, so the result holds no tree and the take throws just
    // as it does on an emptied result.
    Formulas::ParseResult bad = workbook.engine.parse("=A1+", Formulas::ParserParams{context});
    EXPECT_THROW(FU::takeParsedSyntaxTree(bad), boost::bad_get);
}
TEST(FormulaUtils, TextLooksLikeAFormulaWhenItStartsWithEquals)
{
    // Only the first character counts: "=SUM(A1" would not parse, yet it passes.
    for (char const* text : {"=", "=1", "=SUM(A1", "==x"})
        EXPECT_TRUE(FU::isThisStringLookingLikeFormula(text)) << text;
    // A leading blank, apostrophe or plus sign is enough to say no, and so is an empty string.
    for (char const* text : {"", " =1", "1=1", "'=1", "+1"})
        EXPECT_FALSE(FU::isThisStringLookingLikeFormula(text)) << text;
}
} // namespace
