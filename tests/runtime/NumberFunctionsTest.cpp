/*
 * Checks the arithmetic, comparison, conversion and random functions of KXRuntime, partly through
 * the text forms a script works with. Text operands go through parseDouble or parseInt, the
 * function works on plain numbers, and toString gives the text to compare. Edge cases such as
 * overflow, division by zero and invalid digits are pinned either to a value or to a UtlException.
 */
#include "KXRuntime.h"
#include "core/text/Numbers.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace Quarnefold;

namespace {

// What a script sees: parameters read from text, the result written as text.
std::string asText(double value) {
    return KXRuntime::toString(value);
}

std::string messageOf(int (*function)(const std::string&), const std::string& text) {
    try {
        function(text);
    } catch (const UtlException& e) {
        return e.getMessage();
    }
    return "(no error)";
}

} // namespace

TEST(NumberFunctions, ArithmeticThroughText) {
    EXPECT_EQ(asText(KXRuntime::add(parseDouble("1"), parseDouble("2"))), "3");
    // The binary sum is slightly above 0.3, yet the text must not show it, although 1/3 below is
    // written with 17 digits.
    EXPECT_EQ(asText(KXRuntime::add(parseDouble("0.1"), parseDouble("0.2"))), "0.3");
    // Text that is not a number counts as 0.
    EXPECT_EQ(asText(KXRuntime::add(parseDouble("abc"), parseDouble("2"))), "2");
    EXPECT_EQ(asText(KXRuntime::sub(1, 3)), "-2");
    EXPECT_EQ(asText(KXRuntime::div(1, 3)), "0.33333333333333331");
    EXPECT_EQ(asText(KXRuntime::div(10, 4)), "2.5");
    EXPECT_EQ(asText(KXRuntime::div(1, 0)), "inf");
    EXPECT_EQ(asText(KXRuntime::mult(1e6, 1e6)), "1.000000000000e+012");
    EXPECT_EQ(asText(KXRuntime::pow(2, 10)), "1024");
    EXPECT_EQ(asText(KXRuntime::sqrt(-1)), "nan");
    EXPECT_EQ(asText(KXRuntime::exp(0)), "1");
    EXPECT_EQ(asText(KXRuntime::log(0)), "-inf");
    EXPECT_EQ(KXRuntime::toString(-42), "-42");
    EXPECT_EQ(KXRuntime::toString(true), "true");
    EXPECT_EQ(KXRuntime::toString(false), "");
    // The inner handler checks the message and rethrows, so that the outer macro can still check
    // the exception type. Zero gives -inf, and only the negative argument raises.
    EXPECT_THROW(
        {
            try {
                KXRuntime::log(-1);
            } catch (const UtlException& e) {
                EXPECT_STREQ(e.what(), "the logarithm of a negative floating-point doesn't exist");
                throw;
            }
        },
        UtlException);
}

TEST(NumberFunctions, IntegerResults) {
    EXPECT_EQ(KXRuntime::mod(parseInt("7.9"), parseInt("2")), 1);
    // The sign follows the dividend, as with the C++ % operator.
    EXPECT_EQ(KXRuntime::mod(-7, 3), -1);
    EXPECT_EQ(KXRuntime::mod(7, -3), 1);
    // INT_MIN % -1 is undefined in C++ because the quotient overflows, so this pair needs its own
    // handling.
    EXPECT_EQ(KXRuntime::mod(INT_MIN, -1), 0);
    EXPECT_THROW(KXRuntime::mod(7, 0), UtlException);
    EXPECT_EQ(KXRuntime::ceil(1.2), 2);
    EXPECT_EQ(KXRuntime::ceil(-1.2), -1);
    EXPECT_EQ(KXRuntime::floor(-1.2), -2);
    EXPECT_EQ(KXRuntime::floor(3), 3);
    // A value beyond the int range is clamped, not wrapped.
    EXPECT_EQ(KXRuntime::floor(1e10), INT_MAX);
}

TEST(NumberFunctions, Comparisons) {
    EXPECT_TRUE(KXRuntime::equal(parseDouble("abc"), 0));
    EXPECT_TRUE(KXRuntime::equal(parseDouble("1.0"), parseDouble("1")));
    EXPECT_FALSE(KXRuntime::inf(1, 1));
    EXPECT_FALSE(KXRuntime::sup(1, 1));
    EXPECT_TRUE(KXRuntime::inf(1, 2));
    EXPECT_TRUE(KXRuntime::sup(2, 1));
    EXPECT_FALSE(KXRuntime::isPositive(0));
    EXPECT_FALSE(KXRuntime::isNegative(0));
    EXPECT_TRUE(KXRuntime::isNegative(-0.5));
    EXPECT_TRUE(KXRuntime::isNumeric("-.5"));
    EXPECT_FALSE(KXRuntime::isNumeric("+1"));
}

TEST(NumberFunctions, HexadecimalAndOctal) {
    EXPECT_EQ(KXRuntime::hexaToDecimal(""), 0);
    EXPECT_EQ(KXRuntime::hexaToDecimal("ff"), 255);
    EXPECT_EQ(KXRuntime::hexaToDecimal("Ab"), 171);
    // Thirty-two one bits read as a signed int give -1; the eleven octal digits below hold the
    // same bits, 2 from the leading 3 and 30 from the ten sevens.
    EXPECT_EQ(KXRuntime::hexaToDecimal("FFFFFFFF"), -1);
    EXPECT_EQ(KXRuntime::hexaToDecimal("100000001"), 1); // low 32 bits
    EXPECT_EQ(KXRuntime::octalToDecimal(""), 0);
    EXPECT_EQ(KXRuntime::octalToDecimal("17"), 15);
    EXPECT_EQ(KXRuntime::octalToDecimal("37777777777"), -1);

    EXPECT_EQ(messageOf(KXRuntime::hexaToDecimal, "1G"),
              "hexaToDecimal(\"1G\"): invalid hexadecimal digit 'G' encountered");
    // The message shows the input escaped, so the tab appears as a backslash and a t.
    EXPECT_EQ(messageOf(KXRuntime::hexaToDecimal, "a\tb"),
              "hexaToDecimal(\"a\\tb\"): invalid hexadecimal digit '\\t' encountered");
    EXPECT_EQ(messageOf(KXRuntime::hexaToDecimal, "\\\""),
              "hexaToDecimal(\"\\\\\\\"\"): invalid hexadecimal digit '\\' encountered");
    EXPECT_EQ(messageOf(KXRuntime::octalToDecimal, "8"),
              "octalToDecimal(\"8\"): invalid octal digit '8' encountered");
    EXPECT_EQ(messageOf(KXRuntime::octalToDecimal, "\\"),
              "octalToDecimal(\"\\\\\"): invalid octal digit '\\\\' encountered");
}

// No particular numbers are expected, only that the same seed gives the same five again. Seeding
// must be repeated before the second draw, which would otherwise continue the sequence.
TEST(NumberFunctions, SeededSequencesRepeat) {
    auto draw = [] {
        std::vector<int> values;
        for (int i = 0; i < 5; ++i)
            values.push_back(KXRuntime::randomInteger());
        return values;
    };
    EXPECT_EQ(KXRuntime::randomSeed(5), 0);
    auto first = draw();
    KXRuntime::randomSeed(5);
    EXPECT_EQ(draw(), first);
    EXPECT_EQ(KXRuntime::randomSeed(-1), 0);
}
