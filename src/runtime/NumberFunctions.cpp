// The numeric built-ins. The text conversions live in core/Numbers, which the
// lower floors call directly; these are the faces that scripts, Java and
// generated C++ reach.
#include "KXRuntime.h"
#include "core/text/Escapes.h"
#include "core/text/Numbers.h"

#include "platform/LocalClock.h"
#include <cmath>
#include <cstdlib>

namespace Quarnefold {

namespace {

// The offending character is escaped like the text; hexaToDecimal escapes it
// only when it comes below '0' (high bytes counting as below).
[[noreturn]] void throwBadDigit(const char* function, const std::string& text, char digit, const char* what,
                                bool escapeAlways) {
    std::string message = function;
    message += "(\"";
    appendCLikeString(message, text);
    message += "\"): invalid ";
    message += what;
    message += " digit '";
    const auto code = static_cast<unsigned char>(digit);
    if (escapeAlways || code < '0' || code >= 128) {
        appendCLikeString(message, std::string_view(&digit, 1));
    } else {
        message += digit;
    }
    message += "' encountered";
    throw UtlException(message);
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string KXRuntime::toString(double value) {
    return formatDouble(value);
}

std::string KXRuntime::toString(int value) {
    return formatInt(value);
}

std::string KXRuntime::toString(bool value) {
    return value ? "true" : "";
}

double KXRuntime::add(double left, double right) {
    return left + right;
}

double KXRuntime::sub(double left, double right) {
    return left - right;
}

double KXRuntime::mult(double left, double right) {
    return left * right;
}

double KXRuntime::div(double left, double right) {
    return left / right;
}

int KXRuntime::mod(int left, int right) {
    return modInt(left, right);
}

double KXRuntime::pow(double base, double exponent) {
    return std::pow(base, exponent);
}

double KXRuntime::sqrt(double value) {
    return std::sqrt(value);
}

double KXRuntime::exp(double value) {
    return std::exp(value);
}

double KXRuntime::log(double value) {
    if (value < 0) throw UtlException("the logarithm of a negative floating-point doesn't exist");
    return std::log(value);
}

int KXRuntime::ceil(double value) {
    return ceilToInt(value);
}

int KXRuntime::floor(double value) {
    return floorToInt(value);
}

bool KXRuntime::equal(double left, double right) {
    return left == right;
}

bool KXRuntime::inf(double left, double right) {
    return left < right;
}

bool KXRuntime::sup(double left, double right) {
    return left > right;
}

bool KXRuntime::isNegative(double value) {
    return value < 0;
}

bool KXRuntime::isPositive(double value) {
    return value > 0;
}

bool KXRuntime::isNumeric(const std::string& text) {
    return isNumericText(text);
}

int KXRuntime::hexaToDecimal(const std::string& text) {
    unsigned result = 0;
    for (char c : text) {
        int digit = hexDigitValue(c);
        if (digit < 0) throwBadDigit("hexaToDecimal", text, c, "hexadecimal", false);
        result = result * 16u + static_cast<unsigned>(digit);
    }
    return static_cast<int>(result);
}

int KXRuntime::octalToDecimal(const std::string& text) {
    unsigned result = 0;
    for (char c : text) {
        if (c < '0' || c > '7') throwBadDigit("octalToDecimal", text, c, "octal", true);
        result = result * 8u + static_cast<unsigned>(c - '0');
    }
    return static_cast<int>(result);
}

int KXRuntime::randomInteger() {
    return std::rand();
}

int KXRuntime::randomSeed(int seed) {
    if (seed < 0) seed = static_cast<int>(platform::calendarSeconds());
    std::srand(static_cast<unsigned>(seed));
    return 0;
}

} // namespace Quarnefold
