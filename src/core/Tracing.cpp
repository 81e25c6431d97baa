#include "core/Tracing.h"

#include <cstdio>

namespace Quarnefold {

// Flushed at once: the library often runs inside a JVM, whose own output
// would otherwise overtake ours, and a prompt must show before input is read.

void traceLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void traceText(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace Quarnefold
