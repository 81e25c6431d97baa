// The seam between the library and the operating system: every system call
// of the platform layer asks here first whether a test wants it to fail, so
// that a full disk or a refused permission can be played without a disk.
#pragma once

namespace Quarnefold::platform {

/// The system calls that can be made to fail.
enum class SystemCall : unsigned char {
    open,
    read,
    write,
    close,
    fsync,
    stat,
    chmod,
    utime,
    unlink,
    rename,
    mkdir,
    rmdir,
    opendir,
    getcwd,
    chdir,
    count
};

/// Makes calls of `call` fail with the error number `error` (ENOSPC, EACCES...):
/// the next `skip` calls still pass, then `times` calls fail; `times` < 0
/// fails every later call. Replaces what was injected for that call before.
void injectFailure(SystemCall call, int error, int skip = 0, int times = 1);

/// Lets every call through again.
void clearInjectedFailures();

namespace detail {
extern int activeInjections;
int takeInjectedFailure(SystemCall call);
} // namespace detail

/// The error number that the call must fail with, or 0 to go ahead. One load
/// when nothing is injected.
inline int injectedFailure(SystemCall call) {
    return detail::activeInjections == 0 ? 0 : detail::takeInjectedFailure(call);
}

/// Injects a failure for the lifetime of a scope (tests).
class ScopedFailure {
public:
    ScopedFailure(SystemCall call, int error, int skip = 0, int times = 1) : call_(call) {
        injectFailure(call, error, skip, times);
    }
    ~ScopedFailure() { injectFailure(call_, 0); }
    ScopedFailure(const ScopedFailure&) = delete;
    ScopedFailure& operator=(const ScopedFailure&) = delete;

private:
    SystemCall call_;
};

} // namespace Quarnefold::platform
