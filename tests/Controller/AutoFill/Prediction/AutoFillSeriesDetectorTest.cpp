/*
 * Runs detection and filling end to end on small token tables, then checks the detector's state
 * and the series iterator on their own. A detector is built over a source range, told the
 * direction and asked to hand over its series, which then write one numbered block into a copy of
 * the source. Values that form no series are copied or stepped one by one, depending on the mode.
 * Expected tokens stand in sheet order, also when the fill runs up or left.
 */
#include "Controller/AutoFill/AutoFillTables.h"

#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillDateShiftAlgorithm.h"
#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillNumbersAlgorithm.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillSeriesDetector.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillSeriesIterator.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
using namespace VornTest::AutoFill;
using Tokens = std::vector<std::string>;
using Dir = AutoFillDirection;
// The mode decides what happens to a value outside any progression: a lone 10 stays 10 with Copy,
// while Single moves it by the block number, to 12 in block 2 downwards.
constexpr auto Copy = AutoFillSeriesDetector::Series;
constexpr auto Single = AutoFillSeriesDetector::SeriesAndSingleValues;

enum class Layout
{
    Column,
    Row,
};

struct FillCase
{
    char const* name;
    Tokens source;
    Layout layout;
    AutoFillDirection direction;
    AutoFillSeriesDetector::RecognizeMode mode;
    std::size_t block;
    Tokens expected;
};

// Lets GoogleTest print a failing case by its name instead of its bytes. It has to stay in the
// namespace of FillCase to be found.
std::ostream& operator<<(std::ostream& stream, FillCase const& fillCase)
{
    return stream << fillCase.name;
}

// Detects on the source table and fills a copy of it, as the source buffer does.
Tokens detectAndFill(DOM::Table const& source, AutoFillDirection direction, AutoFillSeriesDetector::RecognizeMode mode,
                     std::size_t block)
{
    TableRange const range(0, 0, source.getLiveRowsCount().get(), source.getLiveColsCount().get());
    AutoFillSeriesDetector detector(OfficeUtils::LocaleContext::getEnLocaleContext(), source, range, mode);
    // The direction has to be set before the series are taken, as it settles the order in which
    // runs are read and whether single values go up or down.
    detector.changeDirection(direction);
    AutoFillDetectedSeries const series = detector.takeDetectedSeries();
    // Cells that no seria writes keep the source's content, which is how text and copied values
    // reach the result.
    DOM::Table buffer(source);
    series.fillTable(buffer, block);
    return tokensOf(buffer);
}

// GoogleTest makes this part of the test name, so names must be unique within a suite and hold
// just letters, digits and underscores.
std::string caseName(testing::TestParamInfo<FillCase> const& info)
{
    return info.param.name;
}

class SeriesFill : public testing::TestWithParam<FillCase>
{
};

TEST_P(SeriesFill, WritesTheBlock)
{
    FillCase const& c = GetParam();
    DOM::Table const source = c.layout == Layout::Column ? columnOf(c.source) : rowOf(c.source);
    EXPECT_EQ(detectAndFill(source, c.direction, c.mode, c.block), c.expected);
}

// 2023-01-15, 2023-02-15, 2023-03-15 and the day before the last valid one.
constexpr char const* jan15 = "d:44941";
// The gaps around this date are 31 and 28 days, unequal in days but one month each.
constexpr char const* feb15 = "d:44972";
constexpr char const* mar15 = "d:45000";

// In 0, 2, 6 the steps differ and no ratio can be formed from 0, so the mode decides. In doubles
// 0.3 - 0.2 is slightly less than 0.1, so the tenths need the tolerance. Upwards, 1, 2, 3 is read
// as 3, 2, 1 and goes on with 0, -1, -2, listed from the top as -2, -1, 0. The ratio 1e100 still
// allows 1e300 and then overflows.
INSTANTIATE_TEST_SUITE_P(
    Progressions, SeriesFill,
    testing::Values(
        FillCase{"OddNumbersBlock1", {"1", "3", "5"}, Layout::Column, Dir::Bottom, Copy, 1, {"7", "9", "11"}},
        FillCase{"OddNumbersBlock2", {"1", "3", "5"}, Layout::Column, Dir::Bottom, Copy, 2, {"13", "15", "17"}},
        FillCase{"TenthsWithinTolerance", {"0.1", "0.2", "0.3"}, Layout::Column, Dir::Bottom, Copy, 1,
                 {"0.4", "0.5", "0.6"}},
        FillCase{"PowersOfTwo", {"1", "2", "4", "8"}, Layout::Column, Dir::Bottom, Copy, 1, {"16", "32", "64", "128"}},
        FillCase{"NegativeRatio", {"-2", "4", "-8"}, Layout::Row, Dir::Right, Copy, 1, {"16", "-32", "64"}},
        FillCase{"TwoValuesAreArithmetic", {"2", "4"}, Layout::Column, Dir::Bottom, Copy, 1, {"6", "8"}},
        FillCase{"ThreeValuesAreGeometric", {"2", "4", "8"}, Layout::Column, Dir::Bottom, Copy, 1, {"16", "32", "64"}},
        FillCase{"ZeroStep", {"0", "0", "0"}, Layout::Column, Dir::Bottom, Copy, 1, {"0", "0", "0"}},
        FillCase{"ArithmeticFromZero", {"0", "2", "4"}, Layout::Column, Dir::Bottom, Copy, 1, {"6", "8", "10"}},
        FillCase{"GeometricFromZeroFailsAndCopies", {"0", "2", "6"}, Layout::Column, Dir::Bottom, Copy, 1,
                 {"0", "2", "6"}},
        FillCase{"GeometricFromZeroFailsToSingles", {"0", "2", "6"}, Layout::Column, Dir::Bottom, Single, 1,
                 {"1", "3", "7"}},
        FillCase{"UpwardsReadsBackwards", {"1", "2", "3"}, Layout::Column, Dir::Top, Copy, 1, {"-2", "-1", "0"}},
        FillCase{"LeftwardsReadsBackwards", {"2", "4", "6"}, Layout::Row, Dir::Left, Copy, 1, {"-4", "-2", "0"}},
        FillCase{"OverflowWritesNum", {"1", "1e100", "1e200"}, Layout::Column, Dir::Bottom, Copy, 1,
                 {"1e+300", "#NUM", "#NUM"}}),
    caseName);

// The block number is the distance from the source, and the format picks the unit, a day or an
// hour. Three blocks left of 0.5 is 0.5 - 3/24 = 0.375.
INSTANTIATE_TEST_SUITE_P(
    SingleValues, SeriesFill,
    testing::Values(FillCase{"UpBlock1", {"10"}, Layout::Column, Dir::Top, Single, 1, {"9"}},
                    FillCase{"UpBlock2", {"10"}, Layout::Column, Dir::Top, Single, 2, {"8"}},
                    FillCase{"DownBlock1", {"10"}, Layout::Column, Dir::Bottom, Single, 1, {"11"}},
                    FillCase{"DownBlock2", {"10"}, Layout::Column, Dir::Bottom, Single, 2, {"12"}},
                    FillCase{"CopiedInMode0", {"10"}, Layout::Column, Dir::Bottom, Copy, 2, {"10"}},
                    FillCase{"DateThreeDaysEarlier", {mar15}, Layout::Row, Dir::Left, Single, 3, {"44997"}},
                    FillCase{"TimeThreeHoursEarlier", {"h:0.5"}, Layout::Row, Dir::Left, Single, 3, {"0.375"}},
                    FillCase{"DateCopiedInMode0", {mar15}, Layout::Row, Dir::Left, Copy, 3, {"45000"}},
                    FillCase{"TimeCopiedInMode0", {"h:0.5"}, Layout::Row, Dir::Left, Copy, 3, {"0.5"}},
                    FillCase{"DayBeforeTheFirstDateIsNum", {"d:0"}, Layout::Row, Dir::Left, Single, 1, {"#NUM"}}),
    caseName);

// An empty cell neither ends a run nor takes a position: 1 and 3 have step 2 and go on with 5 and
// 7 around the gap. Text ends a run, and so does a number in text format, which is copied even in
// Single mode.
INSTANTIATE_TEST_SUITE_P(
    Runs, SeriesFill,
    testing::Values(
        FillCase{"EmptyCellInsideARun", {"1", "", "3"}, Layout::Column, Dir::Bottom, Copy, 1, {"5", "", "7"}},
        FillCase{"TextSplitsSingles", {"1", "t", "3"}, Layout::Column, Dir::Bottom, Single, 1, {"2", "t", "4"}},
        FillCase{"TextSplitsCopies", {"1", "t", "3"}, Layout::Column, Dir::Bottom, Copy, 1, {"1", "t", "3"}},
        FillCase{"TextFormatEndsARun", {"1", "x:5", "3"}, Layout::Column, Dir::Bottom, Single, 1, {"2", "5", "4"}},
        FillCase{"NumberThenDateAreTwoRuns", {"1", mar15}, Layout::Column, Dir::Bottom, Single, 1, {"2", "45001"}},
        FillCase{"NumberThenDateCopied", {"1", mar15}, Layout::Column, Dir::Bottom, Copy, 1, {"1", "45000"}}),
    caseName);

// The months go on with 15 April, May and June. Dates with unequal differences are tried as
// numbers, and as 28 and 31 days form no progression either, each date moves by one day. Block 2
// of the weekly dates starts at 44957 + 6 * 7 = 44999. Negative values have no date, so -10 and -5
// go on as numbers with step 5.
INSTANTIATE_TEST_SUITE_P(
    Dates, SeriesFill,
    testing::Values(
        FillCase{"MonthlyDates", {jan15, feb15, mar15}, Layout::Column, Dir::Bottom, Copy, 1,
                 {"45031", "45061", "45092"}},
        FillCase{"MonthlyDatesUpwards", {jan15, feb15, mar15}, Layout::Column, Dir::Top, Copy, 1,
                 {"44849", "44880", "44910"}},
        // 2023-01-31, 2023-02-28, 2023-03-31: one month and one month and three days.
        FillCase{"UnequalDifferencesFallBackToNumbers", {"d:44957", "d:44985", "d:45016"}, Layout::Column,
                 Dir::Bottom, Single, 1, {"44958", "44986", "45017"}},
        // 2023-01-31, 2023-02-07, 2023-02-14: a week, not a month less some days.
        FillCase{"WeeklyDatesBlock2", {"d:44957", "d:44964", "d:44971"}, Layout::Column, Dir::Bottom, Copy, 2,
                 {"44999", "45006", "45013"}},
        FillCase{"PastTheLastDateBlock1", {"d:2958463", "d:2958464"}, Layout::Column, Dir::Bottom, Copy, 1,
                 {"2958465", "#NUM"}},
        FillCase{"PastTheLastDateBlock2", {"d:2958463", "d:2958464"}, Layout::Column, Dir::Bottom, Copy, 2,
                 {"#NUM", "#NUM"}},
        FillCase{"DateFormattedNumberOutsideTheCalendar", {"d:-10", "d:-5"}, Layout::Column, Dir::Bottom, Copy, 1,
                 {"0", "5"}}),
    caseName);

// The text in the last row leaves 5 alone in its run, so it stays 5 in Copy mode and becomes 6 in
// Single.
TEST(SeriesFillRows, EveryRowIsItsOwnSeria)
{
    DOM::Table const source = tableOf({{"1", "2"}, {"10", "20"}, {"5", "t"}});
    EXPECT_EQ(detectAndFill(source, Dir::Right, Copy, 1), (Tokens{"3", "4", "30", "40", "5", "t"}));
    EXPECT_EQ(detectAndFill(source, Dir::Right, Single, 1), (Tokens{"3", "4", "30", "40", "6", "t"}));
}

TEST(SeriesFillRows, ColumnsDoNotRunIntoEachOther)
{
    // Read as one run, 3, 5 would follow 1 and break the column of 100s.
    DOM::Table const source = tableOf({{"1", "100"}, {"3", "100"}});
    // The first column goes on with 5 and 7, while the 100s have step 0; the tokens alternate
    // because they are read row by row.
    EXPECT_EQ(detectAndFill(source, Dir::Bottom, Copy, 1), (Tokens{"5", "100", "7", "100"}));
}

TEST(SeriesDetector, TakingLeavesTheDetectorEmptyAndKeepsTheMode)
{
    DOM::Table const source = columnOf({"1", "3"});
    AutoFillSeriesDetector detector(OfficeUtils::LocaleContext::getEnLocaleContext(), source, TableRange(0, 0, 2, 1),
                                    Copy);
    EXPECT_FALSE(detector.isSupportedSingleValueAlgorithms());
    detector.changeDirection(Dir::Top);
    // A change of direction replaces the earlier result: one seria is left, with the step 2 of the
    // downward reading, not the -2 of the upward one.
    detector.changeDirection(Dir::Bottom);
    ASSERT_EQ(detector.getDetectedSeries().getSeries().size(), 1U);
    auto const* numbers = dynamic_cast<AutoFillNumbersSeriaInfo const*>(detector.getDetectedSeries().getSeries()[0].get());
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->getProgressionStep(), FloatNumber(2));
    EXPECT_NE(dynamic_cast<AutoFillArithmeticProgressionAlgorithm const*>(&numbers->getAlgorithm()), nullptr);

    detector.changeDirection(Dir::Left);
    AutoFillDetectedSeries const taken = detector.takeDetectedSeries();
    EXPECT_EQ(taken.getFillMode(), AutoFillValueMode::Decrease);
    // Taking empties the detector, so whatever is still needed from it has to be read before.
    EXPECT_TRUE(detector.getDetectedSeries().getSeries().empty());
}

// Three date cells give one shift by a month even in Single mode, not three single values.
TEST(SeriesDetector, DateRunsBecomeOneDateShift)
{
    DOM::Table const source = columnOf({jan15, feb15, mar15});
    AutoFillSeriesDetector detector(OfficeUtils::LocaleContext::getEnLocaleContext(), source, TableRange(0, 0, 3, 1),
                                    Single);
    detector.changeDirection(Dir::Bottom);
    ASSERT_EQ(detector.getDetectedSeries().getSeries().size(), 1U);
    auto const* shift = dynamic_cast<AutoFillDateShiftAlgorithm const*>(detector.getDetectedSeries().getSeries()[0].get());
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->getStep(), (OfficeUtils::DateTime::Difference{1, 0, 0}));
}

struct IteratorCase
{
    AutoFillDirection direction;
    std::vector<std::pair<CellIndex, std::size_t>> expected; // cell and seria number
};

TEST(SeriesIterator, WalksEachSeriaInTheFillDirection)
{
    DOM::Table const table = tableOf({{"0", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}});
    TableRange const source(1, 1, 3, 3);
    // Seria numbers run down from 0, so the second one wraps to the largest unsigned value. They
    // tell series apart and cannot serve as an index.
    std::size_t const second = static_cast<std::size_t>(-1);
    // Vertical fills walk column by column from the left, horizontal ones row by row from the top.
    // Top and Left reverse just the order inside a seria: for Top, column 1 gives row 2 and then
    // row 1.
    std::vector<IteratorCase> const cases = {
        {Dir::Bottom, {{{1, 1}, 0}, {{2, 1}, 0}, {{1, 2}, second}, {{2, 2}, second}}},
        {Dir::Top, {{{2, 1}, 0}, {{1, 1}, 0}, {{2, 2}, second}, {{1, 2}, second}}},
        {Dir::Right, {{{1, 1}, 0}, {{1, 2}, 0}, {{2, 1}, second}, {{2, 2}, second}}},
        {Dir::Left, {{{1, 2}, 0}, {{1, 1}, 0}, {{2, 2}, second}, {{2, 1}, second}}},
    };
    for (IteratorCase const& c : cases)
    {
        std::vector<std::pair<CellIndex, std::size_t>> walked;
        for (AutoFillSeriesIterator it(table, source, c.direction); it.isValid(); it.goToNextCell())
        {
            EXPECT_NE(it.getCell(), nullptr);
            walked.emplace_back(it.getCellIndex(), it.getSeriaNumber());
        }
        EXPECT_EQ(walked, c.expected) << static_cast<int>(c.direction);
    }
}

// Past the last cell getCell answers null but getCellIndex is fatal, so a loop has to check
// isValid before it asks for an index.
TEST(SeriesIteratorDeathTest, CellIndexNeedsAValidPosition)
{
    DOM::Table const table = columnOf({"1"});
    AutoFillSeriesIterator it(table, TableRange(0, 0, 1, 1), Dir::Bottom);
    it.goToNextCell();
    EXPECT_FALSE(it.isValid());
    EXPECT_EQ(it.getCell(), nullptr);
    EXPECT_DEATH(it.getCellIndex(), "isValid\\(\\)");
}
} // namespace
