// Environment variables of the process.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold::platform {

/// False when the variable is not set (or the name cannot be one).
bool getEnvironment(std::string_view name, std::string& value);
/// False when the name is empty or holds '=' or NUL, or the value holds NUL.
bool setEnvironment(std::string_view name, std::string_view value);
bool unsetEnvironment(std::string_view name);

} // namespace Quarnefold::platform
