/*
 * Wraps the steady clock and nanosleep in plain 64-bit counts.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <chrono>
#include <ctime>

namespace Quarnefold::platform {

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepMilliseconds(std::int64_t milliseconds) {
    if (milliseconds <= 0) return;
    struct timespec left {
        // 1500 ms becomes 1 s and 500000000 ns; the nanosecond part must stay below one second.
        static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L
    };
    // nanosleep writes the unslept time back into left, so a retry sleeps just the rest.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

} // namespace Quarnefold::platform
