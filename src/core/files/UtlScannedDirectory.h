// An in-memory tree of a directory on disk, filled by listing it with a
// file-name pattern: the directory scans of scripts, the recursive copy and
// removal of directories, and the parser's test that a directory exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quarnefold {

class UtlScannedDirectory;

class UtlScannedFile {
public:
    UtlScannedFile(const UtlScannedDirectory& directory, std::string name)
        : directory_(&directory), name_(std::move(name)) {}

    const std::string& getName() const { return name_; }
    /// Unlinks the file (a symbolic link itself, never what it leads to).
    bool remove() const;

private:
    const UtlScannedDirectory* directory_;
    std::string name_;
};

class UtlScannedDirectory {
public:
    /// A root named by the path, as the caller gives it ("" is the current directory).
    explicit UtlScannedDirectory(std::string path) : name_(std::move(path)) {}
    UtlScannedDirectory(const UtlScannedDirectory&) = delete;
    UtlScannedDirectory& operator=(const UtlScannedDirectory&) = delete;

    const std::string& getName() const { return name_; }
    const UtlScannedDirectory* getParent() const { return parent_; }
    const std::vector<std::unique_ptr<UtlScannedFile>>& getFiles() const { return files_; }
    const std::vector<std::unique_ptr<UtlScannedDirectory>>& getDirectories() const { return directories_; }
    bool isScanned() const { return scanned_; }

    /// The parent's path followed by the name, then '/' unless that text is
    /// empty or already ends with a separator.
    std::string getPath() const;
    /// The absolute path, ending with '/'; "" when it cannot be computed.
    std::string getFullPath() const;
    /// Whether the directory lies at the end of the relative directory path:
    /// its last component names this directory, the one before it the
    /// parent, and so on. True for an empty path.
    bool matchesPath(std::string_view directoryPath) const;

    /// Lists the directory: the files whose names match the file part of the
    /// pattern and whose directory matches its directory part, and every
    /// subdirectory whose name does not begin with '.'. Entries come sorted by
    /// name. False when the directory cannot be listed.
    bool scan(std::string_view pattern);
    /// A scan, then a recursive scan of every subdirectory. A directory that
    /// is already on the way down (a link cycle) is left out.
    bool scanRecursively(std::string_view pattern);
    /// Deletes what lies below, then the directory itself. Symbolic links are
    /// unlinked and never followed; directories whose names begin with '.'
    /// stay, and so does their parent. False when anything stays.
    bool remove();

private:
    UtlScannedDirectory(UtlScannedDirectory& parent, std::string name)
        : parent_(&parent), name_(std::move(name)) {}
    bool list(std::string_view pattern, bool followLinks);
    bool scanRecursively(std::string_view pattern,
                         std::vector<std::pair<std::uint64_t, std::uint64_t>>& descent);
    void clear();

    bool scanned_ = false;
    UtlScannedDirectory* parent_ = nullptr;
    std::string name_;
    std::vector<std::unique_ptr<UtlScannedFile>> files_;
    std::vector<std::unique_ptr<UtlScannedDirectory>> directories_;
};

} // namespace Quarnefold
