/*
 * Builds the header comment of a generated text, reads it back, and compares two texts while
 * disregarding the header's generator, version, date and script file. The reader retraces the
 * field order that the composer writes, so the two must change together. Overloads without a
 * comment delimiter take it from the current project, and a header is recognised only with the
 * delimiter it was written with.
 */
#include "core/project/GenerationHeader.h"

#include "core/project/DtaGlobalProject.h"
#include "core/text/UtlDate.h"

namespace Quarnefold {

namespace {

constexpr std::string_view PRODUCT = "Quarnefold";
constexpr std::string_view PRODUCT_VERSION = "4.5.3";
// Shared by the composer and the reader; with another value, headers in existing files would no
// longer be recognised.
constexpr std::string_view HEADER_TAG = "##generation header##";

/// The part of `text` from `from` up to the next "##"; npos when none.
std::size_t field(std::string_view text, std::size_t from, std::string& value) {
    // For "A##B##" from 0 the value is "A" and the answer 3, where the next field starts. Without
    // a "##" the value is left as it was.
    std::size_t at = text.find("##", from);
    if (at == std::string_view::npos) return at;
    value.assign(text.substr(from, at - from));
    return at + 2;
}

// A last line without '\n' ends at the text size, so the result is a valid start for `substr`.
std::size_t afterLine(std::string_view text, std::size_t from) {
    std::size_t at = text.find('\n', from);
    return at == std::string_view::npos ? text.size() : at + 1;
}

} // namespace

std::string composeGenerationHeader(std::string_view commentBegin, std::string_view commentEnd, bool dosMode,
                                    std::string_view headerText, std::string_view date,
                                    std::string_view scriptFile) {
    if (headerText.empty()) return std::string();
    std::string end;
    if (dosMode && commentEnd == "\n") {
        end = "\r\n";
    } else if (commentEnd.find('\n') != std::string_view::npos) {
        end = commentEnd;
    } else {
        end = std::string(commentEnd) + (dosMode ? "\r\n" : "\n");
    }
    std::string out;
    out.append(commentBegin).append(HEADER_TAG).append(PRODUCT).append("##").append(PRODUCT_VERSION);
    out.append("##").append(date).append("##\"").append(scriptFile).append("\"##");
    // With "//" and script S, a one-line text T gives //##generation
    // header##Quarnefold##4.5.3##date##"S"##T on a single line.
    if (headerText.find('\n') == std::string_view::npos) {
        out.append(headerText).append(end);
        return out;
    }
    std::string lines;
    for (char c : headerText)
        if (c != '\r') lines.push_back(c);
    // Drops one final newline, which would otherwise add an empty comment line: "a\nb\n" gives the
    // two lines a and b between the start and end markers.
    if (!lines.empty() && lines.back() == '\n') lines.pop_back();
    out.append(end).append(commentBegin).append("##header start##").append(end);
    out.append(commentBegin);
    for (char c : lines) {
        if (c == '\n') {
            out.append(end).append(commentBegin);
        } else {
            out.push_back(c);
        }
    }
    out.append(end).append(commentBegin).append("##header end##").append(end);
    return out;
}

std::string composeGenerationHeader(const std::string& scriptFile) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    if (project.getGenerationHeader().empty()) return std::string();
    return composeGenerationHeader(project.getCommentBegin(), project.getCommentEnd(),
                                   project.getTextMode() == DtaGlobalProject::DOS_MODE,
                                   project.getGenerationHeader(), UtlDate().formatDate("%d%b%Y %H:%M:%S"),
                                   scriptFile);
}

// The header must begin at offset 0. Failures after the first field return a fresh result rather
// than `info`, so fields already read do not leak out and `end` stays 0.
DtaGenerationHeaderInfo readGenerationHeader(std::string_view text, std::string_view commentBegin) {
    DtaGenerationHeaderInfo info;
    std::string start = std::string(commentBegin) + std::string(HEADER_TAG);
    if (text.substr(0, start.size()) != start) return info;
    std::size_t pos = field(text, start.size(), info.generator);
    if (pos != std::string_view::npos) pos = field(text, pos, info.version);
    if (pos != std::string_view::npos) pos = field(text, pos, info.date);
    if (pos == std::string_view::npos || text.substr(pos, 1) != "\"") return DtaGenerationHeaderInfo();
    // The closing quote is looked for together with "##", so a lone quote inside the script file
    // name does not end it.
    std::size_t close = text.find("\"##", pos + 1);
    if (close == std::string_view::npos) return DtaGenerationHeaderInfo();
    info.scriptFile.assign(text.substr(pos + 1, close - pos - 1));
    std::size_t commentStart = close + 3;
    // The comment's own end and newline fall inside the header text, so a change of line end alone
    // makes two headers differ.
    std::size_t end = afterLine(text, commentStart);
    // A header text of several lines follows as a block of comment lines.
    std::string blockStart = std::string(commentBegin) + "##header start##";
    if (text.substr(end, blockStart.size()) == blockStart) {
        std::string blockEnd = std::string(commentBegin) + "##header end##";
        std::size_t at = text.find(blockEnd, end);
        // A block that is never closed makes the whole text count as having no header.
        if (at == std::string_view::npos) return DtaGenerationHeaderInfo();
        end = afterLine(text, at);
    }
    info.present = true;
    info.comment.assign(text.substr(commentStart, end - commentStart));
    info.end = static_cast<int>(end);
    return info;
}

DtaGenerationHeaderInfo readGenerationHeader(std::string_view text) {
    return readGenerationHeader(text, DtaGlobalProject::getInstance().getCommentBegin());
}

bool equalsIgnoringGenerationHeader(std::string_view former, std::string_view fresh, int& position) {
    return equalsIgnoringGenerationHeader(former, fresh, position,
                                          DtaGlobalProject::getInstance().getCommentBegin());
}

bool equalsIgnoringGenerationHeader(std::string_view former, std::string_view fresh, int& position,
                                    std::string_view commentBegin) {
    DtaGenerationHeaderInfo a = readGenerationHeader(former, commentBegin);
    DtaGenerationHeaderInfo b = readGenerationHeader(fresh, commentBegin);
    // Without a former header `a.end` is 0, so a header that newly appears is reported at position
    // 0.
    if (a.present != b.present || a.comment != b.comment) {
        position = a.end;
        return false;
    }
    std::string_view restA = former.substr(static_cast<std::size_t>(a.end));
    std::string_view restB = fresh.substr(static_cast<std::size_t>(b.end));
    // Equal lengths are also what lets the scan below stop: the rests differ, so a mismatch comes
    // before either one ends.
    if (restA.size() != restB.size()) {
        position = -1;
        return false;
    }
    // On equality `position` keeps the caller's value.
    if (restA == restB) return true;
    std::size_t i = 0;
    while (restA[i] == restB[i])
        ++i;
    // The offset counts from the start of `former`: a header of 50 bytes and a mismatch at index 3
    // of the rest give 53.
    position = a.end + static_cast<int>(i);
    return false;
}

} // namespace Quarnefold
