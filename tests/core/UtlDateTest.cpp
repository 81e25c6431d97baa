/*
 * Pins down how dates are written, read, shifted and compared. UtlDate works with patterns of
 * percent letters: formatDate writes them, getDateFromFormat reads a new date, and
 * addDateFromFormat reads amounts and adds them to an existing date. UtlInternalDate is used for
 * calendar arithmetic, day numbers and weekdays. Larger sets of cases are tables run in a loop,
 * with iso giving results a common text form and errorOf turning an exception into its message.
 * Error messages are compared in full, so a changed wording breaks these tests.
 */
#include "core/text/UtlDate.h"
#include "UtlException.h"
#include "platform/LocalClock.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace Quarnefold;

namespace {

// The %Q form writes milliseconds only if they are not zero, so the expected texts have a fraction
// just where one is meant: 14:03:09 against 14:03:09.007.
std::string iso(const UtlDate& date) {
    return date.formatDate("%Q");
}

// Catches UtlException alone; any other type reaches the test framework. The fixed text for the
// normal return makes a missing exception show up as a mismatch.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const UtlException& e) {
        return e.getMessage();
    }
    return "(no error)";
}

// Each %| marks a place where the text may end early. "05jan2008" and "05jan2008 10:20:30" both
// fit this pattern, and the fields left out become zero.
const char* const kStandard = "%d%b%Y%| %H:%M:%S%|.%L";

} // namespace

TEST(UtlDate, WritesEveryPatternLetter) {
    // The arguments are day, month, year, hour, minute, second and millisecond.
    const UtlDate date(5, 1, 2008, 14, 3, 9, 7);
    struct Case {
        const char* pattern;
        const char* text;
    };
    // In the %t row the whole part counts days and the fraction is the time of day: 14:03:09.007
    // is 50589.007 seconds, and divided by 86400 that gives 0.585521.
    const Case cases[] = {
        {"%d%b%Y %H:%M:%S.%L", "05jan2008 14:03:09.007"},
        {"%Q", "2008-01-05 14:03:09.007"},
        {"%r", "02:03:09 PM"},
        {"%D", "01/05/08"},
        {"%B %e, %j, %W %w, %y %m, %T %I %p 100%%", "january 5, 5, saturday 6, 08 01, 14:03:09 02 PM 100%"},
        {"%t", "39452.585521"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(date.formatDate(c.pattern), c.text) << c.pattern;
    EXPECT_EQ(UtlDate(5, 1, 2008, 14, 3, 9).formatDate("%Q"), "2008-01-05 14:03:09");
    EXPECT_EQ(UtlDate(1, 1, 1900).formatDate("%t"), "2");

    // Hour 12 is still morning and midnight is hour 00 of the 12-hour clock.
    EXPECT_EQ(UtlDate(1, 1, 2000, 12, 30, 0).formatDate("%I %p"), "12 AM");
    EXPECT_EQ(UtlDate(1, 1, 2000, 0, 30, 0).formatDate("%I %p"), "00 AM");

    // An unknown letter and a percent sign at the very end are both refused, and the message
    // quotes the whole pattern.
    EXPECT_EQ(errorOf([&] { date.formatDate("%d%k"); }), "syntax error on date format \"%d%k\"");
    EXPECT_EQ(errorOf([&] { date.formatDate("%"); }), "syntax error on date format \"%\"");
}

TEST(UtlDate, TextFormAndComparison) {
    EXPECT_EQ(UtlDate(5, 1, 2008).toString(), "05jan2008");
    // A single millisecond is enough for the full time to be written, while a date built from day,
    // month and year alone shows no time.
    EXPECT_EQ(UtlDate(5, 1, 2008, 0, 0, 0, 1).toString(), "05jan2008 00:00:00.001");
    EXPECT_EQ(UtlDate::undated().toString(), "undated");
    EXPECT_TRUE(UtlDate(1, 1, 2007) < UtlDate(2, 1, 2007));
    EXPECT_TRUE(UtlDate(1, 1, 2007, 0, 0, 0, 2) > UtlDate(1, 1, 2007, 0, 0, 0, 1));
    // An undated value does not sort before a real date, whichever side it stands on.
    EXPECT_FALSE(UtlDate::undated() < UtlDate(1, 1, 2007));
    EXPECT_FALSE(UtlDate(1, 1, 2007) > UtlDate::undated());

    UtlDate date(1, 1, 2007);
    // The reference puts the same object on both sides. Such an assignment throws instead of doing
    // nothing, so code that assigns through references must rule it out first.
    UtlDate& same = date;
    EXPECT_EQ(errorOf([&] { date = same; }), "a date can't assign itself");
    UtlDate other = UtlDate::undated();
    other = date;
    EXPECT_EQ(other.toString(), "01jan2007");
}

TEST(UtlDate, CalendarArithmetic) {
    UtlInternalDate d(31, 1, 2008);
    // The day is cut to the length of the new month, and the cut remains: 31 January becomes 29
    // February, and going back 14 months from there gives 29 December, not 31.
    d.addMonths(1);
    EXPECT_EQ(d.toString(), "29feb2008");
    d.addMonths(-14);
    EXPECT_EQ(d.toString(), "29dec2006");
    d.addDays(3);
    EXPECT_EQ(d.toString(), "01jan2007");
    // 2006 has 365 days, so 366 days back from 1 January 2007 is the last day of 2005.
    d.addDays(-366);
    EXPECT_EQ(d.toString(), "31dec2005");

    // An unnormalised day carries on into the next month.
    UtlInternalDate february(31, 2, 2008);
    // The constructor keeps day 31 as given; even adding zero days normalises it. February 2008
    // has 29 days, so two are left over for March.
    february.addDays(0);
    EXPECT_EQ(february.toString(), "02mar2008");

    UtlInternalDate t(1, 1, 2000, 0, 0, 0);
    t.addSeconds(-1);
    EXPECT_EQ(t.toString(), "31dec1999 23:59:59.000");
    t.addMinutes(61);
    EXPECT_EQ(t.toString(), "01jan2000 01:00:59.000");
    // Takes 59.001 seconds from 01:00:59.000, which has to borrow through seconds, minutes and
    // hours.
    t.addMillis(-59001);
    EXPECT_EQ(t.toString(), "01jan2000 00:59:59.999");

    UtlInternalDate leap(29, 2, 2008);
    leap.addYears(1);
    EXPECT_EQ(leap.toString(), "28feb2009");
    EXPECT_TRUE(leap.isLastDayOfMonth());
    // 1900 is divisible by 100 but not by 400 and is therefore no leap year; 2000 is one.
    EXPECT_EQ(getDaysOfMonth(2, 1900), 28);
    EXPECT_EQ(getDaysOfMonth(2, 2000), 29);
}

TEST(UtlDate, DayNumbersAndWeekdays) {
    // 1 January 1900 is day 2 and noon adds a half. 1 March lies 59 days later, hence 61. The day
    // before 1 January is -1, so the numbers do not run on evenly across that border.
    EXPECT_DOUBLE_EQ(UtlInternalDate(1, 1, 1900, 12).getDayNumber(), 2.5);
    EXPECT_DOUBLE_EQ(UtlInternalDate(1, 3, 1900).getDayNumber(), 61);
    EXPECT_DOUBLE_EQ(UtlInternalDate(31, 12, 1899).getDayNumber(), -1);
    EXPECT_EQ(UtlInternalDate(1, 1, 2000, 0, 0, 0).getDayNumber(), 36526);
    // This year stands outside the calendar count and gives a fixed, huge number.
    EXPECT_EQ(UtlInternalDate(1, 1, UtlInternalDate::kEndOfTime).getDayNumber(), 1e300);

    EXPECT_EQ(UtlInternalDate(1, 1, 1900, 12).getDayOfWeek(), 1); // Monday
    EXPECT_EQ(UtlInternalDate(4, 7, 1776).getDayOfWeek(), 4);     // a Thursday, not a Friday
    EXPECT_EQ(UtlInternalDate(29, 12, 2026).getDayOfWeek(), 2);   // Tuesday
    EXPECT_EQ(UtlInternalDate(15, 10, 1582).getDayOfWeek(), 5);   // Gregorian all the way down

    UtlInternalDate d;
    // Day 61 is 1 March 1900, and 0.75 of 24 hours is 18:00.
    d.setDayNumber(61.75);
    EXPECT_EQ(d.toString(), "01mar1900 18:00:00.000");
    const UtlInternalDate round(5, 1, 2008, 10, 20, 30, 5);
    // Five milliseconds are only about 6e-8 of a day, so converting the double back must round
    // well enough to recover the same millisecond.
    d.setDayNumber(round.getDayNumber());
    EXPECT_EQ(d.toString(), round.toString());

    UtlDate handle(1, 1, 2000);
    // Zero makes the handle undated, and a later valid number gives it a date again.
    handle.setDayNumber(0);
    EXPECT_TRUE(handle.isUndated());
    handle.setDayNumber(2);
    EXPECT_EQ(handle.toString(), "01jan1900");
}

TEST(UtlDate, ReadsWithPatterns) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* iso;
    };
    // Month names are accepted in upper or lower case, short or in full. In %D the two-digit year
    // 08 is read as 2008 and 71 as 1971.
    const Case cases[] = {
        {"05jan2008", kStandard, "2008-01-05 00:00:00"},
        {"05JAN2008 10:20:30", kStandard, "2008-01-05 10:20:30"},
        {"05jan2008 10:20:30.5", kStandard, "2008-01-05 10:20:30.005"}, // ".5" is 5 ms
        {" 5jan2008", kStandard, "2008-01-05 00:00:00"},                // blank of file times
        {"31/02/2008", "%d/%m/%Y", "2008-02-31 00:00:00"},              // only ranges are checked
        {"2008-01-05 14:03:09.007", "%Q", "2008-01-05 14:03:09.007"},
        {"01/05/08", "%D", "2008-01-05 00:00:00"},
        {"01/05/71", "%D", "1971-01-05 00:00:00"},
        {"March 3 1999", "%B %d %Y", "1999-03-03 00:00:00"},
        {"07:08:09 1999x01x02", "%T %Y-%m-%d", "1999-01-02 07:08:09"},
        {"10 5jan2008", "%I %d%b%Y", "2008-01-05 10:00:00"},
        {"61.75", "%t", "1900-03-01 18:00:00"},
        {"05jan2008 and more", "%d%b%Y", "2008-01-05 00:00:00"}, // text after the pattern is ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(iso(UtlDate::getDateFromFormat(c.text, c.pattern)), c.iso) << c.text;

    // Separators are skipped unread, and one-digit fields are accepted.
    const UtlDate partial = UtlDate::getDateFromFormat("5/1x", "%d/%m");
    EXPECT_EQ(partial.getDay(), 5);
    EXPECT_EQ(partial.getMonth(), 1);
    // The pattern has no year, so the current local one is filled in. In the same way a pattern
    // with only a time takes today's date.
    EXPECT_EQ(partial.getYear(), platform::localNow().year);

    const UtlDate timeOnly = UtlDate::getDateFromFormat("10:20", "%H:%M");
    const auto today = platform::localNow();
    EXPECT_EQ(timeOnly.getDay(), today.day);
    EXPECT_EQ(timeOnly.getHour(), 10);

    const int year = UtlDate::getDateFromFormat("01jan99", "%d%b%y").getYear();
    // Years with the same last two digits lie 100 apart, so the nearer one is at most 50 years
    // away.
    EXPECT_LE(std::abs(year - today.year), 50);
    EXPECT_EQ(year % 100, 99);
    // A year that was read earlier replaces the current one as the point to measure from. From
    // 2040, 1999 is 41 years away and 2099 is 59; from 2090, 2130 is 40 away and 2030 is 60.
    EXPECT_EQ(UtlDate::getDateFromFormat("2040 01jan99", "%Y %d%b%y").getYear(), 1999);
    EXPECT_EQ(UtlDate::getDateFromFormat("2090 01jan30", "%Y %d%b%y").getYear(), 2130);
}

TEST(UtlDate, ReaderErrors) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* message;
    };
    // Text that ends too soon and text that does not fit give different messages: "05jan" is not
    // applied completely, while "05jan08" fails at %Y because two digits are too few. Combined
    // letters also name the inner step, as in %T -> %M for minute 61. Reading %t refuses 0,
    // although setDayNumber accepts it.
    const Case cases[] = {
        {"32jan2008", "%d%b%Y",
         "syntax error on date format: format \"%d%b%Y\" doesn't match with date '32jan2008' for '%d'"},
        {"05jxn2008", "%d%b%Y",
         "syntax error on date format: format \"%d%b%Y\" doesn't match with date '05jxn2008' for '%b' -> "
         "unknow "
         "month = 'jxn'"},
        {"Smarch", "%B",
         "syntax error on date format: format \"%B\" doesn't match with date 'Smarch' for '%B' -> unknow "
         "month = "
         "'Smarch'"},
        {"05jan", "%d%b%Y", "date format \"%d%b%Y\" not applied on \"05jan\" completely"},
        {"05jan08", "%d%b%Y",
         "syntax error on date format: format \"%d%b%Y\" doesn't match with date '05jan08' for '%Y'"},
        {"12-31", "%D",
         "syntax error on date format: format \"%D\" doesn't match with date '12-31' for '%D -> '/' expected "
         "after "
         "%m'"},
        {"2008-01-05 14.03", "%Q",
         "syntax error on date format: format \"%Q\" doesn't match with date '2008-01-05 14.03' for '%Q -> "
         "':' "
         "expected after %H'"},
        {"10:61:00", "%T",
         "syntax error on date format: format \"%T\" doesn't match with date '10:61:00' for '%T -> %M'"},
        {"x", "%L", "syntax error on date format: format \"%L\" doesn't match with date 'x' for '%L'"},
        {"0", "%t", "syntax error on date format: format \"%t\" doesn't match with date '0' for '%t'"},
        {"-3", "%t", "syntax error on date format: format \"%t\" doesn't match with date '-3' for '%t'"},
        {"99999999999999999", "%t",
         "syntax error on date format: format \"%t\" doesn't match with date '99999999999999999' for '%t'"},
        {"5 monday", "%d %A", "date format \"... %A' not implemented yet"},
        {"5", "%k", "syntax error on date format \"%k\" for '%k'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { UtlDate::getDateFromFormat(c.text, c.pattern); }), c.message) << c.text;
    }
}

TEST(UtlDate, ShiftsWithPatterns) {
    struct Case {
        UtlDate start;
        const char* shift;
        const char* pattern;
        const char* iso;
    };
    // Each field is an amount with an optional sign, so 01:30:-5 adds an hour and a half and takes
    // off five seconds. Hours carry into days: 25 hours after 23:00 on 10 January is midnight on
    // 12 January.
    const Case cases[] = {
        {UtlDate(15, 1, 2008), "-12", "%m", "2007-01-15 00:00:00"},
        {UtlDate(31, 1, 2008), "1", "%m", "2008-02-29 00:00:00"},
        {UtlDate(10, 1, 2008, 23), "25", "%H", "2008-01-12 00:00:00"},
        {UtlDate(1, 1, 2008), "100", "%d", "2008-01-11 00:00:00"}, // two digits read
        {UtlDate(31, 1, 2007), "-31", "%d", "2006-12-31 00:00:00"},
        {UtlDate(29, 2, 2008), "1", "%y", "2009-02-28 00:00:00"},
        {UtlDate(29, 2, 2008), "-0004", "%Y", "2004-02-29 00:00:00"},
        {UtlDate(1, 1, 2008), "01:30:-5", "%T", "2008-01-01 01:29:55"},
        {UtlDate(1, 1, 2008), "0001-01-01 01:01:01.5", "%Q", "2009-02-02 01:01:01.005"},
        {UtlDate(1, 1, 2008), "-1", "%L", "2007-12-31 23:59:59.999"},
        {UtlDate(1, 1, 2008), "1/1/1", "%D", "2009-02-02 00:00:00"},
        {UtlDate(1, 1, 2008), "0.5", "%t", "2008-01-01 12:00:00"},
        {UtlDate(1, 1, 2008), "2", "%d%| %H", "2008-01-03 00:00:00"},
    };
    for (const auto& c : cases) {
        // The shift changes the date in place and the table is const, so each case works on its
        // own copy.
        UtlDate date = c.start;
        date.addDateFromFormat(c.shift, c.pattern);
        EXPECT_EQ(iso(date), c.iso) << c.shift << " with " << c.pattern;
    }
    UtlDate date(1, 1, 2008);
    // A month name is not an amount, so %b is refused here although reading a date accepts it.
    EXPECT_EQ(errorOf([&] { date.addDateFromFormat("3", "%b"); }), "date format \"... %b' has no sense here");
    // 1 January 2008 is day 39448, so this would lead below zero. It is refused and leaves the
    // date as it was.
    EXPECT_EQ(errorOf([&] { date.addDateFromFormat("-40000", "%t"); }),
              "syntax error on date format: format \"%t\" doesn't match with date '-40000' for '%t'");
    // Nothing marks %H as optional here, so the missing hour is an error, unlike in the last row
    // of the table.
    EXPECT_EQ(errorOf([&] { date.addDateFromFormat("1", "%d %H"); }),
              "date format \"%d %H\" not applied on \"1\" completely");
    EXPECT_EQ(iso(date), "2008-01-02 00:00:00"); // the fields before the failure were applied
}

TEST(UtlDate, FieldReaders) {
    std::size_t position = 0;
    // The position is both input and output: reading starts there, and it ends up just behind the
    // last character used.
    EXPECT_EQ(readDateInt("-12x", 3, position), -12);
    EXPECT_EQ(position, 3u);
    position = 0;
    // A sign without digits is no number. The result is 0 and the position stays, so callers must
    // look at the position to tell a failure from a zero that was read.
    EXPECT_EQ(readDateInt("-x", 3, position), 0);
    EXPECT_EQ(position, 0u);
    position = 0;
    EXPECT_EQ(readDateInt("12345", 2, position), 12);
    EXPECT_EQ(position, 2u);
    position = 1;
    EXPECT_DOUBLE_EQ(readDateDouble("x-2.25y", 10, position), -2.25);
    EXPECT_EQ(position, 6u);
    EXPECT_EQ(zeroPad(7, 3), "007");
    // The width is a minimum; longer numbers are not cut.
    EXPECT_EQ(zeroPad(1234, 2), "1234");
}
