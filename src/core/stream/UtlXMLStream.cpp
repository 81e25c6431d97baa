/*
 * Writes XML line by line to the output stream, each line led by the run of tabs in
 * `indentation_`, the only member the writers change. Plain tags, value elements and pairs come
 * out in one call. A tag with attributes takes a sequence: `writeStartTagBeginning`, the attribute
 * writers, then `writeStartTagEnd` or `writeEmptyTagEnd`. Opening calls add a tab and closing
 * calls remove one, so the two must be paired for the nesting to line up. Most values are turned
 * into text first and then pass through the private helpers `attribute`, `valueElement` and
 * `pair`, which add the quotes but leave the text unescaped.
 */
#include "core/stream/UtlXMLStream.h"

#include "core/text/Numbers.h"
#include "core/text/UtlDate.h"

#include <charconv>

namespace Quarnefold {

namespace {

std::string fixedSix(double value) {
    // Room for the largest double: 309 digits before the point, a sign, the point and six decimals
    // make 317 characters, so the conversion always fits and its error code is not looked at.
    char digits[400];
    auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    return std::string(digits, result.ptr);
}

// What an output stream prints for a double by default: six significant
// digits, without looking at any locale.
std::string shortDouble(double value) {
    char digits[64];
    // 0.5 stays 0.5, but 1234567 becomes 1.23457e+06, so digits past the sixth do not survive a
    // write and a read.
    auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    return std::string(digits, result.ptr);
}

// `parseBool` on the reading side compares with exactly these spellings, so both must change
// together.
const char* truth(bool value) {
    return value ? "True" : "False";
}

} // namespace

std::string UtlXMLStream::normalizeAttributeName(const std::string& name) {
    if (name.empty() || name[0] < 'A' || name[0] > 'Z') return name;
    // A one-letter name passes this test and is lowered: X gives x.
    if (name.size() > 1 && name[1] >= 'A' && name[1] <= 'Z') return name;
    std::string normalized = name;
    normalized[0] = static_cast<char>(name[0] + ('a' - 'A'));
    return normalized;
}

// Works in one pass over the source, so the ampersand of an entity just added is not escaped
// again. The apostrophe stays, since attribute values are written between double quotes.
std::string UtlXMLStream::escapeText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '"':
            escaped += "&quot;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// --- writers -----------------------------------------------------------------------

void UtlXMLStream::writeStartTag(const std::string& name) {
    *output_ << indentation_ << '<' << name << ">\n";
    // Added after the line is written, so the tag keeps the outer level and its children stand one
    // tab deeper.
    indentMore();
}

void UtlXMLStream::writeEndTag(const std::string& name) {
    // Removed before the line is written, so the end tag lines up with its start tag. At level
    // zero nothing is removed.
    indentLess();
    *output_ << indentation_ << "</" << name << ">\n";
}

void UtlXMLStream::writeEmptyTag(const std::string& name) {
    *output_ << indentation_ << '<' << name << "/>\n";
}

void UtlXMLStream::writeStartTagBeginning(const std::string& text) {
    *output_ << indentation_ << '<' << text;
    // Attributes do not print the indentation, so the new tab first shows on the next line.
    indentMore();
}

void UtlXMLStream::writeEmptyTagEnd() {
    // Takes back the tab of `writeStartTagBeginning`, because an empty element has no children.
    // `writeStartTagEnd` keeps that tab for the later end tag to remove.
    indentLess();
    *output_ << " />\n";
}

void UtlXMLStream::writeEndTagAfterAttributes(const std::string& name) {
    writeEndTag(name);
}

// The value must already be fit to stand between quotes; only `writeStringAttribute` escapes it
// beforehand. The name is normalized here, so a reader gets "name" back for "Name".
void UtlXMLStream::attribute(const std::string& name, std::string_view value) {
    *output_ << ' ' << normalizeAttributeName(name) << "=\"" << value << '"';
}

void UtlXMLStream::writeDateAttribute(const std::string& name, const UtlDate& date) {
    // A reader then finds no such attribute, unlike `writeDateElement`, which writes the element
    // for every date.
    if (!date.isUndated()) attribute(name, date.toString());
}

void UtlXMLStream::writeBoolAttribute(const std::string& name, bool value) {
    attribute(name, truth(value));
}

void UtlXMLStream::writeStringAttribute(const std::string& name, const std::string& text) {
    attribute(name, escapeText(text));
}

void UtlXMLStream::writeDoubleAttribute(const std::string& name, double value) {
    // Fixed decimals here, significant digits in elements and pairs: 1234567.25 gives
    // 1234567.250000 as an attribute and 1.23457e+06 as an element.
    attribute(name, fixedSix(value));
}

void UtlXMLStream::writeLongAttribute(const std::string& name, long value) {
    attribute(name, std::to_string(value));
}

void UtlXMLStream::writeIntAttribute(const std::string& name, int value) {
    attribute(name, std::to_string(value));
}

void UtlXMLStream::writeStartTagEnd() {
    *output_ << ">\n";
}

// `end` closes the element, with or without a blank before the slash. The readers skip blanks
// before each token, so both forms and the blank before the equals sign read back alike.
void UtlXMLStream::valueElement(const char* type, std::string_view value, const char* end) {
    *output_ << indentation_ << '<' << type << " value =\"" << value << '"' << end << '\n';
}

void UtlXMLStream::writeDateElement(const UtlDate& date) {
    valueElement("date", date.toString(), " />");
}

void UtlXMLStream::writeBoolElement(bool value) {
    valueElement("bool", truth(value), "/>");
}

void UtlXMLStream::writeStringElement(const std::string& text) {
    valueElement("string", text, " />");
}

void UtlXMLStream::writeDoubleElement(double value) {
    valueElement("double", shortDouble(value), " />");
}

void UtlXMLStream::writeIntElement(int value) {
    valueElement("int", std::to_string(value), " />");
}

void UtlXMLStream::pair(std::string_view key, std::string_view value) {
    *output_ << indentation_ << "<pair key=\"" << key << "\" value =\"" << value << "\" />\n";
}

void UtlXMLStream::writeIntPair(int key, int value) {
    pair(std::to_string(key), std::to_string(value));
}

// An empty vector still writes the opening and closing lines, which read back as an empty vector.
void UtlXMLStream::writeStringVectorPair(const std::string& key, const std::vector<std::string>& values) {
    *output_ << indentation_ << "<pair key=\"" << key << "\" >\n";
    indentMore();
    for (const std::string& value : values)
        *output_ << indentation_ << "<string value=\"" << value << "\" >\n";
    indentLess();
    *output_ << indentation_ << "</pair>\n";
}

void UtlXMLStream::writeDoubleVectorPair(const std::string& key, const std::vector<double>& values) {
    *output_ << indentation_ << "<pair key=\"" << key << "\" >\n";
    indentMore();
    for (double value : values)
        *output_ << indentation_ << "<double value=\"" << shortDouble(value) << "\" >\n";
    indentLess();
    *output_ << indentation_ << "</pair>\n";
}

void UtlXMLStream::writeDoublePair(const std::string& key, double value) {
    pair(key, shortDouble(value));
}

void UtlXMLStream::writeStringPair(const std::string& key, const std::string& text) {
    pair(key, text);
}

// `first` should hold no underscore if the parts are to be read back: "a_b" and "c" give a_b_c,
// which the reader splits into "a" and "b_c".
void UtlXMLStream::writeJoinedNameStartTag(const std::string& first, const std::string& second) {
    writeStartTag(first + "_" + second);
}

void UtlXMLStream::writeJoinedNameEndTag(const std::string& first, const std::string& second) {
    writeEndTag(first + "_" + second);
}

void UtlXMLStream::writeJoinedNameStartTag2(const std::string& first, const std::string& second) {
    writeJoinedNameStartTag(first, second);
}

void UtlXMLStream::writeJoinedNameEndTag2(const std::string& first, const std::string& second) {
    writeJoinedNameEndTag(first, second);
}

void UtlXMLStream::writeReference(const std::string& type, const std::string&,
                                  const std::string& identifier) {
    *output_ << indentation_ << "<reference type=\"" << type << "\" ID=\"" << identifier << "\" />\n";
}

} // namespace Quarnefold
