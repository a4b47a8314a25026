/*
 * Keeps a date as a whole day serial plus milliseconds within that day, and does calendar
 * arithmetic by converting the serial to year, month and day and back. The constructor accepts
 * valid serials only, while shifts are held just to the much wider day limit. Changes to the time
 * of day go through addMilliseconds, which carries into the days.
 */
#include "OfficeUtils/Public/OU_DateTime.h"

#include <cmath>
#include <cstdlib>

namespace Vorn
{
namespace OfficeUtils
{
namespace
{
constexpr std::int64_t kMsPerDay = 86400000;
// Serial 0 in days since 1970-01-01.
constexpr std::int64_t kEpochOffset = -25569;
// Far beyond any valid serial, yet far from overflowing the arithmetic.
constexpr std::int64_t kMaxAbsDays = std::int64_t(1) << 40;

struct Civil
{
    std::int64_t year;
    unsigned month; // 1 to 12
    unsigned day; // 1 to 31
};

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(Civil const& date)
{
    // Years start in March here, so the leap day falls last and month lengths follow one formula.
    // For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306, giving 584388 + 135080 - 719468 = 0.
    std::int64_t const y = date.year - (date.month <= 2 ? 1 : 0);
    std::int64_t const era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t const yoe = y - era * 400;
    std::int64_t const mp = (date.month + 9) % 12;
    std::int64_t const doy = (153 * mp + 2) / 5 + date.day - 1;
    std::int64_t const doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Civil civilFromDays(std::int64_t z)
{
    z += 719468;
    std::int64_t const era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t const doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so the last day of a leap year stays in its
    // year.
    std::int64_t const yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t const doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t const mp = (5 * doy + 2) / 153;
    auto const day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    auto const month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool isLeap(std::int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// month must be 1 to 12, as it indexes the table.
unsigned daysInMonth(std::int64_t year, unsigned month)
{
    static unsigned const lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : lengths[month - 1];
}

// Rounds towards minus infinity for a positive b: -1 by 12 gives -1, where plain division gives 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
} // namespace

bool isDateValid(double serial)
{
    return std::isfinite(serial) && serial >= kFirstValidSerial && serial < kEndOfValidSerials;
}

DateTime::DateTime(FloatNumber serial, LocaleContext const& locale)
    : _locale(&locale)
{
    double const value = serial.getValue();
    if (!isDateValid(value))
        throw DateLimitException();
    double const whole = std::floor(value);
    _days = static_cast<std::int64_t>(whole);
    // Rounding can give a full 86400000, as for 1.999999999999; the carry then makes it day 2 at
    // midnight.
    addMilliseconds(std::llround((value - whole) * double(kMsPerDay)));
}

DateTime::Difference DateTime::diffBy(DateTime const& other) const
{
    Civil const from = civilFromDays(_days + kEpochOffset);
    Civil const to = civilFromDays(other._days + kEpochOffset);
    std::int64_t months = (to.year - from.year) * 12 + (std::int64_t(to.month) - std::int64_t(from.month));
    auto const totalMs = [](DateTime const& date) { return date._days * kMsPerDay + date._milliseconds; };
    std::int64_t const target = totalMs(other);
    bool const forward = target >= totalMs(*this);
    auto const shiftedByMonths = [this](std::int64_t count) {
        DateTime date(*this);
        date.addMonths(count);
        return date;
    };
    // The calendar difference can overshoot by one month at most. From 31 January to 1 March 2023
    // it is 2, which lands on 31 March, so it drops to 1, landing on 28 February with 1 day left.
    DateTime candidate = shiftedByMonths(months);
    // Whole months only as far as they do not pass the other date.
    if (forward ? totalMs(candidate) > target : totalMs(candidate) < target)
    {
        months += forward ? -1 : 1;
        candidate = shiftedByMonths(months);
    }
    // Division truncates, so days and milliseconds both take the sign of the direction.
    std::int64_t const rest = target - totalMs(candidate);
    return {months, rest / kMsPerDay, rest % kMsPerDay};
}

void DateTime::shiftBy(Difference const& difference)
{
    // Months go first, as in diffBy, because the day is clamped to the month reached; another
    // order could end on another date.
    addMonths(difference.months);
    shiftBy(difference.days);
    addMilliseconds(difference.milliseconds);
}

void DateTime::shiftBy(std::int64_t days)
{
    if (days > kMaxAbsDays || days < -kMaxAbsDays)
        throw DateLimitException();
    _days += days;
    checkLimits();
}

void DateTime::shiftBy(std::int64_t hours, std::int64_t minutes, std::int64_t seconds, std::int64_t milliseconds)
{
    constexpr std::int64_t limit = kMaxAbsDays;
    if (std::abs(hours) > limit || std::abs(minutes) > limit || std::abs(seconds) > limit ||
        std::abs(milliseconds) > limit)
        throw DateLimitException();
    // Whole days first keeps the products far from overflow.
    shiftBy(hours / 24 + minutes / 1440 + seconds / 86400 + milliseconds / kMsPerDay);
    // The remainders may have mixed signs: 25 hours and -90 minutes shift one day, then -1800000
    // ms, which is 23.5 hours in all.
    addMilliseconds((hours % 24) * 3600000 + (minutes % 1440) * 60000 + (seconds % 86400) * 1000 +
                    milliseconds % kMsPerDay);
}

double DateTime::calculateDaysAndPartOfDay() const
{
    return double(_days) + double(_milliseconds) / double(kMsPerDay);
}

int DateTime::getYear() const
{
    return static_cast<int>(civilFromDays(_days + kEpochOffset).year);
}

unsigned DateTime::getMonth() const
{
    return civilFromDays(_days + kEpochOffset).month;
}

unsigned DateTime::getDay() const
{
    return civilFromDays(_days + kEpochOffset).day;
}

void DateTime::addMonths(std::int64_t months)
{
    if (months == 0)
        return;
    if (months > kMaxAbsDays / 28 || months < -kMaxAbsDays / 28)
        throw DateLimitException();
    Civil date = civilFromDays(_days + kEpochOffset);
    // Months counted from year 0, with January as 0: one month before January 2024 is 24287, hence
    // year 2023, month 12.
    std::int64_t const index = date.year * 12 + (date.month - 1) + months;
    date.year = floorDiv(index, 12);
    date.month = static_cast<unsigned>(index - date.year * 12 + 1);
    unsigned const length = daysInMonth(date.year, date.month);
    if (date.day > length)
        date.day = length;
    _days = daysFromCivil(date) - kEpochOffset;
    checkLimits();
}

void DateTime::addMilliseconds(std::int64_t milliseconds)
{
    std::int64_t const total = _milliseconds + milliseconds;
    std::int64_t const days = floorDiv(total, kMsPerDay);
    _days += days;
    // Stays within 0 to 86399999 even when going back: -1 ms from midnight gives the previous day
    // and 86399999.
    _milliseconds = total - days * kMsPerDay;
    checkLimits();
}

void DateTime::checkLimits() const
{
    if (_days > kMaxAbsDays || _days < -kMaxAbsDays)
        throw DateLimitException();
}
} // namespace OfficeUtils
} // namespace Vorn
