/*
 * Keeps lines that depend on a property inside comments, and puts active copies of them behind
 * those comments when the condition holds. commentOutLines writes the "##ifdef NAME##" comments,
 * which rewriteConditionalLines later finds by their mark; it serves both public functions, one
 * with a property test and one without. A line here runs up to the comment end delimiter, whatever
 * that is, not necessarily to a line break. The commented line itself is always kept, so the
 * condition can be decided anew on a later run.
 */
#include "template/ConditionalLines.h"

namespace Quarnefold {

namespace {

constexpr std::string_view TEMPORARY_BEGIN = "##temporary BEGIN##";
constexpr std::string_view TEMPORARY_END = "##temporary END##";

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    // The size test comes first because substr throws for a start beyond the end. A remainder
    // shorter than the prefix simply compares unequal.
    return text.size() >= at && text.substr(at, prefix.size()) == prefix;
}

bool blanksOnly(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

/// The end of the line that begins before `from`: just after the next comment
/// end, or npos when there is none.
std::size_t lineEnd(std::string_view text, std::size_t from, std::string_view commentEnd) {
    // An empty delimiter would be found at once and give a line of length zero, on which the loop
    // in commentOutLines would never advance.
    if (commentEnd.empty()) return std::string_view::npos;
    std::size_t at = text.find(commentEnd, from);
    return at == std::string_view::npos ? at : at + commentEnd.size();
}

} // namespace

bool conditionHolds(std::string_view defines, const DtaPropertyTest& isSet) {
    // Only one '!' is taken off: "!DEBUG" holds when DEBUG is not set.
    if (!defines.empty() && defines[0] == '!') return !isSet(defines.substr(1));
    return isSet(defines);
}

std::string commentOutLines(std::string_view text, std::string_view defines,
                            const DtaCommentDelimiters& comments) {
    std::string prefix = comments.begin + "##ifdef " + std::string(defines) + "##";
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t pos = 0;
    // With "//" and a line break as delimiters and the condition X, the lines "a" and "b" become
    // "//##ifdef X##a" and "//##ifdef X##b". A line that already starts with the comment delimiter
    // is copied as it is, so it gets no second prefix.
    while (pos < text.size()) {
        std::size_t end = lineEnd(text, pos, comments.end);
        bool unfinished = end == std::string_view::npos;
        if (unfinished) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // The blanks before an indented end marker are no line of the user's.
        bool keep = (!comments.begin.empty() && startsWith(line, 0, comments.begin)) ||
                    (unfinished && blanksOnly(line));
        if (!keep) out += prefix;
        out.append(line);
        pos = end;
    }
    return out;
}

namespace {

/// Drops the active copies of the last run and, with `isSet`, adds new ones.
std::string rewriteConditionalLines(std::string_view text, const DtaCommentDelimiters& comments,
                                    const DtaPropertyTest* isSet) {
    const std::string mark = comments.begin + "##";
    if (comments.begin.empty() || text.find(mark) == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size() + 64);
    // Input before this position has been either copied or deliberately dropped. Text is copied
    // only when something is inserted or removed, and the rest after the loop.
    std::size_t written = 0;
    std::size_t pos = text.find(mark);
    while (pos != std::string_view::npos) {
        std::size_t after = pos + mark.size();
        std::size_t next = after;
        bool ifdef = startsWith(text, after, "ifdef ");
        bool ifndef = startsWith(text, after, "ifndef ");
        if ((ifdef || ifndef) && isSet != nullptr) {
            std::size_t nameStart = after + (ifdef ? 6 : 7);
            std::size_t end = lineEnd(text, nameStart, comments.end);
            std::size_t close = text.find("##", nameStart);
            // The "##" that closes the name must lie within the same line; otherwise it belongs to
            // a later mark, and this one is left as plain text.
            if (end != std::string_view::npos && close != std::string_view::npos && close + 2 <= end) {
                std::string_view name = text.substr(nameStart, close - nameStart);
                // "##ifdef !NAME##" is what a failed negative condition writes.
                bool negative = ifndef;
                if (ifdef && !name.empty() && name[0] == '!') {
                    negative = true;
                    name.remove_prefix(1);
                }
                // In "//##ifdef X##a" plus a line break, the name starts at 10, the closing "##"
                // at 11 and the line ends at 15, so the rest is the 2 characters from 13. If X is
                // set, the commented line is copied first and the rest follows between the two
                // temporary marks.
                if ((*isSet)(name) != negative) {
                    std::string_view rest = text.substr(close + 2, end - close - 2);
                    out.append(text.substr(written, end - written));
                    out += comments.begin;
                    out += TEMPORARY_BEGIN;
                    out += comments.markerEnd;
                    out.append(rest);
                    out += comments.begin;
                    out += TEMPORARY_END;
                    out += comments.markerEnd;
                    written = end;
                }
                // Jumps over the line whether or not the condition held. A copy left by the last
                // run then starts right here and is dropped as the next mark, so repeated runs do
                // not pile up copies.
                next = end;
            }
        } else if (startsWith(text, after, TEMPORARY_BEGIN.substr(2))) {
            // Only a copy bracketed by a BEGIN and the very next mark, an END, goes.
            std::size_t following = text.find(comments.begin + "##temporary", after);
            if (following != std::string_view::npos &&
                startsWith(text, following + comments.begin.size(), TEMPORARY_END)) {
                std::size_t end =
                    lineEnd(text, following + comments.begin.size() + TEMPORARY_END.size(), comments.end);
                if (end != std::string_view::npos) {
                    // Copies up to the BEGIN comment and resumes after the END comment, so the
                    // copy and both of its marks disappear.
                    out.append(text.substr(written, pos - written));
                    written = end;
                    next = end;
                }
            }
        }
        pos = text.find(mark, next);
    }
    out.append(text.substr(written));
    return out;
}

} // namespace

std::string resolveConditionalLines(std::string_view text, const DtaCommentDelimiters& comments,
                                    const DtaPropertyTest& isSet) {
    return rewriteConditionalLines(text, comments, &isSet);
}

std::string dropTemporaryCopies(std::string_view text, const DtaCommentDelimiters& comments) {
    // Without a test no condition is evaluated: the conditional lines stay commented out and only
    // bracketed copies go.
    return rewriteConditionalLines(text, comments, nullptr);
}

} // namespace Quarnefold
