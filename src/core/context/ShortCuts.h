// The one switch over every fast path of the engine. Each short cut (a
// first-byte check, a memo, a run read at once, a value kept out of a node)
// equals a long way that always exists; with QUARNEFOLD_SHORTCUTS=off in the
// environment at start-up, every one of them stands aside, so that a run can
// be compared with the long way. It changes no result, only the speed.
#pragma once

namespace Quarnefold {

/// False when the environment said QUARNEFOLD_SHORTCUTS=off; read once.
bool shortCutsEnabled() noexcept;

} // namespace Quarnefold
