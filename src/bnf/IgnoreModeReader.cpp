/*
 * Turns what follows an ignore word into a mode number and, for IGNORE_CLAUSE, the clause to run.
 * It tries a mode word first, then a quoted name, moving the script's location past what it
 * accepts.
 */
#include "bnf/IgnoreModeReader.h"

#include "UtlException.h"
#include "bnf/BNFParseState.h"
#include "core/stream/UtlTextStream.h"

namespace Quarnefold {

namespace {

GrfCommand* requireClause(UtlTextStream& script, const BNFIgnoreClauseLookup& lookup,
                          const std::string& key) {
    // An empty std::function throws when called, so a missing lookup is treated like an unknown
    // clause.
    GrfCommand* clause = lookup ? lookup(key) : nullptr;
    if (clause == nullptr) throw UtlException(script, "the ignore clause '" + key + "' doesn't exist");
    return clause;
}

} // namespace

int parseIgnoreMode(UtlTextStream& script, const BNFIgnoreClauseLookup& lookup, GrfCommand*& clause) {
    clause = nullptr;
    script.skipEmptyCpp();
    if (!script.readIfEqualToChar('(')) {
        clause = requireClause(script, lookup, "#ignore");
        return IGNORE_CLAUSE;
    }
    script.skipEmptyCpp();
    std::size_t length = 0;
    int mode = ignoreModeFromWord(script.viewFrom(script.getInputLocation()), length);
    if (mode != IGNORE_UNDEFINED) {
        script.setInputLocation(script.getInputLocation() + static_cast<int>(length));
    } else {
        std::string name;
        bool quoted = script.readPythonString(name);
        // ("x") looks up "#ignore[x]", while an empty name, or no quoted name, looks up "#empty".
        clause = requireClause(script, lookup, quoted && !name.empty() ? "#ignore[" + name + "]" : "#empty");
        mode = IGNORE_CLAUSE;
    }
    script.skipEmptyCpp();
    if (!script.readIfEqualToChar(')')) {
        throw UtlException(script, "')' or correct mode expected by clause '#ignore'");
    }
    return mode;
}

} // namespace Quarnefold
