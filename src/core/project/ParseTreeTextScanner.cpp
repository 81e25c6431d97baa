/*
 * Cuts the text into tokens with a single read position that moves forward only when a token is
 * complete. A caller can therefore try one kind of token, then another, at the same place. Blanks
 * and comments are passed over only by skipEmpty, which the caller runs before each token. When
 * nothing fits, fail turns the position into a line number for the message.
 */
#include "core/project/ParseTreeTextScanner.h"

#include "UtlException.h"

#include <algorithm>
#include <cstring>

namespace Quarnefold {

namespace {

bool isIdentifierStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isIdentifierByte(unsigned char c) {
    return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

// Only single-letter escapes are known. A backslash before another byte just drops out, so \x41
// becomes the three characters x41.
char unescape(char c) {
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 't':
        return '\t';
    case 'n':
        return '\n';
    case 'v':
        return '\v';
    case 'f':
        return '\f';
    case 'r':
        return '\r';
    default:
        return c; // \" and \\ among them
    }
}

} // namespace

bool ParseTreeTextScanner::skipComment() {
    if (position_ + 1 >= text_.size() || text_[position_] != '/') return false;
    if (text_[position_ + 1] == '/') {
        const auto end = text_.find('\n', position_ + 2);
        // A comment on the last line may lack its line feed; the position then stops at the end of
        // the text.
        position_ = end == std::string_view::npos ? text_.size() : end + 1;
        return true;
    }
    if (text_[position_ + 1] == '*') {
        const auto end = text_.find("*/", position_ + 2);
        if (end == std::string_view::npos) return false;
        position_ = end + 2;
        return true;
    }
    return false;
}

// Blanks and comments can alternate, so after each comment the blanks are tried again.
bool ParseTreeTextScanner::skipEmpty() {
    for (;;) {
        // Without the cast, bytes above 127 would be negative where char is signed and would pass
        // for blanks.
        while (position_ < text_.size() && static_cast<unsigned char>(text_[position_]) <= ' ')
            ++position_;
        if (!skipComment()) break;
    }
    return position_ < text_.size();
}

bool ParseTreeTextScanner::readIfChar(char c) {
    if (!peekIs(c)) return false;
    ++position_;
    return true;
}

bool ParseTreeTextScanner::readString(std::string& text) {
    if (!peekIs('"')) return false;
    std::size_t at = position_ + 1;
    // Decoding goes into a local string, so a failure halfway leaves the caller's text unchanged.
    std::string decoded;
    for (;;) {
        // Copy the run up to the next quote, backslash or line end in one go.
        const auto stop = text_.find_first_of("\"\\\n", at);
        if (stop == std::string_view::npos || text_[stop] == '\n') return false;
        decoded.append(text_.substr(at, stop - at));
        if (text_[stop] == '"') {
            position_ = stop + 1;
            text = std::move(decoded);
            return true;
        }
        if (stop + 1 >= text_.size() || text_[stop + 1] == '\n') return false;
        decoded += unescape(text_[stop + 1]);
        // Restarting behind the escaped byte keeps an escaped quote from ending the string.
        at = stop + 2;
    }
}

bool ParseTreeTextScanner::readIdentifier(std::string& identifier) {
    if (position_ >= text_.size() || !isIdentifierStart(static_cast<unsigned char>(text_[position_])))
        return false;
    std::size_t end = position_ + 1;
    while (end < text_.size() && isIdentifierByte(static_cast<unsigned char>(text_[end])))
        ++end;
    identifier.assign(text_.substr(position_, end - position_));
    position_ = end;
    return true;
}

int ParseTreeTextScanner::lineNumber() const {
    const auto end = text_.begin() + static_cast<std::ptrdiff_t>(std::min(position_, text_.size()));
    return 1 + static_cast<int>(std::count(text_.begin(), end, '\n'));
}

void ParseTreeTextScanner::fail(std::string_view message) const {
    std::string text = "line ";
    text += std::to_string(lineNumber());
    text += ", ";
    text += message;
    throw UtlException(text);
}

} // namespace Quarnefold
