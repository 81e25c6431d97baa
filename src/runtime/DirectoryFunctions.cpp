// The directory built-ins that work on disk alone: removal and the smart copy
// of a whole tree.
#include "KXRuntime.h"
#include "core/CanonicalPath.h"
#include "core/UtlScannedDirectory.h"

namespace Quarnefold {

namespace {

void copySmartDirectoryContent(const UtlScannedDirectory& directory, const std::string& destination) {
    std::string source = directory.getFullPath();
    for (const auto& file : directory.getFiles())
        KXRuntime::copySmartFile(source + file->getName(), destination + file->getName());
    for (const auto& sub : directory.getDirectories())
        copySmartDirectoryContent(*sub, destination + sub->getName() + "/");
}

} // namespace

bool KXRuntime::removeDirectory(const std::string& path) {
    // An empty name would be the current directory: never removed by accident.
    if (path.empty()) return false;
    UtlScannedDirectory root(path);
    return root.remove();
}

void KXRuntime::copySmartDirectory(const std::string& source, const std::string& destination) {
    UtlScannedDirectory root(source);
    if (!root.scanRecursively("")) throw UtlException("unable to open directory '" + source + "'");
    std::string target = destination;
    if (!target.empty() && !isPathSeparator(target.back())) target += '/';
    copySmartDirectoryContent(root, target);
}

} // namespace Quarnefold
