// Turns the system's stat record into FileStatus; shared by File and the
// by-name operations.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/File.h"

namespace Quarnefold::platform::detail {

/// statx on `dirFd`/`path` with `flags`; false with errno set on failure.
inline bool fillStatus(int dirFd, const char* path, int flags, FileStatus& status) {
    struct statx sx {};
    if (::statx(dirFd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
    status = {};
    unsigned type = sx.stx_mode & S_IFMT;
    status.kind = type == S_IFREG   ? FileKind::regular
                  : type == S_IFDIR ? FileKind::directory
                                    : FileKind::other;
    status.isLink = type == S_IFLNK;
    status.size = static_cast<std::int64_t>(sx.stx_size);
    status.mode = sx.stx_mode & 07777;
    status.accessTime = sx.stx_atime.tv_sec;
    status.modificationTime = sx.stx_mtime.tv_sec;
    status.changeTime = sx.stx_ctime.tv_sec;
    status.birthTime = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
    status.device = (static_cast<std::uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    status.inode = sx.stx_ino;
    return true;
}

} // namespace Quarnefold::platform::detail
