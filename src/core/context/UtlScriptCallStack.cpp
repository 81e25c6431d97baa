#include "core/context/UtlScriptCallStack.h"

#include "core/files/IncludePaths.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace Quarnefold {

namespace {

// Enough of a stat to tell that a file is still the one whose lines we hold.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modificationTime = 0;
    std::int64_t changeTime = 0;

    bool operator==(const FileStamp&) const = default;
};

// One stat; a directory is no script.
bool stampOf(const std::string& path, FileStamp& stamp) {
    platform::FileStatus status;
    int error = 0;
    if (!platform::statPath(path, status, error) || status.kind != platform::FileKind::regular) return false;
    stamp = {status.device, status.inode, status.size, status.modificationTime, status.changeTime};
    return true;
}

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

bool readLineFeeds(const std::string& path, std::vector<int>& lineFeeds) {
    int error = 0;
    platform::File file = platform::File::open(path, platform::OpenMode::read, error);
    if (!file.isOpen()) return false;
    lineFeeds.clear();
    // On the heap: a trace is often built for "stack overflow!", when little
    // native stack is left.
    std::vector<char> chunk(65536);
    const char* const buffer = chunk.data();
    std::int64_t offset = 0;
    for (;;) {
        const std::ptrdiff_t count = file.read(chunk.data(), chunk.size(), error);
        if (count < 0) return false;
        if (count == 0) return true;
        for (const char* p = buffer; (p = static_cast<const char*>(std::memchr(p, '\n', buffer + count - p)));
             ++p) {
            const std::int64_t at = offset + (p - buffer);
            if (at > 0x7fffffff) return true; // beyond any offset a frame can hold
            lineFeeds.push_back(static_cast<int>(at));
        }
        offset += count;
    }
}

// The file as named, then along the include paths for a relative name; the
// first candidate that reads wins. Call-stack lines see the disk only.
bool locate(const std::string& name, ScriptLines& lines) {
    std::string found;
    return UtlIncludePaths::lookup(name, found, [&lines](const std::string& candidate) {
        FileStamp stamp;
        if (!stampOf(candidate, stamp) || !readLineFeeds(candidate, lines.lineFeeds)) return false;
        lines.path = candidate;
        lines.stamp = stamp;
        return true;
    });
}

struct LineCache {
    std::unordered_map<std::string, ScriptLines> files;
    std::vector<std::string> includePaths; ///< those the files were found with
};

// A change of the include paths may move any relative name, so it empties the cache.
std::unordered_map<std::string, ScriptLines>& lineCache() {
    static LineCache cache;
    if (cache.includePaths != UtlIncludePaths::getIncludePaths()) {
        cache.files.clear();
        cache.includePaths = UtlIncludePaths::getIncludePaths();
    }
    return cache.files;
}

const ScriptLines& linesOf(std::unordered_map<std::string, ScriptLines>& cache, const char* fileName,
                           unsigned trace) {
    ScriptLines& lines = cache[fileName];
    if (lines.checkedInTrace == trace) return lines;
    lines.checkedInTrace = trace;
    if (lines.readable) {
        FileStamp stamp;
        if (stampOf(lines.path, stamp) && stamp == lines.stamp) return lines;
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

void UtlScriptCallStack::pushMainScope() {
    push(nullptr, "main scope", 0);
}

namespace {
// Counts the traces; each checks a file's stamp once. 0 marks a file never checked.
unsigned traces = 0;
} // namespace

std::string UtlScriptCallStack::locationOf(const char* fileName, int location) {
    if (++traces == 0) ++traces;
    const ScriptLines& lines = linesOf(lineCache(), fileName, traces);
    std::string text;
    if (lines.readable) {
        text += baseName(fileName);
        text += '(';
        appendNumber(text, lines.lineOf(location));
        text += ')';
    } else {
        text += '"';
        text += fileName;
        text += "\" offset[";
        appendNumber(text, location);
        text += ']';
    }
    return text;
}

std::string UtlScriptCallStack::getTrace() {
    if (++traces == 0) ++traces; // 0 marks a file never checked
    std::string trace;
    if (frames_.empty()) return trace;
    auto& cache = lineCache();
    for (const Frame& frame : frames_) {
        if (frame.fileName) {
            const ScriptLines& lines = linesOf(cache, frame.fileName, traces);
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
