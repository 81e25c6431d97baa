// The one place where the floors meet: every entry point that a lower floor
// reaches upwards is filled here.
#include "commands/Language.h"
#include "UtlException.h"
#include "bnf/BNFBuiltins.h"
#include "bnf/GenerationTagsBuiltins.h"
#include "commands/ExprScriptVariable.h"
#include "core/context/ConsoleHandlers.h"
#include "core/context/KXExecutionContext.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/UtlTimer.h"
#include "cpp/CppCompileContext.h"
#include "modules/DynFunction.h"
#include "modules/DynPackage.h"
#include "parser/DtaScript.h"
#include "runtime/BuiltinTables.h"
#include "runtime/InputOutputBuiltins.h"
#include "runtime/ScriptRunTables.h"
#include "runtime/TopicTables.h"
#include "runtime/TreeTables.h"
#include "template/DtaPatternScript.h"
#include "template/ProtectedAreaFunctions.h"
#include "template/TemplateBuiltins.h"
#include "template/TemplateFunctions.h"
#include "tools/GrfDebugExecution.h"
#include "tools/GrfQuantifyExecution.h"

namespace Quarnefold {

namespace {

std::unique_ptr<ExprScriptVariable> parseVariableText(const std::string& text) {
    // A name computed at run time is no declaration to warn about.
    KXQuietOutput quiet;
    DtaScript parser(nullptr, nullptr);
    UtlTextStream stream{std::string_view(text)};
    return parser.parseVariableExpression(parser.getBlock(), stream);
}

DtaScriptVariable* setGlobalVariable(const std::string& name) {
    return &DtaGlobalProject::getInstance().setGlobalVariable(name);
}

int runQuiet(const BodyRunner& body, std::string& captured) {
    KXQuietOutput quiet;
    int code = body();
    captured = quiet.getOutput();
    return code;
}

int runWithInputFile(const std::string& fileName, const BodyRunner& body) {
    KXFileStandardInputOutput input(fileName, std::string());
    return body();
}

int runWithInputText(const std::string& text, const BodyRunner& body) {
    KXStandardInputOutput input(text);
    return body();
}

int runNewProject(const BodyRunner& body) {
    DtaGlobalProject nested;
    return body();
}

int runDelay(const BodyRunner& body) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    UtlTimer timer;
    UtlTimer* outer = project.getCurrentDelay();
    project.setCurrentDelay(&timer);
    struct Restore {
        DtaGlobalProject& project;
        UtlTimer& timer;
        UtlTimer* outer;
        ~Restore() {
            timer.stop();
            project.setLastDelay(timer.getTimeInSeconds());
            project.setCurrentDelay(outer);
        }
    } restore{project, timer, outer};
    timer.start();
    return body();
}

void writeToOutput(std::string_view text) {
    UtlTextStream* output = KXExecutionContext::getOutputStream();
    if (output == nullptr) throw UtlException("writeText: no output is being generated");
    output->writeBinaryData(text.data(), static_cast<int>(text.size()));
}

int outputLocation() {
    UtlTextStream* output = KXExecutionContext::getOutputStream();
    return output != nullptr ? output->getOutputLocation() : 0;
}

} // namespace

Language* language_detail::filled = nullptr;

Language& language_detail::fill() {
    static Language table = [] {
        Language l;
        // Every built-in of every topic, each name in exactly one table.
        l.functionTables = {numberFunctions(),      stringFunctions(),     encodingFunctions(),
                            fileFunctions(),        systemFunctions(),     networkFunctions(),
                            treeFunctions(),        settingsFunctions(),   consoleFunctions(),
                            inputFunctionTable(),   outputFunctionTable(), protectedAreaFunctionTable(),
                            grammarFunctionTable(), scriptRunFunctions(),  generationTagsFunctionTable()};
        l.procedureTables = {numberProcedures(),
                             stringProcedures(),
                             fileProcedures(),
                             systemProcedures(),
                             networkProcedures(),
                             treeProcedures(),
                             settingsProcedures(),
                             consoleProcedures(),
                             inputProcedureTable(),
                             outputProcedureTable(),
                             protectedAreaProcedureTable(),
                             templateProcedureTable(),
                             grammarProcedureTable(),
                             scriptRunProcedures(),
                             cppProcedureTable()};
        l.writeText = writeToOutput;
        l.callExternalFunction = callExternalFunction;
        l.outputLocation = outputLocation;
        installTemplateGeneration();
        installBNFEngine();
        l.instantiateTemplate = instantiateTemplateFunction;
        l.parseVariableExpression = parseVariableText;
        l.setGlobalVariable = setGlobalVariable;
        l.usePackage = [](const std::string& name, GrfBlock& scope) {
            return DynPackage::addPackage(name, &scope);
        };
        l.findPackage = DynPackage::getPackage;
        l.moduleFunction = [](DynPackage& module, const std::string& name) -> GrfFunction* {
            return module.getFunction(name);
        };
        l.moduleVariable = [](DynPackage& module, const std::string& name) {
            return module.getVariable(name);
        };
        l.moduleName = [](const DynPackage& module) { return module.getName(); };
        l.scriptDestroyed = [](DtaScript& script) { DynPackage::dropScopesOf(script); };
        l.runQuiet = runQuiet;
        l.runWithInputFile = runWithInputFile;
        l.runWithInputText = runWithInputText;
        l.runNewProject = runNewProject;
        l.runDelay = runDelay;
        DtaScript::profilerFactory = [](GrfBlock* parent, ExprPtr reportFile) -> std::unique_ptr<GrfBlock> {
            return std::make_unique<GrfQuantifyExecution>(parent, std::move(reportFile));
        };
        DtaScript::debuggerFactory = [](GrfBlock* parent) -> std::unique_ptr<GrfBlock> {
            return std::make_unique<GrfDebugExecution>(parent);
        };
        return l;
    }();
    filled = &table;
    return table;
}

} // namespace Quarnefold
