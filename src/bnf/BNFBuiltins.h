// The rows of the built-ins that run grammars, and the installation of the
// grammar scripts into the floors below.
#pragma once

#include <span>

namespace Quarnefold {

struct Builtin;

/// parseAsBNF, parseStringAsBNF, translate.
std::span<const Builtin> grammarProcedureTable();
/// translateString.
std::span<const Builtin> grammarFunctionTable();
/// The script factory of the grammar kinds, chained after the template one,
/// and the runner of target-language parsers.
void installBNFEngine();

} // namespace Quarnefold
