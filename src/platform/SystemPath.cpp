#include "platform/SystemPath.h"

#include <algorithm>

namespace Quarnefold::platform {

SystemPath::SystemPath(std::string_view name)
    : path_(name), valid_(name.find('\0') == std::string_view::npos) {
    std::replace(path_.begin(), path_.end(), '\\', '/');
}

} // namespace Quarnefold::platform
