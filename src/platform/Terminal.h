// Key polling on the console: the debugger and the key-reading built-ins ask
// whether a key is waiting without blocking the script.
#pragma once

namespace Quarnefold::platform {

/// The byte of a key waiting on standard input, read in raw mode (no line
/// buffering, no echo), or -1 when none is waiting or input has ended.
int pollKey();
/// Whether standard input is a terminal, where a key can be polled without
/// eating input meant for the script.
bool standardInputIsTerminal();

} // namespace Quarnefold::platform
