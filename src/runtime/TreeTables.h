// The built-in rows of the parse-tree and project-settings topics, handed to
// the language table.
#pragma once

#include <span>

namespace Quarnefold {

struct Builtin;

std::span<const Builtin> treeFunctions();
std::span<const Builtin> treeProcedures();
std::span<const Builtin> settingsFunctions();
std::span<const Builtin> settingsProcedures();

} // namespace Quarnefold
