/*
 * Runs a debug session: openSession makes this context the active debugger and executes its
 * children with stepping on. Before a command runs, a hook weighs the pending watchpoint, the
 * breakpoints on the command's line and the step count, then either returns or shows the source
 * and blocks in the prompt loop. Watch listeners do not stop the script themselves; they leave a
 * mark for the next hook to pick up. stepping_, remainingSteps_ and nextCommand_ together hold the
 * stepping mode, while ownCode_ keeps the hooks out of code that the debugger runs. Breakpoints
 * are looked up through an index of pointers into breakpoints_.
 */
#include "tools/GrfDebugExecution.h"

#include <algorithm>

#include "KXRuntime.h"
#include "UtlException.h"
#include "core/context/ConsoleHandlers.h"
#include "core/context/KXExecutionContext.h"
#include "core/context/Tracing.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"
#include "tools/DebuggerScripts.h"
#include "tools/SourceText.h"

namespace Quarnefold {

// Shared by all debug contexts and owning nothing, so the destructor must clear it when it still
// points at the dying object.
GrfDebugExecution* GrfDebugExecution::activeDebugger = nullptr;

namespace {

// Cuts after the last separator of either kind: "lib/x.y" gives "x.y", and a name without a
// separator comes back whole.
std::string baseName(const std::string& file) {
    auto slash = file.find_last_of("/\\");
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

} // namespace

// --- breakpoints ---------------------------------------------------------------------

void DtaBreakpoint::setCondition(const std::string& condition) {
    // The compiled form belongs to the old text, so it is dropped here and the new text is parsed
    // at the next evaluation.
    condition_ = condition;
    compiledCondition_.reset();
    conditionBlock_ = nullptr;
}

void DtaBreakpoint::setAction(const std::string& action) {
    action_ = action;
    compiledAction_.reset();
    actionBlock_ = nullptr;
}

// Compiles lazily and caches the result for one block. A text that fails to parse leaves the cache
// empty, so the next evaluation tries again and writes its message again.
bool DtaBreakpoint::evaluateCondition(GrfCommand* command, DtaScriptVariable& visibility) {
    if (condition_.empty()) return true;
    GrfBlock* block = debuggerBlockOf(command);
    if (!compiledCondition_ || conditionBlock_ != block) {
        compiledCondition_.reset();
        UtlTextStream stream{std::string_view(condition_)};
        ExprPtr expression;
        try {
            expression = parseDebuggerExpression(block, stream);
        } catch (const UtlException& error) {
            traceLine("in 'when' clause of a breakpoint: " + condition_);
            traceDebuggerFailure(error);
            // A broken condition counts as true: the user gets the stop rather than a breakpoint
            // that silently does nothing.
            return true;
        }
        // Something is left after the expression. Only an opening brace is accepted there.
        if (stream.skipEmptyCpp()) {
            if (stream.peekChar() != '{') {
                traceLine("syntax error at the end of the 'when' clause of a breakpoint: " + condition_);
                return true;
            }
            // "when cond { action }": the braces are the action, and the
            // condition keeps only its expression.
            int at = stream.getInputLocation();
            // With the text "a == b {f();}" the brace is at offset 7: the action becomes "{f();}"
            // and the condition "a == b", its trailing blank trimmed. An action set earlier is
            // replaced.
            setAction(condition_.substr(static_cast<std::size_t>(at)));
            std::string expressionText = condition_.substr(0, static_cast<std::size_t>(at));
            while (!expressionText.empty() && static_cast<unsigned char>(expressionText.back()) <= ' ')
                expressionText.pop_back();
            // Assigned directly, as the compiled form is already empty and is filled just below. A
            // later compilation for another block sees no braces any more, so it leaves the action
            // alone.
            condition_ = expressionText;
        }
        compiledCondition_ = std::move(expression);
        conditionBlock_ = block;
    }
    std::string value;
    compiledCondition_->appendValue(visibility, value);
    // Truth is a non-empty text, so a condition that yields "0" holds too.
    return !value.empty();
}

// Works as evaluateCondition does, with one compiled block kept per enclosing block. An error
// while the action runs, unlike one while it is parsed, is not caught here and reaches the caller.
void DtaBreakpoint::executeAction(GrfCommand* command, DtaScriptVariable& visibility) {
    if (action_.empty()) return;
    GrfBlock* block = debuggerBlockOf(command);
    if (!compiledAction_ || actionBlock_ != block) {
        // Built aside and moved into compiledAction_ only once the parsing has succeeded, so a
        // half-parsed block is never executed.
        auto compiled = std::make_unique<GrfBlock>(block);
        try {
            parseDebuggerStatements(*compiled, action_);
        } catch (const UtlException& error) {
            // Drops the form compiled for another block, so that the next call parses again
            // instead of running it.
            compiledAction_.reset();
            traceLine("in action of a breakpoint: " + action_);
            traceDebuggerFailure(error);
            return;
        }
        compiledAction_ = std::move(compiled);
        actionBlock_ = block;
    }
    compiledAction_->execute(visibility);
}

// --- watchpoints -----------------------------------------------------------------------

DtaWatchNodeListener::DtaWatchNodeListener(const std::string& variableText, GrfDebugExecution* debugger)
    : debugger_(debugger), variableText_(variableText) {}

DtaWatchNodeListener::~DtaWatchNodeListener() {
    // After forgetDebugger there is no list to leave; the debugger has taken the listener out
    // itself, or no longer exists.
    if (debugger_ == nullptr) return;
    // A stop still waiting for this watchpoint is cancelled with it.
    if (breakpoint_ && debugger_->pendingWatchpoint_ == breakpoint_) debugger_->pendingWatchpoint_.reset();
    auto& list = debugger_->watchListeners_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

DtaBreakpoint& DtaWatchNodeListener::getBreakpoint() {
    if (!breakpoint_) breakpoint_ = std::make_shared<DtaBreakpoint>();
    return *breakpoint_;
}

// Called from inside the change, in the middle of a command, so it only records the stop;
// handleBeforeExecution acts on it at the next command that has a source file. When several
// watchpoints with a breakpoint change before that, the last one recorded is the one kept.
void DtaWatchNodeListener::stopOnChange() {
    if (disabled_ || debugger_ == nullptr || GrfDebugExecution::activeDebugger != debugger_) return;
    // The node may be gone, in which case the text that the user typed stands for its name.
    DtaScriptVariable* node = getNode();
    traceLine("debug: the variable '" + (node ? node->getCompleteName() : variableText_) + "' has changed");
    // With a breakpoint its condition decides about the stop; without one, switching stepping on
    // is enough.
    if (breakpoint_)
        debugger_->pendingWatchpoint_ = breakpoint_;
    else
        debugger_->stepping_ = true;
}

// --- the context -----------------------------------------------------------------------

GrfDebugExecution::GrfDebugExecution(GrfBlock* parent) : GrfExecutionContext(parent) {}

// The listeners belong to their nodes and may outlive this object, so clearWatchpoints must make
// them forget it before its members are destroyed.
GrfDebugExecution::~GrfDebugExecution() {
    if (activeDebugger == this) activeDebugger = nullptr;
    clearBreakpoints();
    clearWatchpoints();
}

// Names the session by its nesting: no outer context gives "D1", two outer ones give "D3".
// Breakpoints and cached sources start afresh, while watchpoints are left in place.
int GrfDebugExecution::openSession(DtaScriptVariable& visibility) {
    int depth = 1;
    for (GrfExecutionContext* c = getNextOuterContext(); c != nullptr; c = c->getNextOuterContext())
        ++depth;
    const std::string name = "D" + std::to_string(depth);
    traceLine("-- debug session '" + name + "' --");
    // Gives the reaction back to the debugger that had it, on a normal return as well as when an
    // exception passes through.
    struct Restore {
        GrfDebugExecution* saved;
        ~Restore() { activeDebugger = saved; }
    } restore{activeDebugger};
    activeDebugger = this;
    prompt_ = name + "> ";
    clearBreakpoints();
    pendingWatchpoint_.reset();
    // Stepping with no steps left makes the first command that has a source file stop at the
    // prompt.
    stepping_ = true;
    remainingSteps_ = 0;
    nextCommand_ = nullptr;
    sources_.clear();
    int code;
    try {
        code = executeChildren(visibility);
    } catch (const UtlException&) {
        traceLine("-- debug session '" + name + "' interrupted by an exception --");
        throw;
    }
    traceLine("-- end of debug session '" + name + "' --");
    return code;
}

// Decides for one command whether to stop. The pending watchpoint goes first; the breakpoints are
// looked at only when there is none or its condition fails.
void GrfDebugExecution::handleBeforeExecution(GrfCommand* command, DtaScriptVariable& visibility) {
    // The debugger's own code leaves the current command, and so the call
    // sites of the stack display, as the script had them.
    if (ownCode_) return;
    // Must come before the test for the active debugger, so that the current command stays known
    // even while this debugger does not react.
    GrfExecutionContext::handleBeforeExecution(command, visibility);
    if (activeDebugger != this || command->getSourceFile() == nullptr) return;
    // Held here: an action may delete the watched node, and its listener
    // with the breakpoint.
    std::shared_ptr<DtaBreakpoint> pending = std::move(pendingWatchpoint_);
    pendingWatchpoint_.reset();
    DtaBreakpoint* found = nullptr;
    if (pending && runOwnCode([&] { return pending->evaluateCondition(command, visibility); }))
        found = pending.get();
    else
        found = findBreakpoint(command, visibility);
    if (found != nullptr) {
        // A hit ends a running step count, which leads to the prompt below even when several steps
        // remained.
        remainingSteps_ = 0;
        runOwnCode([&] { found->executeAction(command, visibility); });
    } else if (stepping_ && remainingSteps_ > 0) {
        // Only while stepping: the commands inside one being run over by
        // `next` do not count.
        --remainingSteps_;
    }
    // From remainingSteps_ at 2, the first command lowers it to 1 and runs on, the second lowers
    // it to 0 and stops.
    if (!stepping_ && found == nullptr) return;
    if (remainingSteps_ <= 0) {
        // Forgotten at a stop, so that the end of a command that was being run over does not
        // switch stepping on again behind the user's back.
        nextCommand_ = nullptr;
        displaySource(command, 0, true);
        promptLoop(command, visibility);
    } else if (nextCommand_ != nullptr) {
        // Steps remain in `next` mode: this command is run over as a whole. Stepping goes off for
        // what it contains, and handleAfterExecution turns it on again when this same command
        // ends.
        nextCommand_ = command;
        stepping_ = false;
    }
}

void GrfDebugExecution::handleAfterExecution(GrfCommand* command, DtaScriptVariable&) {
    if (command == nextCommand_ && !ownCode_) stepping_ = true;
}

void GrfDebugExecution::handleAfterException(GrfCommand* command, DtaScriptVariable& visibility,
                                             UtlException& exception) {
    // A call left by the exception leaves the call-site list too.
    if (command->getFunctionName() != nullptr && !command->isPredefinedProcedure())
        GrfExecutionContext::handleEndingFunction(command);
    if (activeDebugger != this || ownCode_) return;
    // Cleared before the prompt, so that the enclosing commands, which the same exception reaches
    // afterwards, find no active debugger and do not prompt again.
    activeDebugger = nullptr;
    if (command->getSourceFile() == nullptr) return;
    traceLine(exception.getMessage());
    traceLine(exception.getTraceStack());
    try {
        promptLoop(command, visibility);
    } catch (const UtlException& error) {
        // The script's own failure goes on; this one can only be shown.
        traceDebuggerFailure(error);
    }
}

// Returns when a command resumes the run or the input ends; the script stands still until then.
void GrfDebugExecution::promptLoop(GrfCommand* command, DtaScriptVariable& visibility) {
    for (;;) {
        std::string line;
        if (!readCommandLine(line)) {
            // The end of the input quits, as 'q' does.
            activeDebugger = nullptr;
            return;
        }
        UtlTextStream stream{std::string_view(line)};
        if (executeCommand(command, visibility, stream)) return;
    }
}

bool GrfDebugExecution::readCommandLine(std::string& line) {
    // Replays the history line by line. For "step\nnext" the position goes from 0 to 5, then to 9,
    // the size of the text, and the following call leaves the replay and turns to the console.
    while (replay_) {
        if (historyReadPosition_ >= history_.size()) {
            replay_ = false;
            break;
        }
        std::size_t end = history_.find('\n', historyReadPosition_);
        if (end == std::string::npos) end = history_.size();
        line = history_.substr(historyReadPosition_, end - historyReadPosition_);
        // A last line without a line break would put the position one past the size, hence the
        // minimum.
        historyReadPosition_ = std::min(end + 1, history_.size());
        if (!line.empty() && line.back() == '\r') line.pop_back();
        UtlTextStream probe{std::string_view(line)};
        // Lines with nothing to carry out are passed over without being echoed.
        if (!probe.skipEmptyCpp()) continue;
        traceLine("<history> " + prompt_ + line);
        return true;
    }
    line = KXRuntime::inputLine(true, prompt_);
    // An empty line alone is not the end, since the user may just press return; a last line that
    // has text is still handed on.
    return !(line.empty() && console::inputEnded());
}

// --- breakpoints of the context ----------------------------------------------------------

const SourceText& GrfDebugExecution::sourceOf(const std::string& file) {
    // A file that could not be opened is cached as well, so it is not tried again before the next
    // session clears the cache.
    auto& slot = sources_[file];
    if (!slot) slot = std::make_unique<SourceText>(file);
    return *slot;
}

// Keys are compared by address, which works because the interned name is the pointer that commands
// carry. The values point into breakpoints_, so erasing a file there without calling this would
// leave a dangling pointer.
void GrfDebugExecution::rebuildBreakpointIndex() {
    breakpointIndex_.clear();
    for (const auto& [file, lines] : breakpoints_)
        breakpointIndex_[DtaScript::internFileName(file)] = &lines;
}

DtaBreakpoint* GrfDebugExecution::setBreakpoint(const std::string& file, int line) {
    SourceText source(file);
    if (!source.isOpen()) {
        traceLine("debug: unable to open file \"" + file + "\" for breakpoint");
        return nullptr;
    }
    const std::string key = KXRuntime::canonizePath(source.getPath());
    auto known = breakpoints_.find(key);
    if (known != breakpoints_.end()) {
        auto existing = known->second.find(line);
        // Setting the same line twice gives the existing breakpoint, with its condition and action
        // intact.
        if (existing != known->second.end()) return existing->second.get();
    }
    int begin = 0, end = 0;
    if (!source.getLineBounds(line, begin, end)) {
        traceLine("debug: unable to set a breakpoint at line " + std::to_string(line));
        return nullptr;
    }
    auto breakpoint = std::make_shared<DtaBreakpoint>();
    breakpoint->begin = begin;
    breakpoint->end = end;
    DtaBreakpoint* made = breakpoint.get();
    breakpoints_[key][line] = std::move(breakpoint);
    rebuildBreakpointIndex();
    return made;
}

bool GrfDebugExecution::clearBreakpoint(const std::string& file, int line) {
    if (file.empty()) {
        clearBreakpoints();
        return true;
    }
    // The name is tried as given first, which suits a canonical one, and only then resolved
    // through the include path.
    auto lines = breakpoints_.find(file);
    if (lines == breakpoints_.end()) {
        // Stored under the canonical name of the file that opened.
        std::string found;
        if (!UtlTextStream::existInputFileFromIncludePath(file, found)) found = file;
        lines = breakpoints_.find(KXRuntime::canonizePath(found));
    }
    if (lines == breakpoints_.end()) {
        traceLine("debug: no breakpoint on file \"" + file + "\"");
        return false;
    }
    if (line <= 0) {
        // A line of 0 or below drops the whole file. Otherwise the erase in the next test does the
        // removal, and its result tells whether there was a breakpoint.
        breakpoints_.erase(lines);
    } else if (lines->second.erase(line) == 0) {
        traceLine("debug: no breakpoint at line " + std::to_string(line) + " into file \"" + file + "\"");
        return false;
    } else if (lines->second.empty()) {
        // A file without breakpoints leaves the map, so that the index stays empty when nothing is
        // set and findBreakpoint can return at once.
        breakpoints_.erase(lines);
    }
    rebuildBreakpointIndex();
    return true;
}

void GrfDebugExecution::clearBreakpoints() {
    breakpoints_.clear();
    breakpointIndex_.clear();
}

// Runs before each command while the debugger is active, so the cheap tests come first.
DtaBreakpoint* GrfDebugExecution::findBreakpoint(GrfCommand* command, DtaScriptVariable& visibility) {
    if (breakpointIndex_.empty()) return nullptr;
    auto lines = breakpointIndex_.find(command->getSourceFile());
    if (lines == breakpointIndex_.end()) return nullptr;
    const int location = command->getSourceLocation();
    for (const auto& [line, breakpoint] : *lines->second) {
        // The lines come in ascending order and each covers begin up to but not including end:
        // with 40 and 55, a command at 54 is on the line and one at 55 is not. The first
        // breakpoint that starts beyond the command ends the search.
        if (breakpoint->end <= location) continue;
        if (breakpoint->begin > location) return nullptr;
        std::shared_ptr<DtaBreakpoint> held = breakpoint;
        bool holds = runOwnCode([&] { return held->evaluateCondition(command, visibility); });
        return holds ? held.get() : nullptr;
    }
    return nullptr;
}

void GrfDebugExecution::listBreakpoints() {
    const std::string directory = KXRuntime::getCurrentDirectory();
    // The rank runs on across files and is padded to four characters, so 12 is shown as two blanks
    // and "12".
    int rank = 0;
    for (const auto& [file, lines] : breakpoints_) {
        std::string shown = file;
        if (!directory.empty() && shown.compare(0, directory.size(), directory) == 0)
            shown.erase(0, directory.size());
        for (const auto& [line, breakpoint] : lines) {
            std::string number = std::to_string(++rank);
            if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
            traceLine(number + ": \"" + shown + "\" breakpoint at " + std::to_string(line));
            if (!breakpoint->getCondition().empty()) traceLine("\t\twhen " + breakpoint->getCondition());
        }
    }
}

// --- watchpoints of the context -----------------------------------------------------------

void GrfDebugExecution::clearWatchpoints() {
    // Takes listeners off one by one, since removing one from its node may delete it. It forgets
    // the debugger first, or its destructor would come back to edit this list; it must not be used
    // after removeListener.
    while (!watchListeners_.empty()) {
        DtaWatchNodeListener* listener = watchListeners_.back();
        watchListeners_.pop_back();
        listener->forgetDebugger();
        if (DtaScriptVariable* node = listener->getNode()) node->removeListener(listener);
    }
    pendingWatchpoint_.reset();
}

// Removes the first watchpoint whose text matches exactly; an unknown text is ignored without a
// message.
void GrfDebugExecution::removeWatchpoint(const std::string& variableText) {
    auto found = std::find_if(watchListeners_.begin(), watchListeners_.end(),
                              [&](DtaWatchNodeListener* l) { return l->getVariableText() == variableText; });
    if (found == watchListeners_.end()) return;
    DtaWatchNodeListener* listener = *found;
    watchListeners_.erase(found);
    // Done by hand, because the destructor leaves the pending stop alone once the debugger is
    // forgotten.
    if (listener->getBreakpointIfAny() && pendingWatchpoint_ == listener->getBreakpointIfAny())
        pendingWatchpoint_.reset();
    listener->forgetDebugger();
    if (DtaScriptVariable* node = listener->getNode()) node->removeListener(listener);
}

void GrfDebugExecution::listWatchpoints() {
    for (DtaWatchNodeListener* listener : watchListeners_) {
        traceText("\t" + listener->getVariableText());
        const auto& breakpoint = listener->getBreakpointIfAny();
        if (breakpoint && !breakpoint->getCondition().empty())
            traceLine(" when " + breakpoint->getCondition());
        else
            traceLine("");
    }
}

// --- displays ------------------------------------------------------------------------------

std::string GrfDebugExecution::displaySource(GrfCommand* command, int size, bool trace) {
    // A parse in progress is reported first, with the position of the input, before the script
    // line itself.
    std::string text;
    if (UtlTextStream* input = KXExecutionContext::getInputStream()) {
        text += "parsed file is \"" + input->getFileName() + "\":" + std::to_string(input->getLineNumber()) +
                "," + std::to_string(input->getColumnNumber()) + "\n";
    }
    if (command != nullptr && command->getSourceFile() != nullptr) {
        const std::string file = command->getSourceFile();
        const SourceText& source = sourceOf(file);
        if (!source.isOpen()) {
            text += "debug: unable to open file \"" + file + "\" for displaying\n";
        } else {
            const int location = command->getSourceLocation();
            const int current = source.getLineNumber(location);
            const int first = std::max(1, current - size);
            for (int line = first; line <= first + 2 * size && line <= source.getLineCount(); ++line) {
                std::string prefix = size == 0
                                         ? "\"" + baseName(file) + "\" at " + std::to_string(line) + ": "
                                         : std::to_string(line) + ": ";
                std::string_view content = source.getLine(line);
                text += prefix;
                text += content;
                text += '\n';
                if (line != current) continue;
                // The caret goes under the command's column, tabs kept so
                // that it lines up whatever the tab width.
                int begin = 0, end = 0;
                source.getLineBounds(line, begin, end);
                std::string caret(prefix.size(), ' ');
                // For the prefix "12: " and a command 3 characters into its line, the caret
                // follows 4 + 3 blanks and so stands under the fourth character.
                const auto column = static_cast<std::size_t>(std::max(0, location - begin));
                for (std::size_t i = 0; i < column; ++i)
                    caret += i < content.size() && content[i] == '\t' ? '\t' : ' ';
                text += caret + "^\n";
            }
        }
    } else {
        text += "no debug information on the current command for displaying\n";
    }
    if (trace && !text.empty()) traceText(text);
    return text;
}

// Goes from the current command outwards, the latest call site first.
void GrfDebugExecution::displayStack(GrfCommand* command, DtaScriptVariable&) {
    std::string previous = displaySource(command, 0, true);
    const auto& sites = getCallStack();
    for (auto site = sites.rbegin(); site != sites.rend(); ++site) {
        std::string text = displaySource(*site, 0, false);
        // Neighbours that give the same text are written once, so a recursion through a single
        // call site does not fill the screen.
        if (text != previous) traceText(text);
        previous = std::move(text);
    }
}

} // namespace Quarnefold
