// Tokens of the parse-tree text format, read from a file held whole in memory.
// Blanks, line ends and C or C++ comments may stand between any two tokens.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold {

class ParseTreeTextScanner {
public:
    explicit ParseTreeTextScanner(std::string_view text) : text_(text) {}

    /// Skips blanks (bytes 0 to 32) and comments; false at the end of the text.
    /// An unclosed comment is left unread, for the caller to refuse.
    bool skipEmpty();
    /// Consumes the byte when it comes next (after `skipEmpty`).
    bool readIfChar(char c);
    bool peekIs(char c) const { return position_ < text_.size() && text_[position_] == c; }
    /// A double-quoted string with C escapes, decoded whole; a raw line end or
    /// the end of the text fails and consumes nothing.
    bool readString(std::string& text);
    /// An ASCII identifier; nothing consumed when none stands there.
    bool readIdentifier(std::string& identifier);

    std::size_t position() const { return position_; }
    void setPosition(std::size_t position) { position_ = position; }
    /// 1 plus the line feeds before the read position.
    int lineNumber() const;

    /// Throws "line N, message" at the read position.
    [[noreturn]] void fail(std::string_view message) const;

private:
    bool skipComment();

    std::string_view text_;
    std::size_t position_ = 0;
};

} // namespace Quarnefold
