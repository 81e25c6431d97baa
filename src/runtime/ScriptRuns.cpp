// Scripts run from scripts: a text run as a common script, a text added to
// the script being executed, and free-parsing scripts run on a file.
//
// A free-parsing script named by a file is read by its call from the
// current directory, under the call's block, and kept by the call once the
// parse succeeded; a virtual file of that name is read again at every call,
// since it may change between runs. Whoever runs a script holds a share of
// it, so a call that reads it again meanwhile (the script parses itself
// again through recursion) frees nothing that runs.
#include <memory>

#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/Builtin.h"
#include "commands/ExprScriptFunction.h"
#include "commands/GrfCommand.h"
#include "commands/VariableLookup.h"
#include "core/context/ConsoleHandlers.h"
#include "core/context/KXExecutionContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"
#include "parser/CalledScripts.h"
#include "parser/DtaDesignScript.h"
#include "parser/DtaScript.h"
#include "runtime/ScriptRunTables.h"

namespace Quarnefold {

namespace {

/// A run of "return", "break" or "continue" ends only the called script.
int calledScriptCode(int code) {
    return code >= INTERRUPTION_CONTINUE && code <= INTERRUPTION_BREAK ? INTERRUPTION_NONE : code;
}

/// The text parsed as a common script that sees what `parent` sees, then
/// run on the node; its interruption code passes through.
int runScriptText(GrfBlock* parent, DtaScriptVariable& thisNode, const std::string& text) {
    DtaNodePin pin(&thisNode);
    UtlTextStream stream{std::string_view(text)};
    DtaScript script(parent, nullptr);
    script.parseStream(stream);
    return script.execute(thisNode);
}

DtaScriptVariable& createdNode(DtaScriptVariable& visibility, const ExprScriptExpression& argument,
                               const char* procedure) {
    const ExprScriptVariable* path = argument.asVariable();
    DtaScriptVariable* node = path != nullptr ? insertVariable(visibility, *path) : nullptr;
    if (node == nullptr)
        throw UtlException("runtime error: variable '" + argument.toString() +
                           "' doesn't exist while calling procedure '" + procedure + "()'");
    return *node;
}

constexpr CalledScriptLookup designLookup{DESIGN_SCRIPT, false, true};

std::shared_ptr<DtaDesignScript> asDesignScript(std::shared_ptr<DtaScript> script,
                                                EXECUTE_FUNCTION* compiled) {
    if (compiled != nullptr) return nullptr;
    auto design = std::dynamic_pointer_cast<DtaDesignScript>(std::move(script));
    if (!design) throw UtlException("internal error: a free-parsing script is expected");
    return design;
}

int runDesignScript(const std::shared_ptr<DtaDesignScript>& script, EXECUTE_FUNCTION* compiled,
                    DtaScriptVariable& thisNode, const std::string& inputFile) {
    DtaNodePin pin(&thisNode);
    if (compiled != nullptr) {
        KXRuntime::parseFree(compiled, &thisNode, inputFile);
        return INTERRUPTION_NONE;
    }
    return calledScriptCode(script->parseFile(inputFile.c_str(), thisNode));
}

/// parseFree(script, this, file): the script written inline, or named by a
/// text evaluated after the node and the file. A call that keeps its own site
/// (parseFreeQuiet) passes it.
void parseFreeCall(DtaScriptVariable& visibility, Builtin::Arguments arguments, const char* procedure,
                   DtaCalledScriptSite* site = nullptr) {
    DtaScriptVariable& thisNode = createdNode(visibility, *arguments[1], procedure);
    std::string inputFile = arguments[2]->getValue(visibility);
    EXECUTE_FUNCTION* compiled = nullptr;
    std::shared_ptr<DtaScript> script =
        site != nullptr ? calledScript(*site, arguments[0]->getValue(visibility), designLookup, compiled)
                        : calledScript(*arguments[0], visibility, designLookup, compiled);
    runDesignScript(asDesignScript(std::move(script), compiled), compiled, thisNode, inputFile);
}

/// parseFreeQuiet keeps the script it names, as the parseFree procedure does.
class ExprScriptParseFreeQuiet : public ExprScriptFunction {
public:
    ExprScriptParseFreeQuiet(const Builtin& row, GrfBlock& block) : ExprScriptFunction(row) {
        site_.block = &block;
    }
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override {
        ++getBuiltin()->counter;
        if (getParameters().size() < 3) throw UtlException("parseFreeQuiet: three arguments are expected");
        quietRun(visibility, getParameters().data(), out, &site_);
    }
    // What the run traces is the result; the console sees nothing, also when
    // the run fails.
    static void quietRun(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string& out,
                         DtaCalledScriptSite* site) {
        KXQuietOutput quiet;
        parseFreeCall(visibility, arguments, "parseFree", site);
        out += quiet.getOutput();
    }

private:
    mutable DtaCalledScriptSite site_;
};

int executeString(const GrfCommand& call, DtaScriptVariable& visibility, Builtin::Arguments arguments) {
    DtaScriptVariable& thisNode = createdNode(visibility, *arguments[0], "executeString");
    std::string text = arguments[1]->getValue(visibility);
    return runScriptText(call.getParent(), thisNode, text);
}

std::string executeStringQuiet(DtaScriptVariable& thisNode, const std::string& command) {
    return KXRuntime::executeStringQuiet(&thisNode, command);
}

Builtin executeStringRow() {
    Builtin r = row("executeString", {PARAMETER_NODE, PARAMETER_VALUE}, CPP_RESULT_UNKNOWN);
    r.execute = executeString;
    return r;
}

Builtin parseFreeRow() {
    Builtin r =
        row("parseFree", {PARAMETER_DESIGN_SCRIPT, PARAMETER_NODE, PARAMETER_VALUE}, CPP_RESULT_UNKNOWN);
    r.invoke = [](DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string&) {
        parseFreeCall(visibility, arguments, "parseFree");
    };
    return r;
}

Builtin parseFreeQuietRow() {
    Builtin r = row("parseFreeQuiet", {PARAMETER_VALUE, PARAMETER_NODE, PARAMETER_VALUE}, CPP_RESULT_STRING);
    // Reached without a call (callBuiltin, a module), so no call keeps the script.
    r.invoke = [](DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string& out) {
        ExprScriptParseFreeQuiet::quietRun(visibility, arguments, out, nullptr);
    };
    r.calledAs("sNs");
    r.create = [](GrfBlock& block) -> std::unique_ptr<ExprScriptFunction> {
        return std::make_unique<ExprScriptParseFreeQuiet>(*ExprScriptFunction::findBuiltin("parseFreeQuiet"),
                                                          block);
    };
    return r;
}

const Builtin functionRows[] = {
    function<&executeStringQuiet>("executeStringQuiet"),
    parseFreeQuietRow(),
};

const Builtin procedureRows[] = {
    executeStringRow(),
    procedure<&KXRuntime::extendExecutedScript>("extendExecutedScript"),
    parseFreeRow(),
};

DtaScriptVariable& nodeOrFail(DtaScriptVariable* node, const char* function) {
    if (node == nullptr) throw UtlException(std::string(function) + ": the tree parameter doesn't exist");
    return *node;
}

} // namespace

std::span<const Builtin> scriptRunFunctions() {
    return functionRows;
}

std::span<const Builtin> scriptRunProcedures() {
    return procedureRows;
}

int KXRuntime::executeString(DtaScriptVariable* thisNode, const std::string& command) {
    return runScriptText(nullptr, nodeOrFail(thisNode, "executeString"), command);
}

std::string KXRuntime::executeStringQuiet(DtaScriptVariable* thisNode, const std::string& command) {
    DtaScriptVariable& node = nodeOrFail(thisNode, "executeStringQuiet");
    KXQuietOutput quiet;
    runScriptText(nullptr, node, command);
    return quiet.getOutput();
}

int KXRuntime::extendExecutedScript(const std::string& text) {
    DtaScript* script = DtaScript::getExecutingScript();
    if (script == nullptr) throw UtlException("extendExecutedScript: no script is being executed");
    UtlTextStream stream{std::string_view(text)};
    GrfBlock& block = script->getBlock();
    int former = block.getCommandCount();
    try {
        script->parseStream(stream);
    } catch (...) {
        // Half a text never runs: what its parse added goes again.
        while (block.getCommandCount() > former)
            block.removeCommand(block.getCommand(block.getCommandCount() - 1));
        throw;
    }
    return 0;
}

int KXRuntime::parseFree(const std::string& scriptFile, DtaScriptVariable* thisTree,
                         const std::string& file) {
    DtaScriptVariable& node = nodeOrFail(thisTree, "parseFree");
    EXECUTE_FUNCTION* compiled = nullptr;
    ExprScriptConstant name(scriptFile);
    std::shared_ptr<DtaScript> script = calledScript(name, node, designLookup, compiled);
    runDesignScript(asDesignScript(std::move(script), compiled), compiled, node, file);
    return 0;
}

std::string KXRuntime::parseFreeQuiet(const std::string& scriptFile, DtaScriptVariable* thisTree,
                                      const std::string& file) {
    KXQuietOutput quiet;
    parseFree(scriptFile, thisTree, file);
    return quiet.getOutput();
}

int KXRuntime::parseFree(EXECUTE_FUNCTION* script, DtaScriptVariable* thisTree, const std::string& file) {
    if (script == nullptr) throw UtlException("parseFree: no compiled script to run");
    DtaScriptVariable& node = nodeOrFail(thisTree, "parseFree");
    DtaDesignScript(nullptr, script).parseFile(file.c_str(), node);
    return 0;
}

} // namespace Quarnefold
