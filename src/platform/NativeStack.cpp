#include "platform/NativeStack.h"

#include <pthread.h>

namespace Quarnefold::platform::detail {

constinit thread_local std::uintptr_t stackLow = 0;
constinit thread_local std::uintptr_t stackHigh = 0;

std::uintptr_t readStackBounds() {
    void* address = nullptr;
    std::size_t size = 0;
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) == 0) {
        ::pthread_attr_getstack(&attributes, &address, &size);
        ::pthread_attr_destroy(&attributes);
    }
    if (address == nullptr || size == 0) {
        // Unknown bounds: assume a small stack below the current frame.
        auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        stackHigh = here + 4096;
        stackLow = here > (std::uintptr_t(1) << 20) ? here - (std::uintptr_t(1) << 20) : 1;
        return stackLow;
    }
    stackHigh = reinterpret_cast<std::uintptr_t>(address) + size;
    // The guard page sits at the low end; keep clear of it.
    stackLow = reinterpret_cast<std::uintptr_t>(address) + 4096;
    return stackLow;
}

} // namespace Quarnefold::platform::detail
