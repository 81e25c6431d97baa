/*
 * Covers a stopwatch that adds up the time between start and stop, and the string helpers that
 * compare, lower and split text byte by byte.
 */
#include "core/text/UtlTimer.h"
#include "core/text/UtlStringUtilities.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Quarnefold;

TEST(UtlTimer, AccumulatesWhileRunning) {
    UtlTimer timer;
    EXPECT_EQ(timer.getTimeInMillis(), 0);
    EXPECT_EQ(timer.getTimeInSeconds(), 0.0);

    timer.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto first = timer.getTimeInMillis();
    // A sleep may last longer than asked but not shorter, so only a lower bound can be tested.
    EXPECT_GE(first, 20);
    EXPECT_TRUE(timer.isRunning()); // reading does not stop it
    const auto second = timer.getTimeInMillis();
    EXPECT_GE(second, first);

    timer.stop();
    const auto stopped = timer.getTimeInMillis();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(timer.getTimeInMillis(), stopped);
    // The two milliseconds of tolerance leave room for rounding to whole milliseconds.
    EXPECT_NEAR(timer.getTimeInSeconds(), stopped / 1000.0, 0.002);

    timer.start(); // a restart adds to what was measured
    timer.stop();
    EXPECT_GE(timer.getTimeInMillis(), stopped);
    EXPECT_GT(UtlTimer::getFrequency(), 1000);
}

TEST(UtlStringUtilities, AsciiCaseOnly) {
    EXPECT_EQ(compareIgnoreCase("Hello", "hELLO"), 0);
    EXPECT_LT(compareIgnoreCase("abc", "ABD"), 0);
    EXPECT_GT(compareIgnoreCase("abcd", "ABC"), 0);
    EXPECT_LT(compareIgnoreCase("a", "\xe9"), 0); // bytes compare unsigned
    // These two bytes are the upper and lower case of one letter in Latin-1, yet they stay
    // different because folding stops at ASCII.
    EXPECT_NE(compareIgnoreCase("\xc4", "\xe4"), 0);
    EXPECT_EQ(compareIgnoreCaseN("JANUARY", "january", 3), 0);
    // The strings differ at the fourth character, which a limit of 3 leaves out.
    EXPECT_EQ(compareIgnoreCaseN("JANx", "janY", 3), 0);
    EXPECT_LT(compareIgnoreCaseN("ja", "jan", 3), 0);
    // The literals are split because a hex escape takes every hex digit that follows and would
    // swallow the "BC".
    EXPECT_EQ(toLowerCase("\xc4"
                          "BC"),
              "\xc4"
              "bc");

    std::string before, after;
    EXPECT_TRUE(splitAtFirstChar("a=b=c", '=', before, after));
    EXPECT_EQ(before, "a");
    // The separator stays at the front of the second part, and later separators do not split
    // again.
    EXPECT_EQ(after, "=b=c");
    EXPECT_FALSE(splitAtFirstChar("abc", '=', before, after));
    EXPECT_EQ(before, "abc");
    // Without a separator the second part is emptied, so "=b=c" from the call before does not
    // linger.
    EXPECT_EQ(after, "");
}
