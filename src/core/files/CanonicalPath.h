// The canonical absolute form of a path, computed from the text alone: no
// link is followed and the file need not exist.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold {

/// Whether the byte separates the parts of a path in script text.
constexpr bool isPathSeparator(char c) {
    return c == '/' || c == '\\';
}

/// Replaces every '\\' by '/' in place.
void convertBackslashes(std::string& text);

/// `path` made absolute against `currentDirectory` (absolute, '/'-separated),
/// '\\' turned into '/', empty and "." parts dropped, ".." folded with the part
/// before it (and dropped at the root), no final '/': "/a/b", and "/" for the
/// root. A path that begins with two separators is a network name and is
/// returned unchanged.
std::string computeCanonicalPath(std::string_view path, std::string_view currentDirectory);

} // namespace Quarnefold
