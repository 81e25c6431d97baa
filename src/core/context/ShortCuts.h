// The one switch over every fast path of the engine. Each short cut (a
// first-byte check, a memo, a run read at once, a value kept out of a node)
// equals a long way that always exists; with QUARNEFOLD_SHORTCUTS=off in the
// environment at start-up, every one of them stands aside, so that a run can
// be compared with the long way. It changes no result, only the speed.
#pragma once

namespace Quarnefold {

namespace detail {
/// Set from the environment once, before main; zero (short cuts on) until then.
extern bool shortCutsOff;
} // namespace detail

/// False when the environment said QUARNEFOLD_SHORTCUTS=off.
inline bool shortCutsEnabled() noexcept {
    return !detail::shortCutsOff;
}

/// For the harnesses that compare both ways in one process (tests, fuzzing).
void setShortCutsEnabled(bool enabled) noexcept;

} // namespace Quarnefold
