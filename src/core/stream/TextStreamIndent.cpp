// Re-indentation of C++ and Java text: one tab per open brace, and one more
// under an access or case label. Literals and comments are copied as they
// stand; preprocessor lines and "//##" marker lines keep their own layout.
#include "core/stream/UtlTextStream.h"

namespace Quarnefold {

namespace {

bool isIdentifierStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isIdentifierChar(char c) {
    return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

class CppIndenter {
public:
    explicit CppIndenter(std::string_view text) : text_(text) {
        result_.reserve(text.size() + text.size() / 8);
    }

    std::string run() {
        while (pos_ < text_.size())
            line();
        return std::move(result_);
    }

private:
    std::size_t endOfLine(std::size_t from) const {
        std::size_t newline = text_.find('\n', from);
        return newline == std::string_view::npos ? text_.size() : newline + 1;
    }

    void copyThrough(std::size_t from, std::size_t to) {
        result_.append(text_.substr(from, to - from));
        pos_ = to;
    }

    void line() {
        const std::size_t lineStart = pos_;
        std::size_t p = pos_;
        while (p < text_.size() && isBlank(text_[p]))
            ++p;
        if (p == text_.size()) {
            pos_ = p;
            return;
        }
        char first = text_[p];
        if (first == '\r' || first == '\n') {
            result_ += first;
            pos_ = p + 1;
            return;
        }
        if (first == '#') {
            copyThrough(p, endOfLine(p));
            return;
        }
        if (text_.substr(p, 4) == "//##") {
            copyThrough(lineStart, endOfLine(p));
            return;
        }
        body(lineStart, p);
    }

    // The text of a line after its leading blanks, up to and including its
    // newline; the line's indentation is known only once the line is read.
    void body(std::size_t lineStart, std::size_t begin) {
        b_ = e_;
        line_.clear();
        std::size_t q = begin;
        while (q < text_.size()) {
            char ch = text_[q];
            if (ch == '\n') {
                line_ += ch;
                ++q;
                break;
            }
            if (ch == '\'' || ch == '"') {
                q = literal(q);
            } else if (ch == '/' && q + 1 < text_.size() && text_[q + 1] == '/') {
                std::size_t end = text_.find('\n', q);
                if (end == std::string_view::npos) end = text_.size();
                line_.append(text_.substr(q, end - q));
                q = end;
            } else if (ch == '/' && q + 1 < text_.size() && text_[q + 1] == '*') {
                q = comment(q, q - lineStart);
            } else if (isIdentifierStart(ch)) {
                std::size_t end = q + 1;
                while (end < text_.size() && isIdentifierChar(text_[end]))
                    ++end;
                c_.assign(text_.substr(q, end - q));
                line_.append(c_);
                q = end;
            } else if (ch == '\\') {
                line_.append(text_.substr(q, 2));
                q = std::min(q + 2, text_.size());
            } else {
                if (ch == '{') {
                    d_ += '{';
                    e_ += '\t';
                } else if (ch == '}') {
                    closeBrace(q == begin);
                } else if (ch == ':') {
                    label(begin, q);
                }
                line_ += ch;
                ++q;
            }
        }
        result_.append(b_);
        result_.append(line_);
        pos_ = q;
    }

    // A literal runs to the same quote, over several lines if it must, and to
    // the end of the text when it is never closed.
    std::size_t literal(std::size_t q) {
        char quote = text_[q];
        std::size_t p = q + 1;
        while (p < text_.size() && text_[p] != quote) {
            if (text_[p] == '\\') ++p;
            ++p;
        }
        p = std::min(p + 1, text_.size());
        line_.append(text_.substr(q, p - q));
        return p;
    }

    // Lines inside a comment that start with at least as many blanks as stood
    // before the "/*" have those blanks replaced by the line's indentation.
    std::size_t comment(std::size_t q, std::size_t column) {
        line_.append("/*");
        std::size_t p = q + 2;
        while (p < text_.size()) {
            char ch = text_[p];
            if (ch == '*' && p + 1 < text_.size() && text_[p + 1] == '/') {
                line_.append("*/");
                return p + 2;
            }
            line_ += ch;
            ++p;
            if (ch != '\n') continue;
            std::size_t blanks = p;
            while (blanks < text_.size() && isBlank(text_[blanks]))
                ++blanks;
            if (blanks == text_.size() || text_[blanks] == '\n' || text_[blanks] == '\r') {
                p = blanks;
            } else if (blanks - p >= column) {
                line_.append(b_);
                p += column;
            }
        }
        return p;
    }

    void closeBrace(bool firstOfLine) {
        std::size_t m = !d_.empty() && d_.back() == ':' ? 2 : 1;
        if (e_.size() > m) {
            d_.resize(d_.size() >= m ? d_.size() - m : 0);
            e_.resize(e_.size() - m);
            if (firstOfLine) b_.resize(b_.size() >= m ? b_.size() - m : 0);
        } else {
            d_.clear();
            e_.clear();
            if (firstOfLine) b_.clear();
        }
    }

    void label(std::size_t begin, std::size_t q) {
        if (q > begin && text_[q - 1] == ':') return;
        if (q + 1 < text_.size() && text_[q + 1] == ':') return;
        std::size_t before = q;
        while (before > begin && isBlank(text_[before - 1]))
            --before;
        if (before > begin && text_[before - 1] == ')') return;
        if (c_ != "public" && c_ != "protected" && c_ != "private" && c_ != "case") return;
        if (d_.empty() || d_.back() != ':') {
            d_ += ':';
            e_ += '\t';
        } else if (b_.size() == e_.size() && !b_.empty()) {
            b_.pop_back();
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string result_;
    std::string line_;
    std::string b_; ///< indentation of the current line
    std::string e_; ///< indentation of the lines to come
    std::string d_; ///< open constructs: '{' per brace, ':' per label section
    std::string c_; ///< last identifier read
};

} // namespace

bool UtlTextStream::indentAsCpp() {
    // Always the whole text: a second re-indentation of one output must not
    // lose what the first one produced.
    std::string indented = CppIndenter(view()).run();
    if (indented == view()) return false;
    if (indented.size() > static_cast<std::size_t>(MAX_SIZE))
        reserve(static_cast<std::int64_t>(indented.size()));
    size_ = 0;
    extent_ = 0;
    outputLocation_ = 0;
    lineCachePosition_ = -1;
    outputLineCachePosition_ = -1;
    inputColumnCache_.position = -1;
    outputColumnCache_.position = -1;
    overwriteAt(indented.data(), static_cast<int>(indented.size()));
    inputLocation_ = std::min(inputLocation_, size_);
    return true;
}

} // namespace Quarnefold
