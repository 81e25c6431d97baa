/*
 * Runs the directives that wrap or test part of a match and decide what a failure leaves behind.
 * Most take a checkpoint, run their elements through the block's own execution, and on failure
 * rewind to that checkpoint and remove the nodes they made. The two catching directives share one
 * handler chain: the base class turns an error into a result code, and the subclass overrides the
 * step for `UtlException` to throw a new error instead. Error text has to be composed before the
 * rewind, because it reads the current position of the input.
 */
#include "bnf/Control.h"

#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/ExprScriptExpression.h"
#include "commands/VariableLookup.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"

namespace Quarnefold {

// The node is read here even if the elements already removed it, so a caller that ran elements
// must have pinned it first. A node without a parent is left alone.
void removeMadeNode(DtaScriptVariable* node) {
    if (node->isRemoved()) return;
    if (DtaScriptVariable* parent = node->getParent()) parent->removeNode(node);
}

namespace {

std::string endOfLine() {
    return DtaGlobalProject::getInstance().getTextMode() == DtaGlobalProject::DOS_MODE ? "\r\n" : "\n";
}

/// What `#catch(v)` puts into v: where the error left the input, before
/// anything is put back, then the message and the trace.
std::string caughtErrorText(const std::string& message, const std::string& trace) {
    UtlTextStream& input = BNFParseState::input();
    return "line " + std::to_string(input.getLineNumber()) + ", col " +
           std::to_string(input.getColumnNumber()) + ":" + endOfLine() + message + endOfLine() + trace;
}

} // namespace

DtaScriptVariable* BNFNodeScope::resolve(DtaScriptVariable& visibility, const char* directive,
                                         bool& created) const {
    DtaScriptVariable* node = getExistingVariableNoWarning(visibility, *variable_);
    // Set before the insertion, so `created` is also true when `insertVariable` answers null;
    // callers must test the node as well.
    created = node == nullptr;
    if (!created) return node;
    node = insertVariable(visibility, *variable_);
    if (node != nullptr && node->isLocal()) {
        // Taken out before the throw, so that the refused local does not stay in the tree.
        removeMadeNode(node);
        throwBNFExecutionError("declare the local variable '" + variable_->toString() + "' before calling '" +
                                   directive + "'",
                               nullptr);
    }
    return node;
}

std::string BNFNodeScope::headText(const char* keyword) const {
    return std::string(keyword) + "(" + (variable_ != nullptr ? variable_->toString() : std::string()) + ")";
}

std::string BNFPushItem::toString() const {
    return headText("#pushItem") + elementsText(" ");
}

int BNFPushItem::executeInternal(DtaScriptVariable& visibility) {
    bool created = false;
    DtaScriptVariable* node = resolve(visibility, "#pushItem", created);
    // Without a node there is nothing to push onto, so the elements are not run at all.
    if (node == nullptr) return BNF_NO_MATCH;
    // Pinned: the elements may delete either node while they run.
    DtaNodePin nodePin(node);
    DtaScriptVariable* item = node->pushItem({});
    DtaNodePin itemPin(item);
    BNFCheckpoint start(state());
    int code = GrfBlock::executeInternal(visibility);
    if (code != BNF_MATCH) {
        // Removing an array made here takes its item along. An array that existed loses just the
        // new item: with two items before, the failed third goes and the two stay. The `#break`
        // signal counts as a failure here too, and is passed on after the cleanup.
        removeMadeNode(created ? node : item);
        start.rewindUnchecked();
    }
    return code;
}

std::string BNFInsert::toString() const {
    return headText("#insert") + elementsText(" ");
}

int BNFInsert::executeInternal(DtaScriptVariable& visibility) {
    bool created = false;
    DtaScriptVariable* node = resolve(visibility, "#insert", created);
    // Unlike `#pushItem`, a null node does not stop the elements from running.
    DtaNodePin pin(node);
    BNFCheckpoint start(state());
    int code = GrfBlock::executeInternal(visibility);
    if (code != BNF_MATCH) {
        // A node that was there before stays in place when the elements fail.
        if (created && node != nullptr) removeMadeNode(node);
        start.rewindUnchecked();
    }
    return code;
}

BNFTryCatch::BNFTryCatch(BNFGrammarState* grammar, GrfBlock* parent)
    : BNFDirective(grammar, parent, false), try_(std::make_unique<GrfBlock>(parent)) {}
BNFTryCatch::~BNFTryCatch() = default;

std::string BNFTryCatch::toString() const {
    std::string body;
    for (int i = 0; i < try_->getCommandCount(); ++i) {
        if (!body.empty()) body += " ";
        body += try_->getCommand(i)->toString();
    }
    return "#try " + body + " #catch(" + (variable_ != nullptr ? variable_->toString() : std::string()) + ")";
}

int BNFTryCatch::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    // Stands outside the `try`, so an error raised while skipping is not caught by this directive.
    BNFCheckpoint entry = skip(run, visibility);
    try {
        // The `#break` signal goes through to the enclosing repetition without a rewind.
        int code = try_->execute(visibility);
        // A body that fails half-way takes back what it consumed and copied.
        if (code == BNF_NO_MATCH) entry.rewindUnchecked();
        return code;
    } catch (const UtlException& error) {
        // This is the handler that `#continue` replaces. The two below go straight to
        // `catchError`, so there such an error ends in `caughtCode()`: no match for `#try`, a
        // match for `#continue`.
        return catchUtlException(visibility, entry, error);
    } catch (const std::exception& error) {
        // `exit` included: it is a failure like any other here.
        return catchError(visibility, entry, error.what(), {});
    } catch (...) {
        return catchError(visibility, entry, "ellipsis exception (internal error)", {});
    }
}

int BNFTryCatch::catchUtlException(DtaScriptVariable& visibility, const BNFCheckpoint& entry,
                                   const UtlException& error) {
    return catchError(visibility, entry, error.getMessage(), error.getTraceStack());
}

int BNFTryCatch::catchError(DtaScriptVariable& visibility, const BNFCheckpoint& entry,
                            const std::string& message, const std::string& trace) {
    // Must come before the rewind below, which would move the input away from the place of the
    // error.
    std::string text = caughtErrorText(message, trace);
    if (variable_ != nullptr) {
        if (DtaScriptVariable* node = insertVariable(visibility, *variable_)) node->setValue(text);
    }
    entry.rewindUnchecked();
    return caughtCode();
}

// Rethrows the exception being handled to find its type, so it may be called only from inside a
// catch handler; with no active exception, `throw;` ends the program.
std::string KXRuntime::caughtBNFError() {
    try {
        throw;
    } catch (const UtlException& error) {
        return caughtErrorText(error.getMessage(), error.getTraceStack());
    } catch (const std::exception& error) {
        return caughtErrorText(error.what(), {});
    } catch (...) {
        return caughtErrorText("ellipsis exception (internal error)", {});
    }
}

BNFContinue::BNFContinue(BNFGrammarState* grammar, GrfBlock* parent,
                         std::unique_ptr<ExprScriptVariable> variable,
                         std::unique_ptr<ExprScriptExpression> error)
    : BNFTryCatch(grammar, parent), error_(std::move(error)) {
    setCatchVariable(std::move(variable));
}
BNFContinue::~BNFContinue() = default;

std::string BNFContinue::toString() const {
    return "#continue(" + (variable_ != nullptr ? variable_->toString() : std::string()) + ", " +
           (error_ != nullptr ? error_->toString() : std::string()) + ")";
}

// Never returns normally: it either passes the caught error on or throws the replacement. The
// input is not rewound.
int BNFContinue::catchUtlException(DtaScriptVariable& visibility, const BNFCheckpoint& entry,
                                   const UtlException& error) {
    state().dropAreas(entry.areaCount());
    // An error that is already final keeps its text, so with nested `#continue` directives the
    // innermost one decides the message.
    if (error.isFinal()) throw error;
    // Filled before the expression is evaluated, since the expression may read it. It gets the
    // bare message, without the position and trace that `#catch` adds.
    if (variable_ != nullptr) {
        if (DtaScriptVariable* node = insertVariable(visibility, *variable_))
            node->setValue(error.getMessage());
    }
    ++state().codeRuns;
    std::string message = error_ != nullptr ? error_->getValue(visibility) : std::string();
    // Keeps the trace of the original error and replaces its message, which is empty when there is
    // no expression.
    throw UtlException(error.getTraceStack(), message, true);
}

BNFCheck::BNFCheck(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
    : BNFDirective(grammar, parent, continueMode) {}
BNFCheck::~BNFCheck() = default;

void BNFCheck::setCondition(std::unique_ptr<ExprScriptExpression> condition) {
    condition_ = std::move(condition);
}

std::string BNFCheck::toString() const {
    // The inner parentheses build a `std::string` first; two plain character pointers could not be
    // added.
    return continuePrefix() +
           ("#check(" + (condition_ != nullptr ? condition_->toString() : std::string()) + ")");
}

int BNFCheck::executeInternal(DtaScriptVariable& visibility) {
    ++state().codeRuns;
    // A missing condition counts as false.
    if (condition_ != nullptr && condition_->getBooleanValue(visibility)) return BNF_MATCH;
    if (continue_) throwBNFExecutionError(toString(), nullptr);
    return BNF_NO_MATCH;
}

std::string BNFMoveAhead::toString() const {
    return continuePrefix() + ("#moveAhead" + elementsText(" "));
}

// Success needs a match and a changed input location. If the body is an optional repetition that
// matches nothing at location 12, the location is still 12 and the result is no match, or an error
// under `#continue`. A body that fails by itself gives a plain no match even under `#continue`.
int BNFMoveAhead::executeInternal(DtaScriptVariable& visibility) {
    BNFCheckpoint start(state());
    int code = GrfBlock::executeInternal(visibility);
    if (code == BNF_MATCH && BNFParseState::input().getInputLocation() != start.inputLocation()) return code;
    if (code == BNF_MATCH && continue_) throwBNFExecutionError(toString(), nullptr);
    // A body that fails half-way takes back what it consumed and copied.
    if (code == BNF_MATCH || code == BNF_NO_MATCH) {
        start.rewindUnchecked();
        return BNF_NO_MATCH;
    }
    return code;
}

// Any code other than a match becomes no match, or an error under `#continue`. The run counter
// goes up once for the whole loop, not once per item.
int BNFForeach::executeInternal(DtaScriptVariable& visibility) {
    ++grammar_->run()->codeRuns;
    if (GrfForeach::executeInternal(visibility) == BNF_MATCH) return BNF_MATCH;
    if (continue_) throwBNFExecutionError(toString(), nullptr);
    return BNF_NO_MATCH;
}

} // namespace Quarnefold
