#include "core/files/FileOpeners.h"

#include "UtlException.h"
#include "core/files/CanonicalPath.h"
#include "core/files/VirtualFiles.h"
#include "platform/FileSystem.h"

namespace Quarnefold {

using platform::File;
using platform::OpenMode;

bool createDirectoriesForFile(std::string_view path) {
    bool created = false;
    // The empty prefix of an absolute path is the root, which is no directory to make.
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (!isPathSeparator(path[i])) continue;
        int error;
        created = platform::makeDirectory(path.substr(0, i), error);
    }
    return created;
}

namespace {

File openWithDirectories(std::string_view name, OpenMode mode, bool createDirectories) {
    int error;
    File file = File::open(name, mode, error);
    if (!file.isOpen() && createDirectories) {
        createDirectoriesForFile(name);
        file = File::open(name, mode, error);
    }
    return file;
}

} // namespace

File createIOFileStream(std::string_view name, bool throwOnFailure) {
    File file = openWithDirectories(name, OpenMode::readWriteTruncate, true);
    if (!file.isOpen() && throwOnFailure)
        throw UtlException("Unable to create file \"" + std::string(name) + "\"");
    return file;
}

File openIOFileStream(std::string_view name, bool createDirectories) {
    return openWithDirectories(name, OpenMode::readWriteTruncate, createDirectories);
}

File openInputFileStream(std::string_view name) {
    int error;
    return File::open(name, OpenMode::read, error);
}

File openOutputFileStream(std::string_view name, bool createDirectories) {
    return openWithDirectories(name, OpenMode::writeTruncate, createDirectories);
}

File openAppendFileStream(std::string_view name) {
    int error;
    return File::open(name, OpenMode::append, error);
}

SaveStatus saveFileContent(std::string_view name, std::string_view content, bool append,
                           bool createDirectories, int& error) {
    error = 0;
    if (append ? UtlVirtualFiles::appendVirtualFile(name, content)
               : UtlVirtualFiles::saveVirtualFile(name, content))
        return SaveStatus::saved;
    OpenMode mode = append ? OpenMode::append : OpenMode::writeTruncate;
    File file = File::open(name, mode, error);
    if (!file.isOpen() && createDirectories) {
        createDirectoriesForFile(name);
        file = File::open(name, mode, error);
    }
    if (!file.isOpen()) return SaveStatus::cannotOpen;
    if (!file.writeAll(content, error)) return SaveStatus::writeFailed;
    if (!file.close(error)) return SaveStatus::writeFailed;
    return SaveStatus::saved;
}

} // namespace Quarnefold
