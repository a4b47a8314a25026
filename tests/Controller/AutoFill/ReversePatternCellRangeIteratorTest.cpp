#include "Controller/AutoFill/AutoFillTables.h"

#include "Controller/AutoFill/Ctrl_ReversePatternCellRangeIterator.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillSeriesDetector.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "Formulas/Public/Frm_FormulaEngine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
using namespace VornTest::AutoFill;
using Dir = AutoFillDirection;

// One step of the walk: the destination position and the token of the
// buffered source cell paired with it.
struct Step
{
    unsigned long row;
    unsigned long column;
    std::string source;

    friend bool operator==(Step const& a, Step const& b)
    {
        return a.row == b.row && a.column == b.column && a.source == b.source;
    }
    friend std::ostream& operator<<(std::ostream& stream, Step const& step)
    {
        return stream << '(' << step.row << ", " << step.column << ") <- " << step.source;
    }
};

AutoFillDetectedSeries detect(DOM::Table const& table, TableRange const& source, Dir direction)
{
    AutoFillSeriesDetector detector(OfficeUtils::LocaleContext::getEnLocaleContext(), table, source,
                                    AutoFillSeriesDetector::Series);
    detector.changeDirection(direction);
    return detector.takeDetectedSeries();
}

struct Walk
{
    std::vector<Step> steps;
};

Walk walk(DOM::Table const& table, TableRange const& source, TableRange const& destination, Dir direction,
          AutoFillDetectedSeries series = {})
{
    DOM::Styles const styles;
    Formulas::FormulaEngine const engine;
    ReversePatternCellRangeIterator it(styles, VornTest::Documents::factory(), engine, table, direction, source,
                                       destination, std::move(series));
    Walk result;
    while (it.isValid())
    {
        result.steps.push_back(
            Step{it.getDestinationRowIndex(), it.getDestinationColIndex(), tokenOf(it.getCorrespondingSourceCell())});
        it.calculateNextCell();
    }
    return result;
}

// Text markers 1..n, one per source row (a column source) or column (a row
// source), so that the pairing shows; no series detected.
DOM::Table markedColumn(unsigned long rows, unsigned long sourceBegin, unsigned long sourceRows)
{
    std::vector<std::string> tokens(rows);
    for (unsigned long i = 0; i < sourceRows; ++i)
        tokens[sourceBegin + i] = std::to_string(i + 1);
    return columnOf(tokens);
}

DOM::Table markedRow(unsigned long columns, unsigned long sourceBegin, unsigned long sourceColumns)
{
    std::vector<std::string> tokens(columns);
    for (unsigned long i = 0; i < sourceColumns; ++i)
        tokens[sourceBegin + i] = std::to_string(i + 1);
    return rowOf(tokens);
}

std::vector<Step> steps(std::vector<std::pair<unsigned long, std::string>> const& lines, bool vertical)
{
    std::vector<Step> result;
    for (auto const& line : lines)
        result.push_back(vertical ? Step{line.first, 0, line.second} : Step{0, line.first, line.second});
    return result;
}

struct PairingCase
{
    char const* name;
    Dir direction;
    unsigned long sourceBegin;
    unsigned long sourceSize;
    unsigned long destinationBegin;
    unsigned long destinationSize;
    // Destination line and the source marker it gets, in walk order.
    std::vector<std::pair<unsigned long, std::string>> expected;
};

std::ostream& operator<<(std::ostream& stream, PairingCase const& pairingCase)
{
    return stream << pairingCase.name;
}

class Pairing : public testing::TestWithParam<PairingCase>
{
};

// The walk runs from the destination's last position to its first; a partial
// block is the one farthest from the source and takes the part of the source
// next to it in the pattern.
TEST_P(Pairing, DestinationLinesTakeTheSourceLineAtTheSameOffsetInTheirBlock)
{
    PairingCase const& c = GetParam();
    bool const vertical = c.direction == Dir::Top || c.direction == Dir::Bottom;
    unsigned long const size = 12;
    DOM::Table const table =
        vertical ? markedColumn(size, c.sourceBegin, c.sourceSize) : markedRow(size, c.sourceBegin, c.sourceSize);
    TableRange const source = vertical ? TableRange(c.sourceBegin, 0, c.sourceBegin + c.sourceSize, 1)
                                       : TableRange(0, c.sourceBegin, 1, c.sourceBegin + c.sourceSize);
    TableRange const destination =
        vertical ? TableRange(c.destinationBegin, 0, c.destinationBegin + c.destinationSize, 1)
                 : TableRange(0, c.destinationBegin, 1, c.destinationBegin + c.destinationSize);
    EXPECT_EQ(steps(c.expected, vertical), walk(table, source, destination, c.direction).steps);
}

INSTANTIATE_TEST_SUITE_P(
    AutoFill, Pairing,
    testing::Values(
        PairingCase{"BottomSevenBelowThree", Dir::Bottom, 0, 3, 3, 7,
                    {{9, "1"}, {8, "3"}, {7, "2"}, {6, "1"}, {5, "3"}, {4, "2"}, {3, "1"}}},
        PairingCase{"TopSevenAboveThree", Dir::Top, 7, 3, 0, 7,
                    {{6, "3"}, {5, "2"}, {4, "1"}, {3, "3"}, {2, "2"}, {1, "1"}, {0, "3"}}},
        PairingCase{"RightSevenBesideThree", Dir::Right, 0, 3, 3, 7,
                    {{9, "1"}, {8, "3"}, {7, "2"}, {6, "1"}, {5, "3"}, {4, "2"}, {3, "1"}}},
        PairingCase{"LeftSevenBesideThree", Dir::Left, 7, 3, 0, 7,
                    {{6, "3"}, {5, "2"}, {4, "1"}, {3, "3"}, {2, "2"}, {1, "1"}, {0, "3"}}},
        PairingCase{"BottomWholeMultiple", Dir::Bottom, 0, 3, 3, 6,
                    {{8, "3"}, {7, "2"}, {6, "1"}, {5, "3"}, {4, "2"}, {3, "1"}}},
        PairingCase{"BottomOfTheSourceSize", Dir::Bottom, 0, 3, 3, 3, {{5, "3"}, {4, "2"}, {3, "1"}}},
        PairingCase{"BottomSmallerThanTheSource", Dir::Bottom, 0, 3, 3, 2, {{4, "2"}, {3, "1"}}},
        PairingCase{"TopSmallerThanTheSource", Dir::Top, 3, 3, 1, 2, {{2, "3"}, {1, "2"}}},
        PairingCase{"RightSmallerThanTheSource", Dir::Right, 0, 3, 3, 2, {{4, "2"}, {3, "1"}}},
        PairingCase{"LeftSmallerThanTheSource", Dir::Left, 3, 3, 1, 2, {{2, "3"}, {1, "2"}}}),
    [](testing::TestParamInfo<PairingCase> const& info) { return std::string(info.param.name); });

// Each block gets the series values of its number: counted from 1 next to the
// source, a partial block included, in all four directions.
TEST(ReversePatternCellRangeIterator, SeriesContinueBlockByBlockAwayFromTheSource)
{
    struct Case
    {
        Dir direction;
        TableRange source;
        TableRange destination;
        std::vector<std::string> expected;
    };
    // Source values 1, 2, 3 next to the destination; a step of 1 per line.
    std::vector<Case> const cases{
        {Dir::Bottom, TableRange(0, 0, 3, 1), TableRange(3, 0, 10, 1), {"10", "9", "8", "7", "6", "5", "4"}},
        {Dir::Top, TableRange(7, 0, 10, 1), TableRange(0, 0, 7, 1), {"0", "-1", "-2", "-3", "-4", "-5", "-6"}},
        {Dir::Right, TableRange(0, 0, 1, 3), TableRange(0, 3, 1, 10), {"10", "9", "8", "7", "6", "5", "4"}},
        {Dir::Left, TableRange(0, 7, 1, 10), TableRange(0, 0, 1, 7), {"0", "-1", "-2", "-3", "-4", "-5", "-6"}},
    };
    for (Case const& c : cases)
    {
        bool const vertical = c.direction == Dir::Top || c.direction == Dir::Bottom;
        unsigned long const begin = vertical ? c.source.getBeginRow() : c.source.getBeginColumn();
        std::vector<std::string> tokens(10);
        for (unsigned long i = 0; i < 3; ++i)
            tokens[begin + i] = std::to_string(i + 1);
        DOM::Table const table = vertical ? columnOf(tokens) : rowOf(tokens);
        std::vector<std::string> values;
        for (Step const& step : walk(table, c.source, c.destination, c.direction,
                                     detect(table, c.source, c.direction))
                                    .steps)
            values.push_back(step.source);
        EXPECT_EQ(c.expected, values) << static_cast<int>(c.direction);
    }
}

// A wide source filled down: every destination position of a block, cell or
// not, is visited and paired, the row's last position first.
TEST(ReversePatternCellRangeIterator, WalksEveryPositionOfAWideBlockFromItsLastToItsFirst)
{
    DOM::Table table = tableOf({{"1", ""}, {"t", "2"}, {"", ""}, {"", "t"}, {"", ""}});
    table.eraseCell(3, 0);
    TableRange const source(0, 0, 2, 2);
    // Three rows below a two-row source: the far row is a partial block
    // that takes the source's first row.
    std::vector<Step> const expected{{4, 1, ""}, {4, 0, "1"}, {3, 1, "2"}, {3, 0, "t"}, {2, 1, ""}, {2, 0, "1"}};
    EXPECT_EQ(expected, walk(table, source, TableRange(2, 0, 5, 2), Dir::Bottom).steps);

    DOM::Styles const styles;
    Formulas::FormulaEngine const engine;
    ReversePatternCellRangeIterator it(styles, VornTest::Documents::factory(), engine, table, Dir::Bottom, source,
                                       TableRange(2, 0, 5, 2), {});
    it.calculateNextCell();
    it.calculateNextCell();
    // (3, 1) holds the live text cell that the fill will replace.
    ASSERT_NE(nullptr, it.getDestinationCell());
    EXPECT_EQ("t", tokenOf(it.getDestinationCell()));
    it.calculateNextCell();
    EXPECT_EQ(nullptr, it.getDestinationCell());
}

// The destination's own look, with its row style, for the cells that the
// fill leaves without a style of their own.
TEST(ReversePatternCellRangeIterator, TheDestinationStyleIsTheResolvedOneOfItsPosition)
{
    DOM::Table table = columnOf({"1", "", ""});
    DOM::RowStyle row;
    row.setCellStyle(formatStyle("0.00"));
    table.setSharedStyle(RowIndex(2), VornTest::Documents::factory().create(row));
    DOM::Styles const styles;
    Formulas::FormulaEngine const engine;
    ReversePatternCellRangeIterator it(styles, VornTest::Documents::factory(), engine, table, Dir::Bottom,
                                       TableRange(0, 0, 1, 1), TableRange(1, 0, 3, 1), {});
    ASSERT_EQ(2u, it.getDestinationRowIndex());
    ASSERT_TRUE(it.getResolvedDestinationCellStyle().getCellProps());
    EXPECT_EQ(std::string("0.00"), *it.getResolvedDestinationCellStyle().getCellProps()->getNumberFormat());
    it.calculateNextCell();
    EXPECT_FALSE(it.getResolvedDestinationCellStyle().getCellProps());
}
} // namespace
