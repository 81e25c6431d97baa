/*
 * Reads and changes the process environment through the C library, which needs NUL-terminated
 * strings, so views are copied into a std::string once the name is checked.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace Quarnefold::platform {

namespace {
bool validName(std::string_view name) {
    return !name.empty() && name.find('=') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}
} // namespace

bool getEnvironment(std::string_view name, std::string& value) {
    if (!validName(name)) return false;
    const char* found = std::getenv(std::string(name).c_str());
    if (found == nullptr) return false;
    // Copied at once, because a later setenv or unsetenv may invalidate the pointer that getenv
    // returned.
    value = found;
    return true;
}

bool setEnvironment(std::string_view name, std::string_view value) {
    if (!validName(name) || value.find('\0') != std::string_view::npos) return false;
    return ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) == 0;
}

bool unsetEnvironment(std::string_view name) {
    if (!validName(name)) return false;
    return ::unsetenv(std::string(name).c_str()) == 0;
}

} // namespace Quarnefold::platform
