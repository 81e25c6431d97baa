/*
 * Keeps one slot per system call, armed while its error is nonzero. activeInjections counts the
 * armed slots, so arming, replacing and running out must each adjust it.
 */
#include "platform/FaultInjection.h"

#include <array>

namespace Quarnefold::platform {

namespace {
struct Injection {
    int error = 0;
    int skip = 0;
    int times = 0; // < 0: for ever
};
std::array<Injection, static_cast<std::size_t>(SystemCall::count)> injections;
} // namespace

namespace detail {
int activeInjections = 0;

int takeInjectedFailure(SystemCall call) {
    Injection& injection = injections[static_cast<std::size_t>(call)];
    if (injection.error == 0) return 0;
    if (injection.skip > 0) {
        --injection.skip;
        return 0;
    }
    // Saved before the slot may be cleared. With skip 1 and times 2, the first call passes, the
    // second and third fail, and the third also disarms the slot.
    int error = injection.error;
    if (injection.times > 0 && --injection.times == 0) {
        injection.error = 0;
        --activeInjections;
    }
    return error;
}
} // namespace detail

void injectFailure(SystemCall call, int error, int skip, int times) {
    Injection& injection = injections[static_cast<std::size_t>(call)];
    // A slot that ran out has error 0 and was already uncounted.
    if (injection.error != 0) --detail::activeInjections;
    injection = {};
    if (error == 0 || times == 0) return;
    injection = {error, skip, times};
    ++detail::activeInjections;
}

void clearInjectedFailures() {
    injections = {};
    detail::activeInjections = 0;
}

} // namespace Quarnefold::platform
