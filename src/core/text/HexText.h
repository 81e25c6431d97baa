// Byte sequences as text: two hexadecimal digits per byte, the high half
// first. Digits are written in upper case and read in either case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Quarnefold {

/// The digit of every half-byte written, "0123456789ABCDEF".
inline constexpr char hexDigits[17] = "0123456789ABCDEF";

/// Reads 2 * count digits from the start of the text into count bytes; false
/// at the first byte that is not a hexadecimal digit (the bytes before it are
/// filled). The caller makes sure the text holds 2 * count bytes.
bool hexToBytes(std::string_view text, unsigned char* bytes, std::size_t count);

/// Writes 2 * count upper-case digits and a terminating NUL into out.
void bytesToHex(const unsigned char* bytes, char* out, std::size_t count);

/// Appends two upper-case digits per byte of the data.
void appendHex(std::string& out, std::string_view data);

} // namespace Quarnefold
