#include "core/Tracing.h"

#include <cstdio>

namespace Quarnefold {

void traceLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

void traceText(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace Quarnefold
