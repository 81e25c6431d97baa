/*
 * Rewrites existing files in place and creates new ones exclusively, working on raw descriptors
 * that each function closes on its own return paths. Writes carry explicit offsets, so the tail of
 * a longer text can go out before its head. The order of the steps in rewriteFileInPlace decides
 * which outcome it may report.
 */
#include "platform/FileReplacement.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Environment.h"
#include "platform/FaultInjection.h"
#include "platform/SystemPath.h"

namespace Quarnefold::platform {

namespace {

// Returns a descriptor that the caller must close, or -1 with error set. The mode counts only when
// flags hold O_CREAT.
int openPath(std::string_view name, int flags, unsigned mode, int& error) {
    SystemPath path(name);
    if (!path.valid() || name.empty()) {
        error = ENOENT;
        return -1;
    }
    if ((error = injectedFailure(SystemCall::open)) != 0) return -1;
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) error = errno;
    return fd;
}

// Empty data succeeds without touching error. pwrite ignores the file position, so calls may come
// in any order of offsets.
bool writeAt(int fd, std::string_view data, off_t offset, int& error) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        if ((error = injectedFailure(SystemCall::write)) != 0) return false;
        ssize_t n = ::pwrite(fd, p, left, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        p += n;
        offset += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool truncateTo(int fd, off_t size, int& error) {
    // Shares the injection slot of write, so a truncation also uses up one of its skips or
    // failures.
    if ((error = injectedFailure(SystemCall::write)) != 0) return false;
    if (::ftruncate(fd, size) != 0) {
        error = errno;
        return false;
    }
    return true;
}

/// The close is checked: on some file systems it is where a full disk shows.
bool closeChecked(int fd, int& error) {
    int injected = injectedFailure(SystemCall::close);
    if (::close(fd) != 0 && errno != EINTR) {
        error = errno;
        return false;
    }
    error = injected;
    return injected == 0;
}

} // namespace

RewriteOutcome rewriteFileInPlace(std::string_view name, std::string_view data, int& error) {
    // Neither O_CREAT nor O_TRUNC: a missing file is an error, and the former text stays until it
    // is overwritten.
    int fd = openPath(name, O_WRONLY, 0, error);
    if (fd < 0) return RewriteOutcome::notOpened;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
        ::close(fd);
        return RewriteOutcome::notOpened;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return RewriteOutcome::notOpened;
    }
    const off_t formerSize = st.st_size;
    const off_t newSize = static_cast<off_t>(data.size());
    // Growth first: when the disk is full, nothing of the former text is lost.
    if (newSize > formerSize) {
        // Going from 5 to 8 bytes, this writes bytes 5 to 7 at offset 5; bytes 0 to 4 follow
        // below.
        if (!writeAt(fd, data.substr(static_cast<std::size_t>(formerSize)), formerSize, error)) {
            int ignored = 0;
            // Takes back a partly written tail. Its own error is dropped so that the caller sees
            // why the write failed.
            truncateTo(fd, formerSize, ignored);
            ::close(fd);
            return RewriteOutcome::formerWhole;
        }
    }
    std::size_t head = static_cast<std::size_t>(newSize < formerSize ? newSize : formerSize);
    // When shrinking from 8 to 5 bytes, the 5 new bytes go in first and the cut comes last. From
    // here on a failure may leave mixed text.
    if (!writeAt(fd, data.substr(0, head), 0, error) ||
        (newSize < formerSize && !truncateTo(fd, newSize, error))) {
        ::close(fd);
        return RewriteOutcome::formerChanged;
    }
    return closeChecked(fd, error) ? RewriteOutcome::written : RewriteOutcome::formerChanged;
}

bool createExclusiveFile(std::string_view name, std::string_view data, unsigned mode, int& error) {
    // O_EXCL guarantees that this call created the file, so the unlink on failure does not remove
    // one that was there before.
    int fd = openPath(name, O_WRONLY | O_CREAT | O_EXCL, mode, error);
    if (fd < 0) return false;
    bool written = writeAt(fd, data, 0, error);
    // Kept apart so that the close cannot overwrite the error of a failed write, which is the one
    // reported.
    int closeError = 0;
    bool closed = closeChecked(fd, closeError);
    if (written && closed) return true;
    if (written) error = closeError;
    SystemPath path(name);
    ::unlink(path.c_str());
    return false;
}

std::string systemTemporaryDirectory() {
    std::string directory;
    // A TMPDIR that is set but empty counts as unset. Whether the directory exists is not checked.
    if (getEnvironment("TMPDIR", directory) && !directory.empty()) return directory;
    return "/tmp";
}

} // namespace Quarnefold::platform
