// The reading of an "unsigned long" argument (32 bits here): the integers of
// byte sequences, which scripts pass as decimal text.
#pragma once

#include <cstdint>
#include <string_view>

namespace Quarnefold {

/// Reads the leading [blanks] [sign] digits of the text as an unsigned 32-bit
/// number: a minus sign negates modulo 2^32 ("-1" reads 4294967295), a text
/// without digits reads 0, and a magnitude beyond 4294967295 reads 4294967295
/// whatever its sign. Never consults the locale.
std::uint32_t parseUnsignedLong(std::string_view text) noexcept;

} // namespace Quarnefold
