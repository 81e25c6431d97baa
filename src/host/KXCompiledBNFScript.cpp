/*
 * Holds one grammar script: a build makes and parses a new one, and the two parse methods run it
 * through host::run, which checks the script and the tree first.
 */
#include "host/KXCompiledBNFScript.h"

#include "bnf/DtaBNFScript.h"
#include "host/CompiledScript.h"

namespace Quarnefold {

namespace {
std::shared_ptr<DtaBNFScript> newScript() {
    return std::make_shared<DtaBNFScript>();
}
// Begins the messages of host::run, such as "the BNF parse script is missing; specify it before an
// execution".
constexpr const char* kind = "the BNF parse script";
} // namespace

KXCompiledBNFScript::KXCompiledBNFScript() = default;
KXCompiledBNFScript::KXCompiledBNFScript(const std::string& file) {
    buildFromFile(file);
}
KXCompiledBNFScript::~KXCompiledBNFScript() = default;

void KXCompiledBNFScript::buildFromFile(const std::string& file) {
    host::buildFromFile(script_, newScript, file);
}

void KXCompiledBNFScript::buildFromString(const std::string& text) {
    host::buildFromString(script_, newScript, text);
}

void KXCompiledBNFScript::parse(DtaScriptVariable* thisTree, const std::string& inputFile) {
    host::run(script_, kind, thisTree, [&](DtaBNFScript& script, DtaScriptVariable& tree) {
        script.generate(inputFile.c_str(), tree);
    });
}

void KXCompiledBNFScript::parseString(DtaScriptVariable* thisTree, const std::string& text) {
    host::run(script_, kind, thisTree, [&](DtaBNFScript& script, DtaScriptVariable& tree) {
        // The run works on a private copy, so the caller's text stays as it was.
        std::string copy = text;
        script.generateString(copy, tree);
    });
}

} // namespace Quarnefold
