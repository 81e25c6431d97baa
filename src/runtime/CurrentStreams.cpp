#include "runtime/CurrentStreams.h"

#include <string>

#include "UtlException.h"
#include "core/context/KXExecutionContext.h"

namespace Quarnefold {

namespace {

[[noreturn]] void raiseMissing(const char* function, const char* kind) {
    throw UtlException(std::string("'") + function + "()' needs a current " + kind + " stream");
}

} // namespace

UtlTextStream& currentInputStream(const char* function) {
    UtlTextStream* input = KXExecutionContext::getInputStream();
    if (input == nullptr) raiseMissing(function, "input");
    return *input;
}

UtlTextStream& currentOutputStream(const char* function) {
    UtlTextStream* output = KXExecutionContext::getOutputStream();
    if (output == nullptr) raiseMissing(function, "output");
    return *output;
}

} // namespace Quarnefold
