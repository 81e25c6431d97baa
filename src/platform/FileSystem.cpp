/*
 * Carries out operations on named files in two ways. Those that need a single system call run
 * through onPath, which checks the name, asks for an injected failure and turns errno into error.
 * Reading and writing whole files go through a File object, whose close is checked as part of the
 * result.
 */
#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FaultInjection.h"
#include "platform/StatusFill.h"
#include "platform/SystemPath.h"

namespace Quarnefold::platform {

namespace {

/// Runs `call` on the system form of `name` unless the name is not valid or a
/// failure is injected; `call` returns 0 on success, -1 with errno set.
template <class Call>
bool onPath(std::string_view name, SystemCall which, int& error, Call call) {
    // This object must outlive the call below, which uses its character pointer.
    SystemPath path(name);
    if (!path.valid() || name.empty()) {
        error = ENOENT;
        return false;
    }
    // An injected failure returns before the system call, so the disk stays as it was.
    if ((error = injectedFailure(which)) != 0) return false;
    if (call(path.c_str()) != 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

} // namespace

bool statPath(std::string_view name, FileStatus& status, int& error, bool followLinks) {
    int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
    return onPath(name, SystemCall::stat, error,
                  [&](const char* p) { return detail::fillStatus(AT_FDCWD, p, flags, status) ? 0 : -1; });
}

bool existsPath(std::string_view name) {
    FileStatus status;
    int error;
    // Every failure of stat reads as absence, also a refused search permission on a parent
    // directory.
    return statPath(name, status, error);
}

bool isDirectory(std::string_view name) {
    FileStatus status;
    int error;
    return statPath(name, status, error) && status.kind == FileKind::directory;
}

bool readWholeFile(std::string_view name, std::string& content, int& error, std::size_t maxBytes) {
    // Emptied before opening, so a failed open leaves no old text; a read that fails midway leaves
    // the part already read.
    content.clear();
    File file = File::open(name, OpenMode::read, error);
    if (!file.isOpen()) return false;
    if (!file.readAll(content, error, maxBytes)) return false;
    return file.close(error);
}

bool writeWholeFile(std::string_view name, std::string_view data, bool append, int& error) {
    File file = File::open(name, append ? OpenMode::append : OpenMode::writeTruncate, error);
    if (!file.isOpen()) return false;
    // On this early return the destructor closes the file and error keeps the reason of the write.
    // Data already written stays in the file.
    if (!file.writeAll(data, error)) return false;
    return file.close(error);
}

bool removeFile(std::string_view name, int& error) {
    // unlink removes the name itself: for a symbolic link the link goes and its target stays.
    return onPath(name, SystemCall::unlink, error, [](const char* p) { return ::unlink(p); });
}

bool renameFile(std::string_view from, std::string_view to, int& error) {
    // The target is checked before onPath checks the source, so a bad target uses up no injected
    // failure. An existing target file is replaced by rename.
    SystemPath target(to);
    if (!target.valid() || to.empty()) {
        error = ENOENT;
        return false;
    }
    return onPath(from, SystemCall::rename, error,
                  [&](const char* p) { return ::rename(p, target.c_str()); });
}

bool makeDirectory(std::string_view name, int& error) {
    // The umask narrows 0777, to 0755 under umask 022. Parents are not created, and an existing
    // name fails with EEXIST.
    return onPath(name, SystemCall::mkdir, error, [](const char* p) { return ::mkdir(p, 0777); });
}

bool removeDirectory(std::string_view name, int& error) {
    // rmdir refuses a directory that still has entries.
    return onPath(name, SystemCall::rmdir, error, [](const char* p) { return ::rmdir(p); });
}

bool changeMode(std::string_view name, unsigned mode, int& error) {
    // The mask drops file type bits, so a full st_mode may be passed: 0100644 becomes 0644.
    return onPath(name, SystemCall::chmod, error,
                  [&](const char* p) { return ::chmod(p, static_cast<mode_t>(mode & 07777)); });
}

bool setFileTimes(std::string_view name, std::int64_t accessTime, std::int64_t modificationTime, int& error) {
    return onPath(name, SystemCall::utime, error, [&](const char* p) {
        // utimensat expects the access time first. Nanoseconds are set to zero, and flags 0 makes
        // it follow links.
        struct timespec times[2] = {{static_cast<time_t>(accessTime), 0},
                                    {static_cast<time_t>(modificationTime), 0}};
        return ::utimensat(AT_FDCWD, p, times, 0);
    });
}

} // namespace Quarnefold::platform
