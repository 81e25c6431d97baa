// The commands typed at the debugger's prompt. Each one either resumes the
// run or does its work and lets the prompt come back; a command that fails
// writes why, changes nothing and stays out of the history.
#include <algorithm>

#include "UtlException.h"
#include "commands/GrfBlock.h"
#include "commands/VariableLookup.h"
#include "core/context/Tracing.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/Ascii.h"
#include "tools/DebuggerScripts.h"
#include "tools/GrfDebugExecution.h"

namespace Quarnefold {

namespace {

// The rest of the command line from the read position.
std::string rest(UtlTextStream& line) {
    return std::string(line.viewFrom(line.getInputLocation()));
}

// After the breakpoint or the watched variable: "when" and a condition, or
// an action in braces.
void readConditionOrAction(UtlTextStream& line, DtaBreakpoint& breakpoint) {
    line.skipEmptyCpp();
    if (line.readIfEqualToIdentifier("when")) {
        line.skipEmptyCpp();
        breakpoint.setCondition(rest(line));
    } else if (line.peekChar() == '{') {
        breakpoint.setAction(rest(line));
    }
}

} // namespace

bool GrfDebugExecution::executeCommand(GrfCommand* current, DtaScriptVariable& visibility,
                                       UtlTextStream& commandLine) {
    UtlTextStream& line = commandLine;
    if (!line.skipEmptyCpp()) return false;
    std::string word;
    while (line.peekChar() >= 0 && Ascii::isLetter(static_cast<char>(line.peekChar())))
        word += Ascii::toLower(static_cast<char>(line.readChar()));
    line.skipEmptyCpp();
    bool resume = false;
    bool done = true;
    try {
        if (word.empty()) {
            if (line.readIfEqualToChar('?')) {
                displayHelp();
            } else if (line.peekChar() == '{') {
                done = commandStatements(current, visibility, line);
            } else {
                traceLine("debug: syntax error");
                done = false;
            }
        } else if (word == "h" || word == "help") {
            displayHelp();
        } else if (word == "q" || word == "quit") {
            activeDebugger = nullptr;
            resume = true;
        } else if (word == "r" || word == "run") {
            stepping_ = false;
            nextCommand_ = nullptr;
            resume = true;
        } else if (word == "s" || word == "step" || word == "n" || word == "next") {
            const bool step = word[0] == 's';
            int count = 1;
            done = readCount(line, step ? "step" : "next", count);
            if (done) {
                remainingSteps_ = count;
                stepping_ = step;
                nextCommand_ = step ? nullptr : current;
                resume = true;
            }
        } else if (word == "b" || word == "breakpoint") {
            done = commandBreakpoint(current, line);
        } else if (word == "c" || word == "clear") {
            done = commandClear(current, line);
        } else if (word == "d" || word == "display") {
            done = commandDisplay(current, line);
        } else if (word == "fl" || word == "fs" || word == "file") {
            commandFile(word, line);
            done = false; // the file commands stay out of the history
        } else if (word == "l" || word == "local") {
            for (const DtaAttributeEntry& entry : visibility.getAttributes())
                traceLine(std::string(NameTable::text(entry.name)));
        } else if (word == "o" || word == "object") {
            done = commandObject(current, visibility, line);
        } else if (word == "stack") {
            displayStack(current, visibility);
        } else if (word == "t" || word == "trace") {
            done = commandTrace(current, visibility, line);
        } else if (word == "w" || word == "watch") {
            done = commandWatch(current, visibility, line);
        } else {
            traceLine("debug: unknown command '" + word + "'");
            done = false;
        }
    } catch (const UtlException& error) {
        // Whatever the user typed fails alone: the debugged run goes on.
        traceDebuggerFailure(error);
        done = false;
        resume = false;
    }
    if (done && !replay_) {
        history_ += std::string(line.view());
        history_ += '\n';
    }
    return resume;
}

bool GrfDebugExecution::readCount(UtlTextStream& line, const char* command, int& count) {
    int value = 1;
    if (!line.readInt(value)) return true;
    if (value < 1) {
        // The count is kept all the same, where it stands for no step at all.
        remainingSteps_ = value;
        traceLine(std::string("debug: '") + command + "' cannot require a negative number of iterations");
        return false;
    }
    count = value;
    return true;
}

bool GrfDebugExecution::commandBreakpoint(GrfCommand* current, UtlTextStream& line) {
    std::string file;
    if (!line.skipEmptyCpp() || line.readIfEqualToIdentifier("list")) {
        listBreakpoints();
        return true;
    }
    if (line.peekChar() == '"') {
        if (!line.readString(file)) {
            traceLine("debug: file name between double quotes expected");
            return false;
        }
    } else {
        if (current == nullptr || current->getSourceFile() == nullptr) {
            traceLine("debug: filename of breakpoint expected");
            return false;
        }
        file = current->getSourceFile();
    }
    line.skipEmptyCpp();
    if (!line.readIfEqualToIdentifier("at")) {
        traceLine("debug: 'at' expected for giving line number");
        return false;
    }
    line.skipEmptyCpp();
    int number = 0;
    if (!line.readInt(number) || number < 1) {
        traceLine("debug: positive line number expected after 'at'");
        return false;
    }
    DtaBreakpoint* breakpoint = setBreakpoint(file, number);
    if (breakpoint == nullptr) return false;
    readConditionOrAction(line, *breakpoint);
    return true;
}

bool GrfDebugExecution::commandClear(GrfCommand* current, UtlTextStream& line) {
    if (!line.skipEmptyCpp()) return clearBreakpoint(std::string(), -1);
    if (line.peekChar() == '"') {
        std::string file;
        if (!line.readString(file)) {
            traceLine("debug: file name between double quotes expected");
            return false;
        }
        line.skipEmptyCpp();
        int number = -1;
        if (line.readIfEqualToIdentifier("at")) {
            line.skipEmptyCpp();
            if (!line.readInt(number) || number < 1) {
                traceLine("debug: positive line number expected after 'at'");
                return false;
            }
        }
        return clearBreakpoint(file, number);
    }
    const int start = line.getInputLocation();
    if (line.readIfEqualToIdentifier("all") && !line.skipEmptyCpp()) {
        clearBreakpoints();
        clearWatchpoints();
        return true;
    }
    line.setInputLocation(start);
    if (Ascii::isDigit(static_cast<char>(line.peekChar()))) {
        int rank = 0;
        line.readInt(rank);
        for (const auto& [file, lines] : breakpoints_) {
            for (const auto& entry : lines) {
                if (--rank == 0) {
                    std::string name = file;
                    int number = entry.first;
                    return clearBreakpoint(name, number);
                }
            }
        }
        traceLine("debug: bad breakpoint rank; please check its value by typing 'b list'");
        return false;
    }
    auto variable = parseDebuggerVariable(debuggerBlockOf(current), line);
    removeWatchpoint(variable->toString());
    return true;
}

bool GrfDebugExecution::commandDisplay(GrfCommand* current, UtlTextStream& line) {
    int size = -1;
    if (line.readInt(size) && size >= 0) displaySize_ = size;
    displaySource(current, displaySize_, true);
    return true;
}

bool GrfDebugExecution::commandFile(const std::string& word, UtlTextStream& line) {
    bool load = word == "fl";
    if (word == "file") {
        if (line.readIfEqualToIdentifier("load")) {
            load = true;
        } else if (!line.readIfEqualToIdentifier("save")) {
            traceLine("debug: 'file load' or 'file save' expected");
            return false;
        }
        line.skipEmptyCpp();
    }
    std::string file;
    if (line.peekChar() != '"' || !line.readString(file)) {
        traceLine("debug: file name between double quotes expected");
        return false;
    }
    if (replay_) return true;
    try {
        if (load) {
            UtlTextStream loaded(file, UtlTextStream::READ_FILE | UtlTextStream::SEARCH_INCLUDE_PATHS);
            // Only what the file holds is replayed, not what was typed before.
            historyReadPosition_ = history_.size();
            history_ += std::string(loaded.view());
            if (!history_.empty() && history_.back() != '\n') history_ += '\n';
            replay_ = true;
        } else {
            UtlTextStream saved{std::string_view(history_)};
            saved.saveIntoFile(file, true);
        }
    } catch (const UtlException& error) {
        traceLine("debug: " + error.getMessage());
        return false;
    }
    return true;
}

bool GrfDebugExecution::commandObject(GrfCommand* current, DtaScriptVariable& visibility,
                                      UtlTextStream& line) {
    auto variable = parseDebuggerVariable(debuggerBlockOf(current), line);
    line.skipEmptyCpp();
    int depth = 0;
    line.readInt(depth);
    runOwnCode([&] {
        if (DtaScriptVariable* node = getExistingVariable(visibility, *variable))
            node->traceObject(depth);
        else
            traceLine("(null)");
    });
    return true;
}

bool GrfDebugExecution::commandTrace(GrfCommand* current, DtaScriptVariable& visibility,
                                     UtlTextStream& line) {
    ExprPtr expression = parseDebuggerExpression(debuggerBlockOf(current), line);
    traceLine(runOwnCode([&] { return expression->getValue(visibility); }));
    return true;
}

bool GrfDebugExecution::commandWatch(GrfCommand* current, DtaScriptVariable& visibility,
                                     UtlTextStream& line) {
    if (!line.skipEmptyCpp()) {
        listWatchpoints();
        return true;
    }
    auto variable = parseDebuggerVariable(debuggerBlockOf(current), line);
    DtaScriptVariable* node = runOwnCode([&] { return getExistingVariable(visibility, *variable); });
    if (node == nullptr) {
        traceLine("debug: variable not found in the scope");
        return false;
    }
    const std::string text = variable->toString();
    removeWatchpoint(text);
    auto* listener = new DtaWatchNodeListener(text, this);
    watchListeners_.push_back(listener);
    node->addListener(listener);
    line.skipEmptyCpp();
    const int at = line.getInputLocation();
    const bool more = line.readIfEqualToIdentifier("when") || line.peekChar() == '{';
    line.setInputLocation(at);
    if (more) readConditionOrAction(line, listener->getBreakpoint());
    return true;
}

bool GrfDebugExecution::commandStatements(GrfCommand* current, DtaScriptVariable& visibility,
                                          UtlTextStream& line) {
    GrfBlock block(debuggerBlockOf(current));
    parseDebuggerStatements(block, rest(line));
    runOwnCode([&] { return block.execute(visibility); });
    return true;
}

void GrfDebugExecution::displayHelp() {
    static const char* const lines[] = {
        "Debugger",
        "  Commands available:",
        "    - 'b' [<filename>] 'at' <line> [<when>] [<action>] (or 'breakpoint'):",
        "        sets a breakpoint into file <filename> at line <line>",
        "        - <when> ::= 'when' <boolean_expression>",
        "            conditional breakpoint; the expression is in QF script",
        "        - <action> ::= '{' <instructions> '}'",
        "            a piece of QF script to execute when activating the bp",
        "    - 'b' ['list'] (or 'breakpoint'):",
        "        displays all breakpoints and their condition, if any",
        "    - 'c' [<filename> ['at' <line>]] (or 'clear'):",
        "        1. clears a breakpoint into file <filename> at line <line>",
        "        2. or clears all breakpoints into file <filename>",
        "    - 'c' <rank> (or 'clear'):",
        "        clears the breakpoint designated by its line number in the list",
        "    - 'c' <variable> (or 'clear'):",
        "        clears the watchpoint on <variable> if any",
        "    - 'c' 'all' (or 'clear all'):",
        "        clears all breakpoints and all watchpoints",
        "    - 'd' [<size>] or 'display' [<size>]:",
        "        current line is displayed with <size> lines above and below",
        "        If size isn't specified, the last known is taken",
        "    - 'fl' \"<filename>\" (or 'file load'):",
        "        loads a file containing debugger commands to execute",
        "    - 'fs' \"<filename>\" (or 'file save'):",
        "        saves the debugger commands executed up to now to a file",
        "    - 'h' or 'help' or '?': help",
        "    - 'l' or 'local': displays local variables on the stack",
        "    - 'n' or 'next': next",
        "    - 'o' or 'object' <variable> [<depth>]:",
        "        displays the content of a variable, eventually up to a given depth",
        "    - 'q' or 'quit' quits this debugging session",
        "    - 'r' or 'run': run up to next breakpoint",
        "    - 's' or 'step': go step by step",
        "    - 'stack': displays stack call",
        "    - 't' or 'trace' <expression>: displays result of an expression",
        "    - 'w' <variable> [<when>] [<action>] (or 'watch'):",
        "        the controlling sequence stops when <variable> changes",
        "        - <when> ::= 'when' <boolean_expression>",
        "            conditional watchpoint; the expression is in QF script",
        "        - <action> ::= '{' <instructions> '}'",
        "            a piece of QF script to execute at the watchpoint",
        "    - 'w' or 'watch':",
        "        displays all watchpoints and their condition, if any",
        "    - '{' <instructions> '}': a piece of QF script to execute immediatly",
        "    - '//' or '/*'...'*/': comment",
    };
    for (const char* text : lines)
        traceLine(text);
}

} // namespace Quarnefold
