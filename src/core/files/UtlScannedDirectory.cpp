#include "core/files/UtlScannedDirectory.h"

#include <algorithm>

#include "core/files/CanonicalPath.h"
#include "core/files/FileNamePattern.h"
#include "platform/Directory.h"
#include "platform/FileSystem.h"
#include "platform/NativeStack.h"
#include "platform/WorkingDirectory.h"

namespace Quarnefold {

namespace {

/// Below this much native stack a walk goes no deeper: a tree nested beyond
/// it is reported as not listed, never as a crash.
constexpr std::size_t stackReserve = 64 * 1024;

/// Whether a listed name is kept by the file part of a pattern: it must match,
/// and when the pattern ends with fixed text after its last wildcard, a
/// longer name must end with exactly that text.
bool keepsFileName(std::string_view name, std::string_view filePattern) {
    if (!matchesFileNamePattern(name, filePattern)) return false;
    std::size_t wildcard = filePattern.find_last_of("*?");
    if (wildcard == std::string_view::npos) return true;
    std::string_view tail = filePattern.substr(wildcard + 1);
    return tail.empty() || name.size() <= tail.size() || name.substr(name.size() - tail.size()) == tail;
}

std::string_view withoutFinalSeparators(std::string_view text) {
    while (!text.empty() && isPathSeparator(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

bool UtlScannedFile::remove() const {
    std::string full = directory_->getFullPath();
    if (full.empty()) return false;
    int error;
    return platform::removeFile(full + name_, error);
}

std::string UtlScannedDirectory::getPath() const {
    std::string path = parent_ != nullptr ? parent_->getPath() : std::string();
    path += name_;
    if (!path.empty() && !isPathSeparator(path.back())) path += '/';
    return path;
}

std::string UtlScannedDirectory::getFullPath() const {
    std::string path = getPath();
    std::string full;
    if (path.empty() || !isPathSeparator(path[0])) {
        std::string current;
        int error;
        if (!platform::getCurrentDirectory(current, error)) return "";
        full = computeCanonicalPath(path, current);
    } else {
        full = computeCanonicalPath(path, "/");
    }
    if (full.empty()) return "";
    if (!isPathSeparator(full.back())) full += '/';
    return full;
}

bool UtlScannedDirectory::matchesPath(std::string_view directoryPath) const {
    if (directoryPath.empty()) return true;
    std::size_t last = directoryPath.find_last_of("/\\");
    std::string_view component =
        last == std::string_view::npos ? directoryPath : directoryPath.substr(last + 1);
    if (parent_ == nullptr) {
        // The root's name is the caller's whole path: the directory path must
        // be that path or its last components.
        std::string_view root = withoutFinalSeparators(name_);
        if (root == directoryPath) return true;
        return root.size() > directoryPath.size() &&
               root.substr(root.size() - directoryPath.size()) == directoryPath &&
               isPathSeparator(root[root.size() - directoryPath.size() - 1]);
    }
    if (component != name_) return false;
    if (last == std::string_view::npos) return true;
    return parent_->matchesPath(directoryPath.substr(0, last));
}

void UtlScannedDirectory::clear() {
    files_.clear();
    directories_.clear();
    scanned_ = false;
}

bool UtlScannedDirectory::list(std::string_view pattern, bool followLinks) {
    clear();
    std::size_t split = pattern.find_last_of("/\\");
    std::string_view directoryPart =
        split == std::string_view::npos ? std::string_view() : pattern.substr(0, split);
    std::string_view filePart = split == std::string_view::npos ? pattern : pattern.substr(split + 1);
    if (filePart.empty()) filePart = "*";

    std::string full = getFullPath();
    if (full.empty()) return false;
    std::vector<platform::DirectoryEntry> entries;
    int error;
    if (!platform::listDirectory(full, entries, error)) return false;

    bool directoryMatches = matchesPath(directoryPart);
    for (platform::DirectoryEntry& entry : entries) {
        bool isDirectory = entry.kind == platform::FileKind::directory && (followLinks || !entry.isLink);
        if (isDirectory) {
            if (entry.name[0] != '.')
                directories_.push_back(std::unique_ptr<UtlScannedDirectory>(
                    new UtlScannedDirectory(*this, std::move(entry.name))));
        } else if (directoryMatches && keepsFileName(entry.name, filePart)) {
            files_.push_back(std::make_unique<UtlScannedFile>(*this, std::move(entry.name)));
        }
    }
    scanned_ = true;
    return true;
}

bool UtlScannedDirectory::scan(std::string_view pattern) {
    return list(pattern, true);
}

bool UtlScannedDirectory::scanRecursively(std::string_view pattern) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> descent;
    return scanRecursively(pattern, descent);
}

bool UtlScannedDirectory::scanRecursively(std::string_view pattern,
                                          std::vector<std::pair<std::uint64_t, std::uint64_t>>& descent) {
    if (platform::remainingStack() < stackReserve) return false;
    if (!scan(pattern)) return false;
    platform::FileStatus status;
    int error;
    bool known = platform::statPath(getFullPath(), status, error);
    if (known) descent.emplace_back(status.device, status.inode);
    auto onDescent = [&](const UtlScannedDirectory& sub) {
        platform::FileStatus subStatus;
        int subError;
        if (!platform::statPath(sub.getFullPath(), subStatus, subError)) return false;
        return std::find(descent.begin(), descent.end(), std::make_pair(subStatus.device, subStatus.inode)) !=
               descent.end();
    };
    // A link back up the tree would make the walk endless.
    std::erase_if(directories_,
                  [&](const std::unique_ptr<UtlScannedDirectory>& sub) { return onDescent(*sub); });
    for (auto& sub : directories_)
        sub->scanRecursively(pattern, descent);
    if (known) descent.pop_back();
    return true;
}

bool UtlScannedDirectory::remove() {
    if (platform::remainingStack() < stackReserve) return false;
    if (parent_ == nullptr) {
        // A root that is a symbolic link goes as a link: what it leads to is
        // not part of the tree being removed.
        std::string full = getFullPath();
        platform::FileStatus status;
        int error;
        if (!full.empty() && platform::statPath(withoutFinalSeparators(full), status, error, false) &&
            status.isLink)
            return platform::removeFile(withoutFinalSeparators(full), error);
    }
    bool removed = list("", false);
    scanned_ = false;
    for (auto& sub : directories_)
        if (!sub->remove()) removed = false;
    directories_.clear();
    for (auto& file : files_)
        if (!file->remove()) removed = false;
    files_.clear();
    if (!removed) return false;
    std::string full = getFullPath();
    if (full.empty()) return false;
    int error;
    return platform::removeDirectory(withoutFinalSeparators(full), error);
}

} // namespace Quarnefold
