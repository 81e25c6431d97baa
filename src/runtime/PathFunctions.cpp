// The path built-ins: canonical and relative forms, include-path
// resolution, name parts, and the current directory.
#include "KXRuntime.h"
#include "core/files/CanonicalPath.h"
#include "core/files/FileOpeners.h"
#include "core/files/IncludePaths.h"
#include "core/files/VirtualFiles.h"
#include "platform/FileSystem.h"
#include "platform/WorkingDirectory.h"

namespace Quarnefold {

namespace {

std::size_t firstSeparator(std::string_view text) {
    return text.find_first_of("/\\");
}

std::size_t countSeparators(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if (isPathSeparator(c)) ++count;
    return count;
}

bool beginsWithTwoSeparators(std::string_view text) {
    return text.size() >= 2 && isPathSeparator(text[0]) && isPathSeparator(text[1]);
}

} // namespace

std::string KXRuntime::getCurrentDirectory() {
    std::string directory;
    int error;
    if (!platform::getCurrentDirectory(directory, error)) return "";
    convertBackslashes(directory);
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory;
}

bool KXRuntime::changeDirectory(const std::string& path) {
    int error;
    return platform::changeDirectory(path, error);
}

std::string KXRuntime::canonizePath(const std::string& path) {
    return computeCanonicalPath(path, getCurrentDirectory());
}

std::string KXRuntime::relativePath(const std::string& path, const std::string& reference) {
    std::string a = canonizePath(path);
    std::string b = canonizePath(reference);
    // Network names have no common root with anything else.
    if (beginsWithTwoSeparators(a) || beginsWithTwoSeparators(b)) return a;
    if (!a.empty() && isPathSeparator(a.back())) a.pop_back();
    if (!b.empty() && isPathSeparator(b.back())) b.pop_back();

    // Drop the components that both begin with.
    for (;;) {
        std::size_t p = firstSeparator(a);
        if (p == std::string::npos || p != firstSeparator(b) || a.compare(0, p, b, 0, p) != 0) break;
        a.erase(0, p + 1);
        b.erase(0, p + 1);
    }
    std::size_t aSeparator = firstSeparator(a);
    std::size_t bSeparator = firstSeparator(b);
    if (aSeparator == std::string::npos) {
        if (bSeparator == std::string::npos) return a == b ? "." : "../" + a;
        if (bSeparator == a.size() && b.compare(0, bSeparator, a) == 0) {
            // `a` is the first directory of `b`: climb out of the rest of `b`.
            a.clear();
            b.erase(0, bSeparator + 1);
        }
    } else if (bSeparator == std::string::npos) {
        if (aSeparator == b.size() && a.compare(0, aSeparator, b) == 0) return a.substr(aSeparator + 1);
        return "../" + a;
    }
    std::string result = "../";
    for (std::size_t n = countSeparators(b); n > 0; --n)
        result += "../";
    return result + a;
}

std::string KXRuntime::resolveFilePath(const std::string& file) {
    if (UtlVirtualFiles::existVirtualFile(file)) return file;
    std::string found;
    UtlIncludePaths::lookup(file, found,
                            [](const std::string& name) { return UtlIncludePaths::canOpenForReading(name); });
    return found;
}

std::string KXRuntime::getShortFilename(const std::string& path) {
    std::size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::string KXRuntime::pathFromPackage(const std::string& package) {
    std::string path = package;
    for (char& c : path)
        if (c == '.') c = '/';
    if (path.empty() || !isPathSeparator(path.back())) path += '/';
    return path;
}

bool KXRuntime::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    // Every prefix before a separator is made, the path itself last.
    return createDirectoriesForFile(path + (isPathSeparator(path.back()) ? "empty.dir" : "/empty.dir"));
}

bool KXRuntime::existDirectory(const std::string& path) {
    return platform::isDirectory(path);
}

} // namespace Quarnefold
