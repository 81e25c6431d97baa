// The execution-context entries of the runtime face.
#include "KXRuntime.h"
#include "core/context/KXExecutionContext.h"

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

} // namespace Quarnefold
