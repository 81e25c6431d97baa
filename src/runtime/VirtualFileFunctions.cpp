// The virtual-file built-ins: thin calls on the store of virtual files.
#include "KXRuntime.h"
#include "core/files/VirtualFiles.h"

namespace Quarnefold {

// The result is true whenever the store returns; a failure could show only as an exception.
bool KXRuntime::createVirtualFile(const std::string& handle, const std::string& content) {
    UtlVirtualFiles::createVirtualFile(handle, content);
    return true;
}

std::string KXRuntime::createVirtualTemporaryFile(const std::string& content) {
    return UtlVirtualFiles::createVirtualTemporaryFile(content);
}

bool KXRuntime::existVirtualFile(const std::string& handle) {
    return UtlVirtualFiles::existVirtualFile(handle);
}

std::string KXRuntime::loadVirtualFile(const std::string& handle) {
    // The null pointer tells a missing file, which raises, from an existing empty one, which gives
    // "". The content is copied into the result, so the caller holds no reference into the store.
    const std::string* content = UtlVirtualFiles::findVirtualFile(handle);
    if (content == nullptr) throw UtlException("unable to load the virtual file called '" + handle + "'");
    return *content;
}

bool KXRuntime::deleteVirtualFile(const std::string& handle) {
    return UtlVirtualFiles::removeVirtualFile(handle);
}

} // namespace Quarnefold
