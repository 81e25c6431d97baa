// The process's current directory and the system's own resolution of a path.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold::platform {

/// The current directory as the system gives it (no final '/' but at the root).
bool getCurrentDirectory(std::string& directory, int& error);
bool changeDirectory(std::string_view name, int& error);
/// The absolute path with links, "." and ".." resolved; the file must exist.
bool resolveRealPath(std::string_view name, std::string& resolved, int& error);

} // namespace Quarnefold::platform
