/*
 * Keeps one parsed translation script and runs it from file to file or from string to string. The
 * builds share the host helpers, and both runs pass through the checks of host::run before the
 * script sees its arguments.
 */
#include "host/KXCompiledTranslationScript.h"

#include "bnf/DtaTranslateScript.h"
#include "host/CompiledScript.h"

namespace Quarnefold {

namespace {
// Handed to the builders as a function, so that a new script is made for each build and parsed
// before it replaces script_.
std::shared_ptr<DtaTranslateScript> newScript() {
    return std::make_shared<DtaTranslateScript>();
}
constexpr const char* kind = "the translation script";
} // namespace

KXCompiledTranslationScript::KXCompiledTranslationScript() = default;
KXCompiledTranslationScript::KXCompiledTranslationScript(const std::string& file) {
    buildFromFile(file);
}
KXCompiledTranslationScript::~KXCompiledTranslationScript() = default;

void KXCompiledTranslationScript::buildFromFile(const std::string& file) {
    host::buildFromFile(script_, newScript, file);
}

void KXCompiledTranslationScript::buildFromString(const std::string& text) {
    host::buildFromString(script_, newScript, text);
}

void KXCompiledTranslationScript::translate(DtaScriptVariable* thisTree, const std::string& inputFile,
                                            const std::string& outputFile) {
    host::run(script_, kind, thisTree, [&](DtaTranslateScript& script, DtaScriptVariable& tree) {
        script.translate(inputFile, outputFile, tree);
    });
}

void KXCompiledTranslationScript::translateString(DtaScriptVariable* thisTree, const std::string& input,
                                                  std::string& output) {
    host::run(script_, kind, thisTree, [&](DtaTranslateScript& script, DtaScriptVariable& tree) {
        // Not reached without a script and a tree, so output keeps its former content when
        // host::run raises.
        script.translateString(input, output, tree);
    });
}

} // namespace Quarnefold
