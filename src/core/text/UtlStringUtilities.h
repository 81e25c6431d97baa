// Case and split helpers on byte strings. Only the ASCII letters have a case:
// the library never asks the locale, which a host process may have set.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold {

/// A-Z lowered; every other byte unchanged.
constexpr char toLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Negative, 0 or positive like a comparison of unsigned bytes after
/// lowering the ASCII letters.
int compareIgnoreCase(std::string_view left, std::string_view right);
/// The same over at most n characters of each side.
int compareIgnoreCaseN(std::string_view left, std::string_view right, int n);
/// A copy with the ASCII capitals lowered.
std::string toLowerCase(std::string_view text);
/// Whether the separator occurs. `before` receives the text up to its first
/// occurrence (the whole text when there is none), `after` the separator and
/// everything behind it (empty when there is none).
bool splitAtFirstChar(std::string_view text, char separator, std::string& before, std::string& after);

} // namespace Quarnefold
