// File-name patterns of directory scans: '*' stands for any run of bytes and
// '?' for one byte, ASCII letters match either case, and "*.*" matches every
// name. Every other byte, '[' and a leading '.' included, stands for itself.
#pragma once

#include <string_view>

namespace Quarnefold {

bool matchesFileNamePattern(std::string_view name, std::string_view pattern);

} // namespace Quarnefold
