// The execution-context entries of the runtime face.
#include "KXRuntime.h"

#include "core/context/KXExecutionContext.h"
#include <map>

namespace Quarnefold {

const char* KXRuntime::getApplicationName() {
    return "Quarnefold";
}

const char* KXRuntime::getApplicationVersion() {
    return "4.5.3";
}

void KXRuntime::registerScript(const char* name, EXECUTE_FUNCTION* script) {
    KXExecutionContext::registerScript(name ? name : "", script);
}

void KXRuntime::registerExternalFunction(const char* signature,
                                         std::string (*function)(CppParsingTree_var*)) {
    KXExecutionContext::registerExternalFunction(signature ? signature : "", function);
}

auto KXRuntime::getExternalFunction(const char* signature) -> std::string (*)(CppParsingTree_var*) {
    return KXExecutionContext::getExternalFunction(signature ? signature : "");
}

namespace {
using Dispatcher = std::string (*)(const std::string&, CppParsingTree_var*);
std::map<std::string, Dispatcher>& dispatchers() {
    static std::map<std::string, Dispatcher> entered;
    return entered;
}
} // namespace

void KXRuntime::registerExternalTemplateDispatcherFunction(const char* signature, Dispatcher function) {
    dispatchers()[signature ? signature : ""] = function;
}

} // namespace Quarnefold
