// Shared libraries: libcurl and the external modules are loaded by name.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold::platform {

/// Loads a library; null with the system's message in `error` on failure.
void* openLibrary(std::string_view name, std::string& error);
/// The address of a symbol, or null.
void* findSymbol(void* library, const char* name);
void closeLibrary(void* library);
/// The file of the loaded object that holds `address`, "" when none does.
std::string libraryFileOf(const void* address);

} // namespace Quarnefold::platform
