/*
 * Turns decimal script text into an unsigned 32-bit value in one pass over blanks, sign and
 * digits.
 */
#include "core/text/UnsignedNumber.h"

#include "core/text/Numbers.h"

namespace Quarnefold {

std::uint32_t parseUnsignedLong(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size() && isNumberBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint64_t magnitude = 0;
    for (; i < text.size() && isDecimalDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
        // Testing after each digit keeps magnitude at most 4294967295 before the next step, so ten
        // times it plus a digit fits 64 bits.
        if (magnitude > UINT32_MAX) return UINT32_MAX; // the remaining digits cannot bring it back
    }
    auto value = static_cast<std::uint32_t>(magnitude);
    return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

} // namespace Quarnefold
