/*
 * Wraps the dlopen family: a handle from openLibrary serves findSymbol until closeLibrary gives it
 * back, after which addresses found through it must not be relied on.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

#include "platform/SystemPath.h"

namespace Quarnefold::platform {

void* openLibrary(std::string_view name, std::string& error) {
    SystemPath path(name);
    if (!path.valid() || name.empty()) {
        error = "invalid library name";
        return nullptr;
    }
    ::dlerror();
    // RTLD_NOW resolves function references at load, so a missing one fails here and not at a
    // later call; RTLD_LOCAL keeps the symbols from later loaded libraries.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* message = ::dlerror();
        error = message != nullptr ? message : "unknown error";
    }
    return library;
}

void* findSymbol(void* library, const char* name) {
    if (library == nullptr || name == nullptr) return nullptr;
    return ::dlsym(library, name);
}

void closeLibrary(void* library) {
    if (library != nullptr) ::dlclose(library);
}

std::string libraryFileOf(const void* address) {
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "";
    return info.dli_fname;
}

} // namespace Quarnefold::platform
