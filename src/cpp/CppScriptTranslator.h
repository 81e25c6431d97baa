// The walk that turns the commands and expressions of one script into the
// text of its C++ unit.
#pragma once

#include <set>
#include <string>

#include "cpp/CppCompileContext.h"

namespace Quarnefold {

/// Fills the unit's header and body with the C++ of the script; the globals
/// that the script declares join `globals`. Raises a `UtlException` naming
/// the first construct that has no C++ form.
void translateScriptUnit(CppCompileContext& context, const DtaScript& script, CppCompileContext::Unit& unit,
                         std::set<std::string>& globals);

} // namespace Quarnefold
