// Local date-times without time zone, on the Gregorian calendar for every
// year, with the day numbers of spreadsheets (1900-01-01 is day 2) and the
// %-letter patterns that write, read and shift them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quarnefold {

/// Whether the year has a 29th of February.
bool isLeapYear(std::int64_t year);
/// Days of the month (1-12) in that year.
int getDaysOfMonth(int month, std::int64_t year);

/// Decimal text of the value with "0" put in front until it has `width`
/// characters (the sign counts).
std::string zeroPad(int value, int width);
/// Reads an optional '-' and digits, at most `width` characters in all, at
/// `position`, which moves past them. Without a digit: 0, position unchanged.
int readDateInt(std::string_view text, int width, std::size_t& position);
/// The same with an optional fraction (a point and digits).
double readDateDouble(std::string_view text, int width, std::size_t& position);

/// A date value. Fields are stored as given; the calendar arithmetic accepts
/// a day beyond its month and carries it on (the 31st of February plus no
/// days is early March).
class UtlInternalDate {
public:
    /// The year that stands for the date without end.
    static constexpr int kEndOfTime = 2000000000;

    UtlInternalDate() = default;
    UtlInternalDate(int day, int month, int year, int hour = 0, int minute = 0, int second = 0,
                    int millis = 0)
        : day_(day), month_(month), year_(year), hour_(hour), minute_(minute), second_(second),
          millis_(millis) {}

    int getDay() const { return day_; }
    int getMonth() const { return month_; }
    int getYear() const { return year_; }
    int getHour() const { return hour_; }
    int getMinute() const { return minute_; }
    int getSecond() const { return second_; }
    int getMillis() const { return millis_; }
    void setDay(int day) { day_ = day; }
    void setMonth(int month) { month_ = month; }
    void setYear(int year) { year_ = year; }
    void setHour(int hour) { hour_ = hour; }
    void setMinute(int minute) { minute_ = minute; }
    void setSecond(int second) { second_ = second; }
    void setMillis(int millis) { millis_ = millis; }

    /// 0 Sunday ... 6 Saturday, on the Gregorian calendar.
    int getDayOfWeek() const;
    /// 1 for the first of January.
    int getDayOfYear() const;
    bool isLastDayOfMonth() const;

    /// Moves by whole days, carrying into months and years both ways.
    void addDays(std::int64_t days);
    /// Moves by months; a day beyond the new month's end becomes its last day.
    void addMonths(std::int64_t months);
    /// Moves by years; a day beyond the month's end becomes its last day.
    void addYears(std::int64_t years);
    /// These carry into the larger units, borrowing when negative.
    void addHours(std::int64_t hours);
    void addMinutes(std::int64_t minutes);
    void addSeconds(std::int64_t seconds);
    void addMillis(std::int64_t millis);

    /// Days since 1899-12-30 with the time as fraction (1900-01-01 is 2);
    /// -1 before 1900, 1e300 for the date without end.
    double getDayNumber() const;
    /// The date of that day number: 1e300 sets only the year of the date
    /// without end; otherwise every field is replaced.
    void setDayNumber(double dayNumber);

    /// "05jan2008 14:03:09.007", or "05jan2008" when the time is all zero.
    std::string toString() const;
    /// Copies the pattern, replacing each '%' and letter by a field; an
    /// unknown letter throws UtlException.
    std::string formatDate(std::string_view pattern) const;

    /// Compares year, month, day, hour, minute, second and millis in order.
    int compare(const UtlInternalDate& other) const;

private:
    // Days from 1970-01-01 of the first of the month, month folded into 1-12.
    std::int64_t monthStart() const;

    int day_ = 1;
    int month_ = 1;
    int year_ = 1900;
    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
    int millis_ = 0;
};

/// A date that may be undated.
class UtlDate {
public:
    /// The current local date and time, with milliseconds.
    UtlDate();
    UtlDate(int day, int month, int year, int hour = 0, int minute = 0, int second = 0, int millis = 0);
    explicit UtlDate(const UtlInternalDate& date) : date_(date) {}
    UtlDate(const UtlDate&) = default;
    UtlDate(UtlDate&&) noexcept = default;
    /// Assigning a date to itself throws UtlException.
    UtlDate& operator=(const UtlDate& other);
    UtlDate& operator=(UtlDate&&) noexcept = default;

    static UtlDate undated();

    bool isUndated() const { return !date_.has_value(); }
    /// The held date; an undated handle throws UtlException.
    const UtlInternalDate& getInternalDate() const;
    UtlInternalDate& getInternalDate();

    int getDay() const { return getInternalDate().getDay(); }
    int getMonth() const { return getInternalDate().getMonth(); }
    int getYear() const { return getInternalDate().getYear(); }
    int getHour() const { return getInternalDate().getHour(); }
    int getMinute() const { return getInternalDate().getMinute(); }
    int getSecond() const { return getInternalDate().getSecond(); }
    int getMillis() const { return getInternalDate().getMillis(); }

    /// The date's text form, or "undated".
    std::string toString() const;
    /// False when either side is undated.
    bool operator<(const UtlDate& other) const;
    bool operator>(const UtlDate& other) const;

    void addMinutes(int minutes);
    std::string formatDate(std::string_view pattern) const;
    /// A day number at or below 0 leaves the handle undated.
    void setDayNumber(double dayNumber);

    /// Reads a date with a pattern. Fields that the pattern does not set keep
    /// today's date, at midnight. A mismatch throws UtlException.
    static UtlDate getDateFromFormat(std::string_view date, std::string_view pattern);
    /// Shifts the held date: each field of the pattern reads a signed number
    /// that is added to that field, with carry.
    void addDateFromFormat(std::string_view shift, std::string_view pattern);

private:
    struct Undated {};
    explicit UtlDate(Undated) {}

    std::optional<UtlInternalDate> date_;
};

} // namespace Quarnefold
