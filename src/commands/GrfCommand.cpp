/*
 * Runs a command under the active execution contexts, keeps the time it has used and resets its
 * counters. When a context is active, execute goes through executeUnderContexts, which frames
 * executeInternal with one notice before and one after, for a normal end or for a UtlException.
 * The notices walk one shared chain that starts at currentContext_, the innermost context.
 */
#include "commands/GrfCommand.h"

#include "UtlException.h"
#include "commands/GrfExecutionContext.h"
#include "commands/GrfVisitor.h"
#include "platform/Clock.h"

namespace Quarnefold {

GrfCommand::~GrfCommand() = default;

void GrfCommand::accept(GrfVisitor& visitor) const {
    visitor.visitCommand(*this);
}

void GrfCommand::applyRecursively(void (*callback)(GrfCommand*)) {
    callback(this);
}

int GrfCommand::executeUnderContexts(DtaScriptVariable& visibility) {
    notifyBeforeExecution(visibility);
    int code;
    // The exception goes on to the caller once the contexts have heard of it; notifyAfterExecution
    // is skipped then, so a command reports one outcome or the other.
    try {
        code = executeInternal(visibility);
    } catch (UtlException& exception) {
        notifyAfterException(visibility, exception);
        throw;
    }
    notifyAfterExecution(visibility);
    return code;
}

void GrfCommand::notifyBeforeExecution(DtaScriptVariable& visibility) {
    notifyBeforeExecutionFrom(currentContext_, visibility);
}

void GrfCommand::notifyBeforeExecutionFrom(GrfExecutionContext* context, DtaScriptVariable& visibility) {
    if (context == nullptr) return;
    // The outermost context hears first.
    notifyBeforeExecutionFrom(context->getNextOuterContext(), visibility);
    context->handleBeforeExecution(this, visibility);
}

// Innermost first, the reverse of the notice before, so contexts close in nested order.
void GrfCommand::notifyAfterExecution(DtaScriptVariable& visibility) {
    for (GrfExecutionContext* c = currentContext_; c != nullptr; c = c->getNextOuterContext())
        c->handleAfterExecution(this, visibility);
}

void GrfCommand::notifyAfterException(DtaScriptVariable& visibility, UtlException& exception) {
    for (GrfExecutionContext* c = currentContext_; c != nullptr; c = c->getNextOuterContext())
        c->handleAfterException(this, visibility, exception);
}

void GrfCommand::startTimer() {
    if (!timer_) timer_ = std::make_unique<Timer>();
    timer_->start = platform::steadyNanoseconds();
    timer_->running = true;
}

void GrfCommand::stopTimer() {
    if (!timer_) return;
    timer_->accumulated += platform::steadyNanoseconds() - timer_->start;
    timer_->running = false;
}

void GrfCommand::resetTimer() {
    if (timer_) *timer_ = Timer{};
}

// Whole milliseconds, cut off: 2999999 accumulated nanoseconds give 2.
int GrfCommand::getTimeInMillis() const {
    if (executionCount_ == 0 || !timer_) return 0;
    return static_cast<int>(timer_->accumulated / 1000000);
}

void resetCommandCounter(GrfCommand* command) {
    command->setExecutionCount(0);
    command->resetTimer();
}

} // namespace Quarnefold
