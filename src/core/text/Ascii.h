// Character classes and case mapping for ASCII only. The library runs inside
// processes whose locale it does not control, so no test here consults it:
// bytes from 128 up are never letters, digits or blanks, and keep their case.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Quarnefold::Ascii {

namespace detail {

enum : std::uint8_t { kLetter = 1, kDigit = 2, kHex = 4, kIdent = 8 };

constexpr std::array<std::uint8_t, 256> makeClasses() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] |= kLetter | kIdent;
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] |= kLetter | kIdent;
    for (int c = '0'; c <= '9'; ++c)
        t[c] |= kDigit | kHex | kIdent;
    for (int c = 'a'; c <= 'f'; ++c)
        t[c] |= kHex;
    for (int c = 'A'; c <= 'F'; ++c)
        t[c] |= kHex;
    t['_'] |= kIdent;
    return t;
}

constexpr std::array<char, 256> makeCase(bool upper) {
    std::array<char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        int m = c;
        if (upper && c >= 'a' && c <= 'z') m = c - 'a' + 'A';
        if (!upper && c >= 'A' && c <= 'Z') m = c - 'A' + 'a';
        t[c] = static_cast<char>(m);
    }
    return t;
}

inline constexpr std::array<std::uint8_t, 256> classes = makeClasses();
inline constexpr std::array<char, 256> lower = makeCase(false);
inline constexpr std::array<char, 256> upper = makeCase(true);

constexpr std::uint8_t classOf(char c) {
    return classes[static_cast<unsigned char>(c)];
}

} // namespace detail

/// A to Z and a to z.
constexpr bool isLetter(char c) {
    return detail::classOf(c) & detail::kLetter;
}
/// 0 to 9.
constexpr bool isDigit(char c) {
    return detail::classOf(c) & detail::kDigit;
}
/// A letter or a digit.
constexpr bool isAlnum(char c) {
    return detail::classOf(c) & (detail::kLetter | detail::kDigit);
}
/// 0 to 9, A to F and a to f.
constexpr bool isHexDigit(char c) {
    return detail::classOf(c) & detail::kHex;
}
/// A letter, a digit or '_': what may follow the first character of an identifier.
constexpr bool isIdentifierChar(char c) {
    return detail::classOf(c) & detail::kIdent;
}
/// A letter or '_': what may begin an identifier.
constexpr bool isIdentifierStart(char c) {
    return c == '_' || isLetter(c);
}

/// A to Z made a to z; every other byte unchanged.
constexpr char toLower(char c) {
    return detail::lower[static_cast<unsigned char>(c)];
}
/// a to z made A to Z; every other byte unchanged.
constexpr char toUpper(char c) {
    return detail::upper[static_cast<unsigned char>(c)];
}

/// Equal when ASCII letters are compared without case; other bytes compare exactly.
constexpr bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (toLower(a[i]) != toLower(b[i])) return false;
    }
    return true;
}

/// The value of a hexadecimal digit, or -1 for any other byte.
constexpr int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace Quarnefold::Ascii
