#include "platform/WorkingDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "platform/FaultInjection.h"
#include "platform/SystemPath.h"

namespace Quarnefold::platform {

bool getCurrentDirectory(std::string& directory, int& error) {
    if ((error = injectedFailure(SystemCall::getcwd)) != 0) return false;
    // No length limit: the buffer grows until the path fits.
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(buffer.find('\0'));
            directory = std::move(buffer);
            return true;
        }
        if (errno != ERANGE || buffer.size() > (1u << 20)) {
            error = errno;
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool changeDirectory(std::string_view name, int& error) {
    SystemPath path(name);
    if (!path.valid() || name.empty()) {
        error = ENOENT;
        return false;
    }
    if ((error = injectedFailure(SystemCall::chdir)) != 0) return false;
    if (::chdir(path.c_str()) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool resolveRealPath(std::string_view name, std::string& resolved, int& error) {
    SystemPath path(name.empty() ? std::string_view(".") : name);
    if (!path.valid()) {
        error = ENOENT;
        return false;
    }
    std::unique_ptr<char, void (*)(void*)> result(::realpath(path.c_str(), nullptr), std::free);
    if (!result) {
        error = errno;
        return false;
    }
    resolved = result.get();
    return true;
}

} // namespace Quarnefold::platform
