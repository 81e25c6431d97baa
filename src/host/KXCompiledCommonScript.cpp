/*
 * Keeps one parsed common script, replaced by each build and executed through host::run, which
 * raises on a missing script or a null tree before the script is touched.
 */
#include "host/KXCompiledCommonScript.h"

#include "host/CompiledScript.h"
#include "parser/DtaScript.h"

namespace Quarnefold {

namespace {
// Called by the host builders once they have dropped the former script.
std::shared_ptr<DtaScript> newScript() {
    return std::make_shared<DtaScript>(nullptr, nullptr);
}
constexpr const char* kind = "the common script";
} // namespace

KXCompiledCommonScript::KXCompiledCommonScript() = default;
KXCompiledCommonScript::~KXCompiledCommonScript() = default;

void KXCompiledCommonScript::buildFromFile(const std::string& file) {
    host::buildFromFile(script_, newScript, file);
}

void KXCompiledCommonScript::buildFromString(const std::string& text) {
    host::buildFromString(script_, newScript, text);
}

void KXCompiledCommonScript::execute(DtaScriptVariable* thisTree) {
    host::run(script_, kind, thisTree,
              [](DtaScript& script, DtaScriptVariable& tree) { script.execute(tree); });
}

} // namespace Quarnefold
