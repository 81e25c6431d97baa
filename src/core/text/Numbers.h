// Numbers as text, and the integer arithmetic that scripts share.
//
// Scripts have no number type: every value is text, and every number goes to
// and from text through these functions. They never look at the C locale,
// which a host JVM sets, and they read only plain decimal numbers: no
// hexadecimal, "inf" or "nan" forms. Call these, never atof, atoi or strtod.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Quarnefold {

/// The one number format of the system. Integral values in the 32-bit range
/// print as plain integers ("-0.0" prints "0"); magnitudes at or below 1e-12
/// or at or above 1e12 print as "%.12e" with an exponent of at least three
/// digits ("1.000000000000e+012"); everything else prints in fixed notation
/// from 17 significant digits, trimmed of trailing zeros and of the last-digit
/// noise of binary fractions (0.1 + 0.2 prints "0.3", 1.0 / 3 prints
/// "0.33333333333333331"). Infinities and not-a-number print "inf", "-inf"
/// and "nan".
std::string formatDouble(double value);
/// Appends formatDouble(value) to out.
void appendDouble(std::string& out, double value);

/// Decimal text of an integer ("%d").
std::string formatInt(std::int64_t value);
/// Appends formatInt(value) to out.
void appendInt(std::string& out, std::int64_t value);

/// Reads the longest leading number of the form
///     [blanks] [sign] digits ["." digits] [("e"|"E") [sign] digits]
/// where either the integer or the fraction digits may be missing. Text with
/// no such number reads as 0. A magnitude beyond the double range reads as an
/// infinity, one below it as 0.
double parseDouble(std::string_view text) noexcept;
/// The same; length receives the number of bytes that the number took,
/// leading blanks included, or 0 when there was no number.
double parseDouble(std::string_view text, std::size_t& length) noexcept;

/// Reads the longest leading integer [blanks] [sign] digits, as a 32-bit int:
/// "3.9" reads 3, a text without digits reads 0, and values beyond the int
/// range saturate to INT_MIN or INT_MAX.
int parseInt(std::string_view text) noexcept;
/// The same; length receives the bytes taken, or 0 when there was no number.
int parseInt(std::string_view text, std::size_t& length) noexcept;

/// Whether the whole text is exactly how formatInt writes some 32-bit value
/// (no blanks, no '+', no leading zeros, "-0" excluded); value receives it.
/// A text that passes may be kept as a number and printed back unchanged.
bool parseCanonicalInt(std::string_view text, int& value) noexcept;

/// Whether the whole text is a decimal number: ["-"] digits ["." digits]
/// with at least one digit before or after the point, then optionally
/// ("e"|"E") [sign] digits. No '+' in front, no blanks, nothing after.
bool isNumericText(std::string_view text) noexcept;

/// The double as a 32-bit int, truncated toward zero and saturated at the
/// int range; not-a-number gives 0.
int saturateToInt(double value) noexcept;
/// Smallest integer not below the value, saturated like saturateToInt.
int ceilToInt(double value) noexcept;
/// Largest integer not above the value, saturated like saturateToInt.
int floorToInt(double value) noexcept;

/// Remainder of the truncating division, with the sign of the dividend.
/// A zero divisor throws UtlException "division by zero"; INT_MIN by -1 is 0.
int modInt(int dividend, int divisor);
/// Truncating division. A zero divisor throws UtlException "division by
/// zero"; INT_MIN by -1 wraps to INT_MIN.
int divInt(int dividend, int divisor);

/// Blanks as the number readers skip them: space, tab, LF, VT, FF, CR.
constexpr bool isNumberBlank(char c) noexcept {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
/// ASCII digit test, locale-free; bytes from 128 up are no digits.
constexpr bool isDecimalDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

} // namespace Quarnefold
