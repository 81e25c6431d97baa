/*
 * Condenses one stat, which follows links, into a stamp whose four fields must all agree for two
 * stamps to be equal.
 */
#include "platform/FileStamp.h"

#include <sys/stat.h>

namespace Quarnefold {

std::optional<FileStamp> stampOfFile(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(status.st_dev);
    stamp.inode = static_cast<std::uint64_t>(status.st_ino);
    stamp.size = static_cast<std::int64_t>(status.st_size);
    // Widened to 64 bits before multiplying; 2 s and 5 ns give 2000000005.
    stamp.modifiedNanoseconds =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return stamp;
}

} // namespace Quarnefold
