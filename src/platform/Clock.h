// Monotonic time and sleeping.
#pragma once

#include <cstdint>

namespace Quarnefold::platform {

/// Nanoseconds of the steady clock, from an arbitrary origin.
std::int64_t steadyNanoseconds();
/// Sleeps the whole time, resuming after signals; a negative time returns at once.
void sleepMilliseconds(std::int64_t milliseconds);

} // namespace Quarnefold::platform
