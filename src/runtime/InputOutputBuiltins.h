// The rows of the input-scanning and output built-ins. Scanning rows are
// admitted only in parse scripts, output rows only in template and
// translation scripts.
#pragma once

#include <span>

namespace Quarnefold {

struct Builtin;

std::span<const Builtin> inputFunctionTable();
std::span<const Builtin> inputProcedureTable();
std::span<const Builtin> outputFunctionTable();
std::span<const Builtin> outputProcedureTable();

} // namespace Quarnefold
