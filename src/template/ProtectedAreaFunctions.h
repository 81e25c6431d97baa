// The rows of the protected-area built-ins of templates. They act on the
// innermost generation whose output is current.
#pragma once

#include <span>

namespace Quarnefold {

struct Builtin;

std::span<const Builtin> protectedAreaFunctionTable();
std::span<const Builtin> protectedAreaProcedureTable();

} // namespace Quarnefold
