#pragma once

#include "OfficeUtils/Public/OU_LocaleContext.h"
#include "Utils/Public/Numbers.h"

#include <cstdint>
#include <stdexcept>

namespace Vorn
{
namespace OfficeUtils
{
// A date outside what the calendar arithmetic can represent.
class DateLimitException : public std::runtime_error
{
public:
    DateLimitException()
        : std::runtime_error("date out of limits")
    {
    }
};

// A failure of the calendar service. The arithmetic here is self-contained and
// raises none; callers catch it because a locale-aware calendar may.
class ICUError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Serial dates: whole days counted from 1899-12-30 (serial 0) on the proleptic
// Gregorian calendar, the fraction being the time of day. Valid serials run
// from 0 (1899-12-30 00:00) to just below 2958466 (the end of 9999-12-31).
constexpr double kFirstValidSerial = 0.0;
constexpr double kEndOfValidSerials = 2958466.0;

// Whether a serial is a finite date inside the valid range.
bool isDateValid(double serial);

// A point in time to the millisecond, for stepping dates by calendar
// differences. Shifts may leave the valid range (isDateValid tells); only
// those past any sensible year throw DateLimitException.
class DateTime
{
public:
    // A calendar difference: whole months first (the day of month clamped to
    // the month's length), then days, then milliseconds.
    struct Difference
    {
        std::int64_t months = 0;
        std::int64_t days = 0;
        std::int64_t milliseconds = 0;

        friend bool operator==(Difference const& a, Difference const& b)
        {
            return a.months == b.months && a.days == b.days && a.milliseconds == b.milliseconds;
        }
        friend bool operator!=(Difference const& a, Difference const& b) { return !(a == b); }
    };

    // Throws DateLimitException for a serial that is not finite or not valid.
    DateTime(FloatNumber serial, LocaleContext const& locale);

    // The difference that shifts this date onto other: months as far as they
    // do not pass it, then the remaining days and milliseconds with one sign.
    Difference diffBy(DateTime const& other) const;

    void shiftBy(Difference const& difference);
    void shiftBy(std::int64_t days);
    void shiftBy(std::int64_t hours, std::int64_t minutes, std::int64_t seconds, std::int64_t milliseconds);

    // The serial number: days plus the part of the day.
    double calculateDaysAndPartOfDay() const;

    int getYear() const;
    unsigned getMonth() const;
    unsigned getDay() const;
    std::int64_t getMillisecondsOfDay() const { return _milliseconds; }
    LocaleContext const& getLocale() const { return *_locale; }

private:
    void addMonths(std::int64_t months);
    void addMilliseconds(std::int64_t milliseconds);
    void checkLimits() const;

    LocaleContext const* _locale;
    std::int64_t _days = 0; // serial days
    std::int64_t _milliseconds = 0; // of the day, 0 to 86399999
};
} // namespace OfficeUtils
} // namespace Vorn
