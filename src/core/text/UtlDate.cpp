/*
 * Does calendar arithmetic by turning a date into a count of days from 1970-01-01 and back, and
 * writes dates as text and as day numbers. Time shifts cascade from addMillis through seconds,
 * minutes and hours to addDays, which rebuilds year, month and day from the count. Until then the
 * fields may hold a day or month out of range, which monthStart and the day offset fold in.
 * UtlDate wraps the value in an optional: field access, formatDate and addMinutes throw when it is
 * undated, while comparing and printing do not.
 */
#include "core/text/UtlDate.h"

#include "UtlException.h"
#include "core/text/DateNames.h"
#include "core/text/Numbers.h"
#include "platform/LocalClock.h"

#include <charconv>
#include <cmath>

namespace Quarnefold {

namespace {

// Integer division truncates toward zero, so one is taken off when a remainder is left and the
// signs differ: -1 by 12 gives -1, and floorMod then gives 11. Borrowing in the shifts below rests
// on this.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

constexpr std::int64_t floorMod(std::int64_t a, std::int64_t b) {
    return a - floorDiv(a, b) * b;
}

// Days from 1970-01-01 of a proleptic Gregorian date, and back; closed forms
// over 400-year eras.
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as months 10 and 11 of the year before, so a leap day comes last
    // and month lengths need no leap case. 1970-01-01 becomes year 1969: era 4, yoe 369, doy 306,
    // doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

constexpr Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // The corrections take the leap days out before the division by 365. Day 0 has doe 135080, so
    // yoe is (135080 - 92 + 3 - 0) / 365 = 369, doy 306 and mp 10: 1 January, with the year raised
    // again to 1970.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr std::int64_t kDay1900 = daysFromCivil(1900, 1, 1);
static_assert(daysFromCivil(1970, 1, 1) == 0);

// Clamps instead of wrapping, so a far shift ends at the int limits of the year.
int toInt(std::int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

void appendPadded(std::string& out, int value, int width) {
    out += zeroPad(value, width);
}

/// "HH:MM:SS", as %T, %Q and %r write the time.
void appendClock(std::string& out, int hour, int minute, int second) {
    appendPadded(out, hour, 2);
    out += ':';
    appendPadded(out, minute, 2);
    out += ':';
    appendPadded(out, second, 2);
}

void appendMonthAbbreviation(std::string& out, int month) {
    out.append(monthName(month).substr(0, 3));
}

} // namespace

bool isLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int getDaysOfMonth(int month, std::int64_t year) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 31;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

std::string zeroPad(int value, int width) {
    std::string digits = formatInt(value);
    // The size is cast to int so that a negative width adds nothing. Longer text stays whole: 2008
    // at width 2 is "2008".
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

// Month 14 of 2008 makes 24109 months in all, which folds to February 2009.
std::int64_t UtlInternalDate::monthStart() const {
    const std::int64_t months = static_cast<std::int64_t>(year_) * 12 + (month_ - 1);
    return daysFromCivil(floorDiv(months, 12), static_cast<int>(floorMod(months, 12)) + 1, 1);
}

// The floored modulo keeps days before 1970 within 0-6: 1969-12-27 is day -5, and -5 + 4 folds to
// 6, Saturday.
int UtlInternalDate::getDayOfWeek() const {
    // 1970-01-01 was a Thursday.
    return static_cast<int>(floorMod(monthStart() + day_ - 1 + 4, 7));
}

int UtlInternalDate::getDayOfYear() const {
    return static_cast<int>(monthStart() + day_ - daysFromCivil(year_, 1, 1));
}

bool UtlInternalDate::isLastDayOfMonth() const {
    return day_ == getDaysOfMonth(month_, year_);
}

// The day enters as an offset from the start of its month, so 31 February 2008 moved by 0 days
// becomes 2 March. addHours calls this even with a zero carry, so a time shift also folds the
// date.
void UtlInternalDate::addDays(std::int64_t days) {
    const Civil c = civilFromDays(monthStart() + (day_ - 1) + days);
    year_ = toInt(c.year);
    month_ = c.month;
    day_ = c.day;
}

// The day is cut only once year and month are final, since February's length depends on the year:
// 31 January 2008 plus 1 gives 29 February. Moving back then gives 29 January, not the 31st.
void UtlInternalDate::addMonths(std::int64_t months) {
    const std::int64_t total = static_cast<std::int64_t>(year_) * 12 + (month_ - 1) + months;
    year_ = toInt(floorDiv(total, 12));
    month_ = static_cast<int>(floorMod(total, 12)) + 1;
    const int length = getDaysOfMonth(month_, year_);
    if (day_ > length) day_ = length;
}

void UtlInternalDate::addYears(std::int64_t years) {
    year_ = toInt(year_ + years);
    const int length = getDaysOfMonth(month_, year_);
    if (day_ > length) day_ = length;
}

void UtlInternalDate::addHours(std::int64_t hours) {
    const std::int64_t total = hour_ + hours;
    hour_ = static_cast<int>(floorMod(total, 24));
    addDays(floorDiv(total, 24));
}

void UtlInternalDate::addMinutes(std::int64_t minutes) {
    const std::int64_t total = minute_ + minutes;
    minute_ = static_cast<int>(floorMod(total, 60));
    addHours(floorDiv(total, 60));
}

// One second before 00:00:00 makes total -1: second_ becomes 59 and -1 passes on to minutes, hours
// and day, giving 23:59:59 of the day before.
void UtlInternalDate::addSeconds(std::int64_t seconds) {
    const std::int64_t total = second_ + seconds;
    second_ = static_cast<int>(floorMod(total, 60));
    addMinutes(floorDiv(total, 60));
}

void UtlInternalDate::addMillis(std::int64_t millis) {
    const std::int64_t total = millis_ + millis;
    millis_ = static_cast<int>(floorMod(total, 1000));
    addSeconds(floorDiv(total, 1000));
}

double UtlInternalDate::getDayNumber() const {
    // Years from kEndOfTime up share the number 1e300, which setDayNumber recognizes by exact
    // equality.
    if (year_ > kEndOfTime - 1) return 1e300;
    if (year_ < 1900) return -1;
    const double days = static_cast<double>(monthStart() + day_ - 1 - kDay1900 + 2);
    const double seconds = hour_ * 3600.0 + minute_ * 60.0 + second_ + millis_ * 0.001;
    return days + seconds / 86400.0;
}

void UtlInternalDate::setDayNumber(double dayNumber) {
    if (dayNumber == 1e300) {
        year_ = kEndOfTime;
        return;
    }
    *this = UtlInternalDate(1, 1, 1900);
    // Beyond some ten thousand million years the day count means nothing.
    if (!(std::fabs(dayNumber) < 4e12)) {
        year_ = dayNumber > 0 ? kEndOfTime : INT32_MIN;
        return;
    }
    addDays(static_cast<std::int64_t>(dayNumber - 2));
    double fraction = dayNumber - std::trunc(dayNumber);
    // Each step stores the whole part as a field and scales the rest to the next unit: 2.75 leaves
    // 0.75, times 24 is 18, so 18:00 on 1900-01-01.
    double part = fraction * 24;
    hour_ = static_cast<int>(part);
    part = (part - hour_) * 60;
    minute_ = static_cast<int>(part);
    part = (part - minute_) * 60;
    second_ = static_cast<int>(part);
    part = (part - second_) * 1000;
    millis_ = static_cast<int>(part);
    // Rounds to the nearest millisecond. Going through addMillis carries 999.7 into the next
    // second instead of storing 1000.
    if (part - millis_ >= 0.5) addMillis(1);
}

std::string UtlInternalDate::toString() const {
    std::string text;
    appendPadded(text, day_, 2);
    appendMonthAbbreviation(text, month_);
    appendInt(text, year_);
    if (hour_ != 0 || minute_ != 0 || second_ != 0 || millis_ != 0) {
        text += ' ';
        appendPadded(text, hour_, 2);
        text += ':';
        appendPadded(text, minute_, 2);
        text += ':';
        appendPadded(text, second_, 2);
        text += '.';
        appendPadded(text, millis_, 3);
    }
    return text;
}

std::string UtlInternalDate::formatDate(std::string_view pattern) const {
    std::string text;
    const int hour12 = hour_ > 12 ? hour_ - 12 : hour_;
    const char* meridian = hour_ > 12 ? "PM" : "AM";
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            text += pattern[i];
            continue;
        }
        // A pattern that ends in '%' yields '\0' here, which no case takes, so it throws like an
        // unknown letter.
        const char letter = ++i < pattern.size() ? pattern[i] : '\0';
        switch (letter) {
        case '%':
            text += '%';
            break;
        case 'B':
            text.append(monthName(month_));
            break;
        case 'b':
            appendMonthAbbreviation(text, month_);
            break;
        case 'D':
            appendPadded(text, month_, 2);
            text += '/';
            appendPadded(text, day_, 2);
            text += '/';
            appendPadded(text, year_ % 100, 2);
            break;
        case 'd':
            appendPadded(text, day_, 2);
            break;
        case 'e':
            appendInt(text, day_);
            break;
        case 'H':
            appendPadded(text, hour_, 2);
            break;
        case 'I':
            appendPadded(text, hour12, 2);
            break;
        case 'j':
            appendInt(text, getDayOfYear());
            break;
        case 'L':
            appendPadded(text, millis_, 3);
            break;
        case 'M':
            appendPadded(text, minute_, 2);
            break;
        case 'm':
            appendPadded(text, month_, 2);
            break;
        case 'p':
            text += meridian;
            break;
        case 'Q':
            appendPadded(text, year_, 4);
            text += '-';
            appendPadded(text, month_, 2);
            text += '-';
            appendPadded(text, day_, 2);
            text += ' ';
            appendClock(text, hour_, minute_, second_);
            if (millis_ != 0) {
                text += '.';
                appendPadded(text, millis_, 3);
            }
            break;
        case 'r':
            appendClock(text, hour12, minute_, second_);
            text += ' ';
            text += meridian;
            break;
        case 'S':
            appendPadded(text, second_, 2);
            break;
        case 'T':
            appendClock(text, hour_, minute_, second_);
            break;
        case 't': {
            const double number = getDayNumber();
            // The size must cover 1e300, which takes 301 characters in fixed notation. Whole day
            // numbers print without a point, others with six decimals: 2.25 prints "2.250000".
            char buf[400];
            std::to_chars_result res;
            if (number == std::floor(number)) {
                res = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed, 0);
            } else {
                res = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed, 6);
            }
            text.append(buf, static_cast<std::size_t>(res.ptr - buf));
            break;
        }
        case 'W':
            text.append(weekdayName(getDayOfWeek()));
            break;
        case 'w':
            appendInt(text, getDayOfWeek());
            break;
        case 'Y':
            appendPadded(text, year_, 4);
            break;
        case 'y':
            appendPadded(text, year_ % 100, 2);
            break;
        default:
            throw UtlException("syntax error on date format \"" + std::string(pattern) + "\"");
        }
    }
    return text;
}

// Fields are compared as stored, without folding: 31 February 2008 comes before 2 March 2008,
// although addDays(0) would turn it into that day.
int UtlInternalDate::compare(const UtlInternalDate& other) const {
    const int mine[] = {year_, month_, day_, hour_, minute_, second_, millis_};
    const int theirs[] = {other.year_,   other.month_,  other.day_,   other.hour_,
                          other.minute_, other.second_, other.millis_};
    for (int i = 0; i < 7; ++i) {
        if (mine[i] != theirs[i]) return mine[i] < theirs[i] ? -1 : 1;
    }
    return 0;
}

UtlDate::UtlDate() {
    const platform::LocalDateTime now = platform::localNow();
    date_.emplace(now.day, now.month, now.year, now.hour, now.minute, now.second, now.millis);
}

UtlDate::UtlDate(int day, int month, int year, int hour, int minute, int second, int millis)
    : date_(std::in_place, day, month, year, hour, minute, second, millis) {}

UtlDate& UtlDate::operator=(const UtlDate& other) {
    if (this == &other) throw UtlException("a date can't assign itself");
    date_ = other.date_;
    return *this;
}

UtlDate UtlDate::undated() {
    return UtlDate(Undated{});
}

const UtlInternalDate& UtlDate::getInternalDate() const {
    if (!date_) throw UtlException("undated date");
    return *date_;
}

UtlInternalDate& UtlDate::getInternalDate() {
    if (!date_) throw UtlException("undated date");
    return *date_;
}

std::string UtlDate::toString() const {
    return date_ ? date_->toString() : std::string("undated");
}

// With an undated side both < and > are false, so two dates of which neither is less need not be
// equal.
bool UtlDate::operator<(const UtlDate& other) const {
    return date_ && other.date_ && date_->compare(*other.date_) < 0;
}

bool UtlDate::operator>(const UtlDate& other) const {
    return date_ && other.date_ && date_->compare(*other.date_) > 0;
}

void UtlDate::addMinutes(int minutes) {
    getInternalDate().addMinutes(minutes);
}

std::string UtlDate::formatDate(std::string_view pattern) const {
    return getInternalDate().formatDate(pattern);
}

void UtlDate::setDayNumber(double dayNumber) {
    // Negated so that not-a-number also leaves the handle undated.
    if (!(dayNumber > 0)) {
        date_.reset();
        return;
    }
    // An undated handle needs a date to work on, as 1e300 replaces only the year: it starts at 1
    // January 1900 and ends at 1 January of kEndOfTime.
    if (!date_) date_.emplace();
    date_->setDayNumber(dayNumber);
}

} // namespace Quarnefold
