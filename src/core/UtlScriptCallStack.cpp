#include "core/UtlScriptCallStack.h"

#include "platform/FileStamp.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <unordered_map>

namespace Quarnefold {

namespace {

// What a trace needs of one script file: where it was found and the offsets of
// its line feeds, valid as long as the file keeps its stamp.
struct ScriptLines {
    std::string path;
    FileStamp stamp;
    std::vector<int> lineFeeds;
    unsigned checkedInTrace = 0;
    bool readable = false;

    int lineOf(int offset) const {
        return 1 + static_cast<int>(std::lower_bound(lineFeeds.begin(), lineFeeds.end(), offset) -
                                    lineFeeds.begin());
    }
};

// Directories searched for a relative script name.
const std::vector<std::string>& scriptIncludePaths() {
    static const std::vector<std::string> none;
    return none;
}

bool isRelative(const std::string& name) {
    return !name.empty() && name[0] != '/' && !(name.size() > 1 && name[1] == ':');
}

// Reads the line table of a file, or nothing when it does not open.
bool readLineFeeds(const std::string& path, std::vector<int>& lineFeeds) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    lineFeeds.clear();
    char buffer[65536];
    long long offset = 0;
    while (in.read(buffer, sizeof buffer), in.gcount() > 0) {
        const auto count = in.gcount();
        for (std::streamsize i = 0; i < count; ++i)
            if (buffer[i] == '\n' && offset + i <= 0x7fffffff)
                lineFeeds.push_back(static_cast<int>(offset + i));
        offset += count;
    }
    return true;
}

// The file itself, then the include paths for a relative name; the first
// candidate that reads wins.
bool locate(const std::string& name, ScriptLines& lines) {
    auto tryPath = [&lines](const std::string& path) {
        auto stamp = stampOfFile(path);
        if (!stamp || !readLineFeeds(path, lines.lineFeeds)) return false;
        lines.path = path;
        lines.stamp = *stamp;
        return true;
    };
    if (tryPath(name)) return true;
    if (isRelative(name))
        for (const std::string& directory : scriptIncludePaths())
            if (tryPath(directory + name)) return true;
    return false;
}

std::unordered_map<std::string, ScriptLines>& lineCache() {
    static std::unordered_map<std::string, ScriptLines> cache;
    return cache;
}

const ScriptLines& linesOf(const char* fileName, unsigned trace) {
    ScriptLines& lines = lineCache()[fileName];
    if (lines.checkedInTrace == trace) return lines;
    lines.checkedInTrace = trace;
    if (lines.readable) {
        auto stamp = stampOfFile(lines.path);
        if (stamp && *stamp == lines.stamp) return lines;
    }
    lines.readable = locate(fileName, lines);
    if (!lines.readable) lines.lineFeeds = {};
    return lines;
}

void appendNumber(std::string& text, int value) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

const char* baseName(const char* fileName) {
    const char* base = fileName;
    for (const char* p = fileName; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    return base;
}

} // namespace

std::string UtlScriptCallStack::getTrace() {
    static unsigned traces = 0;
    if (++traces == 0) ++traces; // 0 marks a file never checked
    std::string trace;
    for (const Frame& frame : frames_) {
        if (frame.fileName) {
            const ScriptLines& lines = linesOf(frame.fileName, traces);
            if (lines.readable) {
                trace += baseName(frame.fileName);
                trace += '(';
                appendNumber(trace, lines.lineOf(frame.location));
                trace += "): ";
            } else {
                trace += '"';
                trace += frame.fileName;
                trace += "\" offset[";
                appendNumber(trace, frame.location);
                trace += "]: ";
            }
        }
        if (frame.description) trace += frame.description;
        trace += '\n';
    }
    return trace;
}

} // namespace Quarnefold
