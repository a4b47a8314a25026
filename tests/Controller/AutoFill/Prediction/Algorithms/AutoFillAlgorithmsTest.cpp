/*
 * Checks the arithmetic behind a fill, without the detector that chooses an algorithm. Runs of
 * numbers are recognised as a progression or given a start and a step, and the algorithm then
 * returns the values of a numbered block. Single values and date shifts are also written into
 * small tables and read back as tokens. Block 1 lies next to the source, so with n source cells
 * block b starts at position n * b.
 */
#include "Controller/AutoFill/AutoFillTables.h"

#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillDateShiftAlgorithm.h"
#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillNumbersAlgorithm.h"
#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillSingleValueAlgorithm.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillUtils.h"
#include "DOM/Public/DOM_Formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
using namespace VornTest::AutoFill;
using Tokens = std::vector<std::string>;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

std::vector<AutoFillValueInfo> runOf(std::vector<double> const& values)
{
    std::vector<AutoFillValueInfo> run;
    for (std::size_t i = 0; i < values.size(); ++i)
        run.push_back({CellIndex(i, 0), FloatNumber(values[i]), 0});
    return run;
}

// The tolerance scales with the values. Near 1.0 a gap of 2^-51, two steps of a double, counts as
// equal and 2^-48, sixteen steps, does not. Equal infinities must match although inf - inf is NaN.
TEST(AutoFillNumbers, EqualityOfExpectedAndActual)
{
    struct Case
    {
        double expected;
        double actual;
        bool equal;
    };
    Case const cases[] = {
        {0.3, 0.1 + 0.2, true},
        {1.0, 1.0 + std::ldexp(1.0, -51), true},
        {1.0, 1.0 + std::ldexp(1.0, -48), false},
        {nan, nan, false},
        {1.0, nan, false},
        {inf, inf, true},
        {inf, -inf, false},
        {inf, 1e308, false},
        {0.0, -0.0, true},
        {0.0, 1e-300, false},
        {-1.0, 1.0, false},
        {4.9e-324, 4.9e-324, true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(AutoFillNumbers::areEqual(c.expected, c.actual), c.equal) << c.expected << " " << c.actual;
}

// Both algorithms see every run, so each row also shows what the other must refuse. Two values
// count as arithmetic, since a ratio needs at least three. The difference between -1e308 and 1e308
// overflows, which leaves no finite step.
TEST(AutoFillNumbers, RecognisesOnlyItsProgression)
{
    AutoFillArithmeticProgressionAlgorithm const arithmetic;
    AutoFillGeometricProgressionAlgorithm const geometric;
    struct Case
    {
        std::vector<double> run;
        bool isArithmetic;
        bool isGeometric;
    };
    Case const cases[] = {
        {{1}, false, false},
        {{2, 4}, true, false},
        {{1, 2, 4, 8}, false, true},
        {{0, 2, 4}, true, false},
        {{0, 0, 0}, true, false},
        {{1e-20, 2e-20, 4e-20}, false, false}, // too close to zero to divide by
        {{1, inf}, false, false},
        {{-1e308, 1e308}, false, false},
        {{1, 2, nan}, false, false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(arithmetic.recognizeSeries(runOf(c.run)) != nullptr, c.isArithmetic) << c.run.size();
        EXPECT_EQ(geometric.recognizeSeries(runOf(c.run)) != nullptr, c.isGeometric) << c.run.size();
    }
}

// -0.0 compares equal to 0.0, so a value check passes for either and the sign bit has to be tested
// separately.
TEST(AutoFillNumbers, ZeroIsWrittenPositive)
{
    AutoFillArithmeticProgressionAlgorithm const arithmetic;
    auto const info = arithmetic.makeSeriaInfo(runOf({2, 1}), FloatNumber(2), FloatNumber(-1));
    std::vector<FloatNumber> const values = arithmetic.fillSeria(*info, 2, 1);
    ASSERT_EQ(values.size(), 2U);
    EXPECT_EQ(values[0].getValue(), 0.0);
    EXPECT_FALSE(std::signbit(values[0].getValue()));

    auto const negativeZero = arithmetic.recognizeSeries(runOf({-0.0, -0.0, -0.0}));
    auto const* numbers = dynamic_cast<AutoFillNumbersSeriaInfo const*>(negativeZero.get());
    ASSERT_NE(numbers, nullptr);
    EXPECT_FALSE(std::signbit(numbers->getProgressionStep().getValue()));
    EXPECT_FALSE(std::signbit(arithmetic.fillSeria(*numbers, 3, 1)[0].getValue()));

    AutoFillNumberSingleValueAlgorithm const single;
    EXPECT_FALSE(std::signbit(single.calculateValue(FloatNumber(-1), 1, AutoFillValueMode::Increase).getValue()));
}

TEST(AutoFillNumbers, ProgressionValuesOfFarBlocks)
{
    AutoFillArithmeticProgressionAlgorithm const arithmetic;
    AutoFillGeometricProgressionAlgorithm const geometric;
    auto const steps = arithmetic.makeSeriaInfo(runOf({1, 3, 5}), FloatNumber(1), FloatNumber(2));
    // Block 1000 of three values starts at position 3000: 1 + 2 * 3000 = 6001.
    EXPECT_EQ(arithmetic.fillSeria(*steps, 3, 1000), (std::vector<FloatNumber>{
                                                         FloatNumber(6001), FloatNumber(6003), FloatNumber(6005)}));
    auto const ratios = geometric.makeSeriaInfo(runOf({3, 6, 12}), FloatNumber(3), FloatNumber(2));
    // Block 2 starts at exponent 6: 3 * 2^6 = 192.
    EXPECT_EQ(geometric.fillSeria(*ratios, 3, 2),
              (std::vector<FloatNumber>{FloatNumber(192), FloatNumber(384), FloatNumber(768)}));
    // The finite values of the block, then none.
    auto const overflowing = arithmetic.makeSeriaInfo(runOf({0, 7e307}), FloatNumber(0), FloatNumber(7e307));
    // Position 2 gives 1.4e308, which fits a double; position 3 would be 2.1e308. A caller must
    // expect fewer values than it asked for.
    EXPECT_EQ(arithmetic.fillSeria(*overflowing, 2, 1).size(), 1U);
}

TEST(AutoFillSingleValues, StepsAndLimits)
{
    auto const& en = OfficeUtils::LocaleContext::getEnLocaleContext();
    AutoFillChangeDaySingleValueAlgorithm const day(en);
    AutoFillChangeHourSingleValueAlgorithm const hour(en);
    AutoFillNumberSingleValueAlgorithm const number;
    auto const up = AutoFillValueMode::Increase;
    auto const down = AutoFillValueMode::Decrease;
    struct Case
    {
        AutoFillSingleValueAlgorithm const& algorithm;
        double value;
        std::size_t n;
        AutoFillValueMode mode;
        double expected;
    };
    // Infinity reports that there is no result. A day step keeps the time of day, and an hour is
    // 1/24, so 36 hours after 0.5 is 0.5 + 1.5 = 2.0. 2958465 is 9999-12-31, the last date. The
    // count 2147483648 is one more than a signed 32-bit integer holds and must not wrap round into
    // a negative step.
    Case const cases[] = {
        {number, 10, 2, up, 12},
        {number, 10, 2, down, 8},
        {day, 45000.25, 3, down, 44997.25},
        {day, 2958465, 1, up, inf},
        {day, 0, 1, down, inf},
        {day, -1, 1, up, inf}, // no date to start from
        {day, 45000, std::size_t(2147483648UL), up, inf},
        {hour, 0.5, 3, down, 0.375},
        {hour, 0.5, 36, up, 2.0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.algorithm.calculateValue(FloatNumber(c.value), c.n, c.mode).getValue(), c.expected)
            << c.value << " " << c.n;
}

TEST(AutoFillSingleValues, InfinityWritesNum)
{
    DOM::Table table = columnOf({"d:0"});
    AutoFillSingleValueFillInfo info(CellIndex(0, 0), FloatNumber(0),
                                     std::make_shared<AutoFillChangeDaySingleValueAlgorithm>(
                                         OfficeUtils::LocaleContext::getEnLocaleContext()));
    info.fill(table, 1, AutoFillValueMode::Decrease);
    EXPECT_EQ(tokensOf(table), Tokens{"#NUM"});
    // This fill starts from the 0 kept in the info, not from the cell, which holds an error by
    // now.
    info.fill(table, 1, AutoFillValueMode::Increase);
    EXPECT_EQ(tokensOf(table), Tokens{"1"});
}

// With two source cells, block b covers positions 2b and 2b + 1. Position 4 is the last one with a
// date: 2958461 + 4 = 2958465.
class DateShift : public testing::Test
{
protected:
    // 9999-12-27 and -28, then two valid days.
    DOM::Table table = columnOf({"d:2958461", "d:2958462"});
    AutoFillDateShiftAlgorithm shift{{CellIndex(0, 0), CellIndex(1, 0)}, FloatNumber(2958461),
                                     OfficeUtils::DateTime::Difference{0, 1, 0},
                                     OfficeUtils::LocaleContext::getEnLocaleContext()};

    Tokens fillBlock(std::size_t block)
    {
        shift.fill(table, block, AutoFillValueMode::Increase);
        return tokensOf(table);
    }
};

// All calls share one shift and one table, so neither dates cached by an earlier call nor #NUM
// left in a cell may change a later result.
TEST_F(DateShift, FarthestBlockFirstGivesTheSameDates)
{
    EXPECT_EQ(fillBlock(3), (Tokens{"#NUM", "#NUM"}));
    EXPECT_EQ(fillBlock(2), (Tokens{"2958465", "#NUM"}));
    EXPECT_EQ(fillBlock(1), (Tokens{"2958463", "2958464"}));
    EXPECT_EQ(fillBlock(2), (Tokens{"2958465", "#NUM"}));
}

// Compares addresses, not dates: getting the same pointer again shows that the stored date is
// reused. Position 5 would be 2958466, past the calendar, and gives null.
TEST_F(DateShift, EachDateIsComputedOnce)
{
    FloatNumber const* third = shift.getDateForValueInSequence(4);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(*third, FloatNumber(2958465));
    // The cache grew to that position in one go and is reused after.
    EXPECT_EQ(shift.getDateForValueInSequence(2), shift.getDateForValueInSequence(2));
    EXPECT_EQ(shift.getDateForValueInSequence(4), third);
    EXPECT_EQ(shift.getDateForValueInSequence(5), nullptr);
    EXPECT_EQ(shift.getDateForValueInSequence(100), nullptr);
}

TEST_F(DateShift, MonthStepsFromTheLastSourceDate)
{
    // 2023-01-31 and 2023-02-28 are one month apart; the next months keep the 28th.
    AutoFillDateShiftAlgorithm monthly({CellIndex(0, 0), CellIndex(1, 0)}, FloatNumber(44957),
                                       OfficeUtils::DateTime::Difference{1, 0, 0},
                                       OfficeUtils::LocaleContext::getEnLocaleContext());
    // Each month is added to the previous date, so 28 February leads to 28 March. Two months added
    // to 31 January at once would give 31 March, 45016.
    EXPECT_EQ(*monthly.getDateForValueInSequence(2), FloatNumber(45013)); // 2023-03-28
}

// Positions 0 and 1 belong to the two source cells. Asking for one of them is fatal, unlike a
// position past the calendar, which gives null.
TEST_F(DateShift, SourcePositionsAreNeverAsked)
{
    EXPECT_DEATH(shift.getDateForValueInSequence(1), "index >= _indices.size\\(\\)");
}

// An update needs an existing field block. The text cell and the blank cell have none and throw
// bad_cast, while an erased position fails a pointer check and ends the process.
TEST(AutoFillUtils, WritesIntoTheFieldBlock)
{
    DOM::Table table = tableOf({{"1", "t", "", ""}});
    table.setCell(0, 2, valueCell(DOM::Formula()));
    ASSERT_NE(table.getCell(0, 2)->getFormula(), nullptr);

    AutoFillUtils::updateValueInCell(table, CellIndex(0, 0), FloatNumber(7));
    AutoFillUtils::setNumErrorInCell(table, CellIndex(0, 2));
    EXPECT_EQ(tokensOf(table), (Tokens{"7", "t", "#NUM", ""}));
    EXPECT_EQ(table.getCell(0, 2)->getFormula(), nullptr);
    // Pins the enumerator's number, so a reordered enum fails here.
    EXPECT_EQ(static_cast<int>(DOM::FormulaErrorType::Number), 6);

    EXPECT_THROW(AutoFillUtils::updateValueInCell(table, CellIndex(0, 1), FloatNumber(1)), std::bad_cast);
    EXPECT_THROW(AutoFillUtils::setNumErrorInCell(table, CellIndex(0, 1)), std::bad_cast);
    EXPECT_THROW(AutoFillUtils::updateValueInCell(table, CellIndex(0, 3), FloatNumber(1)), std::bad_cast);
    table.eraseCell(0, 3);
    EXPECT_DEATH(AutoFillUtils::updateValueInCell(table, CellIndex(0, 3), FloatNumber(1)), "plainPtr");

    // The indices keep the input order, row 2 before row 0.
    EXPECT_EQ(AutoFillUtils::toCellIndices({{CellIndex(2, 1), FloatNumber(), 0}, {CellIndex(0, 1), FloatNumber(), 4}}),
              (std::vector<CellIndex>{CellIndex(2, 1), CellIndex(0, 1)}));
}
} // namespace
