// Reading a date with a pattern, and shifting a date by a pattern. Both walk
// the pattern and the text side by side: a plain pattern character skips one
// text character unread, and "%|" marks the rest of the pattern as optional
// once the text has ended.
#include "UtlException.h"
#include "core/text/DateNames.h"
#include "core/text/Numbers.h"
#include "core/text/UtlDate.h"
#include "core/text/UtlStringUtilities.h"
#include "platform/LocalClock.h"

#include <algorithm>

namespace Quarnefold {

namespace {

// Day numbers from about the year 2000000000 on stand for no real day, and a
// little further the year would no longer fit an int.
constexpr double kLastDayNumber = 730485366000.0;

class DatePatternWalk {
public:
    DatePatternWalk(std::string_view text, std::string_view pattern) : text_(text), pattern_(pattern) {}

    UtlInternalDate read();
    void shift(UtlInternalDate& date);

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    bool remains(std::size_t count) const { return text_.size() - pos_ >= count; }

    // The next '%' and letter, or a skipped separator; false once the walk ends.
    bool nextField(char& letter, std::size_t& percent);
    void checkComplete() const;

    [[noreturn]] void mismatch(std::string_view detail) const;
    [[noreturn]] void unknownMonth(std::string_view detail, std::string_view read) const;
    [[noreturn]] void unsupported(std::size_t percent, const char* why) const;
    [[noreturn]] void badLetter(char letter) const;

    int field(int min, int max, std::string_view detail);
    void expect(char c, std::string_view detail);
    int millis(std::string_view detail);
    int fixedWidth(std::size_t width, std::string_view detail);
    int signedField(int width);
    int signedFixedWidth(std::size_t width, std::string_view detail);
    double dayNumber(double base, std::string_view detail);
    int monthByName(bool full);

    std::string_view text_;
    std::string_view pattern_;
    std::size_t pos_ = 0;
    std::size_t next_ = 0;
};

bool DatePatternWalk::nextField(char& letter, std::size_t& percent) {
    while (next_ < pattern_.size() && !atEnd()) {
        if (pattern_[next_] != '%') {
            ++next_;
            ++pos_;
            continue;
        }
        percent = next_++;
        letter = next_ < pattern_.size() ? pattern_[next_++] : '\0';
        return true;
    }
    return false;
}

void DatePatternWalk::checkComplete() const {
    if (next_ >= pattern_.size() || pattern_.substr(next_).substr(0, 2) == "%|") return;
    throw UtlException("date format \"" + std::string(pattern_) + "\" not applied on \"" +
                       std::string(text_) + "\" completely");
}

void DatePatternWalk::mismatch(std::string_view detail) const {
    throw UtlException("syntax error on date format: format \"" + std::string(pattern_) +
                       "\" doesn't match with date '" + std::string(text_) + "' for '" + std::string(detail) +
                       "'");
}

void DatePatternWalk::unknownMonth(std::string_view detail, std::string_view read) const {
    throw UtlException("syntax error on date format: format \"" + std::string(pattern_) +
                       "\" doesn't match with date '" + std::string(text_) + "' for '" + std::string(detail) +
                       "' -> unknow month = '" + std::string(read) + "'");
}

void DatePatternWalk::unsupported(std::size_t percent, const char* why) const {
    throw UtlException("date format \"... " + std::string(pattern_.substr(percent)) + "' " + why);
}

void DatePatternWalk::badLetter(char letter) const {
    std::string message = "syntax error on date format \"" + std::string(pattern_) + "\" for '%";
    if (letter != '\0') message += letter;
    message += "'";
    throw UtlException(message);
}

int DatePatternWalk::field(int min, int max, std::string_view detail) {
    const int value = readDateInt(text_, 2, pos_);
    if (value < min || value > max) mismatch(detail);
    return value;
}

void DatePatternWalk::expect(char c, std::string_view detail) {
    if (atEnd() || text_[pos_] != c) mismatch(detail);
    ++pos_;
}

int DatePatternWalk::millis(std::string_view detail) {
    std::size_t at = pos_;
    bool negative = false;
    if (at < text_.size() && text_[at] == '-') {
        negative = true;
        ++at;
    }
    if (at >= text_.size() || !isDecimalDigit(text_[at])) mismatch(detail);
    int value = 0;
    for (int digits = 0; digits < 3 && at < text_.size() && isDecimalDigit(text_[at]); ++digits, ++at) {
        value = value * 10 + (text_[at] - '0');
    }
    pos_ = at;
    return negative ? -value : value;
}

int DatePatternWalk::fixedWidth(std::size_t width, std::string_view detail) {
    if (!remains(width)) mismatch(detail);
    const int value = parseInt(text_.substr(pos_, width));
    pos_ += width;
    return value;
}

int DatePatternWalk::signedField(int width) {
    return readDateInt(text_, !atEnd() && text_[pos_] == '-' ? width + 1 : width, pos_);
}

int DatePatternWalk::signedFixedWidth(std::size_t width, std::string_view detail) {
    return fixedWidth(!atEnd() && text_[pos_] == '-' ? width + 1 : width, detail);
}

// A day number that must give a dated day whose year fits.
double DatePatternWalk::dayNumber(double base, std::string_view detail) {
    const double number = base + readDateDouble(text_, 300, pos_);
    if (!(number > 0 && number < kLastDayNumber)) mismatch(detail);
    return number;
}

int DatePatternWalk::monthByName(bool full) {
    if (full) {
        for (int month = 1; month <= 12; ++month) {
            const std::string_view name = monthName(month);
            if (remains(name.size()) &&
                compareIgnoreCaseN(text_.substr(pos_), name, static_cast<int>(name.size())) == 0) {
                pos_ += name.size();
                return month;
            }
        }
        std::size_t end = pos_;
        while (end < text_.size() && (toLowerAscii(text_[end]) >= 'a' && toLowerAscii(text_[end]) <= 'z'))
            ++end;
        unknownMonth("%B", text_.substr(pos_, end - pos_));
    }
    if (!remains(3)) unknownMonth("%b", text_.substr(pos_));
    const std::string_view read = text_.substr(pos_, 3);
    for (int month = 1; month <= 12; ++month) {
        if (compareIgnoreCaseN(read, monthName(month), 3) == 0) {
            pos_ += 3;
            return month;
        }
    }
    unknownMonth("%b", read);
}

UtlInternalDate DatePatternWalk::read() {
    UtlInternalDate date;
    bool hasDay = false, hasMonth = false, hasYear = false;
    auto setYear = [&](int year) {
        date.setYear(year);
        hasYear = true;
    };
    char letter;
    std::size_t percent;
    while (nextField(letter, percent)) {
        switch (letter) {
        case '%':
        case '|':
            break;
        case 'B':
        case 'b':
            date.setMonth(monthByName(letter == 'B'));
            hasMonth = true;
            break;
        case 'D': {
            date.setMonth(field(1, 12, "%D -> %m"));
            expect('/', "%D -> '/' expected after %m");
            date.setDay(field(1, 31, "%D -> %d"));
            expect('/', "%D -> '/' expected after %d");
            const int year = readDateInt(text_, 2, pos_);
            setYear(year < 71 ? 2000 + year : 1900 + year);
            hasDay = hasMonth = true;
            break;
        }
        case 'd':
            // File times write days 1 to 9 with a leading blank.
            if (!atEnd() && text_[pos_] == ' ') ++pos_;
            date.setDay(field(1, 31, "%d"));
            hasDay = true;
            break;
        case 'H':
            date.setHour(field(0, 23, "%H"));
            break;
        case 'I':
            date.setHour(fixedWidth(2, "%I"));
            break;
        case 'L':
            date.setMillis(millis("%L"));
            break;
        case 'M':
            date.setMinute(field(0, 59, "%M"));
            break;
        case 'm':
            date.setMonth(field(1, 12, "%m"));
            hasMonth = true;
            break;
        case 'Q':
            setYear(readDateInt(text_, 4, pos_));
            expect('-', "%Q -> '-' expected after %Y");
            date.setMonth(field(1, 12, "%Q -> %m"));
            expect('-', "%Q -> '-' expected after %m");
            date.setDay(field(1, 31, "%Q -> %d"));
            expect(' ', "%Q -> ' ' expected after %d");
            date.setHour(field(0, 23, "%Q -> %H"));
            expect(':', "%Q -> ':' expected after %H");
            date.setMinute(field(0, 59, "%Q -> %M"));
            expect(':', "%Q -> ':' expected after %M");
            date.setSecond(field(0, 59, "%Q -> %S"));
            if (!atEnd() && text_[pos_] == '.') {
                ++pos_;
                date.setMillis(millis("%L"));
            }
            hasDay = hasMonth = true;
            break;
        case 'S':
            date.setSecond(field(0, 59, "%S"));
            break;
        case 'T':
            date.setHour(field(0, 23, "%T -> %H"));
            expect(':', "%T -> ':' expected after %H");
            date.setMinute(field(0, 59, "%T -> %M"));
            expect(':', "%T -> ':' expected after %M");
            date.setSecond(field(0, 59, "%T -> %S"));
            break;
        case 't':
            date.setDayNumber(dayNumber(0, "%t"));
            hasDay = hasMonth = hasYear = true;
            break;
        case 'Y':
            setYear(fixedWidth(4, "%Y"));
            break;
        case 'y': {
            int year = readDateInt(text_, 2, pos_);
            const int current = hasYear ? date.getYear() : platform::localNow().year;
            const int century = current % 100;
            if (year < century && century - year > 50) {
                year += 100;
            } else if (year >= century && year - century > 50) {
                year -= 100;
            }
            setYear(current - century + year);
            break;
        }
        case 'A':
        case 'U':
        case 'a':
        case 'e':
        case 'j':
        case 'p':
        case 'r':
        case 'w':
            unsupported(percent, "not implemented yet");
        default:
            badLetter(letter);
        }
    }
    checkComplete();
    // Today's date fills what the text did not give; the clock is read only then.
    if (!hasDay || !hasMonth || !hasYear) {
        const platform::LocalDateTime today = platform::localNow();
        if (!hasDay) date.setDay(today.day);
        if (!hasMonth) date.setMonth(today.month);
        if (!hasYear) date.setYear(today.year);
    }
    return date;
}

void DatePatternWalk::shift(UtlInternalDate& date) {
    char letter;
    std::size_t percent;
    while (nextField(letter, percent)) {
        switch (letter) {
        case '%':
        case '|':
            break;
        case 'd':
            date.addDays(signedField(2));
            break;
        case 'm':
            date.addMonths(signedField(2));
            break;
        case 'y':
            date.addYears(signedField(2));
            break;
        case 'Y':
            date.addYears(signedFixedWidth(4, "%Y"));
            break;
        case 'H':
            date.addHours(signedField(2));
            break;
        case 'I':
            date.addHours(signedFixedWidth(2, "%I"));
            break;
        case 'M':
            date.addMinutes(signedField(2));
            break;
        case 'S':
            date.addSeconds(signedField(2));
            break;
        case 'L':
            date.addMillis(millis("%L"));
            break;
        case 'D': {
            const int months = signedField(2);
            expect('/', "%D -> '/' expected after %m");
            const int days = signedField(2);
            expect('/', "%D -> '/' expected after %d");
            const int years = signedField(2);
            date.addMonths(months);
            date.addDays(days);
            date.addYears(years);
            break;
        }
        case 'T': {
            const int hours = signedField(2);
            expect(':', "%T -> ':' expected after %H");
            const int minutes = signedField(2);
            expect(':', "%T -> ':' expected after %M");
            const int seconds = signedField(2);
            date.addHours(hours);
            date.addMinutes(minutes);
            date.addSeconds(seconds);
            break;
        }
        case 'Q': {
            const int years = signedFixedWidth(4, "%Y");
            expect('-', "%Q -> '-' expected after %Y");
            const int months = signedField(2);
            expect('-', "%Q -> '-' expected after %m");
            const int days = signedField(2);
            expect(' ', "%Q -> ' ' expected after %d");
            const int hours = signedField(2);
            expect(':', "%Q -> ':' expected after %H");
            const int minutes = signedField(2);
            expect(':', "%Q -> ':' expected after %M");
            const int seconds = signedField(2);
            int extraMillis = 0;
            if (!atEnd() && text_[pos_] == '.') {
                ++pos_;
                extraMillis = millis("%L");
            }
            date.addYears(years);
            date.addMonths(months);
            date.addDays(days);
            date.addHours(hours);
            date.addMinutes(minutes);
            date.addSeconds(seconds);
            date.addMillis(extraMillis);
            break;
        }
        case 't':
            date.setDayNumber(dayNumber(date.getDayNumber(), "%t"));
            break;
        case 'A':
        case 'B':
        case 'U':
        case 'a':
        case 'b':
        case 'e':
        case 'j':
        case 'p':
        case 'r':
        case 'w':
            unsupported(percent, "has no sense here");
        default:
            badLetter(letter);
        }
    }
    checkComplete();
}

} // namespace

int readDateInt(std::string_view text, int width, std::size_t& position) {
    const std::size_t end = std::min(text.size(), position + static_cast<std::size_t>(width < 0 ? 0 : width));
    std::size_t at = position;
    const bool negative = at < end && text[at] == '-';
    if (negative) ++at;
    const std::size_t digits = at;
    int value = 0;
    while (at < end && isDecimalDigit(text[at])) {
        if (value < 100000000) value = value * 10 + (text[at] - '0');
        ++at;
    }
    if (at == digits) return 0;
    position = at;
    return negative ? -value : value;
}

double readDateDouble(std::string_view text, int width, std::size_t& position) {
    const std::size_t end = std::min(text.size(), position + static_cast<std::size_t>(width < 0 ? 0 : width));
    std::size_t at = position;
    if (at < end && text[at] == '-') ++at;
    std::size_t digits = 0;
    while (at < end && isDecimalDigit(text[at]))
        ++at, ++digits;
    if (at + 1 < end && text[at] == '.' && isDecimalDigit(text[at + 1])) {
        ++at;
        while (at < end && isDecimalDigit(text[at]))
            ++at, ++digits;
    }
    if (digits == 0) return 0;
    const double value = parseDouble(text.substr(position, at - position));
    position = at;
    return value;
}

UtlDate UtlDate::getDateFromFormat(std::string_view date, std::string_view pattern) {
    return UtlDate(DatePatternWalk(date, pattern).read());
}

void UtlDate::addDateFromFormat(std::string_view shift, std::string_view pattern) {
    DatePatternWalk(shift, pattern).shift(getInternalDate());
}

} // namespace Quarnefold
