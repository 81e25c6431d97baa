/*
 * Converts between node text and numbers with hand-written scanning and the standard charconv
 * calls, which ignore the locale. Both readers skip blanks, take one optional sign, read as far as
 * the number goes and ignore the rest, so bad input gives a value and no error.
 */
#include "core/DtaNodeText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Quarnefold {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

double DtaNodeText::toDouble(std::string_view text) {
    std::size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t start = i;
    std::size_t digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    // Digits on both sides of the point count, so ".5" and "5." are numbers, while "-" or "."
    // alone gives 0.
    if (digits == 0) return 0.0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        // An exponent needs a digit: in "2em" the scan stays before the 'e' and the result is 2.
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    double value = 0.0;
    auto result = std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow; follow strtod.
        bool tiny = false;
        // The sign of the exponent tells the two cases apart: "1e-999" becomes 0 and "1e999"
        // infinity.
        for (std::size_t k = start; k < i; ++k) {
            if (text[k] == 'e' || text[k] == 'E') {
                tiny = k + 1 < i && text[k + 1] == '-';
                break;
            }
        }
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

int DtaNodeText::toInt(std::string_view text) {
    std::size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < n && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping at every digit keeps the next multiplication within 64 bits. The limit is one
        // above the largest int so that "-2147483648" survives; a positive value is lowered to
        // 2147483647 below.
        if (value > 2147483648LL) value = 2147483648LL;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<int>(value);
}

std::string DtaNodeText::fromDouble(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // which fits the buffer.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace Quarnefold
