// How much native stack the calling thread has left. Every recursion that
// script input can drive asks before going deeper, because the library runs
// inside other people's processes and must raise an error, not crash.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Quarnefold::platform {

namespace detail {
/// Lowest usable address of this thread's stack; 0 until first asked.
extern constinit thread_local std::uintptr_t stackLow;
extern constinit thread_local std::uintptr_t stackHigh;
std::uintptr_t readStackBounds();
} // namespace detail

/// Bytes between the caller's frame and the end of the thread's stack. The
/// bounds are read once per thread, so the common call is two loads and a
/// subtraction. A frame outside the known bounds (a sanitizer's fake stack,
/// a coroutine) reports plenty of room.
inline std::size_t remainingStack() {
    std::uintptr_t low = detail::stackLow;
    if (low == 0) low = detail::readStackBounds();
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (here < low || here > detail::stackHigh) return SIZE_MAX / 2;
    return here - low;
}

} // namespace Quarnefold::platform
