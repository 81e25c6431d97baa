#include "core/text/Numbers.h"

#include "UtlException.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace Quarnefold {

namespace {

constexpr double kIntMin = -2147483648.0;
constexpr double kIntMax = 2147483647.0;

// The fixed form has 24 places after the point, of which only the first 17
// significant digits carry the value.
constexpr int kFixedDecimals = 24;
constexpr int kSignificantDigits = 17;

// Digits and decimal exponent of |value| rounded to `digits` significant
// digits; answers how many digits were written.
int scientificDigits(double magnitude, int digits, char* out, int& exponent) {
    char buf[48];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, digits - 1);
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(res.ptr - buf)));
    int n = 0;
    for (const char* p = buf; p < e; ++p) {
        if (*p != '.') out[n++] = *p;
    }
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, res.ptr, exponent);
    return n;
}

void appendScientific(std::string& out, double value) {
    char buf[48];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 12);
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(res.ptr - buf)));
    out.append(buf, static_cast<std::size_t>(e + 2 - buf)); // mantissa, 'e' and the exponent's sign
    std::size_t exponentDigits = static_cast<std::size_t>(res.ptr - (e + 2));
    if (exponentDigits < 3) out.append(3 - exponentDigits, '0');
    out.append(e + 2, static_cast<std::size_t>(res.ptr - (e + 2)));
}

// The carry of the nine rule: one unit into the last digit of text[0, len),
// nines becoming zeros, over the point, and a new leading 1 (after the sign)
// when every digit was a nine.
void carryOne(char* text, std::size_t& len) {
    std::size_t i = len;
    while (i > 0) {
        --i;
        char c = text[i];
        if (c == '.') continue;
        if (c == '-') break;
        if (c == '9') {
            text[i] = '0';
            continue;
        }
        ++text[i];
        return;
    }
    std::size_t at = (len > 0 && text[0] == '-') ? 1 : 0;
    std::memmove(text + at + 1, text + at, len - at);
    text[at] = '1';
    ++len;
}

// Fixed form: "%.24f" carrying 17 significant digits, then trimmed.
void appendFixed(std::string& out, double value) {
    char digits[kSignificantDigits + 1];
    int exponent = 0;
    double magnitude = std::fabs(value);
    int count = scientificDigits(magnitude, kSignificantDigits, digits, exponent);
    if (exponent + kFixedDecimals < kSignificantDigits - 1) {
        // The 24th place after the point comes before the 17th digit.
        count = scientificDigits(magnitude, exponent + kFixedDecimals + 1, digits, exponent);
    }

    char text[80];
    std::size_t len = 0;
    if (std::signbit(value)) text[len++] = '-';
    if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i)
            text[len++] = i < count ? digits[i] : '0';
    } else {
        text[len++] = '0';
    }
    const std::size_t point = len;
    text[len++] = '.';
    for (int k = 1; k <= kFixedDecimals; ++k) {
        int index = exponent + k;
        text[len++] = (index >= 0 && index < count) ? digits[index] : '0';
    }

    while (len > 1 && text[len - 1] == '0')
        --len;

    // A run of six or more zeros or nines before the last digit, deep enough
    // in the fraction, is the noise of a binary fraction: drop it.
    if (len > 2 && isDecimalDigit(text[len - 1]) && len - 1 > point) {
        const std::size_t fractionDigits = len - point - 1;
        const std::size_t runEnd = len - 1;
        const char runChar = text[runEnd - 1];
        if ((runChar == '0' || runChar == '9') && fractionDigits >= 13) {
            std::size_t runStart = runEnd - 1;
            while (runStart > 0 && text[runStart - 1] == runChar)
                --runStart;
            if (runEnd - runStart >= 6) {
                if (runChar == '0') {
                    if (runStart > 0 && isDecimalDigit(text[runStart - 1])) len = runStart;
                } else {
                    len = runStart;
                    carryOne(text, len);
                }
            }
        }
    }

    if (len > 0 && text[len - 1] == '.') --len;
    if (len == 0) {
        out.push_back('0');
        return;
    }
    out.append(text, len);
}

// Decimal magnitude of a mantissa: how many places the first non-zero digit
// stands before the point (negative when after it).
long long mantissaMagnitude(std::string_view integer, std::string_view fraction) {
    std::size_t i = 0;
    while (i < integer.size() && integer[i] == '0')
        ++i;
    if (i < integer.size()) return static_cast<long long>(integer.size() - i);
    std::size_t j = 0;
    while (j < fraction.size() && fraction[j] == '0')
        ++j;
    return -static_cast<long long>(j);
}

[[noreturn]] void throwDivisionByZero() {
    throw UtlException("division by zero");
}

} // namespace

void appendDouble(std::string& out, double value) {
    // Integers first: they are by far the most frequent.
    if (value >= kIntMin && value <= kIntMax) {
        int i = static_cast<int>(value);
        if (static_cast<double>(i) == value) {
            appendInt(out, i);
            return;
        }
    }
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    double magnitude = std::fabs(value);
    if (magnitude <= 1e-12 || magnitude >= 1e12) {
        appendScientific(out, value);
    } else {
        appendFixed(out, value);
    }
}

std::string formatDouble(double value) {
    std::string text;
    appendDouble(text, value);
    return text;
}

void appendInt(std::string& out, std::int64_t value) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, static_cast<std::size_t>(res.ptr - buf));
}

std::string formatInt(std::int64_t value) {
    std::string text;
    appendInt(text, value);
    return text;
}

double parseDouble(std::string_view text) noexcept {
    std::size_t length;
    return parseDouble(text, length);
}

double parseDouble(std::string_view text, std::size_t& length) noexcept {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && isNumberBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    const std::size_t start = i;
    while (i < n && isDecimalDigit(text[i]))
        ++i;
    const std::string_view integer = text.substr(start, i - start);
    std::string_view fraction;
    if (i < n && text[i] == '.') {
        std::size_t j = i + 1;
        while (j < n && isDecimalDigit(text[j]))
            ++j;
        fraction = text.substr(i + 1, j - i - 1);
        if (!integer.empty() || !fraction.empty()) i = j;
    }
    if (integer.empty() && fraction.empty()) {
        length = 0;
        return 0.0;
    }
    const std::size_t mantissaEnd = i;
    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
        std::size_t k = j;
        while (k < n && isDecimalDigit(text[k])) {
            if (exponent < 100000000) exponent = exponent * 10 + (text[k] - '0');
            ++k;
        }
        if (k > j) i = k;
        if (negativeExponent) exponent = -exponent;
    }
    length = i;

    double value;
    if (mantissaEnd == i && fraction.empty() && integer.size() <= 15 &&
        mantissaEnd == start + integer.size()) {
        // A plain integer of up to 15 digits is exact in a double.
        std::int64_t whole = 0;
        for (char c : integer)
            whole = whole * 10 + (c - '0');
        value = static_cast<double>(whole);
    } else {
        auto res = std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
        if (res.ec == std::errc::result_out_of_range) {
            value = mantissaMagnitude(integer, fraction) + exponent > 0
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
        } else if (res.ec != std::errc()) {
            value = 0.0;
        }
    }
    return negative ? -value : value;
}

int parseInt(std::string_view text) noexcept {
    std::size_t length;
    return parseInt(text, length);
}

int parseInt(std::string_view text, std::size_t& length) noexcept {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && isNumberBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t start = i;
    std::int64_t value = 0;
    while (i < n && isDecimalDigit(text[i])) {
        if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (i == start) {
        length = 0;
        return 0;
    }
    length = i;
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool parseCanonicalInt(std::string_view text, int& value) noexcept {
    if (text.empty() || text.size() > 11) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size() || !isDecimalDigit(text[i])) return false;
    if (text[i] == '0' && (text.size() > i + 1 || i == 1)) return false;
    int parsed = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

bool isNumericText(std::string_view text) noexcept {
    const std::size_t n = text.size();
    std::size_t i = 0;
    if (i < n && text[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < n && isDecimalDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDecimalDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < n && isDecimalDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == n;
}

int saturateToInt(double value) noexcept {
    if (std::isnan(value)) return 0;
    if (value <= kIntMin) return INT_MIN;
    if (value >= kIntMax) return INT_MAX;
    return static_cast<int>(value);
}

int ceilToInt(double value) noexcept {
    return saturateToInt(std::ceil(value));
}

int floorToInt(double value) noexcept {
    return saturateToInt(std::floor(value));
}

int modInt(int dividend, int divisor) {
    if (divisor == 0) throwDivisionByZero();
    if (divisor == -1) return 0;
    return dividend % divisor;
}

int divInt(int dividend, int divisor) {
    if (divisor == 0) throwDivisionByZero();
    if (divisor == -1) return static_cast<int>(0u - static_cast<unsigned>(dividend));
    return dividend / divisor;
}

} // namespace Quarnefold
