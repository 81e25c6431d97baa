// The runtime API: one static function per predefined procedure and function,
// called alike by script commands, by the Java natives and by generated C++.
// Public header: C++17, standard headers only; nodes are opaque.
#ifndef QUARNEFOLD_KXRUNTIME_H
#define QUARNEFOLD_KXRUNTIME_H

#include <string>

#include "UtlException.h"

namespace Quarnefold {

class DtaScriptVariable;

class KXRuntime {
public:
    KXRuntime() = delete;

    // --- numbers ---
    /// The number format of the system: integral values of the 32-bit range
    /// as integers, magnitudes at most 1e-12 or at least 1e12 as "%.12e" with
    /// a three-digit exponent, the rest in trimmed fixed notation; "inf",
    /// "-inf" and "nan" for the values that are no numbers.
    static std::string toString(double value);
    /// "%d".
    static std::string toString(int value);
    static double add(double left, double right);
    static double sub(double left, double right);
    static double mult(double left, double right);
    /// IEEE division: a zero divisor gives an infinity or not-a-number.
    static double div(double left, double right);
    /// Remainder with the sign of the dividend; a zero divisor raises an
    /// error and the smallest int modulo -1 is 0.
    static int mod(int left, int right);
    static double pow(double base, double exponent);
    static double sqrt(double value);
    static double exp(double value);
    /// Natural logarithm; a negative value raises an error, 0 gives -inf.
    static double log(double value);
    /// Rounded up, saturated to the int range.
    static int ceil(double value);
    /// Rounded down, saturated to the int range.
    static int floor(double value);
    static bool equal(double left, double right);
    /// left < right.
    static bool inf(double left, double right);
    /// left > right.
    static bool sup(double left, double right);
    static bool isNegative(double value);
    static bool isPositive(double value);
    /// Whether the whole text is a decimal number: ["-"] digits ["." digits]
    /// [("e"|"E") [sign] digits], with a digit on one side of the point.
    static bool isNumeric(const std::string& text);
    /// Value of hexadecimal digits in wrapping 32-bit arithmetic ("" is 0);
    /// any other character raises an error.
    static int hexaToDecimal(const std::string& text);
    /// Value of octal digits in wrapping 32-bit arithmetic ("" is 0).
    static int octalToDecimal(const std::string& text);
    /// The next value of the C library's generator, seeded by randomSeed.
    static int randomInteger();
    /// Seeds the generator; a negative seed takes the calendar time in seconds.
    static int randomSeed(int seed);

    // --- strings ---

    // --- encodings and conversions ---

    // --- MD5 and UUID ---

    // --- files ---

    // --- paths and current directory ---

    // --- directories ---

    // --- virtual files ---

    // --- dates, environment and process ---

    // --- sockets ---

    // --- HTTP ---
};

} // namespace Quarnefold

#endif
