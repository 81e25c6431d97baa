// The debugger: an execution context that stops the commands below it where a
// breakpoint, a watchpoint or the stepping mode says, shows the current line
// and reads debugger commands at a prompt until one of them resumes the run.
// It talks through the console handlers, so a remote debugger drives it the
// same way as the local console.
//
// Only the active debugger reacts, and never to the code that it runs itself
// (conditions, actions, expressions and statements typed at the prompt).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/ExprScriptExpression.h"
#include "commands/GrfExecutionContext.h"
#include "core/node/DtaNodeListener.h"

namespace Quarnefold {

class DtaScript;
class GrfDebugExecution;
class SourceText;
class UtlTextStream;

/// A breakpoint, or the condition and action of a watchpoint. Both are
/// compiled on first use, and again when used from another block, whose
/// script may have been replaced meanwhile.
class DtaBreakpoint {
public:
    int begin = 0; ///< offset of the start of the breakpoint's line
    int end = 0;   ///< offset of the start of the next line

    const std::string& getCondition() const { return condition_; }
    void setCondition(const std::string& condition);
    void setAction(const std::string& action);

    /// True without condition, and when the condition does not compile (its
    /// message is written).
    bool evaluateCondition(GrfCommand* command, DtaScriptVariable& visibility);
    /// Nothing without action; an action that does not compile is skipped.
    void executeAction(GrfCommand* command, DtaScriptVariable& visibility);

private:
    std::string condition_;
    ExprPtr compiledCondition_;
    const GrfBlock* conditionBlock_ = nullptr;
    std::string action_;
    std::unique_ptr<GrfBlock> compiledAction_;
    const GrfBlock* actionBlock_ = nullptr;
};

/// A watchpoint: stops the debugger when its node changes. The node owns it.
class DtaWatchNodeListener : public DtaNodeListener {
public:
    DtaWatchNodeListener(const std::string& variableText, GrfDebugExecution* debugger);
    /// Leaves the debugger's list.
    ~DtaWatchNodeListener() override;

    void onSetValue(const char*) override { stopOnChange(); }
    void onConcatenateValue(const char*) override { stopOnChange(); }
    void onSetReference(DtaScriptVariable*) override { stopOnChange(); }
    void onSetExternalValue(DtaExternalValueNode*) override { stopOnChange(); }
    void onSetIterator(DtaIteratorSlot*) override { stopOnChange(); }
    void onAddAttribute(DtaScriptVariable*) override { stopOnChange(); }
    void onRemoveAttribute(DtaScriptVariable*) override { stopOnChange(); }
    void onArrayHasChanged() override { stopOnChange(); }
    void onClearContent() override { stopOnChange(); }
    void onDelete() override { disabled_ = true; }

    void stopOnChange();

    const std::string& getVariableText() const { return variableText_; }
    /// Made on first use.
    DtaBreakpoint& getBreakpoint();
    const std::shared_ptr<DtaBreakpoint>& getBreakpointIfAny() const { return breakpoint_; }
    /// The debugger goes before its watchpoints can: they forget it.
    void forgetDebugger() { debugger_ = nullptr; }

private:
    GrfDebugExecution* debugger_;
    bool disabled_ = false;
    std::shared_ptr<DtaBreakpoint> breakpoint_;
    std::string variableText_;
};

class GrfDebugExecution : public GrfExecutionContext {
public:
    explicit GrfDebugExecution(GrfBlock* parent);
    ~GrfDebugExecution() override;

    /// The only debugger that reacts; null when none does.
    static GrfDebugExecution* activeDebugger;

    int openSession(DtaScriptVariable& visibility) override;
    void handleBeforeExecution(GrfCommand* command, DtaScriptVariable& visibility) override;
    void handleAfterExecution(GrfCommand* command, DtaScriptVariable& visibility) override;
    void handleAfterException(GrfCommand* command, DtaScriptVariable& visibility,
                              UtlException& exception) override;

    /// Null, with a message, when the file cannot be opened or has no such line.
    DtaBreakpoint* setBreakpoint(const std::string& file, int line);
    /// An empty file clears all of them; a line below 1 all of the file's.
    /// False, with a message, when there was nothing to clear.
    bool clearBreakpoint(const std::string& file, int line);
    void clearBreakpoints();
    /// The breakpoint that the command stands on and whose condition holds.
    DtaBreakpoint* findBreakpoint(GrfCommand* command, DtaScriptVariable& visibility);

    void clearWatchpoints();
    void removeWatchpoint(const std::string& variableText);

    /// The lines around the command, with a caret under its column; written
    /// out when `trace` is set.
    std::string displaySource(GrfCommand* command, int size, bool trace);
    void displayStack(GrfCommand* command, DtaScriptVariable& visibility);

    /// Carries out one command line typed at the prompt; true when it
    /// resumes the run.
    bool executeCommand(GrfCommand* current, DtaScriptVariable& visibility, UtlTextStream& commandLine);
    static void displayHelp();

    /// Runs code of the debugger's own (conditions, actions, what the user
    /// typed) without the debugger stopping in it.
    template <class F>
    auto runOwnCode(F&& body) {
        struct Guard {
            GrfDebugExecution& self;
            bool saved;
            ~Guard() { self.ownCode_ = saved; }
        } guard{*this, ownCode_};
        ownCode_ = true;
        return body();
    }

private:
    friend class DtaWatchNodeListener;
    using Lines = std::map<int, std::shared_ptr<DtaBreakpoint>>;

    /// Reads and carries out command lines until one resumes the run.
    void promptLoop(GrfCommand* command, DtaScriptVariable& visibility);
    /// The next command line: from the history while it is replayed, else
    /// from the console. False when the input has ended.
    bool readCommandLine(std::string& line);
    void listBreakpoints();
    void listWatchpoints();
    const SourceText& sourceOf(const std::string& file);
    void rebuildBreakpointIndex();

    // The command interpreter.
    bool commandBreakpoint(GrfCommand* current, UtlTextStream& line);
    bool commandClear(GrfCommand* current, UtlTextStream& line);
    bool commandDisplay(GrfCommand* current, UtlTextStream& line);
    bool commandFile(const std::string& word, UtlTextStream& line);
    bool commandObject(GrfCommand* current, DtaScriptVariable& visibility, UtlTextStream& line);
    bool commandTrace(GrfCommand* current, DtaScriptVariable& visibility, UtlTextStream& line);
    bool commandWatch(GrfCommand* current, DtaScriptVariable& visibility, UtlTextStream& line);
    bool commandStatements(GrfCommand* current, DtaScriptVariable& visibility, UtlTextStream& line);
    /// Reads a step or next count; false, with the message, below 1.
    bool readCount(UtlTextStream& line, const char* command, int& count);

    /// By canonical file name, then by line: the order of the listing.
    std::map<std::string, Lines> breakpoints_;
    /// The same lines by the interned name that commands carry.
    std::unordered_map<const char*, const Lines*> breakpointIndex_;
    std::string prompt_;
    bool stepping_ = true;
    std::shared_ptr<DtaBreakpoint> pendingWatchpoint_;
    GrfCommand* nextCommand_ = nullptr;
    int remainingSteps_ = 0;
    int displaySize_ = 2;
    std::string history_;
    std::size_t historyReadPosition_ = 0;
    bool replay_ = false;
    std::vector<DtaWatchNodeListener*> watchListeners_;
    bool ownCode_ = false;
    std::map<std::string, std::unique_ptr<SourceText>> sources_;
};

} // namespace Quarnefold
