/*
 * Checks which selections of table cells meet an array formula, and that copying rows or columns
 * is refused for exactly those. The fixture builds one document with a table between two
 * paragraphs; the tests turn its cells and paragraphs into positions, pair them into ranges and
 * put lists of ranges to the validator's static calls. The answers cannot rest on the marks in the
 * result cells alone, since one result cell carries none and must still count.
 */
#include "Controller/BodyPositions.h"
#include "Support/FormulaLiterals.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_TableActionsValidator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
using namespace Vorn::TestDocuments;

std::unique_ptr<DOM::FieldBlock> arrayFormula(unsigned int columns, unsigned int rows)
{
    DOM::Formula formula = VornTest::cellFormula(5, 5);
    // The size takes columns before rows, while the shift below takes the row first.
    formula.setArrayFormulaSize(Size2D<unsigned int>(columns, rows));
    return std::make_unique<DOM::FieldBlock>(formula);
}

std::unique_ptr<DOM::FieldBlock> shift(unsigned long row, unsigned long column)
{
    // The shift is the distance from the anchor: with the anchor at (0, 1), the result cell (1, 2)
    // holds shift(1, 1).
    return std::make_unique<DOM::FieldBlock>(DOM::ArrayFormulaShift{row, column});
}

// A paragraph, a 3 x 3 table whose (0, 1) holds a 2 x 2 array formula (its
// result marked in (0, 2) and (1, 2), (1, 1) not yet), then a paragraph.
class TableActionsValidatorTest : public ::testing::Test
{
protected:
    TableActionsValidatorTest()
        : document(textDocument(blocks(para(text("before")),
                                       table(3, 3, cell(0, 0, blocks(para(text("plain")))),
                                             cell(0, 1, blocks(arrayFormula(2, 2))), cell(0, 2, blocks(shift(0, 1))),
                                             cell(1, 2, blocks(shift(1, 1))), cell(2, 0, blocks(para(text("low"))))),
                                       para(text("after")))))
    {
    }

    RTE::CharIterator inCell(unsigned long row, unsigned long column) const
    {
        // The 1 picks the table, the second block of the body.
        return VornTest::bodyCellPosition(document->getMainText().getBlocks(), 1, row, column);
    }
    RTE::CharIterator inParagraph(unsigned long block) const
    {
        return VornTest::bodyPosition(document->getMainText().getBlocks(), block, 0, 1);
    }

    std::shared_ptr<DOM::Document> document;
};
} // namespace

TEST_F(TableActionsValidatorTest, ARangeTouchingAnArrayFormulaForbidsCopyingRowsAndColumns)
{
    struct Case
    {
        char const* name;
        RTE::CharIterator begin;
        RTE::CharIterator end;
        bool touches;
    };
    // Two cells of the table span a rectangle, in whichever order they come: (2, 0) to (1, 2)
    // covers rows 1 and 2 and so meets the result cells (1, 1) and (1, 2). A range that leaves the
    // table counts from its begin cell on: from (2, 0) it misses the formula, from (0, 0) it takes
    // it in.
    std::vector<Case> const cases{
        {"plain cell", inCell(0, 0), inCell(0, 0), false},
        {"plain column", inCell(0, 0), inCell(2, 0), false},
        {"anchor", inCell(0, 1), inCell(0, 1), true},
        {"marked result cell", inCell(1, 2), inCell(1, 2), true},
        {"unmarked result cell", inCell(1, 1), inCell(1, 1), true},
        {"plain cell into the result area", inCell(0, 0), inCell(1, 1), true},
        {"from below up into the result area", inCell(2, 0), inCell(1, 2), true},
        {"plain row below", inCell(2, 0), inCell(2, 2), false},
        {"from the last row out of the table", inCell(2, 0), inParagraph(2), false},
        {"from the first cell out of the table", inCell(0, 0), inParagraph(2), true},
        {"only the begin counts outside tables", inParagraph(0), inCell(0, 1), false},
    };
    for (Case const& c : cases)
    {
        std::vector<RTE::CharRange> const ranges{RTE::CharRange(c.begin, c.end)};
        EXPECT_EQ(TableActionsValidator::isArrayFormulaInRange(ranges), c.touches) << c.name;
        EXPECT_EQ(TableActionsValidator::canCopyColumns(ranges), !c.touches) << c.name;
        EXPECT_EQ(TableActionsValidator::canCopyRows(ranges), !c.touches) << c.name;
    }
}

TEST_F(TableActionsValidatorTest, AnyRangeOfSeveralDecides)
{
    EXPECT_FALSE(TableActionsValidator::isArrayFormulaInRange({}));
    // The range that meets the formula comes second, so an answer taken from the first range alone
    // would fail.
    std::vector<RTE::CharRange> const ranges{RTE::CharRange(inCell(2, 0)), RTE::CharRange(inCell(0, 2))};
    EXPECT_TRUE(TableActionsValidator::isArrayFormulaInRange(ranges));
    EXPECT_FALSE(TableActionsValidator::isArrayFormulaInRange({ranges.front()}));
    EXPECT_TRUE(TableActionsValidator::canCopyRows({ranges.front()}));
}
