// What every fuzz target shares: a scratch folder as the working directory, so
// that whatever a parse reads or writes stays there, and traces captured
// instead of printed.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "core/context/ConsoleHandlers.h"

namespace Quarnefold::fuzzing {

/// Enters a fresh scratch folder once per process.
inline void enterScratchFolder() {
    static const bool entered = [] {
        std::string pattern = "/tmp/qf-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
        return true;
    }();
    (void)entered;
}

inline std::string_view textOf(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace Quarnefold::fuzzing
