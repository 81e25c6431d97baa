// Console output of the library: every trace, warning and error message goes
// through these two functions, which the console handler chain and the log
// file hang on.
#pragma once

#include <string_view>

namespace Quarnefold {

/// Writes the text and an end of line.
void traceLine(std::string_view text);
/// Writes the text alone.
void traceText(std::string_view text);

} // namespace Quarnefold
