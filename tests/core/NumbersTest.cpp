/*
 * Pins down the text that doubles and integers are written as, which texts are read back as
 * numbers and how many characters that takes, and the rounding, remainder and division of integers
 * at the edges of int. Tables of literals are looped over with the input streamed into the failure
 * message, so a failing row names itself. The tests share no state and can run in any order.
 */
#include "core/text/Numbers.h"
#include "UtlException.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Quarnefold;

namespace {

struct FormatCase {
    double value;
    const char* text;
};

} // namespace

TEST(NumberFormat, WritesEveryRangeOfDoubles) {
    const double inf = std::numeric_limits<double>::infinity();
    const FormatCase cases[] = {
        // integers in the 32-bit range
        {5, "5"},
        {-0.0, "0"},
        {2147483647.0, "2147483647"},
        {-2147483648.0, "-2147483648"},
        // beyond it, through the fixed form
        {2147483648.0, "2147483648"},
        {3e9, "3000000000"},
        // fixed form and its trimming
        {-0.5, "-0.5"},
        {123.456, "123.456"},
        {2.5, "2.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.33333333333333331"},
        {0.1234567890123456, "0.12345678901234559"},
        {99999.99999, "99999.999989999997"},        // only five nines: no rule
        {1.0000000000000002, "1.0000000000000002"}, // zero run right after the point
        {0.1000000000001, "0.1"},                   // noise at the 13th place
        {0.100000000001, "0.100000000001"},         // 12th place is a digit
        {2.675, "2.675"},                           // nine rule with carry
        {0.29999999999999999, "0.3"},
        {2.9999999999999996, "3"}, // carry over the point
        {-2.9999999999999996, "-3"},
        {1e-7, "0.0000001"},         // rounded at the 24th place
        {999.9999999999992, "1000"}, // carry off the first digit
        {-999.9999999999992, "-1000"},
        {1.5e-9, "0.0000000015"},
        {1.5e-12, "0.0000000000015"},
        // scientific form, three-digit exponents
        {1e12, "1.000000000000e+012"},
        {1e6 * 1e6, "1.000000000000e+012"},
        {1e-12, "1.000000000000e-012"},
        {2.5e-13, "2.500000000000e-013"},
        {-1e300, "-1.000000000000e+300"},
        // not numbers
        {inf, "inf"},
        {-inf, "-inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDouble(c.value), c.text) << "value " << c.value;
    }
    // The appending form has to keep what the string already holds, so "x=" stays in front of
    // "0.5".
    std::string appended = "x=";
    appendDouble(appended, 0.5);
    EXPECT_EQ(appended, "x=0.5");
}

TEST(NumberFormat, IntegersPrintAsDecimal) {
    EXPECT_EQ(formatInt(0), "0");
    EXPECT_EQ(formatInt(INT_MIN), "-2147483648");
    // 2^40 does not fit a 32-bit int, so this fails if the parameter is narrowed to int.
    EXPECT_EQ(formatInt(1LL << 40), "1099511627776");
}

TEST(NumberReader, ReadsOnlyTheDecimalForm) {
    struct Case {
        const char* text;
        double value;
        std::size_t length;
    };
    // The length counts from the start of the text, blanks included: " \t-1e5x" takes two blanks
    // and "-1e5", 6 in total. An exponent without digits is left unread, so "1e+" gives 1 with
    // length 1. Underflow still consumes the text: "1e-400" gives 0 with length 6.
    const Case cases[] = {
        {"5.", 5, 2},          {".5", 0.5, 2},
        {" \t-1e5x", -1e5, 6}, {"1e", 1, 1},
        {"1e+", 1, 1},         {"+3", 3, 2},
        {"abc", 0, 0},         {"", 0, 0},
        {".", 0, 0},           {"-", 0, 0},
        {"0x10", 0, 1},        {"inf", 0, 0},
        {"nan", 0, 0},         {"1.5.2", 1.5, 3},
        {"2,5", 2, 1},         {"1E-2", 0.01, 4},
        {"1e-400", 0, 6},      {"007", 7, 3},
        {"0.1", 0.1, 3},       {"123456789012345678901234567890", 1.2345678901234568e29, 30},
    };
    for (const auto& c : cases) {
        // No row has length 99, so a reader that leaves the length unset on refused text is
        // caught.
        std::size_t length = 99;
        EXPECT_EQ(parseDouble(c.text, length), c.value) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
    EXPECT_TRUE(std::isinf(parseDouble("1e400")));
    // This exponent exceeds a 64-bit integer, so it has to be limited while it is read, or it
    // could wrap to a small value.
    EXPECT_TRUE(std::isinf(parseDouble("-1e99999999999999999999")));
    // isinf does not tell the sign, so negative overflow needs its own check.
    EXPECT_LT(parseDouble("-1e400"), 0);
    EXPECT_GT(parseDouble("4.9e-324"), 0); // the smallest subnormal survives
}

TEST(NumberReader, IntegersSaturate) {
    struct Case {
        const char* text;
        int value;
        std::size_t length;
    };
    // Digits past the limit are still consumed: the sign and 23 nines give INT_MIN with length 24.
    const Case cases[] = {
        {"3.9", 3, 1},
        {" -12abc", -12, 4},
        {"+7", 7, 2},
        {"abc", 0, 0},
        {"-", 0, 0},
        {"2147483647", INT_MAX, 10},
        {"2147483648", INT_MAX, 10},
        {"-2147483648", INT_MIN, 11},
        {"-99999999999999999999999", INT_MIN, 24},
        {"1e5", 1, 1},
    };
    for (const auto& c : cases) {
        std::size_t length = 99;
        EXPECT_EQ(parseInt(c.text, length), c.value) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
}

TEST(NumberReader, CanonicalIntegersRoundTrip) {
    int value = 0;
    for (const char* text : {"0", "7", "-7", "2147483647", "-2147483648"}) {
        EXPECT_TRUE(parseCanonicalInt(text, value)) << text;
        EXPECT_EQ(formatInt(value), text);
    }
    // These are texts that formatInt would not produce, or values outside int, so accepting one
    // would break the round trip.
    for (const char* text : {"", "-", "-0", "007", "+7", " 7", "7 ", "2147483648", "1.0", "1e3"}) {
        EXPECT_FALSE(parseCanonicalInt(text, value)) << text;
    }
}

TEST(NumberReader, NumericTextTest) {
    for (const char* text : {"5", "5.", ".5", "-.5", "1e5", "1E+05", "-3.25e-7", "0"}) {
        EXPECT_TRUE(isNumericText(text)) << text;
    }
    // The whole text must be a number here. That is stricter than parseDouble, which takes "+3"
    // and stops early in "1.5.2".
    for (const char* text :
         {"", "-", ".", "+1", " 1", "1 ", "1e", "1e+", "0x10", "1.5.2", "e5", "-e5", "\xb9"}) {
        EXPECT_FALSE(isNumericText(text)) << text;
    }
}

TEST(IntegerArithmetic, SaturatesAndRefusesZeroDivisors) {
    EXPECT_EQ(ceilToInt(1.2), 2);
    EXPECT_EQ(ceilToInt(-1.2), -1);
    EXPECT_EQ(floorToInt(-1.2), -2);
    EXPECT_EQ(floorToInt(3), 3);
    EXPECT_EQ(floorToInt(1e20), INT_MAX);
    EXPECT_EQ(ceilToInt(-1e20), INT_MIN);
    EXPECT_EQ(floorToInt(std::nan("")), 0);
    EXPECT_EQ(saturateToInt(-3.9), -3);

    EXPECT_EQ(modInt(-7, 3), -1);
    EXPECT_EQ(modInt(7, -3), 1);
    // The built-in % and / are undefined for INT_MIN and -1, because the quotient 2147483648 does
    // not fit an int. The helpers must handle this pair apart, and the quotient comes back as
    // INT_MIN, not INT_MAX.
    EXPECT_EQ(modInt(INT_MIN, -1), 0);
    EXPECT_EQ(divInt(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(divInt(-7, 2), -3);
    EXPECT_THROW(modInt(1, 0), UtlException);
    // EXPECT_THROW cannot look at the message, so the exception is caught by hand and FAIL covers
    // the case where nothing is thrown.
    try {
        divInt(1, 0);
        FAIL();
    } catch (const UtlException& e) {
        EXPECT_STREQ(e.what(), "division by zero");
    }
}
