// The text built-ins that work on values alone. Out-of-range positions and
// lengths answer "" or -1 instead of failing, because scripts compute them
// freely; only subString keeps its historical failure on a negative position.
#include <climits>
#include <cstdint>
#include <string_view>

#include "KXRuntime.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/Ascii.h"
#include "runtime/StringFunctions.h"

namespace Quarnefold {

namespace {

constexpr std::size_t npos = std::string::npos;

int positionOf(std::size_t found) {
    return found == npos ? -1 : static_cast<int>(found);
}

// A control byte or the space; NUL and bytes from 128 up are kept.
bool isTrimmed(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 32;
}

} // namespace

int KXRuntime::lengthString(std::string_view text) {
    return static_cast<int>(text.size());
}

std::string KXRuntime::charAt(std::string_view text, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= text.size()) return {};
    return std::string(1, text[position]);
}

std::string KXRuntime::leftString(const std::string& text, int length) {
    if (length < 0) return {};
    return text.substr(0, static_cast<std::size_t>(length));
}

std::string KXRuntime::rightString(const std::string& text, int length) {
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) >= text.size()) return text;
    return text.substr(text.size() - length);
}

std::string KXRuntime::midString(std::string_view text, int position, int length) {
    if (position < 0 || static_cast<std::size_t>(position) >= text.size() || length <= 0) return {};
    return std::string(text.substr(position, static_cast<std::size_t>(length)));
}

std::string KXRuntime::subString(std::string_view text, int position) {
    if (position < 0) {
        throw UtlException("subString(): position " + std::to_string(position) + " lies before the text");
    }
    if (static_cast<std::size_t>(position) >= text.size()) return {};
    return std::string(text.substr(position));
}

std::string KXRuntime::rsubString(const std::string& text, int count) {
    if (count <= 0 || static_cast<std::size_t>(count) >= text.size()) return {};
    return text.substr(0, text.size() - count);
}

std::string KXRuntime::coreString(const std::string& text, int position, int lastRemoved) {
    if (position < 0 || lastRemoved < 0) return {};
    std::int64_t removed = std::int64_t{position} + lastRemoved;
    if (removed >= static_cast<std::int64_t>(text.size())) return {};
    return text.substr(position, text.size() - removed);
}

bool KXRuntime::startString(const std::string& text, const std::string& start) {
    return std::string_view(text).starts_with(start);
}

bool KXRuntime::endString(const std::string& text, const std::string& end) {
    return std::string_view(text).ends_with(end);
}

bool KXRuntime::equalsIgnoreCase(const std::string& text1, const std::string& text2) {
    return Ascii::equalsIgnoreCase(text1, text2);
}

int KXRuntime::findString(const std::string& text, const std::string& find) {
    return positionOf(text.find(find));
}

int KXRuntime::findNextString(const std::string& text, const std::string& find, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= text.size()) return -1;
    return positionOf(text.find(find, position));
}

int KXRuntime::findLastString(const std::string& text, const std::string& find) {
    if (find.empty()) return -1;
    return positionOf(text.rfind(find));
}

int KXRuntime::findFirstChar(const std::string& text, const std::string& characterSet) {
    if (characterSet.empty()) return -1;
    return positionOf(text.find_first_of(characterSet));
}

int KXRuntime::countStringOccurences(const std::string& text, const std::string& find) {
    if (find.empty()) return static_cast<int>(text.size()) + 1;
    int count = 0;
    // Each search starts one byte after the previous match, so overlaps count.
    for (std::size_t at = text.find(find); at != npos; at = text.find(find, at + 1))
        ++count;
    return count;
}

std::string KXRuntime::completeLeftSpaces(const std::string& text, int length) {
    if (length <= 0 || text.size() >= static_cast<std::size_t>(length)) return text;
    std::string out;
    out.reserve(length);
    out.append(length - text.size(), ' ');
    out += text;
    return out;
}

std::string KXRuntime::completeRightSpaces(const std::string& text, int length) {
    if (length <= 0 || text.size() >= static_cast<std::size_t>(length)) return text;
    std::string out;
    out.reserve(length);
    out += text;
    out.append(length - text.size(), ' ');
    return out;
}

std::string KXRuntime::repeatString(const std::string& text, int count) {
    if (count <= 0 || text.empty()) return {};
    // A node holds at most INT_MAX bytes; refuse before trying to allocate more.
    if (text.size() > static_cast<std::size_t>(INT_MAX) / static_cast<std::size_t>(count)) {
        throw UtlException("repeatString(): repeating " + std::to_string(text.size()) + " bytes " +
                           std::to_string(count) + " times gives a text too long to hold");
    }
    std::string out;
    out.reserve(text.size() * count);
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

std::string KXRuntime::replaceString(const std::string& oldText, const std::string& newText,
                                     const std::string& text) {
    if (oldText.empty()) return text;
    std::size_t at = text.find(oldText);
    if (at == npos) return text;
    std::string out;
    out.reserve(text.size() + (newText.size() > oldText.size() ? text.size() / 4 : 0));
    std::size_t copied = 0;
    for (; at != npos; at = text.find(oldText, copied)) {
        out.append(text, copied, at - copied);
        out += newText;
        copied = at + oldText.size();
    }
    out.append(text, copied);
    return out;
}

std::string KXRuntime::replaceTabulations(const std::string& text, int tabSize) {
    if (tabSize < 1 || text.find('\t') == npos) return text;
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t column = 0;
    for (char c : text) {
        if (c == '\t') {
            out.append(tabSize - column % tabSize, ' ');
            column += tabSize - column % tabSize;
        } else {
            out.push_back(c);
            column = c == '\n' ? 0 : column + 1;
        }
    }
    return out;
}

std::string KXRuntime::toLowerString(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = Ascii::toLower(c);
    return out;
}

std::string KXRuntime::toUpperString(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = Ascii::toUpper(c);
    return out;
}

int KXRuntime::trimLeft(std::string& text) {
    std::size_t n = 0;
    while (n < text.size() && isTrimmed(text[n]))
        ++n;
    text.erase(0, n);
    return static_cast<int>(n);
}

int KXRuntime::trimRight(std::string& text) {
    std::size_t keep = text.size();
    while (keep > 0 && isTrimmed(text[keep - 1]))
        --keep;
    int removed = static_cast<int>(text.size() - keep);
    text.resize(keep);
    return removed;
}

int KXRuntime::trim(std::string& text) {
    int right = trimRight(text);
    return right + trimLeft(text);
}

bool KXRuntime::isIdentifier(const std::string& text) {
    if (text.empty() || !Ascii::isIdentifierStart(text[0])) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!Ascii::isIdentifierChar(text[i])) return false;
    }
    return true;
}

int cutString(const std::string& text, const std::string& separator, std::vector<std::string>& pieces) {
    pieces.clear();
    forEachPiece(text, separator, [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
    return 0;
}

// The project's text mode keeps the streams' end of line up to date.
std::string KXRuntime::endl() {
    return UtlTextStream::endOfLine;
}

} // namespace Quarnefold
