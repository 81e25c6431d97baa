#include "core/files/IncludePaths.h"

#include "core/files/VirtualFiles.h"

namespace Quarnefold {

namespace {
std::vector<std::string>& paths() {
    static std::vector<std::string> list;
    return list;
}
} // namespace

const std::vector<std::string>& UtlIncludePaths::getIncludePaths() {
    return paths();
}

void UtlIncludePaths::setIncludePaths(std::vector<std::string> list) {
    paths() = std::move(list);
}

bool UtlIncludePaths::isSearchable(std::string_view name) {
    if (!name.empty() && name[0] == '/') return false;
    return name.size() < 2 || name[1] != ':';
}

bool UtlIncludePaths::canOpenForReading(std::string_view name) {
    int error;
    platform::File file = platform::File::open(name, platform::OpenMode::read, error);
    return file.isOpen();
}

bool UtlIncludePaths::existInputFileFromIncludePath(std::string_view name, std::string& found) {
    if (UtlVirtualFiles::existVirtualFile(name)) {
        found.assign(name);
        return true;
    }
    return lookup(name, found, [](const std::string& candidate) { return canOpenForReading(candidate); });
}

platform::File UtlIncludePaths::openInputFileStreamFromIncludePath(std::string_view name,
                                                                   std::string& found) {
    platform::File file;
    lookup(name, found, [&](const std::string& candidate) {
        int error;
        file = platform::File::open(candidate, platform::OpenMode::read, error);
        return file.isOpen();
    });
    return file;
}

} // namespace Quarnefold
