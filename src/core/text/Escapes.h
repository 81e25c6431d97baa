// The C string-literal escaping that error messages, parse-tree files and
// generated C++ use to quote a text: the bytes 7 to 13, '"' and '\' become
// two-character escapes, and every other byte stands for itself.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold {

/// Appends the text, up to its first NUL, as the body of a C string literal.
/// No octal or hexadecimal escapes are written: other control bytes and bytes
/// from 128 up are copied as they are.
void appendCLikeString(std::string& out, std::string_view text);

/// The text, up to its first NUL, as the body of a C string literal.
std::string composeCLikeString(std::string_view text);

/// Appends every byte of the text, NULs included, with the same escapes and
/// the apostrophe escaped too: how a script's own string and character
/// literals are shown again.
void appendLiteralText(std::string& out, std::string_view text);

} // namespace Quarnefold
