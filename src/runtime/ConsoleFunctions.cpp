// The console built-ins: traces, console input, the log file and `error`.
#include "KXRuntime.h"
#include "commands/Builtin.h"
#include "core/context/ConsoleHandlers.h"
#include "core/context/Tracing.h"
#include "core/files/VirtualFiles.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "runtime/BuiltinTables.h"

namespace Quarnefold {

int KXRuntime::traceLine(const std::string& text) {
    Quarnefold::traceLine(text);
    return 0;
}

int KXRuntime::traceText(const std::string& text) {
    Quarnefold::traceText(text);
    return 0;
}

std::string KXRuntime::inputLine(bool echo, const std::string& prompt) {
    if (KXExternalHandling* handler = KXExternalHandling::getCurrent()) return handler->inputLine(echo);
    if (!prompt.empty()) Quarnefold::traceText(prompt);
    return console::readLine();
}

std::string KXRuntime::inputKey(bool echo) {
    if (KXExternalHandling* handler = KXExternalHandling::getCurrent()) return handler->inputKey(echo);
    return console::readKey();
}

int KXRuntime::openLogFile(const std::string& file) {
    setLogFileName(file);
    if (file.empty()) return 0;
    std::string header = "Quarnefold v4.5.3 -- " + getNow() + UtlTextStream::endOfLine;
    if (UtlVirtualFiles::saveVirtualFile(file, header)) return 0;
    UtlTextStream content{std::string_view(header)};
    content.saveIntoFile(file, false);
    return 0;
}

int KXRuntime::error(const std::string& message) {
    throw UtlException(message);
}

int KXRuntime::traceObject(DtaScriptVariable* node, int depth) {
    if (node == nullptr)
        Quarnefold::traceLine("null");
    else
        node->traceObject(depth);
    return 0;
}

int KXRuntime::traceStack(DtaScriptVariable& visibility) {
    visibility.traceStack();
    return 0;
}

int KXRuntime::traceEngine() {
    DtaGlobalProject::getInstance().traceEngine();
    return 0;
}

namespace {
std::string inputLineOf(const std::string& echo, const std::string& prompt) {
    return KXRuntime::inputLine(!echo.empty(), prompt);
}
std::string inputKeyOf(const std::string& echo) {
    return KXRuntime::inputKey(!echo.empty());
}

const Builtin consoleFunctionRows[] = {
    function<&inputKeyOf>("inputKey"),
    function<&inputLineOf>("inputLine").withDefault(1, ""),
};

// A missing node is created and traced; `null` prints "null".
int traceObjectOf(DtaNodeOrNull node, int depth) {
    return KXRuntime::traceObject(node.node, depth);
}

// The procedures without arguments are rows of their own: traceStack reads
// the frames of the running code, not an argument.
Builtin procedureWithoutArguments(const char* name, Builtin::Invoke invoke) {
    Builtin row;
    row.name = name;
    row.invoke = invoke;
    return row.calledAs("");
}

const Builtin consoleProcedureRows[] = {
    procedure<&KXRuntime::traceLine>("traceLine"),
    procedure<&traceObjectOf>("traceObject").withDefault(1, "0"),
    procedureWithoutArguments("traceStack", [](DtaScriptVariable& visibility, Builtin::Arguments,
                                               std::string&) { KXRuntime::traceStack(visibility); }),
    procedureWithoutArguments("traceEngine", [](DtaScriptVariable&, Builtin::Arguments,
                                                std::string&) { KXRuntime::traceEngine(); }),
    procedure<&KXRuntime::traceText>("traceText"),
    procedure<&KXRuntime::openLogFile>("openLogFile"),
    procedure<&KXRuntime::error>("error"),
};
} // namespace

std::span<const Builtin> consoleFunctions() {
    return consoleFunctionRows;
}

std::span<const Builtin> consoleProcedures() {
    return consoleProcedureRows;
}

} // namespace Quarnefold
