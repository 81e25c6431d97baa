// Small scanners over an input file that is read whole into memory: blanks,
// C++ comments, words, identifiers, numbers, strings, dates and lines, with
// the position, line and column that error messages and the tools show.
// Failing reads leave the position where their contract says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Quarnefold {

/// A day as `readDate` gives it: month counted from 0; all three 0 for "today".
struct UtlScannedDate {
    int day = 0;
    int month = 0;
    int year = 0;
};

class UtlFileScanner {
public:
    UtlFileScanner() = default;
    explicit UtlFileScanner(std::string content) : text_(std::move(content)) {}

    /// Reads the disk file whole (virtual files do not apply); false when it
    /// cannot be opened or read.
    bool open(std::string_view fileName);

    const std::string& getText() const { return text_; }

    /// The next byte 0-255, or -1 at the end.
    int readChar() { return position_ < text_.size() ? static_cast<unsigned char>(text_[position_++]) : -1; }
    int peekChar() const {
        return position_ < text_.size() ? static_cast<unsigned char>(text_[position_]) : -1;
    }
    int getInputLocation() const { return static_cast<int>(position_); }
    /// Clamped to the text.
    void setInputLocation(int position);
    void goBack() {
        if (position_ > 0) --position_;
    }
    /// 1 plus the line feeds before the position.
    int getLineNumber() const;
    /// Distance from the last line feed before the position, or position + 1.
    int getColumnNumber() const;

    /// n > 0: passes n line ends (LF or NUL, a CR right after them eaten too)
    /// and answers how many were left when the end came first. n = 0: to the
    /// start of the current line; n < 0: to the start of the line -n above.
    /// Then a CR at the new position is eaten.
    int skipLines(int n);
    /// As many characters as the column minus one: a tab where the current
    /// line holds one, else a blank, to print a marker under the position.
    bool getColumnPadding(std::string& filler) const;

    /// Skips bytes 0 to 32; false at the end.
    bool skipBlanks();
    /// One "//" comment through its line feed (or the end) or one "/*" comment
    /// through "*/"; false, position kept, when none starts or it is not closed.
    bool skipComment();
    /// Blanks and comments; false at the end.
    bool skipEmptyCpp();

    /// Letters, digits, '\'', '^', '_' and the accented Latin-1 letters of
    /// French; false when none comes.
    bool readWord(std::string& word);
    /// An ASCII identifier; nothing consumed when none comes.
    bool readIdentifier(std::string& identifier);
    /// Optional '-' and digits, saturated; false, position kept, without a digit.
    bool readInt(int& value);
    bool readLong(std::int64_t& value);
    /// Optional '-', digits, optional '.' and digits, optional exponent (a mark
    /// without digits stays unread); false, position kept, without a first digit.
    bool readDouble(double& value);
    /// A double-quoted literal with the escapes a b f n r t v (any other
    /// escaped byte stands for itself); a raw line feed or the end fails and
    /// keeps the position.
    bool readString(std::string& text);
    /// d/m/ y (one or two digits for day and month, blanks allowed before the
    /// year) or "today"; other text fails and the position is not restored.
    bool readDate(UtlScannedDate& date);
    bool readIfEqualToChar(char c);
    /// Consumes an identifier only when it equals `text`.
    bool readIfEqualToIdentifier(std::string_view text);
    /// Bytes up to the line feed (eaten, with a CR right after it); a CR before
    /// the line feed is dropped. False only at the end with nothing read.
    bool readLine(std::string& line);

private:
    std::size_t startOfLine(std::size_t position) const;

    std::string text_;
    std::size_t position_ = 0;
};

} // namespace Quarnefold
