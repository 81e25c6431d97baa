/*
 * Implements a file object that owns one descriptor, with -1 meaning none. Opening, reading,
 * writing, syncing, taking the status and closing consult the fault injection, and what the system
 * reports comes back as an errno value. A move hands the descriptor over and empties the source,
 * so it is closed by one owner.
 */
#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FaultInjection.h"
#include "platform/StatusFill.h"
#include "platform/SystemPath.h"

namespace Quarnefold::platform {

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten; the self-move test keeps
        // it from being closed and then kept.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

File File::open(std::string_view name, OpenMode mode, int& error) {
    SystemPath path(name);
    if (!path.valid() || name.empty()) {
        error = ENOENT;
        return File();
    }
    if ((error = injectedFailure(SystemCall::open)) != 0) return File();
    // Without O_CLOEXEC a program started by this process would inherit the descriptor.
    int flags = O_CLOEXEC;
    switch (mode) {
    case OpenMode::read:
        flags |= O_RDONLY;
        break;
    case OpenMode::writeTruncate:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case OpenMode::append:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        break;
    case OpenMode::readWriteTruncate:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    }
    int fd;
    do {
        // The mode matters only when the call creates the file, and the umask narrows it: 0666
        // under umask 022 gives 0644.
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return File();
    }
    if (mode == OpenMode::read) {
        // Linux opens a directory for reading; for this library it is no file.
        struct stat st {};
        // Asks the descriptor and not the name, so the answer concerns the very object that was
        // opened.
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            error = EISDIR;
            return File();
        }
    }
    error = 0;
    return File(fd);
}

std::ptrdiff_t File::read(void* buffer, std::size_t size, int& error) {
    if ((error = injectedFailure(SystemCall::read)) != 0) return -1;
    for (;;) {
        ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) return n;
        if (errno != EINTR) {
            error = errno;
            return -1;
        }
    }
}

bool File::readAll(std::string& content, int& error, std::size_t maxBytes) {
    // The size from stat is a hint only: pipes and /proc report 0 or a guess.
    std::size_t start = content.size();
    std::size_t chunk = 65536;
    struct stat st {};
    // For a regular file of 100 bytes the first read asks for 101 and gets 100; the next one
    // returns 0 and ends the loop.
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        chunk = static_cast<std::size_t>(st.st_size) + 1;
    for (;;) {
        std::size_t taken = content.size() - start;
        // Reaching the limit counts as success. Only bytes appended by this call are counted, not
        // what content held before.
        if (taken >= maxBytes) return true;
        std::size_t want = std::min(chunk, maxBytes - taken);
        std::size_t at = content.size();
        content.resize(at + want);
        std::ptrdiff_t n = read(content.data() + at, want, error);
        if (n < 0) {
            // Drops only the room made for the failed read; blocks read earlier stay in content.
            content.resize(at);
            return false;
        }
        content.resize(at + static_cast<std::size_t>(n));
        if (n == 0) return true;
        // From 65536 the chunk doubles after each read until it reaches 16 MiB, so a long stream
        // needs fewer calls.
        if (chunk < (std::size_t(1) << 24)) chunk *= 2;
    }
}

bool File::writeAll(std::string_view data, int& error) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        if ((error = injectedFailure(SystemCall::write)) != 0) return false;
        // The system may take only part: if 4 of 10 bytes are accepted, the next round writes the
        // remaining 6.
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    error = 0;
    return true;
}

bool File::sync(int& error) {
    if ((error = injectedFailure(SystemCall::fsync)) != 0) return false;
    if (::fsync(fd_) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool File::status(FileStatus& status, int& error) const {
    if ((error = injectedFailure(SystemCall::stat)) != 0) return false;
    // With AT_EMPTY_PATH and an empty path, the descriptor itself is looked up.
    if (!detail::fillStatus(fd_, "", AT_EMPTY_PATH, status)) {
        error = errno;
        return false;
    }
    return true;
}

bool File::seek(std::int64_t offset, int& error) {
    if (::lseek(fd_, offset, SEEK_SET) < 0) {
        error = errno;
        return false;
    }
    return true;
}

bool File::close(int& error) {
    if (fd_ < 0) {
        error = EBADF;
        return false;
    }
    int fd = fd_;
    // Cleared before closing, so the destructor cannot close a number that may since belong to
    // another file.
    fd_ = -1;
    // Taken first but applied after the real close, so an injected failure leaks no descriptor; a
    // real error takes precedence.
    int injected = injectedFailure(SystemCall::close);
    // The descriptor is gone after close even when it reports an error, so it
    // is never retried.
    if (::close(fd) != 0 && errno != EINTR) {
        error = errno;
        return false;
    }
    if ((error = injected) != 0) return false;
    return true;
}

} // namespace Quarnefold::platform
