// Scripts write '\\' as well as '/' between the parts of a path. The turn to
// the system's '/' happens here, and only here, just before a system call, so
// that messages, found names and virtual-file names keep the text as written.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold::platform {

/// A file name as the system wants it.
class SystemPath {
public:
    explicit SystemPath(std::string_view name);

    /// False for a name holding a NUL byte: no file has such a name, and a
    /// C call would silently cut it short. Calls on it fail with ENOENT.
    bool valid() const { return valid_; }
    const char* c_str() const { return path_.c_str(); }
    const std::string& str() const { return path_; }

private:
    std::string path_;
    bool valid_;
};

} // namespace Quarnefold::platform
