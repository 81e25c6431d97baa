/*
 * Exercises the date built-ins on texts such as "01Jan2007 10:00:00": comparing, shifting,
 * formatting and completing them, then freezing the current time and reading the last delay. The
 * frozen time and the last delay are state that outlives a call, so the order of calls within
 * those two tests matters. Expectations that depend on the present day are taken from the platform
 * clock.
 */
#include "KXRuntime.h"
#include "core/project/DtaGlobalProject.h"
#include "core/text/UtlTimer.h"
#include "platform/LocalClock.h"

#include <gtest/gtest.h>

using namespace Quarnefold;

// A date without a time counts as midnight, and the case of the month name does not matter.
TEST(DateFunctions, ComputeWithDateTexts) {
    EXPECT_EQ(KXRuntime::compareDate("01Jan2007", "01jan2007 00:00:00"), 0);
    EXPECT_EQ(KXRuntime::compareDate("01Jan2007", "02Jan2007"), -1);
    EXPECT_EQ(KXRuntime::compareDate("02Jan2007 00:00:00.001", "02Jan2007"), 1);
    // File times have a blank before days 1 to 9.
    EXPECT_EQ(KXRuntime::compareDate(" 2Jan2007 10:00:00", "02Jan2007 10:00:00"), 0);

    struct Case {
        const char* date;
        const char* format;
        const char* shifting;
        const char* result;
    };
    // The format names the unit to shift by. Results carry over into day, month and year, and show
    // the time just when it is not midnight: 31Jan2007 minus 31 days is 31dec2006, while minus one
    // hour is 30jan2007 23:00:00.
    const Case shifts[] = {
        {"31Jan2007", "%d", "1", "01feb2007"},
        {"31Jan2007", "%d", "-31", "31dec2006"},
        {"31Jan2007", "%H", "-1", "30jan2007 23:00:00"},
        {"31Jan2007 23:59:59.999", "%L", "1", "01feb2007"},
        {"31Jan2007", "%L", "5", "31jan2007 00:00:00.005"},
    };
    for (const auto& c : shifts)
        EXPECT_EQ(KXRuntime::addToDate(c.date, c.format, c.shifting), c.result) << c.date;

    EXPECT_EQ(KXRuntime::formatDate("05jan2008 14:03:09.007", "%Q"), "2008-01-05 14:03:09.007");
    EXPECT_EQ(KXRuntime::formatDate("05jan2008", "%W %j"), "saturday 5");
    EXPECT_EQ(KXRuntime::completeDate("2008-01-05", "%Y-%m-%d"), "05jan2008");

    const auto today = platform::localNow();
    // The format gives hours and minutes alone, so the date is filled in with today's and the
    // seconds with zero.
    const std::string completed = KXRuntime::completeDate("10:20", "%H:%M");
    EXPECT_EQ(KXRuntime::formatDate(completed, "%H:%M:%S"), "10:20:00");
    EXPECT_EQ(KXRuntime::formatDate(completed, "%d"), KXRuntime::formatDate(KXRuntime::getNow(), "%d"));
    EXPECT_EQ(std::stoi(KXRuntime::formatDate(completed, "%Y")), today.year);

    EXPECT_THROW(KXRuntime::compareDate("yesterday", "01jan2007"), UtlException);
    // Two units in one shift are refused.
    EXPECT_THROW(KXRuntime::addToDate("01jan2007", "%d %H", "1"), UtlException);
}

TEST(DateFunctions, FrozenNowIsSeenOnlyByGetNow) {
    const std::string live = KXRuntime::getNow();
    EXPECT_NO_THROW(KXRuntime::compareDate(live, live));

    EXPECT_EQ(KXRuntime::setNow("01Jan2000"), 0);
    EXPECT_EQ(KXRuntime::getNow(), "01Jan2000"); // exactly as written
    // The reader's "today" still follows the clock.
    EXPECT_EQ(std::stoi(KXRuntime::completeDate("10:20", "%H:%M").substr(5, 4)), platform::localNow().year);

    // A text that is no date throws and leaves the earlier frozen value in force.
    EXPECT_THROW(KXRuntime::setNow("not a date"), UtlException);
    EXPECT_EQ(KXRuntime::getNow(), "01Jan2000");

    // Ends the freeze, so that tests running later in this process see the clock again.
    KXRuntime::setNow("");
    EXPECT_NE(KXRuntime::getNow(), "01Jan2000");
}

TEST(DateFunctions, LastDelayFollowsTheRunningTimer) {
    KXRuntime::setLastDelay(1.5);
    EXPECT_EQ(KXRuntime::getLastDelay(), 1.5);

    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    UtlTimer timer;
    timer.start();
    // While a timer is registered, getLastDelay reads it instead of the stored 1.5.
    project.setCurrentDelay(&timer);
    KXRuntime::sleep(5);
    const double running = KXRuntime::getLastDelay();
    // Five milliseconds of sleep are at least 0.005 seconds; staying below 1.5 shows that the
    // stored value was not returned.
    EXPECT_GE(running, 0.005);
    EXPECT_LT(running, 1.5);
    timer.stop();
    // The project is a singleton and the timer a local, so the pointer must be withdrawn before
    // the scope ends.
    project.setCurrentDelay(nullptr);
    EXPECT_EQ(KXRuntime::getLastDelay(), 1.5);
}
