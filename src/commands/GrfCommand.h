// The command: every statement, procedure call, block, user function and
// grammar directive. A command runs through `execute`, which keeps the script
// call stack and the debugger/profiler hooks right, and answers an
// interruption code that tells the enclosing statements how to go on.
#pragma once

#include <memory>
#include <string>

#include "core/context/UtlScriptCallStack.h"

namespace Quarnefold {

class DtaScriptVariable;
class GrfBlock;
class GrfExecutionContext;
class GrfVisitor;
class UtlException;

enum INTERRUPTION_CODE : int {
    INTERRUPTION_NONE = 0,
    INTERRUPTION_CONTINUE = 1,
    INTERRUPTION_RETURN = 2,
    INTERRUPTION_BREAK = 3,
};

/// Low byte of a type word (parameters, locals, class attributes); 0x10 marks
/// an array and a declared class id stands from bit 8.
enum PARAMETER_TYPE : int {
    PARAMETER_VALUE = 0,
    PARAMETER_NODE = 1,
    PARAMETER_ITERATOR = 2,
    PARAMETER_REFERENCE = 3,
    PARAMETER_COMMON_SCRIPT = 8,
    PARAMETER_PATTERN_SCRIPT = 9,
    PARAMETER_DESIGN_SCRIPT = 10,
    PARAMETER_BNF_SCRIPT = 11,
    PARAMETER_TRANSLATE_SCRIPT = 12,
    PARAMETER_ARRAY = 0x10,
};

class GrfCommand {
public:
    explicit GrfCommand(GrfBlock* parent = nullptr) : parent_(parent) {}
    virtual ~GrfCommand();
    GrfCommand(const GrfCommand&) = delete;
    GrfCommand& operator=(const GrfCommand&) = delete;

    /// Double dispatch for the C++ translator, the debugger and tools.
    virtual void accept(GrfVisitor& visitor) const;
    /// Null for statements; the script name for predefined procedures and the
    /// function's name for user functions and clauses.
    virtual const char* getFunctionName() const { return nullptr; }
    virtual bool isPredefinedProcedure() const { return getFunctionName() != nullptr; }
    virtual bool isBNFCommand() const { return false; }
    /// The callback on this command, then on every child (blocks, if, try).
    virtual void applyRecursively(void (*callback)(GrfCommand*));
    virtual std::string toString() const { return "<unknown command>"; }

    /// Runs the command: records its position in the call stack, tells the
    /// active execution contexts, runs `executeInternal`.
    int execute(DtaScriptVariable& visibility) {
        UtlScriptCallStack::setLocation(sourceFile_, sourceLocation_);
        if (currentContext_ == nullptr) return executeInternal(visibility);
        return executeUnderContexts(visibility);
    }

    virtual void notifyBeforeExecution(DtaScriptVariable& visibility);
    virtual void notifyBeforeExecutionFrom(GrfExecutionContext* context, DtaScriptVariable& visibility);
    virtual void notifyAfterExecution(DtaScriptVariable& visibility);
    virtual void notifyAfterException(DtaScriptVariable& visibility, UtlException& exception);

    /// The command's own semantics; called only by `execute` and within a family.
    virtual int executeInternal(DtaScriptVariable& visibility) = 0;

    GrfBlock* getParent() const { return parent_; }
    void setParent(GrfBlock* parent) { parent_ = parent; }

    /// Records the script file (borrowed from the parser's table of names) and
    /// the offset of the command; a null file changes nothing.
    void setSourceLocation(const char* scriptFile, int location) {
        if (scriptFile == nullptr) return;
        sourceFile_ = scriptFile;
        sourceLocation_ = location;
    }
    const char* getSourceFile() const { return sourceFile_; }
    int getSourceLocation() const { return sourceLocation_; }

    int getExecutionCount() const { return executionCount_; }
    void setExecutionCount(int count) { executionCount_ = count; }
    void incrementExecutionCount() { ++executionCount_; }
    void startTimer();
    void stopTimer();
    void resetTimer();
    /// 0 for a command that never ran.
    int getTimeInMillis() const;

    /// Set while the parsers must record positions on the commands they make.
    static inline bool recordSourceLocations = true;

protected:
    friend class GrfExecutionContext;
    static inline GrfExecutionContext* currentContext_ = nullptr;

private:
    int executeUnderContexts(DtaScriptVariable& visibility);

    struct Timer {
        long long start = 0;
        long long accumulated = 0;
        bool running = false;
    };

    GrfBlock* parent_;
    const char* sourceFile_ = nullptr;
    int sourceLocation_ = -1;
    int executionCount_ = 0;
    std::unique_ptr<Timer> timer_;
};

/// The callback that execution contexts apply when a session starts.
void resetCommandCounter(GrfCommand* command);

} // namespace Quarnefold
