// The built-ins that run a template: generate, expand, generateString and
// autoexpand, and the installation of template generation into the floors
// below. A template named by a file is parsed once and kept while the file
// stays the same; whoever runs it holds it, so a cache replaced meanwhile
// (the template regenerates itself) never frees a running script.
#include <map>
#include <memory>

#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/Builtin.h"
#include "commands/ExprScriptFunction.h"
#include "commands/GrfFunction.h"
#include "commands/VariableLookup.h"
#include "core/context/KXExecutionContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "template/DtaOutputFile.h"
#include "template/DtaPatternScript.h"
#include "template/TemplateBuiltins.h"

namespace Quarnefold {

namespace {

struct CachedTemplate {
    std::shared_ptr<DtaPatternScript> script;
    std::int64_t size = -1;
    std::int64_t modificationTime = -1;
};

std::map<std::string, CachedTemplate>& templateCache() {
    static std::map<std::string, CachedTemplate> cache;
    return cache;
}

void statusOf(const std::string& name, std::int64_t& size, std::int64_t& time) {
    platform::FileStatus status;
    int error = 0;
    if (platform::statPath(name, status, error)) {
        size = status.size;
        time = status.modificationTime;
    } else {
        size = time = -1;
    }
}

/// The template of a script argument: the one written inline, or the file
/// it names, parsed again when the file or a virtual file of that name changed.
std::shared_ptr<DtaPatternScript> templateOf(const ExprScriptExpression& argument,
                                             DtaScriptVariable& visibility) {
    auto* scriptFile = dynamic_cast<const ExprScriptScriptFile*>(&argument);
    if (scriptFile != nullptr && !scriptFile->isFileName()) {
        auto* inlined = dynamic_cast<DtaPatternScript*>(scriptFile->getScript());
        if (inlined == nullptr) throw UtlException("internal error: an inline template is expected");
        // Owned by the command; aliased so that callers hold it uniformly.
        return std::shared_ptr<DtaPatternScript>(std::shared_ptr<void>(), inlined);
    }
    std::string name = argument.getValue(visibility);
    std::int64_t size = -1, time = -1;
    bool virtualFile = UtlTextStream::existVirtualFile(name);
    if (!virtualFile) statusOf(name, size, time);
    CachedTemplate& cached = templateCache()[name];
    if (cached.script && !virtualFile && cached.size == size && cached.modificationTime == time)
        return cached.script;
    // A compiled template registered under the name takes over; the cache
    // stays as it is.
    if (EXECUTE_FUNCTION* compiled = DtaScript::getRegisteredScript(name.c_str()))
        return std::make_shared<DtaPatternScript>(compiled, false);
    auto script = std::make_shared<DtaPatternScript>(false);
    script->parseFile(name.c_str());
    cached.script = script;
    cached.size = size;
    cached.modificationTime = time;
    return script;
}

DtaScriptVariable& existingNode(DtaScriptVariable& visibility, const ExprScriptExpression& argument,
                                const char* procedure, bool quoted) {
    const ExprScriptVariable* path = argument.asVariable();
    DtaScriptVariable* node = path != nullptr ? getExistingVariable(visibility, *path) : nullptr;
    if (node == nullptr) {
        std::string text = argument.toString();
        if (quoted) text = "'" + text + "'";
        throw UtlException("runtime error: variable " + text + " doesn't exist while calling procedure '" +
                           procedure + "()'");
    }
    return *node;
}

/// A generation may nest as deep as function calls.
void applyStackLimit() {
    DtaOutputFile::maximumDepth = GrfFunction::maxCallDepth;
}

void runGenerate(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string&) {
    DtaScriptVariable& thisNode = existingNode(visibility, *arguments[1], "generate", true);
    std::string outputFile = arguments[2]->getValue(visibility);
    std::shared_ptr<DtaPatternScript> script = templateOf(*arguments[0], visibility);
    DtaNodePin pin(&thisNode);
    applyStackLimit();
    script->generate(outputFile.c_str(), thisNode);
}

void runExpand(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string&) {
    DtaScriptVariable& thisNode = existingNode(visibility, *arguments[1], "expand", true);
    std::string file = arguments[2]->getValue(visibility);
    std::shared_ptr<DtaPatternScript> script = templateOf(*arguments[0], visibility);
    DtaNodePin pin(&thisNode);
    applyStackLimit();
    script->expand(file.c_str(), thisNode);
}

void runGenerateString(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string&) {
    DtaScriptVariable& thisNode = existingNode(visibility, *arguments[1], "generateString", false);
    DtaScriptVariable& output = existingNode(visibility, *arguments[2], "generateString", false);
    std::shared_ptr<DtaPatternScript> script = templateOf(*arguments[0], visibility);
    DtaNodePin thisPin(&thisNode);
    DtaNodePin outputPin(&output);
    applyStackLimit();
    std::string text;
    if (const char* former = output.getValue()) text = former;
    int code = script->generateString(text, thisNode);
    if (code == 0 && !output.isRemoved()) output.setValue(text);
}

void runAutoexpand(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string&) {
    std::string file = arguments[0]->getValue(visibility);
    DtaScriptVariable& thisNode = existingNode(visibility, *arguments[1], "autoexpand", true);
    DtaNodePin pin(&thisNode);
    applyStackLimit();
    autoexpandFile(file, thisNode);
}

Builtin procedureRow(const char* name, Builtin::Invoke invoke, std::vector<int> kinds) {
    Builtin row;
    row.name = name;
    row.arity = static_cast<int>(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        row.parameterTypes[i] = kinds[i];
    row.resultType = 0;
    row.invoke = invoke;
    return row;
}

const Builtin templateProcedures[] = {
    procedureRow("generate", runGenerate, {PARAMETER_PATTERN_SCRIPT, PARAMETER_NODE, PARAMETER_VALUE}),
    procedureRow("expand", runExpand, {PARAMETER_PATTERN_SCRIPT, PARAMETER_NODE, PARAMETER_VALUE}),
    procedureRow("generateString", runGenerateString,
                 {PARAMETER_PATTERN_SCRIPT, PARAMETER_NODE, PARAMETER_NODE}),
    procedureRow("autoexpand", runAutoexpand, {PARAMETER_VALUE, PARAMETER_NODE}),
    procedure<&KXRuntime::copyGenerableFile>("copyGenerableFile"),
};

} // namespace

int autoexpandFile(const std::string& file, DtaScriptVariable& thisNode) {
    // The template contributes nothing: each markup runs the script it carries.
    DtaPatternScript empty(false);
    return empty.expand(file.c_str(), thisNode);
}

std::span<const Builtin> templateProcedureTable() {
    return templateProcedures;
}

} // namespace Quarnefold
