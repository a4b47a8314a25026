/*
 * Pins down date arithmetic on serial numbers, whose whole part counts days and whose fraction is
 * the part of a day, together with the classification of number format codes. Dates are built
 * through one helper, then read as calendar fields, compared to get a month-aware difference, or
 * shifted in place. A difference and a shift are inverse operations: applying the first to its
 * start date must land on the end date. Construction enforces the valid range, while shifting
 * tolerates results outside it.
 */
#include "OfficeUtils/Public/OU_DateTime.h"
#include "OfficeUtils/Public/OU_FormatType.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
using namespace Vorn;
using namespace Vorn::OfficeUtils;
using Difference = DateTime::Difference;

// Throws DateLimitException for a serial outside the valid range, so out-of-range dates are
// reached by shifting instead.
DateTime dateOf(double serial)
{
    return DateTime(FloatNumber(serial), LocaleContext::getEnLocaleContext());
}

TEST(DateTime, SerialsAreDaysFromTheEpoch)
{
    struct Case
    {
        double serial;
        int year;
        unsigned month;
        unsigned day;
        std::int64_t milliseconds;
    };
    // A fraction becomes milliseconds: 0.5 * 86400000 = 43200000. The last row is 0.0000001 day,
    // about 8.64 ms, short of midnight, which leaves 86399991 and must not round up into the next
    // day.
    Case const cases[] = {
        {0, 1899, 12, 30, 0},        {2, 1900, 1, 1, 0},         {61, 1900, 3, 1, 0},
        {45000.5, 2023, 3, 15, 43200000}, {45351, 2024, 2, 29, 0}, {2958465.9999999, 9999, 12, 31, 86399991},
    };
    for (Case const& c : cases)
    {
        DateTime const date = dateOf(c.serial);
        EXPECT_EQ(date.getYear(), c.year) << c.serial;
        EXPECT_EQ(date.getMonth(), c.month) << c.serial;
        EXPECT_EQ(date.getDay(), c.day) << c.serial;
        EXPECT_EQ(date.getMillisecondsOfDay(), c.milliseconds) << c.serial;
    }
    // 0.75 is exact in binary, so the round trip can be compared without a tolerance.
    EXPECT_EQ(dateOf(45000.75).calculateDaysAndPartOfDay(), 45000.75);
}

TEST(DateTime, ValidRangeAndLimits)
{
    double const inf = std::numeric_limits<double>::infinity();
    for (double valid : {0.0, 1.5, 2958465.0, 2958465.999})
        EXPECT_TRUE(isDateValid(valid)) << valid;
    // 2958466 is the first whole day past the upper end, although fractions of day 2958465 are
    // still accepted.
    for (double invalid : {-0.5, 2958466.0, inf, std::numeric_limits<double>::quiet_NaN()})
    {
        EXPECT_FALSE(isDateValid(invalid)) << invalid;
        EXPECT_THROW(dateOf(invalid), DateLimitException) << invalid;
    }
    // A shift may leave the valid range; only absurd ones throw.
    DateTime date = dateOf(0);
    date.shiftBy(std::int64_t(-1));
    EXPECT_EQ(date.calculateDaysAndPartOfDay(), -1.0);
    // The next three checks give each shiftBy overload an extreme count: days, months and hours.
    // That many hours cannot even be expressed as 64-bit milliseconds.
    EXPECT_THROW(date.shiftBy(std::numeric_limits<std::int64_t>::max()), DateLimitException);
    EXPECT_THROW(date.shiftBy(Difference{std::numeric_limits<std::int64_t>::max() / 2, 0, 0}), DateLimitException);
    EXPECT_THROW(date.shiftBy(std::numeric_limits<std::int64_t>::max(), 0, 0, 0), DateLimitException);
}

TEST(DateTime, DifferenceIsMonthAware)
{
    struct Case
    {
        double from;
        double to;
        Difference expected;
    };
    // Expected values are months, days and milliseconds. From 44985, February 28, one month leads
    // to March 28 and three more days to March 31, hence {1, 3, 0}. Going backwards all parts are
    // negative or zero: 45001.75 to 45000.25 is -1.5 days, so -1 day and -43200000 ms.
    Case const cases[] = {
        {44941, 44972, {1, 0, 0}},          // 2023-01-15 -> 02-15
        {44957, 44985, {1, 0, 0}},          // 01-31 -> 02-28, clamped
        {44985, 45016, {1, 3, 0}},          // 02-28 -> 03-31
        {44955, 44962, {0, 7, 0}},          // 01-29 -> 02-05: no month passes it
        {44962, 44955, {0, -7, 0}},         // backwards
        {45016, 44985, {-1, 0, 0}},         // 03-31 -> 02-28
        {44941, 45306, {12, 0, 0}},         // a year
        {45000.25, 45000.75, {0, 0, 43200000}},
        {45001.75, 45000.25, {0, -1, -43200000}},
        {45000, 45000, {0, 0, 0}},
    };
    for (Case const& c : cases)
    {
        DateTime date = dateOf(c.from);
        Difference const difference = date.diffBy(dateOf(c.to));
        EXPECT_EQ(difference, c.expected) << c.from << " -> " << c.to;
        // Shifting the start by its own difference must reproduce the end, clamped month ends
        // included.
        date.shiftBy(difference);
        EXPECT_EQ(date.calculateDaysAndPartOfDay(), c.to) << c.from << " -> " << c.to;
    }
    EXPECT_NE((Difference{0, 1, 0}), (Difference{0, 1, 1}));
}

TEST(DateTime, ShiftsByDaysAndTimes)
{
    DateTime date = dateOf(45000.5);
    date.shiftBy(std::int64_t(-3));
    EXPECT_EQ(date.calculateDaysAndPartOfDay(), 44997.5);
    // Four arguments are hours, minutes, seconds and milliseconds: three hours are 0.125 day, so
    // 44997.5 becomes 44997.375.
    date.shiftBy(-3, 0, 0, 0);
    EXPECT_EQ(date.calculateDaysAndPartOfDay(), 44997.375);
    // Hours may exceed a day: 25 h 30 min is 1.0625 days.
    date.shiftBy(25, 30, 0, 0);
    EXPECT_EQ(date.calculateDaysAndPartOfDay(), 44998.4375);
    date.shiftBy(0, 0, -1, -500);
    // The fraction .4375 is 37800000 ms, and taking away 1500 ms leaves 37798500.
    EXPECT_EQ(date.getMillisecondsOfDay(), 37798500);
}

TEST(FormatType, ClassifiesFormatCodes)
{
    struct Case
    {
        char const* code;
        FormatType expected;
    };
    // The letter m depends on its neighbours: it is a month in mm/yy but minutes in mm:ss. Quoted
    // text and colour names do not count as date letters, so the d in "0 \"d\"" and in [Red]
    // leaves both codes numbers.
    Case const cases[] = {
        {"", FormatType::General},          {"General", FormatType::General},
        {"0.00", FormatType::Number},       {"#,##0", FormatType::Number},
        {"$#,##0.00", FormatType::Currency}, {"[$EUR] #,##0", FormatType::Currency},
        {"_($* #,##0_)", FormatType::Accounting}, {"yyyy-mm-dd", FormatType::Date},
        {"d mmm", FormatType::Date},        {"mm/yy", FormatType::Date},
        {"hh:mm", FormatType::Time},        {"[h]:mm:ss", FormatType::Time},
        {"mm:ss", FormatType::Time},        {"yyyy-mm-dd hh:mm", FormatType::DateTime},
        {"0%", FormatType::Percentage},     {"# ?/?", FormatType::Fraction},
        {"0.00E+00", FormatType::Scientific}, {"@", FormatType::Text},
        {"\"days\"", FormatType::Custom},   {"0 \"d\"", FormatType::Number},
        {"[Red]0.00;-0.00", FormatType::Number},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Parser::calcFormatType(DOM::CellFormat(c.code)), static_cast<std::uint8_t>(c.expected)) << c.code;
    EXPECT_EQ(Parser::calcFormatType(std::shared_ptr<DOM::CellFormat const>()), 0);
}
} // namespace
