/*
 * Reads a whole directory into a vector and then sorts it, so the order in which readdir delivers
 * names never reaches the caller. Types that readdir reports directly are used as they are; links
 * and unknown types cost further fstatat calls. On failure listDirectory returns false with an
 * error number and an empty vector. precedesInListing is the comparison behind the sort and can
 * also be used alone.
 */
#include "platform/Directory.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/FaultInjection.h"
#include "platform/StatusFill.h"
#include "platform/SystemPath.h"

namespace Quarnefold::platform {

namespace {

// Independent of the locale: 'A' (65) becomes 'a' (97), and bytes outside A to Z are unchanged.
unsigned char foldCase(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

FileKind kindOfMode(unsigned mode) {
    switch (mode & S_IFMT) {
    case S_IFREG:
        return FileKind::regular;
    case S_IFDIR:
        return FileKind::directory;
    default:
        return FileKind::other;
    }
}

} // namespace

bool precedesInListing(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = foldCase(static_cast<unsigned char>(a[i]));
        unsigned char y = foldCase(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    // A name that is a prefix of the other comes first, so "ab" precedes "ABC". Past this line the
    // sizes are equal, and bytes break the tie: "README" precedes "readme".
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y;
    }
    return false;
}

bool listDirectory(std::string_view name, std::vector<DirectoryEntry>& entries, int& error) {
    entries.clear();
    SystemPath path(name.empty() ? std::string_view(".") : name);
    if (!path.valid()) {
        error = ENOENT;
        return false;
    }
    if ((error = injectedFailure(SystemCall::opendir)) != 0) return false;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        error = errno;
        return false;
    }
    int dirFd = ::dirfd(dir);
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        struct dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        const char* n = entry->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
        DirectoryEntry item;
        item.name = n;
        switch (entry->d_type) {
        case DT_REG:
            item.kind = FileKind::regular;
            break;
        case DT_DIR:
            item.kind = FileKind::directory;
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            struct stat st {};
            // If this fails, the entry is still listed, with the default kind `other`.
            if (::fstatat(dirFd, n, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                item.isLink = S_ISLNK(st.st_mode);
                // The second call follows the link. A link that leads nowhere gets mode 0, which
                // kindOfMode maps to `other`.
                if (item.isLink && ::fstatat(dirFd, n, &st, 0) != 0) st.st_mode = 0;
                item.kind = kindOfMode(st.st_mode);
            }
            break;
        }
        default:
            item.kind = FileKind::other;
            break;
        }
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    // A read that fails midway drops the names already collected, so a partial listing is never
    // returned.
    if (error != 0) {
        entries.clear();
        return false;
    }
    std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
        return precedesInListing(a.name, b.name);
    });
    return true;
}

} // namespace Quarnefold::platform
