// Identity of a regular file on disk, to tell whether a cached reading of it
// is still current.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Quarnefold {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

/// One stat of the path. Nothing when it names no regular file: a directory
/// cannot be read as a script.
std::optional<FileStamp> stampOfFile(const std::string& path);

} // namespace Quarnefold
