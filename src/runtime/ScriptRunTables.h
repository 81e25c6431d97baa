// The rows of the built-ins that run script text or a free-parsing script
// from a script: executeString, executeStringQuiet, extendExecutedScript,
// parseFree and parseFreeQuiet.
#pragma once

#include <span>

namespace Quarnefold {

struct Builtin;

std::span<const Builtin> scriptRunFunctions();
std::span<const Builtin> scriptRunProcedures();

} // namespace Quarnefold
