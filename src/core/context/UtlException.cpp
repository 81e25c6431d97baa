#include "UtlException.h"

#include "core/context/UtlScriptCallStack.h"

namespace Quarnefold {

UtlException::UtlException(const std::string& message)
    : traceStack_(UtlScriptCallStack::getTrace()), message_(message) {}

UtlException::UtlException(const char* message)
    : traceStack_(UtlScriptCallStack::getTrace()), message_(message ? message : "") {}

UtlException::UtlException(const std::string& traceStack, const std::string& message, bool isFinal)
    : traceStack_(traceStack), message_(message), isFinal_(isFinal) {}

} // namespace Quarnefold
