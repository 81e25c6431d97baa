#include "core/files/UtlFileScanner.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/text/Ascii.h"
#include "core/text/Numbers.h"
#include "platform/FileSystem.h"

namespace Quarnefold {

namespace {

bool isWordByte(unsigned char c) {
    if (Ascii::isAlnum(static_cast<char>(c)) || c == '\'' || c == '^' || c == '_') return true;
    switch (c) {
    case 176:
    case 224:
    case 226:
    case 231:
    case 232:
    case 233:
    case 234:
    case 238:
    case 244:
    case 249:
    case 251:
        return true;
    default:
        return false;
    }
}

bool isDigitAt(const std::string& text, std::size_t i) {
    return i < text.size() && Ascii::isDigit(text[i]);
}

} // namespace

bool UtlFileScanner::open(std::string_view fileName) {
    int error;
    position_ = 0;
    if (platform::readWholeFile(fileName, text_, error)) return true;
    text_.clear();
    return false;
}

void UtlFileScanner::setInputLocation(int position) {
    position_ = position < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(position), text_.size());
}

int UtlFileScanner::getLineNumber() const {
    return 1 + static_cast<int>(
                   std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(position_), '\n'));
}

int UtlFileScanner::getColumnNumber() const {
    std::size_t lineFeed = position_ == 0 ? std::string::npos : text_.rfind('\n', position_ - 1);
    if (lineFeed == std::string::npos) return static_cast<int>(position_) + 1;
    return static_cast<int>(position_ - lineFeed);
}

std::size_t UtlFileScanner::startOfLine(std::size_t position) const {
    while (position > 0 && text_[position - 1] != '\n' && text_[position - 1] != '\0')
        --position;
    return position;
}

int UtlFileScanner::skipLines(int n) {
    if (n > 0) {
        while (n > 0) {
            std::size_t end = position_;
            while (end < text_.size() && text_[end] != '\n' && text_[end] != '\0')
                ++end;
            if (end >= text_.size()) {
                position_ = text_.size();
                break;
            }
            position_ = end + 1;
            if (position_ < text_.size() && text_[position_] == '\r') ++position_;
            --n;
        }
    } else {
        position_ = startOfLine(position_);
        for (; n < 0 && position_ > 0; ++n)
            position_ = startOfLine(position_ - 1);
        n = 0;
    }
    if (position_ < text_.size() && text_[position_] == '\r') ++position_;
    return n;
}

bool UtlFileScanner::getColumnPadding(std::string& filler) const {
    std::size_t start = startOfLine(position_);
    filler.clear();
    for (std::size_t i = start; i < position_; ++i)
        filler += text_[i] == '\t' ? '\t' : ' ';
    return true;
}

bool UtlFileScanner::skipBlanks() {
    while (position_ < text_.size() && static_cast<unsigned char>(text_[position_]) <= 32)
        ++position_;
    return position_ < text_.size();
}

bool UtlFileScanner::skipComment() {
    if (position_ + 1 >= text_.size() || text_[position_] != '/') return false;
    if (text_[position_ + 1] == '/') {
        std::size_t lineFeed = text_.find('\n', position_ + 2);
        position_ = lineFeed == std::string::npos ? text_.size() : lineFeed + 1;
        return true;
    }
    if (text_[position_ + 1] == '*') {
        std::size_t end = text_.find("*/", position_ + 2);
        if (end == std::string::npos) return false;
        position_ = end + 2;
        return true;
    }
    return false;
}

bool UtlFileScanner::skipEmptyCpp() {
    while (skipBlanks()) {
        if (!skipComment()) return true;
    }
    return false;
}

bool UtlFileScanner::readWord(std::string& word) {
    std::size_t start = position_;
    while (position_ < text_.size() && isWordByte(static_cast<unsigned char>(text_[position_])))
        ++position_;
    word.assign(text_, start, position_ - start);
    return position_ > start;
}

bool UtlFileScanner::readIdentifier(std::string& identifier) {
    if (position_ >= text_.size() || !Ascii::isIdentifierStart(text_[position_])) return false;
    std::size_t start = position_++;
    while (position_ < text_.size() && Ascii::isIdentifierChar(text_[position_]))
        ++position_;
    identifier.assign(text_, start, position_ - start);
    return true;
}

bool UtlFileScanner::readLong(std::int64_t& value) {
    std::size_t i = position_;
    bool negative = i < text_.size() && text_[i] == '-';
    if (negative) ++i;
    if (!isDigitAt(text_, i)) return false;
    // Saturates instead of wrapping: a huge number in a file stays huge.
    std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                   : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    for (; isDigitAt(text_, i); ++i) {
        unsigned digit = static_cast<unsigned>(text_[i] - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    value = negative ? (magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                           : -static_cast<std::int64_t>(magnitude))
                     : static_cast<std::int64_t>(magnitude);
    position_ = i;
    return true;
}

bool UtlFileScanner::readInt(int& value) {
    std::int64_t wide;
    if (!readLong(wide)) return false;
    value = static_cast<int>(
        std::clamp<std::int64_t>(wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return true;
}

bool UtlFileScanner::readDouble(double& value) {
    std::size_t i = position_;
    if (i < text_.size() && text_[i] == '-') ++i;
    if (!isDigitAt(text_, i)) return false;
    while (isDigitAt(text_, i))
        ++i;
    if (i < text_.size() && text_[i] == '.') {
        ++i;
        while (isDigitAt(text_, i))
            ++i;
    }
    if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
        std::size_t exponent = i + 1;
        if (exponent < text_.size() && (text_[exponent] == '+' || text_[exponent] == '-')) ++exponent;
        if (isDigitAt(text_, exponent)) {
            i = exponent;
            while (isDigitAt(text_, i))
                ++i;
        }
    }
    value = parseDouble(std::string_view(text_).substr(position_, i - position_));
    position_ = i;
    return true;
}

bool UtlFileScanner::readString(std::string& text) {
    if (position_ >= text_.size() || text_[position_] != '"') return false;
    std::string result;
    for (std::size_t i = position_ + 1; i < text_.size(); ++i) {
        char c = text_[i];
        if (c == '"') {
            text = std::move(result);
            position_ = i + 1;
            return true;
        }
        if (c == '\n') return false;
        if (c == '\\') {
            if (++i >= text_.size()) return false;
            switch (text_[i]) {
            case 'a':
                c = '\a';
                break;
            case 'b':
                c = '\b';
                break;
            case 'f':
                c = '\f';
                break;
            case 'n':
                c = '\n';
                break;
            case 'r':
                c = '\r';
                break;
            case 't':
                c = '\t';
                break;
            case 'v':
                c = '\v';
                break;
            default:
                c = text_[i];
                break;
            }
        }
        result += c;
    }
    return false;
}

bool UtlFileScanner::readDate(UtlScannedDate& date) {
    if (readIfEqualToIdentifier("today")) {
        date = {};
        return true;
    }
    auto digits = [&](int most, int& number) {
        std::size_t start = position_;
        number = 0;
        while (isDigitAt(text_, position_) &&
               (most == 0 || position_ - start < static_cast<std::size_t>(most))) {
            if (number < 100000000) number = number * 10 + (text_[position_] - '0');
            ++position_;
        }
        return position_ > start;
    };
    int day, month, year;
    if (!digits(2, day) || !readIfEqualToChar('/') || !digits(2, month) || !readIfEqualToChar('/'))
        return false;
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t'))
        ++position_;
    if (!digits(0, year)) return false;
    date = {day, month - 1, year};
    return true;
}

bool UtlFileScanner::readIfEqualToChar(char c) {
    if (position_ >= text_.size() || text_[position_] != c) return false;
    ++position_;
    return true;
}

bool UtlFileScanner::readIfEqualToIdentifier(std::string_view text) {
    std::size_t start = position_;
    std::string identifier;
    if (readIdentifier(identifier) && identifier == text) return true;
    position_ = start;
    return false;
}

bool UtlFileScanner::readLine(std::string& line) {
    if (position_ >= text_.size()) return false;
    std::size_t lineFeed = text_.find('\n', position_);
    std::size_t end = lineFeed == std::string::npos ? text_.size() : lineFeed;
    std::size_t contentEnd =
        end > position_ && text_[end - 1] == '\r' && lineFeed != std::string::npos ? end - 1 : end;
    line.assign(text_, position_, contentEnd - position_);
    position_ = end;
    if (lineFeed != std::string::npos) {
        ++position_;
        if (position_ < text_.size() && text_[position_] == '\r') ++position_;
    }
    return true;
}

} // namespace Quarnefold
