// The script text that the debugger reads for itself: conditions, actions,
// expressions, variables and statements typed at the prompt. It is parsed in
// the scope of the command where the debugger stopped and carries no source
// location, so neither the debugger nor the profiler takes it for the
// script's own code.
#pragma once

#include <memory>
#include <string>

#include "commands/ExprScriptExpression.h"
#include "commands/ExprScriptVariable.h"

namespace Quarnefold {

class GrfBlock;
class GrfCommand;
class UtlException;
class UtlTextStream;

/// The block that a command's text is read in: its parent, or itself for a
/// block without one.
GrfBlock* debuggerBlockOf(GrfCommand* command);

/// A failure of what the debugger read or ran: the message, then the trace.
void traceDebuggerFailure(const UtlException& error);

/// An expression at the stream's position, read by the script that owns the
/// block (a plain script when none does).
ExprPtr parseDebuggerExpression(GrfBlock* block, UtlTextStream& stream);
/// A variable path at the stream's position.
std::unique_ptr<ExprScriptVariable> parseDebuggerVariable(GrfBlock* block, UtlTextStream& stream);
/// "{" statements "}" into `block`, read as plain statements whatever the
/// script's kind: a template is put into script mode and a grammar leaves
/// its rule level meanwhile.
void parseDebuggerStatements(GrfBlock& block, const std::string& text);

} // namespace Quarnefold
