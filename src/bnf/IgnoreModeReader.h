// The ignore mode as a grammar writes it after the word "ignore": nothing
// (the "#ignore" clause), or a mode word or a quoted clause name in
// parentheses.
#pragma once

#include <functional>
#include <string>

namespace Quarnefold {

class GrfCommand;
class UtlTextStream;

/// The ignore clause stored under a key ("#ignore", "#ignore[name]", "#empty"), or null.
using BNFIgnoreClauseLookup = std::function<GrfCommand*(const std::string& key)>;

/// Reads the mode at the script's location; `clause` receives the ignore
/// clause for IGNORE_CLAUSE, else null. Throws with the script location when
/// the clause does not exist or the closing parenthesis is missing.
int parseIgnoreMode(UtlTextStream& script, const BNFIgnoreClauseLookup& lookup, GrfCommand*& clause);

} // namespace Quarnefold
