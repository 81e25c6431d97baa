// An execution context: the block on which the debugger and the profiler
// hang. Active contexts form a chain that hears of every command before and
// after it runs; without one, commands pay a single test.
#pragma once

#include <vector>

#include "commands/GrfBlock.h"

namespace Quarnefold {

class ExprScriptExpression;
class UtlException;

class GrfExecutionContext : public GrfBlock {
public:
    using GrfBlock::GrfBlock;
    ~GrfExecutionContext() override;

    /// The innermost active context, null when none runs.
    static GrfExecutionContext* getCurrentContext() { return currentContext_; }
    GrfExecutionContext* getNextOuterContext() const { return nextOuter_; }
    /// Call sites of the running calls, innermost last.
    const std::vector<GrfCommand*>& getCallStack() const { return callStack_; }

    void accept(GrfVisitor& visitor) const override;
    /// Links the context, resets the counters below it, runs the session and
    /// unlinks it on every way out.
    int executeInternal(DtaScriptVariable& visibility) override;

    virtual int openSession(DtaScriptVariable& visibility) = 0;
    virtual void handleBeforeExecution(GrfCommand* command, DtaScriptVariable& visibility);
    virtual void handleAfterExecution(GrfCommand* command, DtaScriptVariable& visibility) = 0;
    virtual void handleAfterException(GrfCommand* command, DtaScriptVariable& visibility,
                                      UtlException& exception) = 0;
    virtual void handleStartingFunction(GrfCommand* callee);
    virtual void handleEndingFunction(GrfCommand* callee);
    /// A grammar rule's call is heard as a function's.
    virtual void handleStartingBNFClause(GrfCommand* callee) { handleStartingFunction(callee); }
    virtual void handleEndingBNFClause(GrfCommand* callee) { handleEndingFunction(callee); }
    virtual void handleBeforeScriptExecution(GrfBlock& rootBlock, DtaScriptVariable& visibility);
    virtual void handleAfterScriptExecution(GrfBlock&, DtaScriptVariable&) {}

    /// What the C++ translation needs to open the same session around the
    /// translated body: the profiler answers true and its report file (null
    /// for the text report); the debugger, false.
    virtual bool isProfiler() const { return false; }
    virtual const ExprScriptExpression* getReportFile() const { return nullptr; }

    /// The commands of a context that wraps a whole script (-debug,
    /// -quantify) are that script's main scope: the runner runs them as the
    /// script's root block runs its own.
    using MainScopeRunner = int (*)(GrfBlock& block, DtaScriptVariable& visibility);
    void wrapMainScope(MainScopeRunner runner) { mainScope_ = runner; }
    bool wrapsMainScope() const { return mainScope_ != nullptr; }

protected:
    /// The session's commands, as a block or as a main scope.
    int executeChildren(DtaScriptVariable& visibility) {
        return mainScope_ != nullptr ? mainScope_(*this, visibility) : GrfBlock::executeInternal(visibility);
    }

private:
    MainScopeRunner mainScope_ = nullptr;
    GrfCommand* currentCommand_ = nullptr;
    GrfExecutionContext* nextOuter_ = nullptr;
    std::vector<GrfCommand*> callStack_;
};

} // namespace Quarnefold
