// The directory built-ins that work on disk alone: removal and the smart copy
// of a whole tree.
#include "KXRuntime.h"
#include "core/files/CanonicalPath.h"
#include "core/files/UtlScannedDirectory.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

namespace {

void copySmartDirectoryContent(const UtlScannedDirectory& directory, const std::string& destination) {
    std::string source = directory.getFullPath();
    for (const auto& file : directory.getFiles())
        KXRuntime::copySmartFile(source + file->getName(), destination + file->getName());
    for (const auto& sub : directory.getDirectories())
        copySmartDirectoryContent(*sub, destination + sub->getName() + "/");
}

/// The directory as a node: its path as value, "files" and "directories"
/// arrays keyed by name, each created only when it has an item.
void fillDirectoryNode(DtaScriptVariable& node, const UtlScannedDirectory& directory, bool recursive) {
    node.setValue(directory.getPath());
    if (!directory.getFiles().empty()) {
        DtaScriptVariable* files = node.insertNode("files");
        for (const auto& file : directory.getFiles())
            files->createArrayItem(file->getName())->setValue(file->getName());
    }
    if (!directory.getDirectories().empty()) {
        DtaScriptVariable* directories = node.insertNode("directories");
        for (const auto& sub : directory.getDirectories()) {
            DtaScriptVariable* item = directories->createArrayItem(sub->getName());
            if (recursive)
                fillDirectoryNode(*item, *sub, true);
            else
                item->setValue(sub->getPath());
        }
    }
}

/// One item per file, keyed by its path; a directory's own files first, then
/// those of its subdirectories, depth first.
void fillFileList(DtaScriptVariable& list, const UtlScannedDirectory& directory, bool recursive) {
    std::string path = directory.getPath();
    for (const auto& file : directory.getFiles()) {
        std::string key = path + file->getName();
        list.createArrayItem(key)->setValue(key);
    }
    if (!recursive) return;
    for (const auto& sub : directory.getDirectories())
        fillFileList(list, *sub, true);
}

} // namespace

bool KXRuntime::exploreDirectory(DtaScriptVariable* directory, const std::string& path, bool recursive) {
    UtlScannedDirectory root(path);
    if (directory == nullptr || !(recursive ? root.scanRecursively("") : root.scan(""))) return false;
    directory->clearNode();
    fillDirectoryNode(*directory, root, recursive);
    return true;
}

bool KXRuntime::scanDirectories(DtaScriptVariable* directory, const std::string& path,
                                const std::string& pattern) {
    UtlScannedDirectory root(path);
    if (directory == nullptr || !root.scanRecursively(pattern)) return false;
    directory->clearNode();
    fillDirectoryNode(*directory, root, true);
    return true;
}

bool KXRuntime::scanFiles(DtaScriptVariable* files, const std::string& path, const std::string& pattern,
                          bool recursive) {
    std::string start = path;
    std::string filePattern = pattern;
    std::size_t split = pattern.find_last_of("/\\");
    if (!recursive && split != std::string::npos) {
        // The directory part of the pattern only says where to look.
        if (!start.empty() && !isPathSeparator(start.back())) start += '/';
        start.append(pattern, 0, split + 1);
        filePattern.erase(0, split + 1);
    }
    UtlScannedDirectory root(start);
    if (files == nullptr || !(recursive ? root.scanRecursively(filePattern) : root.scan(filePattern)))
        return false;
    files->clearNode();
    fillFileList(*files, root, recursive);
    return true;
}

bool KXRuntime::removeDirectory(const std::string& path) {
    // An empty name would be the current directory: never removed by accident.
    if (path.empty()) return false;
    UtlScannedDirectory root(path);
    return root.remove();
}

int KXRuntime::copySmartDirectory(const std::string& source, const std::string& destination) {
    UtlScannedDirectory root(source);
    if (!root.scanRecursively("")) throw UtlException("unable to open directory '" + source + "'");
    std::string target = destination;
    if (!target.empty() && !isPathSeparator(target.back())) target += '/';
    copySmartDirectoryContent(root, target);
    return 0;
}

} // namespace Quarnefold
