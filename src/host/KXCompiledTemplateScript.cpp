/*
 * Keeps one parsed template script and offers three runs over it, to a file, to a string and as an
 * expansion. Each goes through host::run, which holds its own reference to the script during the
 * call.
 */
#include "host/KXCompiledTemplateScript.h"

#include "host/CompiledScript.h"
#include "template/DtaPatternScript.h"

namespace Quarnefold {

namespace {
std::shared_ptr<DtaPatternScript> newScript() {
    return std::make_shared<DtaPatternScript>(false);
}
constexpr const char* kind = "the template-based script";
} // namespace

KXCompiledTemplateScript::KXCompiledTemplateScript() = default;
KXCompiledTemplateScript::~KXCompiledTemplateScript() = default;

void KXCompiledTemplateScript::buildFromFile(const std::string& file) {
    host::buildFromFile(script_, newScript, file);
}

void KXCompiledTemplateScript::buildFromString(const std::string& text) {
    host::buildFromString(script_, newScript, text);
}

void KXCompiledTemplateScript::generate(DtaScriptVariable* thisTree, const std::string& outputFile) {
    // Capturing by reference is enough: host::run calls the body before it returns and doesn't
    // store it.
    host::run(script_, kind, thisTree, [&](DtaPatternScript& script, DtaScriptVariable& tree) {
        script.generate(outputFile.c_str(), tree);
    });
}

void KXCompiledTemplateScript::generateString(DtaScriptVariable* thisTree, std::string& text) {
    host::run(script_, kind, thisTree, [&](DtaPatternScript& script, DtaScriptVariable& tree) {
        // The same string is input and output. When host::run raises for a missing script or a
        // null tree, it is still unchanged.
        script.regenerateString(text, tree);
    });
}

void KXCompiledTemplateScript::expand(DtaScriptVariable* thisTree, const std::string& file) {
    host::run(script_, kind, thisTree,
              [&](DtaPatternScript& script, DtaScriptVariable& tree) { script.expand(file.c_str(), tree); });
}

} // namespace Quarnefold
