// The errors raised while a stream is read: their message names the line of
// the stream's input location, "line N, message".
#include "UtlException.h"

#include "core/context/UtlScriptCallStack.h"
#include "core/stream/UtlTextStream.h"

namespace Quarnefold {

namespace {

std::string located(const UtlTextStream& stream, const std::string& message) {
    return "line " + std::to_string(stream.getLineNumber()) + ", " + message;
}

} // namespace

UtlException::UtlException(UtlTextStream& stream, const std::string& message)
    : traceStack_(UtlScriptCallStack::getTrace()), message_(located(stream, message)) {}

UtlException::UtlException(UtlTextStream& stream, const char* message)
    : UtlException(stream, std::string(message ? message : "")) {}

UtlException::UtlException(UtlTextStream& stream, const std::string& traceStack, const std::string& message)
    : traceStack_(traceStack), message_(located(stream, message)) {}

} // namespace Quarnefold
