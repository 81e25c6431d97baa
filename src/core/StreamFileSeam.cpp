/*
 * Keeps named in-memory files in a map and, separately, opens, finds and measures files on disk.
 * The disk functions do not consult the map. Names given to the system have backslashes turned
 * into slashes, while map names are matched exactly as written.
 */
#include "core/StreamFileSeam.h"

#include <map>
#include <sys/stat.h>
#include <sys/types.h>

namespace Quarnefold::streamfiles {

namespace {

std::map<std::string, std::string, std::less<>>& virtualFiles() {
    static std::map<std::string, std::string, std::less<>> files;
    return files;
}

std::string systemName(const std::string& name) {
    std::string converted = name;
    for (char& c : converted)
        if (c == '\\') c = '/';
    return converted;
}

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

// The pointer leads into the map and stays valid until that name is removed; setting the same name
// again changes the string it points to.
std::string* findVirtualFile(const std::string& name) {
    auto& files = virtualFiles();
    if (files.empty()) return nullptr;
    auto it = files.find(name);
    return it == files.end() ? nullptr : &it->second;
}

void setVirtualFile(const std::string& name, std::string_view content) {
    virtualFiles()[name] = std::string(content);
}

bool removeVirtualFile(const std::string& name) {
    return virtualFiles().erase(name) > 0;
}

std::vector<std::string>& includePaths() {
    static std::vector<std::string> paths;
    return paths;
}

std::FILE* openFile(const std::string& name, const char* mode) {
    if (name.empty()) return nullptr;
    std::FILE* file = std::fopen(systemName(name).c_str(), mode);
    if (file == nullptr) return nullptr;
    struct stat status {};
    // On POSIX systems fopen can open a directory for reading, so the type is checked on the open
    // handle.
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

std::string findInIncludePaths(const std::string& name) {
    auto opens = [](const std::string& candidate) {
        std::FILE* file = openFile(candidate, "rb");
        if (file == nullptr) return false;
        std::fclose(file);
        return true;
    };
    if (opens(name)) return name;
    // A name starting with '/' or with a drive such as "C:" is tried only as given.
    bool searchable = !name.empty() && name[0] != '/' && !(name.size() > 1 && name[1] == ':');
    if (searchable) {
        for (const std::string& path : includePaths()) {
            // No separator is added, so an include path must carry its own: "inc/" and "a.h" give
            // "inc/a.h".
            std::string candidate = path + name;
            if (opens(candidate)) return candidate;
        }
    }
    return {};
}

bool createDirectoriesForFile(const std::string& path) {
    bool created = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (!isSeparator(path[i])) continue;
        if (i == 0) continue; // the empty prefix of an absolute path
        // For "a/b/c.txt" this makes "a", then "a/b". mkdir also fails on a directory that exists,
        // so the result says only whether the last one was newly made.
        created = mkdir(systemName(path.substr(0, i)).c_str(), 0777) == 0;
    }
    return created;
}

long long sizeOfOpenFile(std::FILE* file) {
    struct stat status {};
    // Pipes, devices and failed queries give -1, which keeps them apart from an empty file's 0.
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<long long>(status.st_size);
}

} // namespace Quarnefold::streamfiles
