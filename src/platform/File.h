// An open file: a descriptor owned by one object, with reads that go to the
// end whatever the size that stat tells (pipes, /proc), and writes and a
// close whose failures are reported, so that a full disk is never a success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Quarnefold::platform {

enum class OpenMode : unsigned char {
    read,              ///< existing file, reading
    writeTruncate,     ///< created or emptied, writing
    append,            ///< created when missing, writing at the end
    readWriteTruncate, ///< created or emptied, reading and writing
};

enum class FileKind : unsigned char { none, regular, directory, other };

/// What stat tells of a file. Times are seconds since the epoch.
struct FileStatus {
    FileKind kind = FileKind::none;
    bool isLink = false; ///< only from a status taken without following links
    std::int64_t size = 0;
    unsigned mode = 0; ///< the permission bits
    std::int64_t accessTime = 0;
    std::int64_t modificationTime = 0;
    std::int64_t changeTime = 0;
    std::int64_t birthTime = 0; ///< creation; the change time where the file system keeps none
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

class File {
public:
    File() = default;
    File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    File& operator=(File&& other) noexcept;
    /// Closes without looking at the result; call `close` where it matters.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    /// Opens `name` (see SystemPath). A directory never opens: EISDIR.
    /// On failure the file is not open and `error` holds the error number.
    static File open(std::string_view name, OpenMode mode, int& error);

    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }

    /// Reads at most `size` bytes: the count, 0 at the end, -1 on failure.
    std::ptrdiff_t read(void* buffer, std::size_t size, int& error);
    /// Appends the rest of the file, at most `maxBytes` bytes, to `content`.
    bool readAll(std::string& content, int& error, std::size_t maxBytes = SIZE_MAX);
    /// Writes every byte or fails.
    bool writeAll(std::string_view data, int& error);
    bool sync(int& error);
    bool status(FileStatus& status, int& error) const;
    /// Moves the read and write position; false when the file cannot seek.
    bool seek(std::int64_t offset, int& error);
    /// Closes and reports what the system says of the last writes.
    bool close(int& error);

private:
    explicit File(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace Quarnefold::platform
