#include "platform/NativeStack.h"

#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>

/// The threads library's own mark of the initial thread's first frame.
extern "C" void* __libc_stack_end;

namespace Quarnefold::platform::detail {

constinit thread_local std::uintptr_t stackLow = 0;
constinit thread_local std::uintptr_t stackHigh = 0;

namespace {

constexpr std::uintptr_t pageSize = 4096;
/// The system keeps at least this much below the initial stack free of other
/// mappings, whatever the stack limit.
constexpr std::uintptr_t reservedBelowInitialStack = std::uintptr_t(128) << 20;

/// The initial thread's stack, found without reading /proc/self/maps, which
/// is what the threads library does for it and most of a short run's start.
/// The stack may grow down by the stack limit from the top of its mapping,
/// the page that holds the program's name (the system puts it at the very
/// top); its usable part ends at the page above the first frame. Gives the
/// threads library's answer whenever the limit is finite and within the
/// room the system keeps free below the stack; otherwise declines.
bool initialThreadStack(std::uintptr_t& low, std::uintptr_t& high) {
    if (::getpid() != ::gettid()) return false;
    rlimit limit{};
    if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > reservedBelowInitialStack || limit.rlim_cur % pageSize != 0)
        return false;
    const auto* name = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (name == nullptr) return false;
    std::uintptr_t top =
        (reinterpret_cast<std::uintptr_t>(name) + std::strlen(name) + pageSize) & ~(pageSize - 1);
    std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(__libc_stack_end) & ~(pageSize - 1)) + pageSize;
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // A frame outside that range runs on another stack than the initial one.
    if (first > top || here >= first || top - here >= limit.rlim_cur) return false;
    high = first;
    low = top - limit.rlim_cur;
    return true;
}

} // namespace

std::uintptr_t readStackBounds() {
    void* address = nullptr;
    std::size_t size = 0;
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
    if (initialThreadStack(low, high)) {
        address = reinterpret_cast<void*>(low);
        size = high - low;
    } else {
        pthread_attr_t attributes;
        if (::pthread_getattr_np(::pthread_self(), &attributes) == 0) {
            ::pthread_attr_getstack(&attributes, &address, &size);
            ::pthread_attr_destroy(&attributes);
        }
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
