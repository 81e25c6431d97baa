/*
 * Runs a debugger or profiler session as a block and tracks the call sites inside it.
 * executeInternal puts the context at the head of the chain that commands notify, zeroes the
 * counters below it and opens the session. While it runs, handleBeforeExecution keeps the latest
 * command, which handleStartingFunction pushes as the call site.
 */
#include "commands/GrfExecutionContext.h"

#include "commands/GrfVisitor.h"

namespace Quarnefold {

GrfExecutionContext::~GrfExecutionContext() = default;

void GrfExecutionContext::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfExecutionContext::executeInternal(DtaScriptVariable& visibility) {
    // Run again from inside its own session (a recursive call), the context
    // already hears every command: linking it twice would loop the chain.
    for (GrfExecutionContext* c = GrfCommand::currentContext_; c != nullptr; c = c->nextOuter_)
        if (c == this) return executeChildren(visibility);
    struct Link {
        GrfExecutionContext& self;
        // Initialized before the constructor's body turns recording on, so it holds the value to
        // put back.
        bool savedRecord = GrfCommand::recordSourceLocations;
        explicit Link(GrfExecutionContext& context) : self(context) {
            GrfCommand::recordSourceLocations = true;
            self.nextOuter_ = GrfCommand::currentContext_;
            GrfCommand::currentContext_ = &self;
        }
        ~Link() {
            GrfCommand::currentContext_ = self.nextOuter_;
            GrfCommand::recordSourceLocations = savedRecord;
        }
    } link(*this);
    applyRecursively(resetCommandCounter);
    return openSession(visibility);
}

void GrfExecutionContext::handleBeforeExecution(GrfCommand* command, DtaScriptVariable&) {
    currentCommand_ = command;
}

// A callee without a source file is passed over here and in handleEndingFunction, so neither
// touches the stack for it.
void GrfExecutionContext::handleStartingFunction(GrfCommand* callee) {
    if (callee->getSourceFile() != nullptr) callStack_.push_back(currentCommand_);
}

void GrfExecutionContext::handleEndingFunction(GrfCommand* callee) {
    if (callee->getSourceFile() != nullptr && !callStack_.empty()) callStack_.pop_back();
}

void GrfExecutionContext::handleBeforeScriptExecution(GrfBlock&, DtaScriptVariable&) {
    applyRecursively(resetCommandCounter);
}

} // namespace Quarnefold
