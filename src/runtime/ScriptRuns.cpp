// Scripts run from scripts: a text run as a common script, a text added to
// the script being executed, and free-parsing scripts run on a file.
//
// A free-parsing script named by a file is parsed once per name and kept
// only once the parse succeeded; a virtual file of that name is parsed again
// at every call, since it may change between runs. Whoever runs a script
// holds a share of it, so a call that replaces the cache meanwhile (the
// script parses itself again through recursion) frees nothing that runs.
#include <map>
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
#include "parser/DtaDesignScript.h"
#include "parser/DtaScript.h"
#include "runtime/ScriptRunTables.h"

namespace Quarnefold {

namespace {

std::map<std::string, std::shared_ptr<DtaDesignScript>>& designScripts() {
    static std::map<std::string, std::shared_ptr<DtaDesignScript>> cache;
    return cache;
}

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

/// The free-parsing script of a name: a compiled one registered under it
/// (then `compiled` is set and the result null), else the cached parse.
std::shared_ptr<DtaDesignScript> designScriptNamed(const std::string& name, EXECUTE_FUNCTION*& compiled) {
    compiled = nullptr;
    bool virtualFile = UtlTextStream::existVirtualFile(name);
    auto& cache = designScripts();
    auto cached = cache.find(name);
    if (cached != cache.end() && !virtualFile) return cached->second;
    compiled = DtaScript::getRegisteredScript(name.c_str());
    if (compiled != nullptr) return nullptr;
    auto script = std::make_shared<DtaDesignScript>(nullptr);
    script->DtaScript::parseFile(name.c_str());
    cache[name] = script;
    return script;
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
/// text evaluated after the node and the file.
void parseFreeCall(DtaScriptVariable& visibility, Builtin::Arguments arguments, const char* procedure) {
    DtaScriptVariable& thisNode = createdNode(visibility, *arguments[1], procedure);
    std::string inputFile = arguments[2]->getValue(visibility);
    std::shared_ptr<DtaDesignScript> script;
    EXECUTE_FUNCTION* compiled = nullptr;
    auto* scriptFile = dynamic_cast<const ExprScriptScriptFile*>(arguments[0].get());
    if (scriptFile != nullptr && !scriptFile->isFileName()) {
        auto* inlined = dynamic_cast<DtaDesignScript*>(scriptFile->getScript());
        if (inlined == nullptr)
            throw UtlException("internal error: an inline free-parsing script is expected");
        // Owned by the call, which outlives its run.
        script = std::shared_ptr<DtaDesignScript>(std::shared_ptr<void>(), inlined);
    } else {
        script = designScriptNamed(arguments[0]->getValue(visibility), compiled);
    }
    runDesignScript(script, compiled, thisNode, inputFile);
}

int executeString(const GrfCommand& call, DtaScriptVariable& visibility, Builtin::Arguments arguments) {
    DtaScriptVariable& thisNode = createdNode(visibility, *arguments[0], "executeString");
    std::string text = arguments[1]->getValue(visibility);
    return runScriptText(call.getParent(), thisNode, text);
}

std::string executeStringQuiet(DtaScriptVariable& thisNode, const std::string& command) {
    return KXRuntime::executeStringQuiet(&thisNode, command);
}

Builtin row(const char* name, std::initializer_list<int> kinds, int resultType) {
    Builtin r;
    r.name = name;
    r.arity = static_cast<int>(kinds.size());
    int i = 0;
    for (int kind : kinds)
        r.parameterTypes[i++] = kind;
    r.resultType = resultType;
    return r;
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

// What the run traces is the result; the console sees nothing, also when
// the run fails.
Builtin parseFreeQuietRow() {
    Builtin r = row("parseFreeQuiet", {PARAMETER_VALUE, PARAMETER_NODE, PARAMETER_VALUE}, CPP_RESULT_STRING);
    r.invoke = [](DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string& out) {
        KXQuietOutput quiet;
        parseFreeCall(visibility, arguments, "parseFree");
        out += quiet.getOutput();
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
    runScriptText(nullptr, nodeOrFail(thisNode, "executeString"), command);
    return 0;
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
    std::shared_ptr<DtaDesignScript> script = designScriptNamed(scriptFile, compiled);
    runDesignScript(script, compiled, node, file);
    return 0;
}

int KXRuntime::parseFree(EXECUTE_FUNCTION* script, DtaScriptVariable* thisTree, const std::string& file) {
    if (script == nullptr) throw UtlException("parseFree: no compiled script to run");
    DtaScriptVariable& node = nodeOrFail(thisTree, "parseFree");
    DtaDesignScript(nullptr, script).parseFile(file.c_str(), node);
    return 0;
}

} // namespace Quarnefold
