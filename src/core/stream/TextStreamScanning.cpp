// The read side of the text stream. Every scanner works on a local cursor and
// commits it only on success, so a failure leaves the input location where
// it was unless the scanner says otherwise. Bytes past the end are asked of
// the end-of-input callback, once per need, through `byteAt`.
#include "core/stream/UtlTextStream.h"

#include "UtlException.h"
#include "core/text/Numbers.h"

#include <array>

namespace Quarnefold {

namespace {

// Each class is one bit, so a byte can belong to several at once: '7' carries WORD, ID_CHAR,
// DIGIT, HEX and OCTAL, which is 2 + 8 + 16 + 32 + 64 = 122.
enum : unsigned char {
    BLANK = 1,    // 0..32
    WORD = 2,     // readWord
    ID_START = 4, // letter or '_'
    ID_CHAR = 8,  // letter, digit or '_'
    DIGIT = 16,
    HEX = 32,
    OCTAL = 64,
};

// The ranges overlap, so the bits are added with |= and no loop may assign plainly. A byte that no
// loop reaches keeps 0 and belongs to no class, which ends any scan by class.
constexpr std::array<unsigned char, 256> makeClasses() {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c <= 32; ++c)
        classes[c] |= BLANK;
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] |= WORD | ID_START | ID_CHAR;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[c] |= WORD | ID_START | ID_CHAR;
    classes['_'] |= WORD | ID_START | ID_CHAR;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] |= WORD | ID_CHAR | DIGIT | HEX;
    for (int c = '0'; c <= '7'; ++c)
        classes[c] |= OCTAL;
    for (int c = 'a'; c <= 'f'; ++c)
        classes[c] |= HEX;
    for (int c = 'A'; c <= 'F'; ++c)
        classes[c] |= HEX;
    // These bytes get WORD but neither identifier bit, so readWord runs through them while
    // readIdentifier stops in front of them.
    for (int c : {224, 226, 231, 232, 233, 234, 238, 244, 249, 251})
        classes[c] |= WORD;
    return classes;
}

constexpr std::array<unsigned char, 256> byteClasses = makeClasses();

// The sign test comes first because byteAt reports the end of input as a negative value, which
// must not index the table. The end therefore belongs to no class, and a loop over a class stops
// there without a test of its own.
inline bool is(int c, unsigned char cls) {
    return c >= 0 && (byteClasses[c] & cls) != 0;
}

// The caller has already checked HEX; other bytes give meaningless values. Setting bit 0x20 folds
// the capitals: 'F' is 70, becomes 102, and 102 - 97 + 10 = 15.
inline int hexValue(int c) {
    if (c <= '9') return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// Only the ASCII capitals change. Bytes above 127 and the negative end-of-input value pass through
// as they are, so the end can never equal a byte of a wanted text.
inline int lowerAscii(int c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// The message thrown in readQuotedString spells this number out, so the two have to change
// together.
constexpr std::size_t STRING_LIMIT = 32760;

} // namespace

// --- single bytes ------------------------------------------------------------------

bool UtlTextStream::goBack() {
    if (inputLocation_ <= 0) return false;
    --inputLocation_;
    return true;
}

// Appends to the text rather than replacing it. When the input ends early, what was there is still
// consumed and appended, and the result is false; here a failure does move the input location.
bool UtlTextStream::readChars(int n, std::string& text) {
    if (n <= 0) return true;
    while (size_ - inputLocation_ < n && fetchMore()) {
    }
    int available = std::min(n, size_ - inputLocation_);
    const char* begin = buffer_.get() + inputLocation_;
    // The text is cut at the first NUL, but the location moves over all the bytes taken. With n =
    // 5 and the bytes "ab", NUL, "cd", the text gains "ab" and the location advances by 5.
    const void* nul = std::memchr(begin, 0, static_cast<std::size_t>(available));
    std::size_t kept = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin)
                           : static_cast<std::size_t>(available);
    text.append(begin, kept);
    inputLocation_ += available;
    return available == n;
}

// Asking for more than has been read is not an error: the count is cut to the bytes before the
// input location and the result is still true. Only a negative n fails, and it leaves the text
// alone.
bool UtlTextStream::getLastReadChars(int n, std::string& text) const {
    if (n < 0) return false;
    int count = std::min(n, inputLocation_);
    text.assign(buffer_.get() + inputLocation_ - count, static_cast<std::size_t>(count));
    return true;
}

// --- skippers ----------------------------------------------------------------------

bool UtlTextStream::skipBlanks() {
    // The skipper commits even when it returns false: the result does not tell whether blanks were
    // skipped, but whether a byte follows them. After the loop, c holds the byte that stopped it,
    // or a negative value at the end.
    int p = inputLocation_;
    int c;
    while (is(c = byteAt(p), BLANK))
        ++p;
    inputLocation_ = p;
    return c >= 0;
}

bool UtlTextStream::skipSpaces() {
    int p = inputLocation_;
    int c;
    while ((c = byteAt(p)) == ' ' || c == '\t')
        ++p;
    inputLocation_ = p;
    return c >= 0;
}

// Skips all that skipBlanks does except CR and LF, so the location stays on the current line.
// False means the input ended, not that nothing was skipped.
bool UtlTextStream::skipLineBlanks() {
    int p = inputLocation_;
    int c;
    while (is(c = byteAt(p), BLANK) && c != '\r' && c != '\n')
        ++p;
    inputLocation_ = p;
    return c >= 0;
}

bool UtlTextStream::skipOneComment(bool exceptDoxygen) {
    int p = inputLocation_;
    if (byteAt(p) != '/') return false;
    int kind = byteAt(p + 1);
    if (kind != '/' && kind != '*') return false;
    if (exceptDoxygen && byteAt(p + 2) == '!') return false;
    p += 2;
    int c;
    if (kind == '/') {
        while ((c = byteAt(p)) >= 0) {
            ++p;
            if (c == '\n') break;
        }
        // A line comment cut off by the end of input counts as complete, so the location is
        // committed in that case as well. The LF belongs to the comment.
        inputLocation_ = p;
        return true;
    }
    while ((c = byteAt(p)) >= 0) {
        ++p;
        if (c == '*' && byteAt(p) == '/') {
            inputLocation_ = p + 1;
            return true;
        }
    }
    // A block comment that never closes is not consumed: the location still stands on its '/'.
    return false;
}

bool UtlTextStream::skipComment() {
    return skipOneComment(false);
}

bool UtlTextStream::skipCommentExceptDoxygen() {
    return skipOneComment(true);
}

// Alternates blanks and comments until neither advances. True means a byte is waiting that is
// neither blank nor a skippable comment, which includes the '/' of an unclosed block comment and,
// with exceptDoxygen, the start of a kept comment. False means the input ended.
bool UtlTextStream::skipEmptyCppImpl(bool exceptDoxygen) {
    for (;;) {
        if (!skipBlanks()) return false;
        if (!skipOneComment(exceptDoxygen)) return true;
    }
}

bool UtlTextStream::skipEmptyCpp() {
    return skipEmptyCppImpl(false);
}

bool UtlTextStream::skipEmptyCppExceptDoxygen() {
    return skipEmptyCppImpl(true);
}

// Skips any run of blanks and "<!--" comments. True leaves the location on the first other byte;
// false means the input ended, possibly inside a comment.
bool UtlTextStream::skipEmptyHTML() {
    for (;;) {
        if (!skipBlanks()) return false;
        int p = inputLocation_;
        if (byteAt(p) != '<' || byteAt(p + 1) != '!' || byteAt(p + 2) != '-' || byteAt(p + 3) != '-')
            return true;
        p += 4;
        int c;
        for (;;) {
            c = byteAt(p);
            if (c < 0) {
                // Unlike skipOneComment, an unclosed comment is consumed up to the end before the
                // failure is reported.
                inputLocation_ = p;
                return false;
            }
            ++p;
            // The cursor is already past the first '-', so the two bytes asked for here complete
            // "-->". In a longer run of dashes, the failed test moves on by one byte only, so
            // "--->" closes as well.
            if (c == '-' && byteAt(p) == '-' && byteAt(p + 1) == '>') {
                p += 2;
                break;
            }
        }
        inputLocation_ = p;
    }
}

// Takes blanks and "--" comments, each running to the end of its line. A last comment without an
// LF is consumed too, and the result is then false because nothing follows it.
bool UtlTextStream::skipEmptyAda() {
    for (;;) {
        if (!skipBlanks()) return false;
        int p = inputLocation_;
        if (byteAt(p) != '-' || byteAt(p + 1) != '-') return true;
        p += 2;
        int c;
        while ((c = byteAt(p)) >= 0 && c != '\n')
            ++p;
        if (c < 0) {
            inputLocation_ = p;
            return false;
        }
        inputLocation_ = p + 1;
    }
}

// Blanks are not skipped here. The location must stand on a '%', and the run goes on only while
// the next line begins with '%' in its first column. It returns true even when the comments reach
// the end of input.
bool UtlTextStream::skipEmptyLaTeX() {
    int p = inputLocation_;
    if (byteAt(p) != '%') return false;
    do {
        int c;
        while ((c = byteAt(p)) >= 0) {
            ++p;
            if (c == '\n') break;
        }
    } while (byteAt(p) == '%');
    inputLocation_ = p;
    return true;
}

// --- tokens ------------------------------------------------------------------------

bool UtlTextStream::readWord(std::string_view& text) {
    // The view points into the stream's buffer, so it is good only until that buffer is changed or
    // replaced. On failure the text is emptied, whereas readIdentifier leaves it as it was.
    int p = inputLocation_;
    while (is(byteAt(p), WORD))
        ++p;
    if (p == inputLocation_) {
        text = {};
        return false;
    }
    text = std::string_view(buffer_.get() + inputLocation_, static_cast<std::size_t>(p - inputLocation_));
    inputLocation_ = p;
    return true;
}

// The assignment is made even on failure, so the string is then empty, as in the view form. The
// copy no longer depends on the buffer.
bool UtlTextStream::readWord(std::string& text) {
    std::string_view word;
    bool found = readWord(word);
    text.assign(word);
    return found;
}

// The first byte is held to ID_START and the rest to ID_CHAR, so "x1" is read whole while "1x"
// fails. On failure neither the text nor the location changes.
bool UtlTextStream::readIdentifier(std::string_view& text) {
    int p = inputLocation_;
    if (!is(byteAt(p), ID_START)) return false;
    ++p;
    while (is(byteAt(p), ID_CHAR))
        ++p;
    text = std::string_view(buffer_.get() + inputLocation_, static_cast<std::size_t>(p - inputLocation_));
    inputLocation_ = p;
    return true;
}

bool UtlTextStream::readIdentifier(std::string& text) {
    std::string_view identifier;
    if (!readIdentifier(identifier)) return false;
    text.assign(identifier);
    return true;
}

// A leading '-' is accepted but not a '+'. The digits are counted from after the sign, so a lone
// "-" fails and stays unread; the slice given to parseInt includes the sign.
bool UtlTextStream::readInt(int& value) {
    int p = inputLocation_;
    if (byteAt(p) == '-') ++p;
    int digits = p;
    while (is(byteAt(p), DIGIT))
        ++p;
    if (p == digits) return false;
    value = parseInt(
        std::string_view(buffer_.get() + inputLocation_, static_cast<std::size_t>(p - inputLocation_)));
    inputLocation_ = p;
    return true;
}

// No prefix is understood: "0x1F" gives 0 and leaves the location on the 'x'. "1F" gives 1 * 16 +
// 15 = 31. The unsigned arithmetic wraps, so beyond eight digits only the last eight count.
bool UtlTextStream::readHexadecimal(std::uint32_t& value) {
    int p = inputLocation_;
    std::uint32_t result = 0;
    int c;
    while (is(c = byteAt(p), HEX)) {
        result = result * 16 + static_cast<std::uint32_t>(hexValue(c));
        ++p;
    }
    if (p == inputLocation_) return false;
    value = result;
    inputLocation_ = p;
    return true;
}

// At least one digit must come before the point, so ".5" fails, while "5." is accepted. The slice
// handed to parseDouble covers exactly the bytes consumed, sign included.
bool UtlTextStream::readDouble(double& value) {
    int p = inputLocation_;
    int c = byteAt(p);
    if (c == '-' || c == '+') ++p;
    int digits = p;
    while (is(byteAt(p), DIGIT))
        ++p;
    if (p == digits) return false;
    // A point followed by another point is left alone, so the range "1..5" yields 1 and the
    // location stays on the first point.
    if (byteAt(p) == '.' && byteAt(p + 1) != '.') {
        ++p;
        while (is(byteAt(p), DIGIT))
            ++p;
    }
    c = byteAt(p);
    if (c == 'e' || c == 'E') {
        int exponent = p + 1;
        int sign = byteAt(exponent);
        if (sign == '-' || sign == '+') ++exponent;
        // The exponent is taken only when a digit follows the letter and its optional sign. In
        // "2em" the number is 2 and the 'e' remains to be read.
        if (is(byteAt(exponent), DIGIT)) {
            p = exponent;
            while (is(byteAt(p), DIGIT))
                ++p;
        }
    }
    value = parseDouble(
        std::string_view(buffer_.get() + inputLocation_, static_cast<std::size_t>(p - inputLocation_)));
    inputLocation_ = p;
    return true;
}

// Reads the escape after a backslash at `p`. Numeric escapes take every digit
// of their base that follows.
bool UtlTextStream::readEscape(int& p, int& value, bool inString) {
    // The cursor belongs to the caller and may have advanced when this fails. That does no harm,
    // since the callers pass a local cursor and commit nothing after a failure.
    int c = byteAt(p);
    if (c < 0) return false;
    ++p;
    switch (c) {
    case 'a':
        value = 7;
        return true;
    case 'b':
        value = 8;
        return true;
    case 'f':
        value = 12;
        return true;
    case 'n':
        value = 10;
        return true;
    case 'r':
        value = 13;
        return true;
    case 't':
        value = 9;
        return true;
    case 'v':
        value = 11;
        return true;
    case 'u': {
        int start = p;
        std::uint32_t result = 0;
        while (is(c = byteAt(p), HEX)) {
            result = result * 16 + static_cast<std::uint32_t>(hexValue(c));
            ++p;
        }
        // With no hexadecimal digit after the 'u', a string literal is refused, while a character
        // literal takes the 'u' itself.
        if (p == start) {
            if (inString) return false;
            value = 'u';
            return true;
        }
        value = static_cast<int>(result);
        return true;
    }
    // "\0x41" is hexadecimal and gives 4 * 16 + 1 = 65. Any other byte after the 0 makes it octal,
    // with the 0 as first digit.
    case '0':
        if (byteAt(p) == 'x') {
            ++p;
            std::uint32_t result = 0;
            while (is(c = byteAt(p), HEX)) {
                result = result * 16 + static_cast<std::uint32_t>(hexValue(c));
                ++p;
            }
            value = static_cast<int>(result);
            return true;
        }
        [[fallthrough]];
    case '1':
    case '2':
    case '3': {
        // The first digit is already consumed, so it seeds the result. In "\101" the value goes 1,
        // then 8, then 65.
        std::uint32_t result = static_cast<std::uint32_t>(c - '0');
        while (is(c = byteAt(p), OCTAL)) {
            result = result * 8 + static_cast<std::uint32_t>(c - '0');
            ++p;
        }
        value = static_cast<int>(result);
        return true;
    }
    // The byte stands for itself, which is how an escaped quote or backslash enters a literal
    // without ending it.
    default:
        value = c;
        return true;
    }
}

// One-quote literals of C and Python; with `allowTriple`, also the
// triple-quoted form of Python.
bool UtlTextStream::readQuotedString(std::string& text, char quote, bool allowTriple) {
    // The location must stand on the opening quote, which the callers have checked. The quote is
    // widened through unsigned char because byteAt gives bytes as non-negative values.
    const int q = static_cast<unsigned char>(quote);
    int p = inputLocation_ + 1;
    bool triple = false;
    if (allowTriple && byteAt(p) == q) {
        // Two quotes with no third are an empty string, and must be settled here before the loop
        // looks for a triple close.
        if (byteAt(p + 1) != q) {
            text.clear();
            inputLocation_ = p + 1;
            return true;
        }
        triple = true;
        p += 2;
    }
    std::string value;
    for (;;) {
        int c = byteAt(p);
        if (c < 0) return false;
        if (c == q) {
            if (!triple) {
                ++p;
                break;
            }
            // Inside a triple-quoted literal one or two quotes are ordinary content; only three in
            // a row close it.
            if (byteAt(p + 1) == q && byteAt(p + 2) == q) {
                p += 3;
                break;
            }
        } else if (c == '\n' && !triple) {
            return false;
        }
        // The cursor passes the backslash first, since readEscape expects to start on the byte
        // after it. The decoded value then replaces c.
        ++p;
        if (c == '\\') {
            if (!readEscape(p, c, true)) return false;
        }
        // Tested before the append, so a value of exactly 32760 characters is accepted and the
        // next character throws.
        if (value.size() >= STRING_LIMIT)
            throw UtlException(*this, "cannot define a string of more than 32760 characters");
        value += static_cast<char>(c);
    }
    // The result is built apart and moved in only now, so an unclosed or malformed literal leaves
    // the caller's text untouched.
    text = std::move(value);
    inputLocation_ = p;
    return true;
}

bool UtlTextStream::readString(std::string& text) {
    if (byteAt(inputLocation_) != '"') return false;
    return readQuotedString(text, '"', false);
}

bool UtlTextStream::readPythonString(std::string& text) {
    int c = byteAt(inputLocation_);
    if (c != '"' && c != '\'') return false;
    return readQuotedString(text, static_cast<char>(c), true);
}

// Backslashes and newlines are plain content here. A quote is written by doubling it: the literal
// "a""b" gives a, one quote, b.
bool UtlTextStream::readAdaString(std::string& text) {
    int p = inputLocation_;
    if (byteAt(p) != '"') return false;
    ++p;
    std::string value;
    for (;;) {
        int c = byteAt(p);
        if (c < 0) return false;
        ++p;
        if (c == '"') {
            if (byteAt(p) != '"') break;
            ++p;
        }
        value += static_cast<char>(c);
    }
    text = std::move(value);
    inputLocation_ = p;
    return true;
}

// Exactly one byte or one escape must stand between the quotes. The value is not cut to a byte, so
// a long numeric escape can exceed 255.
bool UtlTextStream::readCChar(int& value) {
    int p = inputLocation_;
    if (byteAt(p) != '\'') return false;
    ++p;
    int c = byteAt(p);
    if (c < 0) return false;
    ++p;
    if (c == '\\' && !readEscape(p, c, false)) return false;
    if (byteAt(p) != '\'') return false;
    value = c;
    inputLocation_ = p + 1;
    return true;
}

bool UtlTextStream::readStringOrCChar(std::string& text) {
    if (readString(text)) return true;
    int value;
    if (!readCChar(value)) return false;
    // Only the low byte is kept: a character value of 321, which is 0x141, becomes 0x41.
    text.assign(1, static_cast<char>(value & 0xff));
    return true;
}

bool UtlTextStream::readLine(std::string_view& text) {
    int p = inputLocation_;
    // Separates the end of input, which is false, from a last line without LF, which is returned
    // with true. It also ensures at least one byte is present for the search below.
    if (byteAt(p) < 0) {
        text = {};
        return false;
    }
    int end;
    // Without a callback the whole input is already in memory and one memchr finds the LF. With
    // one, the bytes are asked for singly, so no more is requested than the line needs.
    if (endOfInputCallback_ == nullptr) {
        const char* begin = buffer_.get() + p;
        const void* newline = std::memchr(begin, '\n', static_cast<std::size_t>(size_ - p));
        end = newline ? p + static_cast<int>(static_cast<const char*>(newline) - begin) : size_;
    } else {
        int c;
        end = p;
        while ((c = byteAt(end)) >= 0 && c != '\n')
            ++end;
    }
    int next = end;
    int lineEnd = end;
    if (end < size_) {
        ++next; // the LF
        // The bound on p keeps an empty line from looking at a byte before its own start. For
        // "ab\r\ncd" read from 0, the LF is at 3, the line ends at 2 and the next one starts at 4.
        if (lineEnd > p && buffer_[lineEnd - 1] == '\r') --lineEnd;
        // Only what already arrived: waiting here for a CR would block on a socket.
        if (next < size_ && buffer_[next] == '\r') ++next;
    }
    text = std::string_view(buffer_.get() + p, static_cast<std::size_t>(lineEnd - p));
    inputLocation_ = next;
    return true;
}

bool UtlTextStream::readLine(std::string& text) {
    std::string_view line;
    bool found = readLine(line);
    text.assign(line);
    return found;
}

// Stops in front of the wanted byte or the first NUL, whichever comes first, and leaves it unread.
// If neither is found, it fails with text and location unchanged.
bool UtlTextStream::readUptoChar(char c, std::string& text) {
    const int wanted = static_cast<unsigned char>(c);
    int p = inputLocation_;
    int b;
    if (endOfInputCallback_ == nullptr) {
        const char* begin = buffer_.get() + p;
        std::size_t length = static_cast<std::size_t>(size_ - p);
        const void* found = length ? std::memchr(begin, wanted, length) : nullptr;
        std::size_t limit =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - begin) : length;
        // Only the bytes before the wanted one are searched for a NUL. With "ab", NUL, "c;" and
        // ';' wanted, the limit is first 4, then 2, and the text is "ab".
        const void* nul = limit ? std::memchr(begin, 0, limit) : nullptr;
        if (nul != nullptr)
            limit = static_cast<std::size_t>(static_cast<const char*>(nul) - begin);
        else if (found == nullptr)
            return false;
        p += static_cast<int>(limit);
    } else {
        while ((b = byteAt(p)) != wanted && b != 0) {
            if (b < 0) return false;
            ++p;
        }
    }
    text.assign(buffer_.get() + inputLocation_, static_cast<std::size_t>(p - inputLocation_));
    inputLocation_ = p;
    return true;
}

bool UtlTextStream::readUptoJustOneChar(std::string_view chars, std::string& text) {
    // A table of stops makes the cost per byte the same however many stop characters are given.
    // NUL is a stop as well, so an empty set reads up to a NUL.
    std::array<bool, 256> stops{};
    stops[0] = true;
    for (char c : chars)
        stops[static_cast<unsigned char>(c)] = true;
    int p = inputLocation_;
    int b;
    while ((b = byteAt(p)) >= 0 && !stops[b])
        ++p;
    if (b < 0) return false;
    text.assign(buffer_.get() + inputLocation_, static_cast<std::size_t>(p - inputLocation_));
    inputLocation_ = p;
    return true;
}

// --- matchers and searches ------------------------------------------------------------

bool UtlTextStream::readIfEqualToCharAtEnd(char c) {
    if (byteAt(inputLocation_) != static_cast<unsigned char>(c)) return false;
    ++inputLocation_;
    return true;
}

// The end of input is a mismatch, and a mismatch leaves the location in place. An empty text
// matches without moving.
bool UtlTextStream::readIfEqualTo(std::string_view text) {
    const int length = static_cast<int>(text.size());
    if (size_ - inputLocation_ >= length) {
        if (length > 0 && std::memcmp(buffer_.get() + inputLocation_, text.data(), text.size()) != 0)
            return false;
    } else {
        // Too few bytes are buffered, so they are asked for one at a time. A difference in an
        // early byte answers false without waiting for the rest.
        for (int i = 0; i < length; ++i)
            if (byteAt(inputLocation_ + i) != static_cast<unsigned char>(text[i])) return false;
    }
    inputLocation_ += length;
    return true;
}

bool UtlTextStream::readIfEqualToIgnoreCase(std::string_view text) {
    const int length = static_cast<int>(text.size());
    for (int i = 0; i < length; ++i)
        if (lowerAscii(byteAt(inputLocation_ + i)) != lowerAscii(static_cast<unsigned char>(text[i])))
            return false;
    inputLocation_ += length;
    return true;
}

// Compares the whole identifier, so "int" does not match at the start of "integer". readIdentifier
// has already moved the location by then, hence the restore on a mismatch.
bool UtlTextStream::readIfEqualToIdentifier(std::string_view text) {
    int start = inputLocation_;
    std::string_view identifier;
    if (!readIdentifier(identifier)) return false;
    if (identifier == text) return true;
    inputLocation_ = start;
    return false;
}

bool UtlTextStream::findString(std::string_view text) {
    return findStringBefore(text, MAX_SIZE);
}

// On success the location is set just after the match. The bound applies to where a match starts,
// so the match itself may run past `end`. An empty text is found at once, without moving.
bool UtlTextStream::findStringBefore(std::string_view text, int end) {
    if (text.empty()) return true;
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    const int start = inputLocation_;
    // The input location is always tried, then every start below `end`.
    const std::int64_t lastStart = std::max<std::int64_t>(start, std::int64_t(end) - 1);
    if (endOfInputCallback_ == nullptr) {
        // With start 10, end 20 and a length of 3, the last start is 19 and the limit 22, so
        // memmem cannot report a later start. The sums are 64-bit because MAX_SIZE plus a length
        // could overflow an int.
        std::int64_t limit = std::min<std::int64_t>(size_, lastStart + length);
        if (limit - start < length) return false;
        const char* base = buffer_.get();
        const void* found =
            memmem(base + start, static_cast<std::size_t>(limit - start), text.data(), text.size());
        if (found == nullptr) return false;
        inputLocation_ = static_cast<int>(static_cast<const char*>(found) - base + length);
        return true;
    }
    for (std::int64_t s = start; s <= lastStart; ++s) {
        for (int i = 0;; ++i) {
            if (i == static_cast<int>(length)) {
                inputLocation_ = static_cast<int>(s + length);
                return true;
            }
            int c = byteAt(static_cast<int>(s) + i);
            // If the input ends during this attempt, each later start would need bytes still
            // further on, so the whole search fails.
            if (c < 0) return false;
            if (c != static_cast<unsigned char>(text[static_cast<std::size_t>(i)])) break;
        }
    }
    return false;
}

} // namespace Quarnefold
