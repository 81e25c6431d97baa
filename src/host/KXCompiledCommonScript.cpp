#include "host/KXCompiledCommonScript.h"

#include "UtlException.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"

namespace Quarnefold {

KXCompiledCommonScript::KXCompiledCommonScript() = default;
KXCompiledCommonScript::~KXCompiledCommonScript() = default;

void KXCompiledCommonScript::buildFromFile(const std::string& file) {
    script_.reset();
    auto script = std::make_shared<DtaScript>(nullptr, nullptr);
    script->parseFile(file.c_str());
    script_ = std::move(script);
}

void KXCompiledCommonScript::buildFromString(const std::string& text) {
    script_.reset();
    auto script = std::make_shared<DtaScript>(nullptr, nullptr);
    UtlTextStream stream(text);
    script->parseStream(stream);
    script_ = std::move(script);
}

void KXCompiledCommonScript::execute(DtaScriptVariable* thisTree) {
    std::shared_ptr<DtaScript> script = script_; // outlives a rebuild from inside the run
    if (!script) throw UtlException("the common script is missing; specify it before an execution");
    if (thisTree == nullptr) throw UtlException("the tree given to the common script is null");
    DtaNodePin pin(thisTree);
    script->execute(*thisTree);
}

} // namespace Quarnefold
