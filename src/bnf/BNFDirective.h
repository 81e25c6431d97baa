// What every grammar directive shares: the grammar's settings with the run
// in progress, the binding of a matched text to a variable, the constant
// choices, and the failure path (rewind, or the parse error under
// `#continue`).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bnf/BNFParseState.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfCommand.h"
#include "commands/GrfExecutionContext.h"
#include "core/context/ShortCuts.h"

namespace Quarnefold {

/// The settings that a grammar's text gives every run, and the run in
/// progress. Directives keep a pointer to it; the grammar owns it.
class BNFStepintoHook;
class BNFStepoutHook;

class BNFGrammarState {
public:
    int ignoreMode = IGNORE_NONE;
    GrfCommand* ignoreClause = nullptr;
    bool implicitCopy = false;
    BNFCopyFunction copyFunction;
    bool trace = false;
    /// Called around every clause call when set; owned by the grammar.
    BNFStepintoHook* stepintoHook = nullptr;
    BNFStepoutHook* stepoutHook = nullptr;

    /// The run in progress; null between runs.
    BNFParseState* run() const { return run_; }

private:
    friend class BNFParseRun;
    BNFParseState* run_ = nullptr;
};

/// Whether the matcher may test bytes itself instead of running the
/// directives. It gives the long way's result when nothing but blanks or
/// comments is skipped, no copy function has to see each piece, no trace,
/// debugger or profiler watches, and the input stands at or beyond the
/// ratchet, so that no failure the short cut decides would have raised.
inline bool canTestBytesDirectly(const BNFParseState& run) {
    return shortCutsEnabled() && run.ignoreMode != IGNORE_CLAUSE && run.copyFunction.call == nullptr &&
           !run.trace && GrfExecutionContext::getCurrentContext() == nullptr &&
           run.ratchetPosition <= BNFParseState::input().getInputLocation();
}

/// Whether a branch or call may be left out by its first byte: nothing
/// would show the attempt (trace, hooks, debugger, profiler, copy function)
/// and no failure behind the ratchet would raise.
inline bool canSkipByFirstByte(const BNFGrammarState& grammar, const BNFParseState& run) {
    return shortCutsEnabled() && !run.trace && grammar.stepintoHook == nullptr &&
           grammar.stepoutHook == nullptr && canTestBytesDirectly(run);
}

/// One run of a grammar: a fresh state started from the grammar's settings,
/// installed for the lifetime of the object; the outer run, if any, comes back.
class BNFParseRun {
public:
    explicit BNFParseRun(BNFGrammarState& grammar)
        : grammar_(grammar), previous_(grammar.run_),
          state_(grammar.ignoreMode, grammar.ignoreClause, grammar.implicitCopy, grammar.copyFunction) {
        state_.trace = grammar.trace;
        grammar.run_ = &state_;
    }
    ~BNFParseRun() { grammar_.run_ = previous_; }
    BNFParseRun(const BNFParseRun&) = delete;
    BNFParseRun& operator=(const BNFParseRun&) = delete;

    BNFParseState& state() { return state_; }

private:
    BNFGrammarState& grammar_;
    BNFParseState* previous_;
    BNFParseState state_;
};

/// A matched text bound to a variable: set, appended (":+"), or pushed as a
/// new item when the variable is the enclosing list rule's own result.
class BNFBinding {
public:
    /// The return type is taken over only when the variable names the rule.
    void set(std::unique_ptr<ExprScriptVariable> variable, bool concatenate, const std::string& ruleName,
             int ruleReturnType);
    bool isSet() const { return variable_ != nullptr; }
    const ExprScriptVariable* variable() const { return variable_.get(); }
    bool concatenates() const { return concatenate_; }
    int returnType() const { return returnType_; }

    void assign(DtaScriptVariable& visibility, std::string_view text) const {
        if (variable_ != nullptr) assignTo(visibility, text);
    }
    /// "", ":var" or ":+var".
    std::string toString() const;

private:
    void assignTo(DtaScriptVariable& visibility, std::string_view text) const;
    /// The binding in a frame whose locals are slots (a rule body's): null
    /// when the text went into the slot of the name, else the node to bind
    /// as the long way does.
    DtaScriptVariable* bindInSlots(DtaScriptVariable& frame, std::string_view text) const;

    std::unique_ptr<ExprScriptVariable> variable_;
    bool concatenate_ = false;
    int returnType_ = NO_CLAUSE_RETURN_TYPE;
};

/// The texts that a matched token must equal, when there are any.
class BNFConstants {
public:
    void set(std::vector<std::string> constants) { constants_ = std::move(constants); }
    const std::vector<std::string>& list() const { return constants_; }
    bool empty() const { return constants_.empty(); }
    bool accepts(std::string_view text, bool noCase) const;
    /// Only the first byte of each constant counts.
    bool acceptsByte(int byte) const;
    /// "", ":\"a\"" or ":{\"a\", \"b\"}", each constant C-escaped.
    std::string toString() const;

private:
    std::vector<std::string> constants_;
};

/// The base of the grammar directives.
class BNFDirective : public GrfCommand {
public:
    BNFDirective(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
        : GrfCommand(parent), grammar_(grammar), continue_(continueMode) {}

    bool isBNFCommand() const override { return true; }
    bool isContinue() const { return continue_; }
    /// The left member of a junction fails quietly: the junction raises.
    void dropContinueMode() { continue_ = false; }

protected:
    BNFParseState& state() const { return *grammar_->run(); }
    /// Remembers where the input stands, then skips ignorable text; the
    /// checkpoint's output location is the one from before the skip's copy.
    BNFCheckpoint skip(BNFParseState& run, DtaScriptVariable& visibility) const {
        BNFCheckpoint checkpoint(run, -1);
        checkpoint.setOutputLocation(run.skipEmptyChars(visibility));
        return checkpoint;
    }
    const char* continuePrefix() const { return continue_ ? "#continue " : ""; }
    /// The failure path: the parse error under `#continue`, else the input,
    /// output and areas go back and the answer is no match.
    int fail(const BNFCheckpoint& checkpoint) const;
    /// The end of a read: the constants must accept `token`, which is then
    /// bound; `copied` goes to the output in a copying parse.
    int conclude(DtaScriptVariable& visibility, const BNFCheckpoint& checkpoint, std::string_view token,
                 std::string_view copied, const BNFConstants& constants, bool noCase,
                 const BNFBinding& binding) const;

    BNFGrammarState* grammar_;
    bool continue_;
};

} // namespace Quarnefold
