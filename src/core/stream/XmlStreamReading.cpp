// The readers of the XML stream: each takes back what the writer of the same
// name writes. A reader that does not find its construct puts the input back
// where it was.
#include "core/stream/UtlXMLStream.h"

#include "core/text/Numbers.h"
#include "core/text/UtlDate.h"

#include <charconv>

namespace Quarnefold {

namespace {

// Cursor for one reader call. It remembers where the input stood, and each step skips blanks and
// consumes one token. The first step that fails puts the input back and makes all later steps fail
// too, so readers can chain steps with && and end in `fail()`.
class Tokens {
public:
    explicit Tokens(std::istream* input) : in_(input) {
        // Without an input `start_` stays -1 and `ok()` is false, so every step fails without
        // touching the stream.
        if (in_ != nullptr) start_ = in_->tellg();
    }
    bool ok() const { return in_ != nullptr && failed_ == false; }

    /// Puts the input back and answers false.
    bool fail() {
        failed_ = true;
        if (in_ != nullptr) {
            // Reading up to the end sets error bits, and a stream with its fail bit set does not
            // seek, so the state is cleared first. Where no position could be taken, the
            // characters already read stay consumed.
            in_->clear();
            if (start_ != std::streampos(-1)) in_->seekg(start_);
        }
        return false;
    }

    // Blanks may stand before the text but not inside it: a slash, a blank and ">" do not match
    // "/>". No word boundary is checked either; for "integer" the text "int" matches, and the next
    // step fails at the "e".
    bool expect(std::string_view text) {
        if (!ok()) return false;
        skipBlanks();
        for (char c : text) {
            // `peek` gives a byte as 0 to 255, so the cast is needed for characters above 127
            // where char is signed.
            if (in_->peek() != static_cast<unsigned char>(c)) return fail();
            in_->get();
        }
        return true;
    }

    bool name(std::string& name) {
        if (!ok()) return false;
        skipBlanks();
        name.clear();
        // Stops before a delimiter, a blank or the end of input, and leaves that character for the
        // next step. Other characters are not checked, so digits and underscores may stand
        // anywhere in a name.
        for (int c = in_->peek(); c != EOF && c > 32 && !isDelimiter(c); c = in_->peek())
            name += static_cast<char>(in_->get());
        return name.empty() ? fail() : true;
    }

    bool quoted(std::string& value) {
        if (!expect("\"")) return false;
        value.clear();
        // Takes blanks and line breaks as part of the value and leaves entities undecoded. An
        // empty value is valid; a missing closing quote fails at the end of input.
        for (int c = in_->get(); c != '"'; c = in_->get()) {
            if (c == EOF) return fail();
            value += static_cast<char>(c);
        }
        return true;
    }

    /// name = "value"
    bool attribute(std::string& name, std::string& value) {
        // `this->` is needed because the parameter hides the method of the same name.
        return this->name(name) && expect("=") && quoted(value);
    }
    /// word = "value", with the word given.
    bool keyed(std::string_view word, std::string& value) {
        return expect(word) && expect("=") && quoted(value);
    }

private:
    static bool isDelimiter(int c) { return c == '<' || c == '>' || c == '/' || c == '=' || c == '"'; }
    void skipBlanks() {
        // EOF is negative and would pass as a blank, so it has to be tested as well or the loop
        // would not end.
        for (int c = in_->peek(); c != EOF && c <= 32; c = in_->peek())
            in_->get();
    }

    std::istream* in_;
    std::streampos start_ = std::streampos(-1);
    bool failed_ = false;
};

// Decodes in one pass, so text produced by an entity is not decoded again: "&amp;lt;" gives "&lt;"
// and not "<".
std::string unescape(std::string_view text) {
    static constexpr std::pair<std::string_view, char> entities[] = {
        {"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : entities) {
                if (text.substr(i, entity.size()) == entity) {
                    plain += c;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        // An ampersand that starts none of the four entities is copied as it stands.
        if (!replaced) plain += text[i++];
    }
    return plain;
}

bool parseBool(const std::string& text, bool& value) {
    if (text != "True" && text != "False") return false;
    value = text == "True";
    return true;
}

bool parseLong(const std::string& text, long& value) {
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12x" fails because `ptr` stops at the x. Empty text, a
    // leading blank or plus sign, and a value out of range for long fail as well.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parseNumber(const std::string& text, double& value) {
    std::size_t length = 0;
    value = parseDouble(text, length);
    // The length has to match the whole text, and the second test turns down empty text. `value`
    // is already assigned by then, so it may change even when the answer is false.
    return length == text.size() && length > 0;
}

// Reads digits from `at` and moves it past them. A `count` above zero demands exactly that many
// digits, zero takes the whole run, and -1 means none or too few. With count 2, "05jan" gives 5
// and leaves `at` at 2, while "5jan" gives -1.
int digitsAt(std::string_view text, std::size_t& at, std::size_t count) {
    int value = 0;
    std::size_t end = count == 0 ? text.size() : std::min(text.size(), at + count);
    std::size_t start = at;
    while (at < end && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + (text[at++] - '0');
    return at == start || (count != 0 && at - start != count) ? -1 : value;
}

// "05jan2008" or "05jan2008 14:03:09.007", as a date writes itself.
bool parseDate(const std::string& text, UtlDate& date) {
    // Has to come before the digits are read, as this word has none.
    if (text == "undated") {
        date = UtlDate::undated();
        return true;
    }
    static constexpr std::string_view months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    std::size_t at = 0;
    int day = digitsAt(text, at, 2);
    if (day < 0 || text.size() < at + 3) return false;
    std::string month = text.substr(at, 3);
    // Folds the case, so "JAN" and "Jan" match the table too.
    for (char& c : month)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    int monthNumber = 0;
    // Months count from 1, which leaves 0 to mean that no name matched.
    for (int m = 0; m < 12; ++m)
        if (months[m] == month) monthNumber = m + 1;
    if (monthNumber == 0) return false;
    at += 3;
    int year = digitsAt(text, at, 0);
    if (year < 0) return false;
    int hour = 0, minute = 0, second = 0, millis = 0;
    // The time is all or nothing. " 14:03:09.007" gives 14, 3, 9 and 7, while " 14:03" alone fails
    // because the field for seconds finds no separator.
    if (at < text.size()) {
        auto field = [&](char separator, std::size_t count) {
            if (at >= text.size() || text[at] != separator) return -1;
            ++at;
            return digitsAt(text, at, count);
        };
        hour = field(' ', 2);
        minute = field(':', 2);
        second = field(':', 2);
        millis = field('.', 3);
        // One test covers the four fields, since each gives -1 on failure; the last condition
        // turns down text after the milliseconds.
        if (hour < 0 || minute < 0 || second < 0 || millis < 0 || at != text.size()) return false;
    }
    // Assigned only once all the text has been accepted, so a failed parse leaves `date` as it
    // was.
    date = UtlDate(day, monthNumber, year, hour, minute, second, millis);
    return true;
}

// Either part may come out empty: "_x" gives an empty `first` and "x". Without an underscore both
// arguments stay unchanged.
bool splitJoined(const std::string& name, std::string& first, std::string& second) {
    std::size_t underscore = name.find('_');
    if (underscore == std::string::npos) return false;
    first = name.substr(0, underscore);
    second = name.substr(underscore + 1);
    return true;
}

} // namespace

bool UtlXMLStream::readStartTag(std::string& name) {
    Tokens t(input_);
    // An end tag fails at the name, which stops at the slash with nothing read. A tag with
    // attributes fails at the ">", and `name` has been filled by then, so its content counts only
    // when the answer is true.
    return (t.expect("<") && t.name(name) && t.expect(">")) || t.fail();
}

bool UtlXMLStream::readEndTag(std::string& name) {
    Tokens t(input_);
    return (t.expect("</") && t.name(name) && t.expect(">")) || t.fail();
}

bool UtlXMLStream::readEmptyTag(std::string& name) {
    Tokens t(input_);
    return (t.expect("<") && t.name(name) && t.expect("/>")) || t.fail();
}

bool UtlXMLStream::readStartTagBeginning(std::string& name) {
    Tokens t(input_);
    // Leaves the input right after the name, ready for the attribute readers. It also accepts the
    // beginning of a plain start tag or an empty tag, so a caller telling these apart should try
    // the stricter readers first.
    return (t.expect("<") && t.name(name)) || t.fail();
}

bool UtlXMLStream::readEmptyTagEnd() {
    Tokens t(input_);
    return t.expect("/>") || t.fail();
}

bool UtlXMLStream::readEndTagAfterAttributes(std::string& name) {
    return readEndTag(name);
}

bool UtlXMLStream::readDateAttribute(std::string& name, UtlDate& date) {
    Tokens t(input_);
    std::string text;
    // When the tokens match but the text is no date, it is the closing `fail()` that puts the
    // input back. A caller can therefore try another attribute reader on the same attribute.
    return (t.attribute(name, text) && parseDate(text, date)) || t.fail();
}

bool UtlXMLStream::readBoolAttribute(std::string& name, bool& value) {
    Tokens t(input_);
    std::string text;
    return (t.attribute(name, text) && parseBool(text, value)) || t.fail();
}

bool UtlXMLStream::readStringAttribute(std::string& name, std::string& text) {
    Tokens t(input_);
    std::string raw;
    // Decoding waits until the attribute is complete, so `text` is unchanged on failure, though
    // `name` may not be.
    if (!t.attribute(name, raw)) return t.fail();
    text = unescape(raw);
    return true;
}

bool UtlXMLStream::readDoubleAttribute(std::string& name, double& value) {
    Tokens t(input_);
    std::string text;
    return (t.attribute(name, text) && parseNumber(text, value)) || t.fail();
}

bool UtlXMLStream::readLongAttribute(std::string& name, long& value) {
    Tokens t(input_);
    std::string text;
    return (t.attribute(name, text) && parseLong(text, value)) || t.fail();
}

bool UtlXMLStream::readIntAttribute(std::string& name, int& value) {
    long wide = 0;
    // The long reader has already put the input back when it fails, so no cursor is needed here.
    if (!readLongAttribute(name, wide)) return false;
    value = static_cast<int>(wide);
    return true;
}

bool UtlXMLStream::readStartTagEnd() {
    Tokens t(input_);
    return t.expect(">") || t.fail();
}

namespace {

// Shared by the element readers. `convert` gets the raw text and runs last, after the closing
// token, so it sets the caller's value only when the whole element has the right form. Its refusal
// puts the input back like a missing token.
template <class Convert>
bool readValueElement(std::istream* input, std::string_view type, Convert convert) {
    Tokens t(input);
    std::string text;
    return (t.expect("<") && t.expect(type) && t.keyed("value", text) && t.expect("/>") && convert(text)) ||
           t.fail();
}

} // namespace

bool UtlXMLStream::readDateElement(UtlDate& date) {
    return readValueElement(input_, "date", [&](const std::string& text) { return parseDate(text, date); });
}

bool UtlXMLStream::readBoolElement(bool& value) {
    return readValueElement(input_, "bool", [&](const std::string& text) { return parseBool(text, value); });
}

bool UtlXMLStream::readStringElement(std::string& text) {
    // Takes the text undecoded, to match `writeStringElement`, which does not escape it.
    return readValueElement(input_, "string", [&](const std::string& value) {
        text = value;
        return true;
    });
}

bool UtlXMLStream::readDoubleElement(double& value) {
    return readValueElement(input_, "double",
                            [&](const std::string& text) { return parseNumber(text, value); });
}

bool UtlXMLStream::readIntElement(int& value) {
    return readValueElement(input_, "int", [&](const std::string& text) {
        long wide = 0;
        if (!parseLong(text, wide)) return false;
        value = static_cast<int>(wide);
        return true;
    });
}

namespace {

// Reads the opening line, then items until one does not match, then the closing tag. `t` covers
// the whole construct, so a failure at any point goes back to before the opening line.
template <class Item, class Convert>
bool vectorPair(std::istream* input, std::string_view type, std::string& key, std::vector<Item>& values,
                Convert convert) {
    Tokens t(input);
    if (!(t.expect("<") && t.expect("pair") && t.keyed("key", key) && t.expect(">"))) return t.fail();
    std::vector<Item> items;
    for (;;) {
        // A cursor of its own for each item: when the closing tag comes up instead, only that
        // attempt is undone and `t` can go on from there.
        Tokens item(input);
        std::string text;
        if (!(item.expect("<") && item.expect(type) && item.keyed("value", text) && item.expect(">"))) {
            item.fail();
            break;
        }
        Item value{};
        // An item of the right form whose value does not convert fails the whole pair and does not
        // merely end the list.
        if (!convert(text, value)) return t.fail();
        items.push_back(std::move(value));
    }
    if (!(t.expect("</") && t.expect("pair") && t.expect(">"))) return t.fail();
    // Collected aside and handed over at the end, so `values` keeps its old content on failure;
    // `key` may have changed.
    values = std::move(items);
    return true;
}

// A pair that holds a vector has ">" right after its key, so the step for "value" fails here, just
// as `vectorPair` fails on a pair with a value. The two can be tried in either order.
template <class Convert>
bool readPair(std::istream* input, std::string& key, Convert convert) {
    Tokens t(input);
    std::string text;
    return (t.expect("<") && t.expect("pair") && t.keyed("key", key) && t.keyed("value", text) &&
            t.expect("/>") && convert(text)) ||
           t.fail();
}

} // namespace

bool UtlXMLStream::readStringVectorPair(std::string& key, std::vector<std::string>& values) {
    return vectorPair(input_, "string", key, values, [](const std::string& text, std::string& value) {
        value = text;
        return true;
    });
}

bool UtlXMLStream::readDoubleVectorPair(std::string& key, std::vector<double>& values) {
    return vectorPair(input_, "double", key, values, parseNumber);
}

bool UtlXMLStream::readDoublePair(std::string& key, double& value) {
    return readPair(input_, key, [&](const std::string& text) { return parseNumber(text, value); });
}

bool UtlXMLStream::readStringPair(std::string& key, std::string& text) {
    return readPair(input_, key, [&](const std::string& value) {
        text = value;
        return true;
    });
}

bool UtlXMLStream::readJoinedNameStartTag2(std::string& first, std::string& second) {
    return readJoinedNameStartTag(first, second);
}

bool UtlXMLStream::readJoinedNameEndTag2(std::string& first, std::string& second) {
    return readJoinedNameEndTag(first, second);
}

bool UtlXMLStream::readJoinedNameStartTag(std::string& first, std::string& second) {
    Tokens t(input_);
    std::string name;
    // Splitting comes last, so `first` and `second` change only on success, and a tag without an
    // underscore is put back for another reader.
    return (t.expect("<") && t.name(name) && t.expect(">") && splitJoined(name, first, second)) || t.fail();
}

bool UtlXMLStream::readJoinedNameEndTag(std::string& first, std::string& second) {
    Tokens t(input_);
    std::string name;
    return (t.expect("</") && t.name(name) && t.expect(">") && splitJoined(name, first, second)) || t.fail();
}

bool UtlXMLStream::readReference(std::string& type, std::string& identifier) {
    Tokens t(input_);
    // The attributes are expected in the order the writer uses, type before ID. `type` may already
    // be filled when a later step fails.
    return (t.expect("<") && t.expect("reference") && t.keyed("type", type) && t.keyed("ID", identifier) &&
            t.expect("/>")) ||
           t.fail();
}

} // namespace Quarnefold
