/*
 * Runs the statements that steer a script and reports how they ended as an interruption code. If
 * and try hand on the code of the block they ran, so a break, continue or return inside them
 * reaches the caller of the outer statement. Exit leaves by exception instead, which is why the
 * try statement has to let that one through.
 */
#include "commands/ControlStatements.h"

#include "UtlException.h"
#include "commands/GrfVisitor.h"
#include "commands/Language.h"
#include "commands/LocalFrame.h"
#include "commands/VariableLookup.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"

namespace Quarnefold {

namespace {
const NameId catchFrameName = NameTable::intern("##stack## catch");
const NameId scriptName = NameTable::intern("script");
const NameId outputName = NameTable::intern("output");
} // namespace

// --- if ---

void GrfIfThenElse::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

void GrfIfThenElse::applyRecursively(void (*callback)(GrfCommand*)) {
    callback(this);
    if (then_) then_->applyRecursively(callback);
    if (else_) else_->applyRecursively(callback);
}

int GrfIfThenElse::executeInternal(DtaScriptVariable& visibility) {
    if (condition_->getBooleanValue(visibility))
        return then_ ? then_->execute(visibility) : INTERRUPTION_NONE;
    return else_ ? else_->execute(visibility) : INTERRUPTION_NONE;
}

// --- try/catch ---

void GrfTryCatch::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

void GrfTryCatch::applyRecursively(void (*callback)(GrfCommand*)) {
    callback(this);
    if (try_) try_->applyRecursively(callback);
    if (catch_) catch_->applyRecursively(callback);
}

int GrfTryCatch::executeInternal(DtaScriptVariable& visibility) {
    std::string text;
    try {
        return try_->execute(visibility);
    } catch (UtlExitException&) {
        // Must stand before the other handlers: the last one would otherwise take the exit for an
        // error and run the catch block.
        throw;
    } catch (UtlException& exception) {
        text = exception.getMessage() + UtlTextStream::endOfLine + exception.getTraceStack();
    } catch (std::exception& exception) {
        text = exception.what();
        // An empty message becomes a lone end of line; testing empty() first keeps back() off an
        // empty string.
        if (text.empty() || text.back() != '\n') text += UtlTextStream::endOfLine;
    } catch (...) {
        text = "Quarnefold warning: Ellipsis exception";
    }
    // Called after the handlers are left, so an exception from the catch block goes to an
    // enclosing try, not back into this one.
    return runCatch(visibility, text);
}

int GrfTryCatch::runCatch(DtaScriptVariable& visibility, const std::string& text) {
    LocalFrame frame(&visibility, catchFrameName);
    DtaScriptVariable& variable =
        requireNode(insertLocalVariable(frame, visibility, *variable_), *variable_, "catch");
    variable.setValue(text);
    // The catch block runs with the frame as its scope, which is how it sees the variable; without
    // a block the exception is dropped.
    return catch_ ? catch_->execute(frame) : INTERRUPTION_NONE;
}

// --- jumps ---

void GrfContinue::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}
void GrfBreak::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

// target_ reads the member, not the parameter, which has been moved from; this relies on
// functionName_ being declared first.
GrfReturn::GrfReturn(std::string functionName)
    : functionName_(std::move(functionName)), target_(functionName_) {}

void GrfReturn::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfReturn::executeInternal(DtaScriptVariable& visibility) {
    if (expression_) {
        int index;
        DtaScriptVariable* frame = slotFrameFor(visibility, target_, index);
        // index is used only once a frame is known, hence the order of the tests. A slot of node
        // kind is left to the lookup by name below.
        if (frame != nullptr && frame->liveSlots()->kinds[index] != DtaFrameSlots::node) {
            assignToSlot(*frame, index, *expression_, visibility);
            return INTERRUPTION_RETURN;
        }
        DtaScriptVariable* node =
            visibility.findInScope(target_.getNameId(), true, true, target_.lookupHint());
        // With no node found the expression is not evaluated either, yet the function still
        // returns.
        if (node != nullptr) assignExpression(*node, *expression_, visibility);
    }
    return INTERRUPTION_RETURN;
}

void GrfExit::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfExit::executeInternal(DtaScriptVariable& visibility) {
    throw UtlExitException(expression_ ? expression_->getIntValue(visibility) : 0);
}

void GrfNop::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfNop::executeInternal(DtaScriptVariable& visibility) {
    if (expression_) expression_->evaluate(visibility);
    return INTERRUPTION_NONE;
}

// --- output ---

void GrfWriteText::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfWriteText::executeInternal(DtaScriptVariable& visibility) {
    // The text is borrowed where it can be (a constant, a node's text): nothing
    // runs between reading it and writing it.
    std::string scratch;
    std::string_view text = expression_ ? expression_->getView(visibility, scratch) : std::string_view();
    auto write = language().writeText;
    if (write == nullptr) throw UtlException("writeText: no output is being generated");
    // Recording needs both levels non-null: the slot is set on the command, the node behind it is
    // read at each run.
    if (coverage_ != nullptr && *coverage_ != nullptr) {
        // Recording builds nodes: the text is taken out of the tree first.
        if (text.data() != scratch.data()) text = scratch.assign(text);
        DtaScriptVariable& coverage = **coverage_;
        DtaScriptVariable* item = coverage.pushItem("W");
        item->insertNode(scriptName)->setValue(getSourceLocation());
        int output = language().outputLocation ? language().outputLocation() : 0;
        // Taken before the write, so it marks where this text starts: a coverage value of 100 and
        // a location of 25 record 125.
        item->insertNode(outputName)->setValue(coverage.getIntValue() + output);
    }
    write(text);
    return INTERRUPTION_NONE;
}

void GrfAlienInstruction::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfAlienInstruction::executeInternal(DtaScriptVariable&) {
    throw UtlException("Can't execute a source code written in a foreign language (" + language_ + ")!");
}

} // namespace Quarnefold
