// The built-ins that run a template: generate, expand, generateString and
// autoexpand. A template named by a file is read from the directory current
// when the call was parsed, except by generateString, which reads it from the
// current one; whoever runs it holds it, so a call that reads it again
// meanwhile (the template regenerates itself) never frees a running script.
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
#include "parser/CalledScripts.h"
#include "template/DtaOutputFile.h"
#include "template/DtaPatternScript.h"
#include "template/TemplateBuiltins.h"

namespace Quarnefold {

namespace {

/// The template of a script argument; a compiled template registered under
/// the name takes over, and the call keeps what it read before.
std::shared_ptr<DtaPatternScript> templateOf(const ExprScriptExpression& argument,
                                             DtaScriptVariable& visibility, bool fromCallDirectory) {
    EXECUTE_FUNCTION* compiled = nullptr;
    std::shared_ptr<DtaScript> script =
        calledScript(argument, visibility, {PATTERN_SCRIPT, fromCallDirectory, true}, compiled);
    if (compiled != nullptr) return std::make_shared<DtaPatternScript>(compiled, false);
    auto pattern = std::dynamic_pointer_cast<DtaPatternScript>(script);
    if (!pattern) throw UtlException("internal error: a template is expected");
    return pattern;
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
    std::shared_ptr<DtaPatternScript> script = templateOf(*arguments[0], visibility, true);
    DtaNodePin pin(&thisNode);
    applyStackLimit();
    script->generate(outputFile.c_str(), thisNode);
}

void runExpand(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string&) {
    DtaScriptVariable& thisNode = existingNode(visibility, *arguments[1], "expand", true);
    std::string file = arguments[2]->getValue(visibility);
    std::shared_ptr<DtaPatternScript> script = templateOf(*arguments[0], visibility, true);
    DtaNodePin pin(&thisNode);
    applyStackLimit();
    script->expand(file.c_str(), thisNode);
}

void runGenerateString(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string&) {
    DtaScriptVariable& thisNode = existingNode(visibility, *arguments[1], "generateString", false);
    DtaScriptVariable& output = existingNode(visibility, *arguments[2], "generateString", false);
    std::shared_ptr<DtaPatternScript> script = templateOf(*arguments[0], visibility, false);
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
