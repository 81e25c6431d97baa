#include "core/context/KXExecutionContext.h"

#include "UtlException.h"
#include "core/stream/UtlTextStream.h"

namespace Quarnefold {

namespace {

std::map<std::string, EXECUTE_FUNCTION*>& compiledScripts() {
    static std::map<std::string, EXECUTE_FUNCTION*> scripts;
    return scripts;
}

std::map<std::string, EXTERNAL_FUNCTION>& externalFunctions() {
    static std::map<std::string, EXTERNAL_FUNCTION> functions;
    return functions;
}

} // namespace

void KXExecutionContext::registerScript(const std::string& name, EXECUTE_FUNCTION* script) {
    compiledScripts()[name] = script;
}

EXECUTE_FUNCTION* KXExecutionContext::getRegisteredScript(const char* fileName) {
    if (fileName == nullptr) return nullptr;
    std::string name(fileName);
    name = name.substr(0, name.find('.'));
    auto it = compiledScripts().find(name);
    return it == compiledScripts().end() ? nullptr : it->second;
}

void KXExecutionContext::registerExternalFunction(const std::string& signature, EXTERNAL_FUNCTION function) {
    externalFunctions()[signature] = function;
}

EXTERNAL_FUNCTION KXExecutionContext::getExternalFunction(const std::string& signature) {
    auto it = externalFunctions().find(signature);
    return it == externalFunctions().end() ? nullptr : it->second;
}

KXInputFileScope::KXInputFileScope(const std::string& fileName)
    : fileName_(fileName), previous_(KXExecutionContext::getInputStream()),
      stream_(std::make_unique<UtlTextStream>(fileName, UtlTextStream::READ_FILE |
                                                            UtlTextStream::SEARCH_INCLUDE_PATHS)) {
    KXExecutionContext::setInputStream(stream_.get());
}

KXInputFileScope::~KXInputFileScope() {
    KXExecutionContext::setInputStream(previous_);
    stream_->close();
}

std::string KXInputFileScope::buildErrorMessage(const UtlException& exception) const {
    return fileName_ + "(" + std::to_string(stream_->getLineNumber()) + "):" + UtlTextStream::endOfLine +
           exception.getMessage();
}

KXInputStringScope::KXInputStringScope(const std::string& text)
    : previous_(KXExecutionContext::getInputStream()), stream_(std::make_unique<UtlTextStream>(text)) {
    KXExecutionContext::setInputStream(stream_.get());
}

KXInputStringScope::~KXInputStringScope() {
    KXExecutionContext::setInputStream(previous_);
    stream_->close();
}

std::string KXInputStringScope::buildErrorMessage(const UtlException& exception) const {
    const std::string& endl = UtlTextStream::endOfLine;
    std::string message;
    if (!stream_->view().empty())
        message = endl + "----------------- content -----------------" + endl + stream_->getText() + endl +
                  "-------------------------------------------" + endl;
    return message + "line " + std::to_string(stream_->getLineNumber()) + ":" + endl + exception.getMessage();
}

} // namespace Quarnefold
