// The streams that the scanning and output built-ins work on. Scripts reach
// them only where a stream is current, but generated code, the natives and a
// function declared in one kind of script and called from another need not,
// so the absence is an error rather than an assumption.
#pragma once

namespace Quarnefold {

class UtlTextStream;

/// The current input stream; raises "'F()' needs a current input stream"
/// when none is current.
UtlTextStream& currentInputStream(const char* function);
/// The current output stream; raises "'F()' needs a current output stream".
UtlTextStream& currentOutputStream(const char* function);

} // namespace Quarnefold
