#include "host/KXCompiledTemplateScript.h"

#include "UtlException.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"
#include "template/DtaPatternScript.h"

namespace Quarnefold {

KXCompiledTemplateScript::KXCompiledTemplateScript() = default;
KXCompiledTemplateScript::~KXCompiledTemplateScript() = default;

void KXCompiledTemplateScript::buildFromFile(const std::string& file) {
    script_.reset();
    auto script = std::make_shared<DtaPatternScript>(false);
    script->parseFile(file.c_str());
    script_ = std::move(script);
}

void KXCompiledTemplateScript::buildFromString(const std::string& text) {
    script_.reset();
    auto script = std::make_shared<DtaPatternScript>(false);
    UtlTextStream stream(text);
    script->parseStream(stream);
    script_ = std::move(script);
}

std::shared_ptr<DtaPatternScript> KXCompiledTemplateScript::scriptFor(DtaScriptVariable* thisTree) const {
    if (!script_) throw UtlException("the template-based script is missing; specify it before an execution");
    if (thisTree == nullptr) throw UtlException("the tree given to the template-based script is null");
    return script_;
}

void KXCompiledTemplateScript::generate(DtaScriptVariable* thisTree, const std::string& outputFile) {
    std::shared_ptr<DtaPatternScript> script = scriptFor(thisTree);
    DtaNodePin pin(thisTree);
    script->generate(outputFile.c_str(), *thisTree);
}

void KXCompiledTemplateScript::generateString(DtaScriptVariable* thisTree, std::string& text) {
    std::shared_ptr<DtaPatternScript> script = scriptFor(thisTree);
    DtaNodePin pin(thisTree);
    script->generateString(text, *thisTree);
}

void KXCompiledTemplateScript::expand(DtaScriptVariable* thisTree, const std::string& file) {
    std::shared_ptr<DtaPatternScript> script = scriptFor(thisTree);
    DtaNodePin pin(thisTree);
    script->expand(file.c_str(), *thisTree);
}

} // namespace Quarnefold
