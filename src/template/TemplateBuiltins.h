// The rows of the built-ins that run templates.
#pragma once

#include <span>
#include <string>

namespace Quarnefold {

struct Builtin;
class DtaScriptVariable;

std::span<const Builtin> templateProcedureTable();
/// Expands the markups of `file` with the scripts that they carry.
int autoexpandFile(const std::string& file, DtaScriptVariable& thisNode);

} // namespace Quarnefold
