#include "cpp/CppScriptTranslator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <typeinfo>
#include <vector>

#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/BlockModifiers.h"
#include "commands/ControlStatements.h"
#include "commands/ExprScriptConstantTree.h"
#include "commands/ExprScriptFunction.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfBlock.h"
#include "commands/GrfExecutionContext.h"
#include "commands/GrfFunction.h"
#include "commands/GrfPredefinedProcedure.h"
#include "commands/GrfSwitch.h"
#include "commands/GrfVisitor.h"
#include "commands/Loops.h"
#include "commands/Operators.h"
#include "commands/VariableStatements.h"
#include "core/project/DtaGlobalProject.h"
#include "modules/DynFunction.h"
#include "modules/DynPackage.h"
#include "parser/DtaScript.h"
#include "template/GenerationHookFunctions.h"
#include "template/TemplateCommands.h"

namespace Quarnefold {

void CppScriptTranslator::refuse(const std::string& construct) {
    throw UtlException("C++ translation: '" + construct + "' has no C++ form in this version");
}

namespace {
// Literal text is written in pieces of this many bytes, each one call.
constexpr size_t textPiece = 512;
} // namespace

void CppScriptTranslator::visitCommand(const GrfCommand& command) {
    auto* text = dynamic_cast<const GrfText*>(&command);
    if (text == nullptr) refuse(command.toString());
    const std::string& bytes = text->getText();
    for (size_t at = 0; at < bytes.size(); at += textPiece)
        line("KXRuntime::writeText(" + literal(bytes.substr(at, textPiece)) + ");");
}

void CppScriptTranslator::visit(const GrfWriteText& statement) {
    if (statement.getExpression() == nullptr) return;
    line("KXRuntime::writeText(" + text(*statement.getExpression()) + ");");
}

void CppScriptTranslator::redirection(const GrfRedirectionBlock& block) {
    // The guard writes the file or the value when a jump leaves the block too.
    bool isString = dynamic_cast<const GrfGeneratedString*>(&block) != nullptr;
    const ExprScriptExpression* argument = block.getArgument();
    const ExprScriptVariable* target = isString && argument ? argument->asVariable() : nullptr;
    if (argument == nullptr || (isString && target == nullptr)) refuse(block.toString());
    const std::string guard = isString ? "outputString" : "outputFile";
    line("{");
    open();
    if (isString)
        line("KXRuntimeOutputString outputString(" + node(*target, false) + ");");
    else
        line("KXRuntimeOutputFile outputFile(" + text(*argument) +
             (dynamic_cast<const GrfAppendedFile*>(&block) ? ", true" : "") + ");");
    line("try {");
    open();
    redirectedBody(block);
    close();
    line("} catch(UtlException& exception) {");
    line("	" + guard + ".onCatchedException(exception);");
    line("}");
    line(isString ? "outputString.getResult();" : "outputFile.closeGenerate();");
    close();
    line("}");
}

std::string CppScriptTranslator::literal(const std::string& text) {
    std::string body = CppCompileContext::escapeCpp(text);
    if (text.find('\0') != std::string::npos)
        return "std::string(\"" + body + "\", " + std::to_string(text.size()) + ")";
    return "std::string(\"" + body + "\")";
}

std::string CppScriptTranslator::intLiteral(int value) {
    if (value == -2147483647 - 1) return "(-2147483647 - 1)";
    return value < 0 ? "(" + std::to_string(value) + ")" : std::to_string(value);
}

std::string CppScriptTranslator::doubleLiteral(double value, const std::string& text) {
    if (!std::isfinite(value)) return "KXRuntime::toDouble(" + literal(text) + ")";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    std::string result = buffer;
    if (result.find_first_of(".e") == std::string::npos) result += ".0";
    return value < 0 ? "(" + result + ")" : result;
}

std::string CppScriptTranslator::ordered(const ExprScriptExpression& left, const ExprScriptExpression& right,
                                         const std::string& leftType, const std::string& leftCode,
                                         const std::string& rightCode, const std::string& combine) {
    if (!(left.runsCode() && right.runsCode())) {
        std::string text = combine;
        text.replace(text.find("$L"), 2, leftCode);
        text.replace(text.find("$R"), 2, rightCode);
        return text;
    }
    std::string text = combine;
    text.replace(text.find("$L"), 2, "_compilerLeft");
    text.replace(text.find("$R"), 2, rightCode);
    return "[&]() { " + leftType + " _compilerLeft = " + leftCode + "; return " + text + "; }()";
}

std::string CppScriptTranslator::read(const ExprScriptExpression& expression, Reading reading) {
    Reading saved = reading_;
    reading_ = reading;
    expression.accept(*this);
    reading_ = saved;
    return std::move(result_);
}

void CppScriptTranslator::fromText(const std::string& code) {
    switch (reading_) {
    case Reading::Text:
        result_ = code;
        break;
    case Reading::Boolean:
        result_ = "!(" + code + ").empty()";
        break;
    case Reading::Integer:
        result_ = "KXRuntime::toInteger(" + code + ")";
        break;
    case Reading::Real:
        result_ = "KXRuntime::toDouble(" + code + ")";
        break;
    }
}

void CppScriptTranslator::fromBoolean(const std::string& code) {
    switch (reading_) {
    case Reading::Boolean:
        result_ = code;
        break;
    case Reading::Text:
        result_ = "KXRuntime::toString(static_cast<bool>(" + code + "))";
        break;
    case Reading::Integer:
        // "true" and "" both read as the number 0.
        result_ = "((void)(" + code + "), 0)";
        break;
    case Reading::Real:
        result_ = "((void)(" + code + "), 0.0)";
        break;
    }
}

// --- names ---

std::string CppScriptTranslator::local(const std::string& name) const {
    size_t index = scopes_.size();
    while (index > 0 && !scopes_[index - 1].count(name))
        --index;
    // A local of a switch's body lives from its statement to the end of the
    // switch, whichever label the run entered by: a later label may or may
    // not see it, which no C++ scope says.
    for (const SwitchLocals& body : switchLocals_)
        if (body.closed.count(name) && index <= body.depth)
            refuse("local variable declared in the body of a switch");
    return index > 0 ? CppCompileContext::convertToCppVariable(name) : std::string();
}

bool CppScriptTranslator::inScriptFrame() const {
    bool rootFramed = script_.getBlock().hasLocalVariables();
    if (!scriptRoot_ || function_ != nullptr || switches_ > 0 || framedBlocks_ > (rootFramed ? 1 : 0))
        return false;
    for (Loop loop : loops_)
        if (loop == Loop::Walk) return false;
    return true;
}

std::string CppScriptTranslator::declareLocal(const std::string& name) {
    scopes_.back().insert(name);
    return CppCompileContext::convertToCppVariable(name);
}

std::string CppScriptTranslator::node(const ExprScriptVariable& variable, bool create) {
    std::string code;
    for (const ExprScriptVariable* step = &variable; step != nullptr; step = step->getNext()) {
        if (step->getModule() != nullptr && step != &variable) refuse(variable.toString());
        if (step->hasFlag(EXPRVAR_EVALUATED)) {
            std::string path = text(*step->getIndexExpression());
            const char* creates = create ? "true" : "false";
            if (step != &variable) {
                code = "KXRuntime::evaluateVariable(" + code + ", " + path + ", " + creates + ")";
                continue;
            }
            // The interpreter creates a first name that it finds nowhere in its
            // innermost frame, which the program does not have.
            code = create ? "KXRuntime::insertEvaluatedVariable(" + path + ")"
                          : "KXRuntime::evaluateVariable(" + path + ", false)";
            continue;
        }
        const std::string& name = step->getName();
        if (step == &variable) {
            std::string found = local(name);
            if (step->getModule() != nullptr)
                code = "KXRuntime::moduleVariable(" + literal(step->getModule()->getName()) + ".c_str(), " +
                       literal(name) + ".c_str(), " + (create ? "true" : "false") + ")";
            else if (!found.empty())
                code = found;
            else if (function_ != nullptr && name == function_->getName())
                code = "_compilerFunctionResult";
            else if (name == "this")
                code = "KXRuntime::getThisTree()";
            else if (name == "project")
                code = "KXRuntime::getRootTree()";
            else if (name == "null")
                code = "CppParsingTree_var()";
            else if (globals_.count(name))
                code = "_compilerGlobals::" + CppCompileContext::convertToCppVariable(name);
            else if (scriptRoot_ && function_ == nullptr) {
                // The interpreter runs a script in a frame of its own, where the
                // names that it creates at its root live.
                if (create && !inScriptFrame())
                    refuse("creation of the undeclared variable '" + name + "' beside local variables");
                code = "KXRuntime::undeclaredVariable(_compilerScriptFrame, \"" +
                       CppCompileContext::escapeCpp(name) + "\", " + (create ? "true" : "false") + ")";
            } else {
                // The interpreter creates a name it finds nowhere in the innermost
                // frame of locals, which C++ has no counterpart for.
                if (create && insideFrame())
                    refuse("creation of the undeclared variable '" + name + "' beside local variables");
                code = !create && missesThis()
                           ? std::string("CppParsingTree_var()")
                           : std::string("KXRuntime::getThisTree().") +
                                 (create ? "insertNode(" : "getNode(") + literal(name) + ")";
            }
        } else {
            code += std::string(create ? ".insertNode(" : ".getNode(") + literal(name) + ")";
        }
        const ExprScriptExpression* index = step->getIndexExpression();
        if (step->hasFlag(EXPRVAR_BY_POSITION)) {
            auto* constant = dynamic_cast<const ExprScriptConstant*>(index);
            const std::string* position = constant ? &constant->getConstant() : nullptr;
            if (position && *position == "back")
                code += ".getLastArrayNode()";
            else if (position && *position == "parent")
                code += ".getParentNode()";
            else if (position && *position == "root")
                code += ".getRootNode()";
            else
                code += ".getArrayNodeFromPosition(" + integer(*index) + ")";
        } else if (step->hasFlag(EXPRVAR_BY_KEY)) {
            code += std::string(create ? ".insertArrayNodeFromKey(" : ".getArrayNodeFromKey(") +
                    text(*index) + ")";
        } else if (step->hasFlag(EXPRVAR_ARRAY)) {
            refuse(variable.toString());
        }
    }
    return code;
}

// --- the unit ---

void CppScriptTranslator::collectGlobals(const GrfBlock& block) {
    // Globals are known before any function is written, so that a function
    // using one reaches the global and not an attribute of "this".
    struct Collector : GrfVisitor {
        std::set<std::string>& names;
        explicit Collector(std::set<std::string>& n) : names(n) {}
        void walk(const GrfCommand* command) {
            if (command) command->accept(*this);
        }
        void visit(const GrfBlock& b) override {
            for (int i = 0; i < b.getCommandCount(); ++i)
                walk(b.getCommand(i));
            if (auto* functions = b.getFunctions())
                for (auto& f : *functions)
                    walk(f.get());
        }
        void visit(const GrfIfThenElse& s) override {
            walk(s.getThenCommand());
            walk(s.getElseCommand());
        }
        void visit(const GrfTryCatch& s) override {
            walk(s.getTryBlock());
            walk(s.getCatchBlock());
        }
        void visit(const GrfGlobalVariable& s) override { names.insert(s.getVariableName()); }
    } collector(globals_);
    collector.walk(&block);
}

void CppScriptTranslator::translate() {
    const GrfBlock& root = script_.getBlock();
    collectGlobals(root);
    const std::string& id = unit_.className;

    std::string functions;
    std::string declarations;
    out_ = &functions;
    if (auto* list = root.getFunctions()) declarations = translateFunctions(*list);

    std::string block;
    out_ = &block;
    function_ = nullptr;
    scopes_.assign(1, {});
    indent_ = "\t";
    line("{");
    open();
    line("CppParsingTree_value _compilerScriptFrame;");
    scriptRoot_ = true;
    commands(root);
    scriptRoot_ = false;
    close();
    line("}");
    // The scripts that the main one calls were translated meanwhile: the
    // globals that they declare are initialised too.
    std::string run;
    out_ = &run;
    if (unit_.isMain())
        for (const std::string& g : globals_)
            line("_compilerGlobals::" + CppCompileContext::convertToCppVariable(g) + ".initialize(" +
                 literal(g) + ".c_str());");
    run += block;

    std::string& h = unit_.header;
    h = "#ifndef _" + id + "_h_\n#define _" + id + "_h_\n\n";
    if (unit_.isMain())
        h += "#include <string>\n#include \"CppParsingTree.h\"\n#include \"KXExternalHandling.h\"\n\n\n";
    else
        h += "#include \"" + unit_.parentBase + ".h\"\n\n\n";
    h += "class " + id + " {\n\tpublic:\n" + declarations + "};\n";
    if (unit_.isMain()) {
        h += "\n// global variables:\nnamespace _compilerGlobals {\n";
        for (const std::string& g : globals_)
            h += "\textern Quarnefold::CppParsingTree_global " + CppCompileContext::convertToCppVariable(g) +
                 ";\n";
        h += "}\n\n\n";
    } else {
        h += "\n\n";
    }
    h += "class Execute" + id + " : public Quarnefold::EXECUTE_FUNCTION {\n\tpublic:\n\t\tstatic Execute" +
         id + "& instance();\n\t\tvirtual void run();\n};\n\n";
    h += "\n#endif\n";

    std::string& b = unit_.body;
    b = "#ifdef WIN32\n#pragma warning(disable: 4786)\n#endif\n\n";
    b += "#include <exception>\n#include <iostream>\n#include <map>\n#include <set>\n#include <time.h>\n";
    b += "#include \"UtlException.h\"\n#include \"KXRuntime.h\"\n\n";
    b += "#include \"" + unit_.baseName + ".h\"\n";
    b += includedHeaders();
    b += "\nusing namespace Quarnefold;\n\n";
    b += globalDefinitions();
    b += functions;
    b += "Execute" + id + "& Execute" + id + "::instance() {\n\tstatic Execute" + id +
         " theInstance;\n\treturn theInstance;\n}\n\n";
    b += "void Execute" + id + "::run() {\n" + run + "}\n\n\n";
    b += programEntry();
}

std::string CppScriptTranslator::includedHeaders() const {
    std::string b;
    // The main body registers every unit, so it sees them all.
    std::set<std::string> included = unit_.calledUnits;
    if (unit_.isMain())
        for (const CppCompileContext::Unit& unit : context_.getUnits())
            included.insert(unit.baseName);
    for (const std::string& called : included)
        if (called != unit_.baseName) b += "#include \"" + called + ".h\"\n";
    std::set<std::string> modules = unit_.modules;
    if (unit_.isMain())
        for (const std::string& module : DynPackage::getPackageNames())
            modules.insert(module);
    for (const std::string& module : modules)
        b += "#include \"" + module + ".h\"\n";
    return b;
}

std::string CppScriptTranslator::globalDefinitions() const {
    if (!unit_.isMain()) return std::string();
    std::string b = "// global variables:\nnamespace _compilerGlobals {\n";
    for (const std::string& g : globals_)
        b += "\tCppParsingTree_global " + CppCompileContext::convertToCppVariable(g) + ";\n";
    return b + "}\n\n";
}

std::string CppScriptTranslator::programEntry() const {
    if (!unit_.isMain()) return std::string();
    const std::string& id = unit_.className;
    const GrfBlock& root = script_.getBlock();
    std::string b = "int main(int iNargs, char** tsArgs) {\n\tint iReturnCode = -1;\n\ttry {\n";
    // Every unit is entered under its file's name; no script file name finds
    // that key: calls of a translated script reach its executor directly.
    for (const CppCompileContext::Unit& unit : context_.getUnits())
        b += "\t\tKXRuntime::registerScript(\"" + CppCompileContext::escapeCpp(unit.baseName) +
             "\", &Execute" + unit.className + "::instance());\n";
    if (auto* list = root.getFunctions())
        for (auto& f : *list)
            if (isHook(*f))
                b += "\t\tKXRuntime::register" +
                     std::string(typeid(*f) == typeid(GrfReadonlyHook) ? "Readonly" : "Writefile") + "Hook(" +
                     id + "::" + cppNames_.at(f.get()) + ");\n";
    // Each module's layer object loads it for the program's whole run.
    for (const std::string& module : DynPackage::getPackageNames())
        b += "\t\t" + module + " initializeDynamicPackage" + module + ";\n";
    b += "\t\tiReturnCode = KXRuntime::entryPoint(iNargs, tsArgs, &Execute" + id + "::instance());\n";
    b += "\t} catch(UtlExitException& exit) {\n\t\tiReturnCode = exit.getCode();\n";
    b += "\t} catch(std::exception& exception) {\n\t\tKXRuntime::traceLine(exception.what());\n\t}\n";
    // The system keeps 8 bits of the status, as for the launcher: a failure
    // whose low byte is 0 must not read as success.
    b += "\tif (iReturnCode != 0 && (iReturnCode & 0xff) == 0) iReturnCode = 255;\n";
    return b + "\treturn iReturnCode;\n}\n";
}

std::string CppScriptTranslator::translateFunctions(const std::vector<std::unique_ptr<GrfFunction>>& list) {
    std::string declarations;
    nameFunctions(list);
    for (auto& f : list) {
        function(*f);
        declarations += "\t\tstatic std::string " + cppNames_.at(f.get()) + "(" +
                        parameterList(*f, "Quarnefold::") + ");\n";
        if (isTemplateRoot(*f)) {
            dispatcher(*f);
            declarations += "\t\tstatic std::string " + dispatcherName(*f) +
                            "(const std::string& _compilerTemplateFunction_dispatching" +
                            (f->getParameters().empty() ? "" : ", ") +
                            parameterList(*f, "Quarnefold::", false) + ");\n";
        }
    }
    return declarations;
}

void CppScriptTranslator::function(const GrfFunction& f) {
    // A node parameter that the body re-points (`ref p = ...`, or passed on
    // to a reference parameter) is a node of the call's own, which refers to
    // the argument, as the interpreter's frame has it; the body is written
    // again once it is known.
    std::size_t start = out_->size();
    wrapped_.clear();
    repointed_.clear();
    functionText(f);
    if (!repointed_.empty()) {
        out_->resize(start);
        wrapped_ = std::move(repointed_);
        repointed_.clear();
        functionText(f);
    }
    wrapped_.clear();
}

int CppScriptTranslator::scopeOf(const std::string& name) const {
    for (size_t i = scopes_.size(); i-- > 0;)
        if (scopes_[i].count(name)) return static_cast<int>(i);
    return -1;
}

void CppScriptTranslator::repointed(const std::string& name) {
    if (function_ == nullptr || wrapped_.count(name) || scopeOf(name) != 0) return;
    for (const auto& parameter : function_->getParameters())
        if (parameter.name == name && (parameter.typeWord & 0xff) == PARAMETER_NODE) repointed_.insert(name);
}

void CppScriptTranslator::functionText(const GrfFunction& f) {
    const GrfFunction* root = f.getTemplateFunction() != nullptr ? f.getTemplateFunction() : &f;
    // A body written as a template makes instantiations while the script runs.
    if (root->getPatternTemplateBody() != nullptr) refuse("template function " + f.getName());
    // The generation hooks are plain functions that the entry registers;
    // the other functions of a kind of their own have no C++ form.
    if (typeid(f) != typeid(GrfFunction) && !isHook(f)) refuse(f.getName());
    function_ = &f;
    scopes_.assign(1, {});
    loops_.clear();
    indent_.clear();
    for (const auto& parameter : f.getParameters()) {
        // The key variable and a parameter of one name would be one local.
        if (f.isGeneric() && parameter.name == f.getTemplateKey()) refuse("template function " + f.getName());
        declareLocal(parameter.name);
    }
    if (f.isGeneric()) declareLocal(f.getTemplateKey());
    line("std::string " + unit_.className + "::" + cppNames_.at(&f) + "(" +
         parameterList(f, "", true, &wrapped_) + ") {");
    open();
    line("KXRuntime::CallDepthGuard _compilerCallDepth;");
    for (const std::string& name : wrapped_) {
        std::string variable = CppCompileContext::convertToCppVariable(name);
        line("CppParsingTree_value " + variable + ";");
        line("KXRuntime::referenceArgument(" + variable + ", _compilerParameter_" + variable + ");");
    }
    line("CppParsingTree_value _compilerFunctionResult;");
    if (f.isExternal()) {
        externalBody(f);
    } else if (!f.isImplemented()) {
        line(notImplemented(f) + ";");
    } else if (const GrfBlock* finally = f.getFinallyBlock()) {
        // The finally block runs once, after the body however it ends, and
        // before a script error goes on; `exit` passes by. Its own jumps end
        // only itself.
        line("try {");
        open();
        lambda(f, "(void)");
        close();
        line("} catch (UtlException&) {");
        open();
        lambda(*finally, "(void)");
        line("throw;");
        close();
        line("}");
        lambda(*finally, "(void)");
    } else {
        line("{");
        open();
        commands(f);
        close();
        line("}");
    }
    line("return _compilerFunctionResult.getStringValue();");
    close();
    line("}");
    *out_ += "\n";
    function_ = nullptr;
}

void CppScriptTranslator::externalBody(const GrfFunction& f) {
    // The body is the program's own C++, registered under the signature (the
    // stub of -c++external does it in `init()`), and handed a handle per parameter.
    const std::string signature = f.getSignature();
    line("std::string (*_compilerExternal)(CppParsingTree_var*) = KXRuntime::getExternalFunction(" +
         literal(signature) + ".c_str());");
    line("if (_compilerExternal == NULL) throw UtlException(" +
         literal("external function '" + signature +
                 "' hasn't been registered ; call to function 'init()' missing?") +
         ");");
    std::string arguments;
    for (const auto& parameter : f.getParameters())
        arguments +=
            (arguments.empty() ? "" : ", ") + CppCompileContext::convertToCppVariable(parameter.name);
    if (arguments.empty()) {
        line("_compilerFunctionResult.setValue(_compilerExternal(NULL));");
        return;
    }
    line("CppParsingTree_var _compilerArguments[] = {" + arguments + "};");
    line("_compilerFunctionResult.setValue(_compilerExternal(_compilerArguments));");
}

std::string CppScriptTranslator::notImplemented(const GrfFunction& f) {
    return "throw UtlException(" + literal("function '" + f.getSignature() + "' hasn't been implemented") +
           ")";
}

void CppScriptTranslator::nameFunctions(const std::vector<std::unique_ptr<GrfFunction>>& list) {
    std::set<std::string> taken;
    for (auto& f : list) {
        functionNames_.insert(f->getName());
        std::string id = CppCompileContext::convertToCppIdentifier(f->getName());
        std::string name;
        if (f->getTemplateFunction() == nullptr)
            name = "_compilerFunction_" + id;
        else if (f->isGeneric())
            name = "_compilerTemplateFunction_" + id + "_compilerGeneric";
        else
            name = "_compilerTemplateFunction_" + id + "_compilerInstantiation_" +
                   CppCompileContext::convertToCppIdentifier(f->getTemplateKey());
        // Keys that differ only in bytes an identifier cannot hold.
        std::string unique = name;
        for (int n = 2; !taken.insert(unique).second; ++n)
            unique = name + "_" + std::to_string(n);
        cppNames_[f.get()] = unique;
        context_.enterFunction(*f, {unit_.className + "::" + unique, unit_.baseName});
    }
}

bool CppScriptTranslator::isTemplateRoot(const GrfFunction& f) {
    return f.getTemplateFunction() == nullptr &&
           (!f.getInstantiations().empty() || f.getGenericInstantiation() != nullptr);
}

std::string CppScriptTranslator::dispatcherName(const GrfFunction& root) {
    return "_compilerTemplateFunction_" + CppCompileContext::convertToCppIdentifier(root.getName());
}

std::string CppScriptTranslator::parameterList(const GrfFunction& f, const std::string& qualifier,
                                               bool withKey, const std::set<std::string>* wrapped) {
    std::string list;
    if (withKey && f.isGeneric())
        list =
            qualifier + "CppParsingTree_value " + CppCompileContext::convertToCppVariable(f.getTemplateKey());
    for (const auto& parameter : f.getParameters()) {
        if (!list.empty()) list += ", ";
        list += (parameter.typeWord & 0xff) != PARAMETER_VALUE ? "const " + qualifier + "CppParsingTree_var& "
                                                               : qualifier + "CppParsingTree_value ";
        if (wrapped != nullptr && wrapped->count(parameter.name)) list += "_compilerParameter_";
        list += CppCompileContext::convertToCppVariable(parameter.name);
    }
    return list;
}

void CppScriptTranslator::dispatcher(const GrfFunction& root) {
    // The instantiation of a key, as the interpreter looks it up: a keyed one,
    // the template itself for the empty key, else the generic one.
    std::string names;
    for (const auto& parameter : root.getParameters())
        names += ", " + CppCompileContext::convertToCppVariable(parameter.name);
    auto pass = [&](const GrfFunction& f) {
        const auto& own = f.getParameters();
        bool same = own.size() == root.getParameters().size();
        for (size_t i = 0; same && i < own.size(); ++i)
            same = ((own[i].typeWord ^ root.getParameters()[i].typeWord) & 0xff) == 0;
        if (!same) refuse("template function " + root.getName());
        return cppNames_.at(&f) + "(" + (names.empty() ? std::string() : names.substr(2)) + ")";
    };
    std::string& out = *out_;
    out += "std::string " + unit_.className + "::" + dispatcherName(root) +
           "(const std::string& _compilerTemplateFunction_dispatching" +
           (root.getParameters().empty() ? "" : ", ") + parameterList(root, "", false) + ") {\n";
    for (const auto& [key, f] : root.getInstantiations())
        out +=
            "\tif (_compilerTemplateFunction_dispatching == " + literal(key) + ") return " + pass(*f) + ";\n";
    out += "\tif (_compilerTemplateFunction_dispatching.empty()) return " + pass(root) + ";\n";
    if (const GrfFunction* generic = root.getGenericInstantiation()) {
        pass(*generic);
        out +=
            "\treturn " + cppNames_.at(generic) + "(_compilerTemplateFunction_dispatching" + names + ");\n";
    } else {
        out += "\t" + missingInstantiation(root, "_compilerTemplateFunction_dispatching") + ";\n";
    }
    out += "}\n\n";
}

std::string CppScriptTranslator::missingInstantiation(const GrfFunction& root, const std::string& key) {
    return "throw UtlException(KXRuntime::concatenate({" +
           literal("template function '" + root.getName() + "<\"") + ", " + key + ", " +
           literal("\">' hasn't been implemented") + "}))";
}

bool CppScriptTranslator::isHook(const GrfFunction& f) {
    return typeid(f) == typeid(GrfReadonlyHook) || typeid(f) == typeid(GrfWritefileHook);
}

std::string CppScriptTranslator::leave() const {
    for (auto loop = loops_.rbegin(); loop != loops_.rend(); ++loop)
        if (*loop != Loop::Native) return "return 2;";
    return function_ != nullptr ? "return _compilerFunctionResult.getStringValue();" : "return;";
}

// --- blocks and statements ---

void CppScriptTranslator::commands(const GrfBlock& block) {
    if (auto* functions = block.getFunctions();
        functions && !functions->empty() && &block != &script_.getBlock())
        refuse("function " + functions->front()->getName() + " declared inside a block");
    // A block that declares locals runs in a frame of its own from its start.
    bool framed = block.hasLocalVariables();
    framedBlocks_ += framed ? 1 : 0;
    for (int i = 0; i < block.getCommandCount(); ++i)
        block.getCommand(i)->accept(*this);
    framedBlocks_ -= framed ? 1 : 0;
}

void CppScriptTranslator::body(const GrfCommand& command) {
    open();
    if (auto* block = dynamic_cast<const GrfBlock*>(&command); block && typeid(*block) == typeid(GrfBlock))
        commands(*block);
    else
        command.accept(*this);
    close();
}

void CppScriptTranslator::visit(const GrfBlock& block) {
    // A block of a kind of its own (clause, aspect, redirection) is no plain braces.
    if (typeid(block) != typeid(GrfBlock)) refuse(block.toString());
    line("{");
    open();
    commands(block);
    close();
    line("}");
}

void CppScriptTranslator::visit(const GrfIfThenElse& statement) {
    line("if (" + boolean(*statement.getCondition()) + ") {");
    if (statement.getThenCommand()) body(*statement.getThenCommand());
    if (statement.getElseCommand()) {
        line("} else {");
        body(*statement.getElseCommand());
    }
    line("}");
}

void CppScriptTranslator::visit(const GrfWhile& loop) {
    line("while (" + boolean(*loop.getCondition()) + ") {");
    loops_.push_back(Loop::Native);
    open();
    commands(loop);
    close();
    loops_.pop_back();
    line("}");
}

void CppScriptTranslator::visit(const GrfDo& loop) {
    line("do {");
    loops_.push_back(Loop::Native);
    open();
    commands(loop);
    close();
    loops_.pop_back();
    line("} while (" + boolean(*loop.getCondition()) + ");");
}

void CppScriptTranslator::visit(const GrfForeach& loop) {
    int flags = (loop.isSorted() ? 1 : 0) | (loop.isNoCase() ? 2 : 0) | (loop.isByValue() ? 4 : 0) |
                (loop.isReverse() ? 8 : 0);
    const ExprScriptVariable& variable = *loop.getContainerVariable();
    std::string container = node(variable, false);
    const std::string& index = loop.getIndexVariable()->getName();
    std::string walk = "KXRuntime::foreachItem(" + container + ", " + literal(index) + ".c_str(), " +
                       std::to_string(flags) + ", ";
    if (loop.getCascading() != NO_CASCADING) {
        // The descent goes through the container's name, which a C++ local
        // lacks: its script name stands for it. A node or reference parameter
        // reaches another function's node, whose name is not known here.
        bool own = variable.isPlain() && !local(variable.getName()).empty();
        if (own && function_ != nullptr)
            for (const auto& parameter : function_->getParameters()) {
                int kind = parameter.typeWord & 0xff;
                if (parameter.name == variable.getName() &&
                    (kind == PARAMETER_NODE || kind == PARAMETER_REFERENCE) && scopeOf(parameter.name) == 0)
                    own = false;
            }
        std::string name = own ? literal(variable.getName()) + ".c_str()" : std::string("nullptr");
        walk = "KXRuntime::foreachCascading(" + container + ", " + literal(index) + ".c_str(), " +
               std::to_string(flags) + ", " + (loop.getCascading() == CASCADING_FIRST ? "true" : "false") +
               ", " + name + ", ";
    }
    open();
    std::string item = declareLocal(index);
    indent_.pop_back();
    line("if (" + walk + "[&](const CppParsingTree_var& " + item + ") -> int {");
    indent_ += '\t';
    loops_.push_back(Loop::Walk);
    commands(loop);
    line("return 0;");
    loops_.pop_back();
    close();
    line("}) == 2) " + leave());
}

void CppScriptTranslator::visit(const GrfTryCatch& statement) {
    int n = context_.newVariableNumber();
    line("try {");
    body(*statement.getTryBlock());
    line("} catch (UtlExitException&) {");
    line("\tthrow;");
    std::string exception = "_compilerException_" + std::to_string(n);
    for (int kind = 0; kind < 2; ++kind) {
        line(kind == 0 ? "} catch (std::exception& " + exception + ") {" : "} catch (...) {");
        open();
        std::string variable = declareLocal(statement.getCatchVariable()->getName());
        line("CppParsingTree_value " + variable + ";");
        line(variable + ".setValue(" +
             (kind == 0 ? "KXRuntime::caughtText(" + exception + ")"
                        : std::string("\"Quarnefold warning: Ellipsis exception\"")) +
             ");");
        if (statement.getCatchBlock()) {
            line("{");
            body(*statement.getCatchBlock());
            line("}");
        }
        close();
    }
    line("}");
}

std::string CppScriptTranslator::jump(bool isBreak) const {
    if (loops_.empty()) return leave();
    if (loops_.back() == Loop::Native) return isBreak ? "break;" : "continue;";
    return isBreak ? "return 3;" : "return 1;";
}

void CppScriptTranslator::visit(const GrfContinue&) {
    line(jump(false));
}

void CppScriptTranslator::visit(const GrfBreak&) {
    line(jump(true));
}

void CppScriptTranslator::scoped(const GrfBlock& block, const std::string& guard) {
    line("{");
    open();
    line(guard);
    commands(block);
    close();
    line("}");
}

void CppScriptTranslator::walked(const GrfBlock& block, const std::string& code,
                                 const std::vector<std::string>& after) {
    lambda(block, "const int " + code + " = ");
    for (const std::string& text : after)
        line(text);
    jumpsAfter(code);
}

void CppScriptTranslator::jumpsAfter(const std::string& code) {
    line("if (" + code + " == 2) " + leave());
    line("if (" + code + " == 1) " + jump(false));
    line("if (" + code + " == 3) " + jump(true));
}

void CppScriptTranslator::visit(const GrfExecutionContext& context) {
    // The `debug` directive of a grammar holds rule elements, which only the
    // grammar's own sequence can write.
    for (int i = 0; i < context.getCommandCount(); ++i)
        if (context.getCommand(i)->isBNFCommand()) refuse(context.isProfiler() ? "quantify" : "debug");
    std::string n = std::to_string(context_.newVariableNumber());
    std::string site = "_compilerSession_" + n, code = "_compilerCode_" + n;
    line("{");
    open();
    line("static const char " + site + " = 0;");
    std::string call = "KXRuntime::debugSession(&" + site + ", ";
    if (context.isProfiler()) {
        call = "KXRuntime::quantifySession(&" + site + ", nullptr, ";
        if (const ExprScriptExpression* file = context.getReportFile()) {
            // Read inside the session, after its first line, as interpreted.
            std::string report = "_compilerReportFile_" + n;
            line("const std::function<std::string()> " + report + " = [&]() -> std::string { return " +
                 text(*file) + "; };");
            call = "KXRuntime::quantifySession(&" + site + ", &" + report + ", ";
        }
    }
    line("const int " + code + " = " + call + "[&]() -> int {");
    loops_.push_back(Loop::Body);
    open();
    commands(context);
    line("return 0;");
    close();
    loops_.pop_back();
    line("});");
    jumpsAfter(code);
    close();
    line("}");
}

void CppScriptTranslator::lambda(const GrfBlock& block, const std::string& head) {
    line(head + "[&]() -> int {");
    loops_.push_back(Loop::Body);
    open();
    commands(block);
    line("return 0;");
    close();
    loops_.pop_back();
    line("}();");
}

void CppScriptTranslator::visit(const GrfDelay& block) {
    scoped(block,
           "KXRuntime::DelayGuard _compilerDelay_" + std::to_string(context_.newVariableNumber()) + ";");
}

void CppScriptTranslator::visit(const GrfNewProject& block) {
    scoped(block, "KXRuntimeNewProject _compiler_new_project;");
}

void CppScriptTranslator::visit(const GrfFileAsStandardInput& block) {
    scoped(block, "KXFileStandardInputOutput theInput(" + text(*block.getExpression()) + ", \"\");");
}

void CppScriptTranslator::visit(const GrfStringAsStandardInput& block) {
    scoped(block, "KXStandardInputOutput theInput(" + text(*block.getExpression()) + ");");
}

void CppScriptTranslator::visit(const GrfQuiet& block) {
    // The captured text reaches the variable however the body ends, unless
    // it fails; the variable must exist by then.
    if (block.getVariable() == nullptr) {
        scoped(block, "KXQuietOutput quiet;");
        return;
    }
    const ExprScriptVariable& variable = *block.getVariable();
    std::string n = std::to_string(context_.newVariableNumber());
    std::string target = "_compilerTarget_" + n;
    line("{");
    open();
    line("KXQuietOutput quiet;");
    walked(block, "_compilerCode_" + n,
           {"CppParsingTree_var " + target + " = " + node(variable, false) + ";",
            "if (" + target + ".isNull()) throw UtlException(" +
                literal("runtime error: variable '" + variable.toString() +
                        "' should have been declared before using it in the 'quiet' statement modifier") +
                ");",
            target + ".setValue(quiet.getOutput());"});
    close();
    line("}");
}

void CppScriptTranslator::visit(const GrfReturn& statement) {
    if (statement.getExpression()) {
        if (function_ != nullptr)
            line("_compilerFunctionResult.setValue(" + text(*statement.getExpression()) + ");");
        else
            line("(void)(" + text(*statement.getExpression()) + ");");
    }
    line(leave());
}

void CppScriptTranslator::visit(const GrfExit& statement) {
    line("throw UtlExitException(" + (statement.getExpression() ? integer(*statement.getExpression()) : "0") +
         ");");
}

void CppScriptTranslator::visit(const GrfNop& statement) {
    if (statement.getExpression()) line("(void)(" + text(*statement.getExpression()) + ");");
}

void CppScriptTranslator::visit(const GrfLocalVariable& statement) {
    const ExprScriptVariable& variable = *statement.getVariable();
    if (!variable.isPlain()) refuse("local " + variable.toString());
    if (const ExprScriptConstantTree* tree =
            statement.getValue() ? statement.getValue()->asConstantTree() : nullptr) {
        std::string name = localStatement(variable.getName());
        constantTree(*tree, name);
        return;
    }
    // The value is read before the name exists, as the interpreter does.
    std::string value = statement.getValue() ? text(*statement.getValue()) : std::string();
    std::string name = localStatement(variable.getName());
    if (statement.getValue()) line(name + ".setValue(" + value + ");");
}

std::string CppScriptTranslator::localStatement(const std::string& local) {
    bool again = scopes_.back().count(local) != 0;
    std::string name = declareLocal(local);
    // A local declared again drops a reference, not the node it points to.
    if (again)
        line(resetLocal(name));
    else
        line("CppParsingTree_value " + name + "(CppLocalName{\"" + CppCompileContext::escapeCpp(local) +
             "\"});");
    return name;
}

std::string CppScriptTranslator::resetLocal(const std::string& name) {
    // A declaration again drops a reference, not the node it points to;
    // anything else loses its whole content.
    return "if (" + name + ".getReference() != NULL) " + name + ".clearValue(); else " + name +
           ".clearNode();";
}

void CppScriptTranslator::visit(const GrfLocalReference& statement) {
    const ExprScriptVariable& variable = *statement.getVariable();
    if (!variable.isPlain()) refuse("localref " + variable.toString());
    // The local exists before the target is looked up, which must exist: a
    // local declared again drops its reference, not the node it points to.
    bool again = scopes_.back().count(variable.getName()) != 0;
    std::string name = declareLocal(variable.getName());
    if (again)
        line(resetLocal(name));
    else
        line("CppParsingTree_value " + name + ";");
    std::string target = "_compilerTarget_" + std::to_string(context_.newVariableNumber());
    line("{");
    open();
    line("CppParsingTree_var " + target + " = " + node(*statement.getReferencedVariable(), false) + ";");
    line("if (" + target + ".isNull()) throw UtlException(" +
         literal("runtime error: can't refer to a variable that doesn't exist, see 'localref " +
                 variable.getName() + " = " + statement.getReferencedVariable()->toString() + ";'") +
         ");");
    line(name + ".setReference(" + target + ");");
    close();
    line("}");
}

void CppScriptTranslator::visit(const GrfGlobalVariable& statement) {
    if (const ExprScriptConstantTree* tree =
            statement.getValue() ? statement.getValue()->asConstantTree() : nullptr) {
        std::string global =
            "_compilerGlobals::" + CppCompileContext::convertToCppVariable(statement.getVariableName());
        line(resetLocal(global));
        constantTree(*tree, global);
        return;
    }
    // The global loses its former content, whatever the value.
    std::string global =
        "_compilerGlobals::" + CppCompileContext::convertToCppVariable(statement.getVariableName());
    line(resetLocal(global));
    if (statement.getValue()) line(global + ".setValue(" + text(*statement.getValue()) + ");");
}

bool CppScriptTranslator::nullTarget(const ExprScriptVariable& variable, const char* statement) {
    // Nothing is read or created: the statement fails at once.
    if (!variable.isPlain() || variable.getName() != "null" || !local("null").empty()) return false;
    line("throw UtlException(" +
         literal(std::string("runtime error: 'null' designates no node, so '") + statement +
                 " null' cannot write into it") +
         ");");
    return true;
}

void CppScriptTranslator::visit(const GrfSetAssignment& statement) {
    const ExprScriptVariable& variable = *statement.getVariable();
    const ExprScriptExpression& value = *statement.getValue();
    if (nullTarget(variable, "set")) return;
    const char* operation = statement.getConcatenate() ? ".concatenateValue(" : ".setValue(";
    std::string target = node(variable, false);
    const ExprScriptConstantTree* tree = value.asConstantTree();
    // A tree replaces the whole content, unless it is added with "+=".
    auto write = [&](const std::string& handle, const std::string& indent) {
        if (tree == nullptr) {
            line(indent + handle + operation + text(value) + ");");
            return;
        }
        if (!statement.getConcatenate()) line(indent + handle + ".clearNode();");
        std::string saved = indent_;
        indent_ += indent;
        constantTree(*tree, handle);
        indent_ = saved;
    };
    if (target.rfind("KXRuntime::getThisTree().", 0) != 0 && variable.getNext() == nullptr &&
        !variable.hasFlag(EXPRVAR_BY_KEY) && !variable.hasFlag(EXPRVAR_BY_POSITION)) {
        write(target, "");
        return;
    }
    // A missing target is created after a warning, as the interpreter does.
    int n = context_.newVariableNumber();
    std::string handle = "_compilerTarget_" + std::to_string(n);
    line("{");
    line("\tCppParsingTree_var " + handle + " = " + target + ";");
    line("\tif (" + handle + ".isNull()) {");
    line("\t\tKXRuntime::warnSetOnMissingVariable(" + literal(variable.toString()) + ");");
    line("\t\t" + handle + " = " + node(variable, true) + ";");
    line("\t}");
    write(handle, "\t");
    line("}");
}

void CppScriptTranslator::visit(const GrfInsertAssignment& statement) {
    if (nullTarget(*statement.getVariable(), "insert")) return;
    std::string target = node(*statement.getVariable(), true);
    if (!statement.getValue()) {
        line("(void)(" + target + ");");
        return;
    }
    if (const ExprScriptConstantTree* tree = statement.getValue()->asConstantTree()) {
        int n = context_.newVariableNumber();
        std::string handle = "_compilerTarget_" + std::to_string(n);
        line("{");
        open();
        line("CppParsingTree_var " + handle + " = " + target + ";");
        if (!statement.getConcatenate()) line(handle + ".clearNode();");
        constantTree(*tree, handle);
        close();
        line("}");
        return;
    }
    line(target + (statement.getConcatenate() ? ".concatenateValue(" : ".setValue(") +
         text(*statement.getValue()) + ");");
}

void CppScriptTranslator::constantTree(const ExprScriptConstantTree& tree, const std::string& target) {
    // Written straight into the target, which stays valid only while no
    // script code runs in between.
    struct Leaves {
        bool runs = false;
        void check(const ExprScriptExpression* e) {
            if (e == nullptr) return;
            if (const ExprScriptConstantTree* sub = e->asConstantTree())
                walk(*sub);
            else if (e->runsCode())
                runs = true;
        }
        void walk(const ExprScriptConstantTree& t) {
            check(t.getValueExpression());
            for (const auto& item : t.getItems()) {
                check(item.key.get());
                check(item.value.get());
            }
            for (const auto& [name, e] : t.getAttributes())
                check(e.get());
        }
    } leaves;
    leaves.walk(tree);
    if (leaves.runs)
        runningTree(tree, target);
    else
        writeTree(tree, target);
}

void CppScriptTranslator::runningTree(const ExprScriptConstantTree& tree, const std::string& target) {
    // Each level in a lambda of its own, with its node pinned: a value may
    // run script code that removes the node, and the writes of that level
    // then stop, as interpreted. Keys and values are read before the write.
    std::string n = std::to_string(context_.newVariableNumber());
    std::string self = "_compilerTree_" + n, pin = "_compilerPin_" + n;
    const std::string stop = "if (" + pin + ".isRemoved()) return;";
    int values = 0;
    auto fresh = [&](const char* prefix) { return prefix + n + "_" + std::to_string(values++); };
    auto read = [&](const ExprScriptExpression& e) {
        std::string name = fresh("_compilerValue_");
        line("const std::string " + name + " = " + text(e) + ";");
        return name;
    };
    line("[&](const CppParsingTree_var& " + self + ") {");
    open();
    line("const KXRuntime::NodePin " + pin + "(" + self + ");");
    if (const ExprScriptExpression* value = tree.getValueExpression()) {
        std::string v = read(*value);
        line(stop);
        line(self + ".setValue(" + v + ");");
    }
    for (const auto& item : tree.getItems()) {
        std::string key = item.key ? read(*item.key) : std::string();
        line(stop);
        if (const ExprScriptConstantTree* sub = item.value->asConstantTree()) {
            runningTree(*sub,
                        item.key ? self + ".insertArrayNodeFromKey(" + key + ")" : self + ".pushItem()");
            continue;
        }
        std::string v = read(*item.value);
        line(stop);
        line(item.key ? self + ".insertArrayNodeFromKey(" + key + ").setValue(" + v + ");"
                      : self + ".pushItem(" + v + ");");
    }
    for (const auto& [name, expression] : tree.getAttributes()) {
        line(stop);
        bool reference = !name.empty() && name[0] == '&';
        std::string attribute = self + ".insertNode(" + literal(reference ? name.substr(1) : name) + ")";
        if (reference) {
            const ExprScriptVariable* variable = expression->asVariable();
            if (variable == nullptr) refuse(tree.toString());
            std::string handle = fresh("_compilerReferred_");
            line("const CppParsingTree_var " + handle + " = " + node(*variable, false) + ";");
            line("if (" + handle + ".isNull()) throw UtlException(" +
                 literal("unknown reference node " + expression->toString()) + ");");
            line(attribute + ".setReference(" + handle + ");");
        } else if (const ExprScriptConstantTree* sub = expression->asConstantTree()) {
            runningTree(*sub, attribute);
        } else {
            std::string handle = fresh("_compilerAttribute_");
            line("{");
            open();
            line("const CppParsingTree_var " + handle + " = " + attribute + ";");
            line("const KXRuntime::NodePin " + handle + "_pin(" + handle + ");");
            std::string v = read(*expression);
            line("if (!" + handle + "_pin.isRemoved()) " + handle + ".setValue(" + v + ");");
            close();
            line("}");
        }
    }
    close();
    line("}(" + target + ");");
}

void CppScriptTranslator::writeTree(const ExprScriptConstantTree& tree, const std::string& target) {
    if (const ExprScriptExpression* value = tree.getValueExpression())
        line(target + ".setValue(" + text(*value) + ");");
    auto subtree = [&](const ExprScriptConstantTree& sub, const std::string& made) {
        std::string handle = "_compilerTree_" + std::to_string(context_.newVariableNumber());
        line("{");
        open();
        line("CppParsingTree_var " + handle + " = " + made + ";");
        writeTree(sub, handle);
        close();
        line("}");
    };
    for (const auto& item : tree.getItems()) {
        std::string made = item.key ? target + ".insertArrayNodeFromKey(" + text(*item.key) + ")" : "";
        if (const ExprScriptConstantTree* sub = item.value->asConstantTree())
            subtree(*sub, item.key ? made : target + ".pushItem()");
        else if (item.key)
            line(made + ".setValue(" + text(*item.value) + ");");
        else
            line(target + ".pushItem(" + text(*item.value) + ");");
    }
    for (const auto& [name, expression] : tree.getAttributes()) {
        bool reference = !name.empty() && name[0] == '&';
        std::string attribute = target + ".insertNode(" + literal(reference ? name.substr(1) : name) + ")";
        if (reference) {
            const ExprScriptVariable* variable = expression->asVariable();
            if (variable == nullptr) refuse(tree.toString());
            std::string handle = "_compilerTree_" + std::to_string(context_.newVariableNumber());
            line("{");
            open();
            line("CppParsingTree_var " + handle + " = " + node(*variable, false) + ";");
            line("if (" + handle + ".isNull()) throw UtlException(" +
                 literal("unknown reference node " + expression->toString()) + ");");
            line(attribute + ".setReference(" + handle + ");");
            close();
            line("}");
        } else if (const ExprScriptConstantTree* sub = expression->asConstantTree()) {
            subtree(*sub, attribute);
        } else {
            line(attribute + ".setValue(" + text(*expression) + ");");
        }
    }
}

void CppScriptTranslator::visit(const GrfSetAll& statement) {
    if (nullTarget(*statement.getVariable(), "setall")) return;
    line(node(*statement.getVariable(), true) + ".setAll(" + node(*statement.getSourceVariable(), false) +
         ");");
}

void CppScriptTranslator::visit(const GrfMerge& statement) {
    if (nullTarget(*statement.getVariable(), "merge")) return;
    line(node(*statement.getVariable(), true) + ".merge(" + node(*statement.getSourceVariable(), false) +
         ");");
}

void CppScriptTranslator::visit(const GrfPushItem& statement) {
    if (nullTarget(*statement.getVariable(), "pushItem")) return;
    std::string target = node(*statement.getVariable(), true);
    if (statement.getValue())
        line(target + ".pushItem(" + text(*statement.getValue()) + ");");
    else
        line(target + ".pushItem();");
}

bool CppScriptTranslator::isPlainPath(const ExprScriptVariable* variable) const {
    if (variable == nullptr) return false;
    for (const ExprScriptVariable* step = variable; step != nullptr; step = step->getNext())
        if (step->getModule() != nullptr || step->getIndexExpression() != nullptr ||
            (step->getFlags() & ~EXPRVAR_HAS_NEXT) != EXPRVAR_PLAIN)
            return false;
    return true;
}

std::string CppScriptTranslator::referencePath(const ExprScriptVariable& variable, const std::string& refused,
                                               std::string& locals) {
    // The interpreter walks the path's text; a key or a position computed
    // here is handed over as a local of its own, which the text names.
    std::string path;
    for (const ExprScriptVariable* step = &variable; step != nullptr; step = step->getNext()) {
        unsigned flags = step->getFlags() & ~EXPRVAR_HAS_NEXT;
        if (step->getModule() != nullptr) refuse(refused);
        if (step != &variable) path += '.';
        path += step->getName();
        if (flags == EXPRVAR_PLAIN && step->getIndexExpression() == nullptr) continue;
        bool byKey = flags == EXPRVAR_BY_KEY;
        if (!byKey && flags != EXPRVAR_BY_POSITION) refuse(refused);
        const ExprScriptExpression& index = *step->getIndexExpression();
        std::string written = index.toString();
        if (auto* constant = dynamic_cast<const ExprScriptConstant*>(&index)) {
            const std::string& c = constant->getConstant();
            if (!byKey && (c == "front" || c == "back" || c == "parent" || c == "root")) {
                path += "#" + c;
                continue;
            }
        } else {
            written = "_compilerKey_" + std::to_string(context_.newVariableNumber());
            locals += (locals.empty() ? "{\"" : ", {\"") + written + "\", CppParsingTree_value(" +
                      text(index) + ")}";
        }
        path += (byKey ? "[" : "#[") + written + "]";
    }
    return path;
}

void CppScriptTranslator::bindFirstName(const ExprScriptVariable& variable, std::string& locals,
                                        std::set<std::string>& bound) const {
    const std::string& first = variable.getName();
    std::string handle = local(first);
    if (handle.empty() && function_ != nullptr && first == function_->getName())
        handle = "_compilerFunctionResult";
    if (!handle.empty() && bound.insert(first).second)
        locals +=
            (locals.empty() ? "{\"" : ", {\"") + CppCompileContext::escapeCpp(first) + "\", " + handle + "}";
}

void CppScriptTranslator::visit(const GrfReference& statement) {
    const ExprScriptVariable& target = *statement.getVariable();
    const ExprScriptVariable& source = *statement.getReferencedVariable();
    std::string refused = "ref " + target.toString() + " = " + source.toString();
    std::string locals;
    std::set<std::string> bound;
    // A local named alone is the target itself, not the frame's reference to it.
    std::string own = target.isPlain() ? local(target.getName()) : std::string();
    if (own.empty())
        bindFirstName(target, locals, bound);
    else
        repointed(target.getName());
    bindFirstName(source, locals, bound);
    std::string targetPath = referencePath(target, refused, locals);
    std::string sourcePath = referencePath(source, refused, locals);
    line("KXRuntime::setReference(" + (own.empty() ? std::string("CppParsingTree_var()") : own) + ", \"" +
         CppCompileContext::escapeCpp(targetPath) + "\", \"" + CppCompileContext::escapeCpp(sourcePath) +
         "\", \"" + CppCompileContext::escapeCpp(source.toString()) + "\", {" + locals + "});");
}

void CppScriptTranslator::visit(const GrfSwitch& statement) {
    // The body is one run of commands; a label says where to enter it, and the
    // commands from there on run. Each run between two labels is entered when
    // the start lies at or before its first command.
    std::set<int> boundaries = {0};
    std::string cases, starts;
    for (const auto& [label, index] : statement.getCases()) {
        cases += (cases.empty() ? "{" : ", {") + literal(label) + ", " + std::to_string(index) + "}";
        boundaries.insert(index);
    }
    for (const auto& [label, index] : statement.getStarts()) {
        starts += (starts.empty() ? "{" : ", {") + literal(label) + ", " + std::to_string(index) + "}";
        boundaries.insert(index);
    }
    if (statement.getDefaultIndex() >= 0) boundaries.insert(statement.getDefaultIndex());
    std::string start = "_compilerSwitch_statement" + std::to_string(context_.newVariableNumber());
    line("{");
    open();
    line("const int " + start + " = KXRuntime::switchStart(" + text(*statement.getExpression()) + ", {" +
         cases + "}, {" + starts + "}, " + std::to_string(statement.getDefaultIndex()) + ");");
    // break and continue both leave the switch.
    line("do {");
    loops_.push_back(Loop::Native);
    ++switches_;
    open();
    // The locals of the body, each a C++ local of the run between two labels
    // where it is declared; used beyond that run, they are refused.
    switchLocals_.push_back({scopes_.size(), {}});
    auto closeRun = [&]() {
        for (const std::string& name : scopes_.back())
            switchLocals_.back().closed.insert(name);
        close();
        line("}");
    };
    auto next = boundaries.begin();
    for (int i = 0; i < statement.getCommandCount(); ++i) {
        if (next != boundaries.end() && *next == i) {
            if (i > 0) closeRun();
            line("if (" + start + " <= " + std::to_string(i) + ") {");
            open();
            ++next;
        }
        statement.getCommand(i)->accept(*this);
    }
    if (statement.getCommandCount() > 0) closeRun();
    switchLocals_.pop_back();
    close();
    --switches_;
    loops_.pop_back();
    line("} while (false);");
    close();
    line("}");
}

char CppScriptTranslator::cppTypeOf(const Builtin& row, int index) {
    // The rows that take an argument otherwise than their KXRuntime function:
    // the echo flag of the console readers as a condition, the 32-bit number
    // of longToBytes as its unsigned reading.
    std::string_view name = row.name;
    if ((name == "inputLine" || name == "inputKey") && index == 0) return 'b';
    if (name == "longToBytes") return 'u';
    return row.cppTypes[index];
}

std::string CppScriptTranslator::namedCall(const Builtin& row, const std::vector<ExprPtr>& parameters,
                                           const std::string& text) {
    // KXRuntime::<name>(...), each argument in the C++ type of its parameter:
    // the interpreter reads a value argument in the same reading, and a node
    // argument is the node that its lookup finds (or creates).
    std::vector<std::string> arguments;
    std::vector<const ExprScriptExpression*> sources;
    for (int i = 0; i < row.arity; ++i) {
        const ExprScriptExpression* p =
            i < static_cast<int>(parameters.size()) ? parameters[i].get() : nullptr;
        std::unique_ptr<ExprScriptConstant> fallback;
        if (p == nullptr) {
            if (row.defaults[i] == nullptr) refuse(text);
            fallback = std::make_unique<ExprScriptConstant>(row.defaults[i]);
            p = fallback.get();
        }
        sources.push_back(p);
        switch (cppTypeOf(row, i)) {
        case 'u':
            arguments.push_back("KXRuntime::toUnsignedLong(" + this->text(*p) + ")");
            break;
        case 'i':
            arguments.push_back(integer(*p));
            break;
        case 'd':
            arguments.push_back(real(*p));
            break;
        case 'b':
            arguments.push_back(boolean(*p));
            break;
        case 'p':
            // The built-in resolves the path itself, from a node of its choice.
            if (p->asVariable() == nullptr) refuse(text);
            arguments.push_back("CppParsingTree_varexpr(" + literal(p->asVariable()->toString()) + ")");
            break;
        case 'n':
        case 'N':
            if (fallback && std::string(row.defaults[i]) == "project")
                arguments.push_back("KXRuntime::getRootTree()");
            else
                arguments.push_back(argument(*p, true, row.cppTypes[i] == 'N', row.name));
            break;
        default:
            arguments.push_back(this->text(*p));
            break;
        }
        if (fallback) {
            // A default is a constant: its text is all that is kept.
            sources.pop_back();
        }
    }
    return call(std::string("KXRuntime::") + row.name + "(", arguments, sources, false);
}

void CppScriptTranslator::fromResult(const Builtin& row, const std::string& code) {
    switch (row.resultType) {
    case CPP_RESULT_BOOL:
        fromBoolean(code);
        break;
    case CPP_RESULT_INT:
        switch (reading_) {
        case Reading::Integer:
            result_ = code;
            break;
        case Reading::Real:
            result_ = "static_cast<double>(" + code + ")";
            break;
        case Reading::Text:
            result_ = "std::to_string(" + code + ")";
            break;
        case Reading::Boolean:
            // The text of a number is never empty.
            result_ = "((void)(" + code + "), true)";
            break;
        }
        break;
    case CPP_RESULT_ULONG:
    case CPP_RESULT_USHORT:
        // Unsigned, shown as the interpreter shows it.
        if (reading_ == Reading::Boolean)
            result_ = "((void)(" + code + "), true)";
        else
            fromText("std::to_string(" + code + ")");
        break;
    case CPP_RESULT_DOUBLE:
        // The interpreter reads a double result through its text.
        if (reading_ == Reading::Boolean)
            result_ = "((void)(" + code + "), true)";
        else
            fromText("KXRuntime::toString(static_cast<double>(" + code + "))");
        break;
    default:
        fromText(code);
        break;
    }
}

std::string CppScriptTranslator::builtinCall(const Builtin& row, const std::vector<ExprPtr>& parameters,
                                             const std::string& text) {
    // A node argument that is a plain path is walked by the interpreter itself
    // (what it creates, follows and reports); the locals it starts from are
    // handed over by reference.
    std::vector<std::string> arguments;
    std::vector<const ExprScriptExpression*> sources;
    std::string paths, locals;
    bool anyPath = false;
    std::set<std::string> bound;
    std::string executor;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const ExprScriptExpression& p = *parameters[i];
        sources.push_back(&p);
        int kind = row.parameterTypes[i];
        if (kind >= PARAMETER_COMMON_SCRIPT) {
            paths += i ? ", nullptr" : "nullptr";
            // The runtime hands a translated script to one script parameter
            // only; the one built-in with two has a call of its own.
            bool first = std::none_of(row.parameterTypes, row.parameterTypes + i,
                                      [](int k) { return k >= PARAMETER_COMMON_SCRIPT; });
            if (!first) refuse(row.name);
            executor = calledScript(kind, p, row.name);
            if (!executor.empty()) {
                arguments.push_back("CppParsingTree_var()");
                continue;
            }
            // A script named at run time is read and run by the interpreter.
            auto* file = dynamic_cast<const ExprScriptScriptFile*>(&p);
            arguments.push_back("CppParsingTree_value(" + this->text(file ? *file->getFileName() : p) + ")");
            continue;
        }
        if (kind != PARAMETER_VALUE && kind != PARAMETER_NODE && kind != PARAMETER_ITERATOR)
            refuse(std::string(row.name) + ": parameter " + std::to_string(i + 1));
        const ExprScriptVariable* variable = p.asVariable();
        // Node and iterator parameters.
        bool plain = kind != PARAMETER_VALUE && isPlainPath(variable);
        paths += i ? ", " : "";
        if (!plain) {
            arguments.push_back(
                argument(p, row.parameterTypes[i] != 0, (row.createsNode >> i) & 1u, row.name));
            paths += "nullptr";
            continue;
        }
        anyPath = true;
        arguments.push_back("CppParsingTree_var()");
        // A name of neither a local nor a global is an attribute of "this".
        const std::string& first = variable->getName();
        bool own = !local(first).empty() || globals_.count(first) || first == "this" || first == "project" ||
                   first == "null" || (function_ != nullptr && first == function_->getName());
        bool creates = (row.createsNode >> i) & 1u;
        bool rooted = !own && scriptRoot_ && function_ == nullptr;
        if (!own && creates && (rooted ? !inScriptFrame() : insideFrame()))
            refuse("creation of the undeclared variable '" + first + "' beside local variables");
        paths +=
            "\"" + CppCompileContext::escapeCpp((own || rooted ? "" : "this.") + variable->toString()) + "\"";
        if (rooted && bound.insert(first).second)
            locals += (locals.empty() ? "{\"" : ", {\"") + CppCompileContext::escapeCpp(first) +
                      "\", KXRuntime::undeclaredVariable(_compilerScriptFrame, \"" +
                      CppCompileContext::escapeCpp(first) + "\", " + (creates ? "true" : "false") + ")}";
        else
            bindFirstName(*variable, locals, bound);
    }
    for (size_t i = parameters.size(); i < static_cast<size_t>(row.arity); ++i) {
        if (row.defaults[i] == nullptr) refuse(text);
        arguments.push_back("CppParsingTree_value(" + literal(row.defaults[i]) + ")");
        paths += i ? ", nullptr" : "nullptr";
    }
    std::string code = call(std::string("KXRuntime::callBuiltin(\"") + row.name + "\", " +
                                (executor.empty() ? "" : "&Execute" + executor + "::instance(), "),
                            arguments, sources, true);
    if (!anyPath) return code;
    code.pop_back();
    return code + ", {" + paths + "}, {" + locals + "})";
}

std::string CppScriptTranslator::tagsHandlerCall(const Builtin& row, const std::vector<ExprPtr>& parameters) {
    // The interpreter keeps the scripts that it reads per file name, so the
    // program hands it the names; a script written inline has no name.
    if (parameters.size() != 3) refuse(row.name);
    std::vector<std::string> arguments = {text(*parameters[0])};
    std::vector<const ExprScriptExpression*> sources = {parameters[0].get()};
    for (int i = 1; i < 3; ++i) {
        auto* file = dynamic_cast<const ExprScriptScriptFile*>(parameters[i].get());
        if (file != nullptr && !file->isFileName()) {
            arguments.push_back("&Execute" + calledScript(row.parameterTypes[i], *file, row.name) +
                                "::instance()");
            continue;
        }
        const ExprScriptExpression& name = file != nullptr ? *file->getFileName() : *parameters[i];
        arguments.push_back(text(name));
        sources.push_back(&name);
    }
    return call(std::string("KXRuntime::") + row.name + "(", arguments, sources, false);
}

std::string CppScriptTranslator::calledScript(int kind, const ExprScriptExpression& argument,
                                              const char* function) {
    auto* file = dynamic_cast<const ExprScriptScriptFile*>(&argument);
    if (file != nullptr && !file->isFileName()) {
        // A template, grammar or translation written inline is a unit of its own.
        if (kind != PARAMETER_COMMON_SCRIPT && file->getScript() != nullptr)
            return context_.translateInlineScript(*file->getScript(), unit_).className;
        refuse(std::string(function) + " of a script written inline");
    }
    const ExprScriptExpression* name = file != nullptr ? file->getFileName() : &argument;
    // Only a name known now is translated; the by-name call reads the file
    // that the name gives at run time.
    if (kind == PARAMETER_COMMON_SCRIPT || typeid(*name) != typeid(ExprScriptConstant)) return std::string();
    const CppCompileContext::Unit* called = context_.translateCalledScript(
        kind, static_cast<const ExprScriptConstant*>(name)->getConstant(), unit_);
    return called != nullptr ? called->className : std::string();
}

std::string CppScriptTranslator::argument(const ExprScriptExpression& argument, bool isNode, bool creates,
                                          const char* function) {
    if (!isNode) return "CppParsingTree_value(" + text(argument) + ")";
    if (const ExprScriptVariable* variable = argument.asVariable()) return node(*variable, creates);
    if (creates)
        refuse(std::string(function) + "(" + argument.toString() + "): a node argument that is no variable");
    return "CppParsingTree_var()";
}

bool CppScriptTranslator::sameDefault(const GrfFunction& root, unsigned index) {
    // A missing argument takes the default of the instantiation that runs,
    // which only the key decides.
    const std::string expected = root.getDefaultParameter(index)->toString();
    auto agrees = [&](const GrfFunction* f) {
        const ExprScriptExpression* fallback = f->getDefaultParameter(index);
        return fallback != nullptr && fallback->toString() == expected;
    };
    for (const auto& [key, f] : root.getInstantiations())
        if (!agrees(f)) return false;
    return root.getGenericInstantiation() == nullptr || agrees(root.getGenericInstantiation());
}

std::string CppScriptTranslator::templateCall(const GrfFunction& root, const ExprScriptExpression& key,
                                              const std::vector<std::string>& arguments,
                                              const std::vector<const ExprScriptExpression*>& sources) {
    // The key is read and its instantiation found before any argument.
    std::string code = "[&]() -> std::string { const std::string _compilerKey = " + text(key) + "; ";
    if (isTemplateRoot(root)) {
        if (root.getGenericInstantiation() == nullptr) {
            code += "if (!(_compilerKey.empty()";
            for (const auto& [instance, f] : root.getInstantiations())
                code += " || _compilerKey == " + literal(instance);
            code += ")) " + missingInstantiation(root, "_compilerKey") + "; ";
        }
        std::vector<std::string> all = {"_compilerKey"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<const ExprScriptExpression*> runs = sources;
        runs.insert(runs.begin(), &key);
        return code + "return " +
               call(unit_.className + "::" + dispatcherName(root) + "(", all, runs, false) + "; }()";
    }
    code += "if (!_compilerKey.empty()) " + missingInstantiation(root, "_compilerKey") + "; ";
    if (!root.isImplemented() && !root.isExternal()) return code + notImplemented(root) + "; }()";
    return code + "return " +
           call(unit_.className + "::" + cppNames_.at(&root) + "(", arguments, sources, false) + "; }()";
}

std::string CppScriptTranslator::iteratorArgument(const ExprScriptExpression& argument,
                                                  const GrfFunction& f) {
    // The interpreter takes the iterator of that name from the innermost
    // frame that has the name; the C++ locals are those frames. Any other
    // name binds an empty node.
    const ExprScriptVariable* variable = argument.asVariable();
    if (variable == nullptr)
        refuse("iterator argument " + argument.toString() + " of function " + f.getName());
    std::string found = local(variable->getName());
    return "KXRuntime::iteratorArgument(" + (found.empty() ? std::string("CppParsingTree_var()") : found) +
           ", CppParsingTree_value())";
}

std::string CppScriptTranslator::referenceArgument(const ExprScriptExpression& argument, const GrfFunction& f,
                                                   std::string& before, std::string* after) {
    std::string holder = "_compilerReference_" + std::to_string(context_.newVariableNumber());
    before += "CppParsingTree_value " + holder + "; ";
    std::string bound = "KXRuntime::referenceArgument(" + holder + ", " +
                        this->argument(argument, true, true, f.getName().c_str()) + ")";
    const ExprScriptVariable* variable = argument.asVariable();
    if (after == nullptr || variable == nullptr || (variable->isPlain() && variable->getName() == "null"))
        return bound;
    // The caller's variable, walked again after the call without following
    // its final reference, as the interpreter does.
    std::string locals;
    std::set<std::string> names;
    std::string own = variable->isPlain() ? local(variable->getName()) : std::string();
    if (own.empty())
        bindFirstName(*variable, locals, names);
    else
        repointed(variable->getName());
    std::string path = referencePath(
        *variable, "reference argument " + argument.toString() + " of function " + f.getName(), locals);
    *after += "KXRuntime::writeBackReference(" + (own.empty() ? std::string("CppParsingTree_var()") : own) +
              ", \"" + CppCompileContext::escapeCpp(path) + "\", " + holder + ", {" + locals + "}); ";
    return bound;
}

void CppScriptTranslator::visit(const GrfPredefinedProcedure& statement) {
    const Builtin& row = statement.getRow();
    if (std::string_view(row.name) == "executeString") {
        executeString(statement.getParameters());
        return;
    }
    if (row.invoke == nullptr) refuse(row.name);
    if (row.typed) {
        line(namedCall(row, statement.getParameters(), row.name) + ";");
        return;
    }
    line("(void)" + builtinCall(row, statement.getParameters(), row.name) + ";");
}

void CppScriptTranslator::executeString(const std::vector<ExprPtr>& parameters) {
    if (parameters.size() != 2) refuse("executeString");
    // The node is made before the text is read; a `break` or `continue`
    // that ends the text acts where the call stands.
    std::string code = "_compilerCode_" + std::to_string(context_.newVariableNumber());
    std::vector<std::string> arguments = {argument(*parameters[0], true, true, "executeString"),
                                          text(*parameters[1])};
    line("{");
    open();
    line("const int " + code + " = " +
         call("KXRuntime::executeString(", arguments, {parameters[0].get(), parameters[1].get()}, false) +
         ";");
    line("if (" + code + " == 2) " + leave());
    line("if (" + code + " == 1) " + jump(false));
    line("if (" + code + " == 3) " + jump(true));
    close();
    line("}");
}

std::string CppScriptTranslator::call(const std::string& function, const std::vector<std::string>& arguments,
                                      const std::vector<const ExprScriptExpression*>& sources, bool braced) {
    // A braced list is evaluated from left to right; plain arguments are not.
    std::string text = function + (braced ? "{" : "");
    int running = 0;
    for (auto* source : sources)
        running += source->runsCode() ? 1 : 0;
    if (braced || running < 2) {
        for (size_t i = 0; i < arguments.size(); ++i)
            text += (i ? ", " : "") + arguments[i];
        return text + (braced ? "})" : ")");
    }
    std::string sequenced = "[&]() { ";
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = "_compilerArgument_" + std::to_string(i);
        sequenced += "auto " + name + " = " + arguments[i] + "; ";
        text += (i ? ", " : "") + name;
    }
    return sequenced + "return " + text + "); }()";
}

// --- expressions ---

void CppScriptTranslator::visit(const ExprScriptConstant& expression) {
    DtaScriptVariable& root = DtaGlobalProject::getInstance().getRoot();
    switch (reading_) {
    case Reading::Text:
        result_ = literal(expression.getConstant());
        break;
    case Reading::Boolean:
        result_ = expression.getConstant().empty() ? "false" : "true";
        break;
    case Reading::Integer:
        result_ = intLiteral(expression.getIntValue(root));
        break;
    case Reading::Real:
        result_ = doubleLiteral(expression.getDoubleValue(root), expression.getConstant());
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptVariable& expression) {
    std::string handle = node(expression, false);
    switch (reading_) {
    case Reading::Text:
        result_ = handle + ".getStringValue()";
        break;
    case Reading::Boolean:
        result_ = handle + ".getBooleanValue()";
        break;
    case Reading::Integer:
        result_ = handle + ".getIntValue()";
        break;
    case Reading::Real:
        result_ = handle + ".getDoubleValue()";
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptUnaryMinus& expression) {
    std::string value = "(-(" + real(expression.getOperand()) + "))";
    switch (reading_) {
    case Reading::Real:
        result_ = value;
        break;
    case Reading::Text:
        result_ = "KXRuntime::toString(" + value + ")";
        break;
    case Reading::Boolean:
        result_ = "((void)" + value + ", true)";
        break;
    case Reading::Integer:
        result_ = "KXRuntime::toInteger(KXRuntime::toString(" + value + "))";
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptBitwiseNot& expression) {
    std::string value = "(~(" + integer(expression.getOperand()) + "))";
    switch (reading_) {
    case Reading::Integer:
        result_ = value;
        break;
    case Reading::Real:
        result_ = "static_cast<double>" + value;
        break;
    case Reading::Text:
        result_ = "KXRuntime::toString(static_cast<int>" + value + ")";
        break;
    case Reading::Boolean:
        // The text of a number is never empty.
        result_ = "((void)" + value + ", true)";
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptConcatenation& expression) {
    if (reading_ == Reading::Boolean) {
        // Every operand is read, as the interpreter does, and any one makes it true.
        std::string code = "KXRuntime::concatenate({";
        for (size_t i = 0; i < expression.getOperands().size(); ++i)
            code += (i ? ", " : "") + std::string("KXRuntime::toString(static_cast<bool>(") +
                    boolean(*expression.getOperands()[i]) + "))";
        result_ = "!" + code + "}).empty()";
        return;
    }
    std::string code = "KXRuntime::concatenate({";
    for (size_t i = 0; i < expression.getOperands().size(); ++i)
        code += (i ? ", " : "") + text(*expression.getOperands()[i]);
    fromText(code + "})");
}

void CppScriptTranslator::visit(const ExprScriptArithmetic& expression) {
    const auto& left = expression.getLeft();
    const auto& right = expression.getRight();
    char op = expression.getOperator();
    auto asInt = [&]() {
        return ordered(left, right, "int", integer(left), integer(right),
                       std::string("KXRuntime::intOperation('") + op + "', $L, $R)");
    };
    auto asDouble = [&]() {
        if (op == '%') return "static_cast<double>(" + asInt() + ")";
        return ordered(left, right, "double", real(left), real(right), std::string("($L ") + op + " $R)");
    };
    switch (reading_) {
    case Reading::Integer:
        result_ = asInt();
        break;
    case Reading::Real:
        result_ = asDouble();
        break;
    case Reading::Text:
        result_ =
            op == '%' ? "KXRuntime::toString(" + asInt() + ")" : "KXRuntime::toString(" + asDouble() + ")";
        break;
    case Reading::Boolean:
        // The interpreter answers true without reading the operands.
        result_ = "true";
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptShift& expression) {
    std::string value = ordered(expression.getLeft(), expression.getRight(), "int",
                                integer(expression.getLeft()), integer(expression.getRight()),
                                std::string("KXRuntime::shift('") + expression.getOperator() + "', $L, $R)");
    switch (reading_) {
    case Reading::Integer:
        result_ = value;
        break;
    case Reading::Real:
        result_ = "static_cast<double>(" + value + ")";
        break;
    case Reading::Text:
        result_ = "KXRuntime::toString(" + value + ")";
        break;
    case Reading::Boolean:
        result_ = "true";
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptComparison& expression) {
    fromBoolean(ordered(expression.getLeft(), expression.getRight(), "std::string",
                        text(expression.getLeft()), text(expression.getRight()),
                        std::string("KXRuntime::compareTexts('") + expression.getOperator() + "', $L, $R)"));
}

void CppScriptTranslator::visit(const ExprScriptNumericComparison& expression) {
    fromBoolean(
        ordered(expression.getLeft(), expression.getRight(), "double", real(expression.getLeft()),
                real(expression.getRight()),
                std::string("KXRuntime::compareNumbers('") + expression.getOperator() + "', $L, $R)"));
}

void CppScriptTranslator::visit(const ExprScriptTernaryOperator& expression) {
    std::string condition = boolean(expression.getCondition());
    std::string left = read(expression.getLeft(), reading_);
    std::string right = read(expression.getRight(), reading_);
    result_ = "(" + condition + " ? " + left + " : " + right + ")";
}

void CppScriptTranslator::visit(const ExprScriptBoolean& expression) {
    std::string left = boolean(expression.getLeft());
    std::string right = boolean(expression.getRight());
    switch (expression.getOperator()) {
    case '&':
        fromBoolean("(" + left + " && " + right + ")");
        break;
    case '|':
        fromBoolean("(" + left + " || " + right + ")");
        break;
    default:
        fromBoolean(ordered(expression.getLeft(), expression.getRight(), "bool", left, right, "($L != $R)"));
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptInSet& expression) {
    std::string test =
        "[&]() { const std::string _compilerValue = " + text(expression.getOperand()) + "; return ";
    if (expression.getConstants().empty()) test += "false";
    bool first = true;
    for (const std::string& constant : expression.getConstants()) {
        test += (first ? "" : " || ") + std::string("_compilerValue == ") + literal(constant);
        first = false;
    }
    fromBoolean(test + "; }()");
}

void CppScriptTranslator::visit(const ExprScriptFunction& expression) {
    const auto& parameters = expression.getParameters();
    std::vector<std::string> arguments;
    std::vector<const ExprScriptExpression*> sources;
    for (auto& p : parameters)
        sources.push_back(p.get());
    if (auto* member = dynamic_cast<const DynFunction*>(expression.getUserFunction())) {
        // A module function: its arguments as for a script function.
        for (size_t i = 0; i < parameters.size(); ++i) {
            bool isNode = (member->getParameterType(static_cast<unsigned>(i)) & 0xff) == PARAMETER_NODE;
            arguments.push_back(argument(*parameters[i], isNode, true, member->getName().c_str()));
        }
        // Through the module's layer class, which main's object of it loads.
        unit_.modules.insert(member->getModuleName());
        fromText(call(member->getModuleName() + "::instance()._compilerFunction_" + member->getName() + "(",
                      arguments, sources, false));
        return;
    }
    if (GrfFunction* user = expression.getUserFunction()) {
        // A function of the calling script, translated in its unit.
        const CppCompileContext::OuterFunction* outer =
            functionNames_.count(user->getName()) || expression.getTemplateKey() != nullptr
                ? nullptr
                : context_.findFunction(*user);
        if ((!functionNames_.count(user->getName()) && outer == nullptr) ||
            user->getTemplateFunction() != nullptr)
            refuse(expression.toString());
        // A reference parameter is a node of the call's own, which the
        // caller's variable follows afterwards.
        std::string before, after;
        for (size_t i = 0; i < parameters.size(); ++i) {
            int mode = user->getParameterType(static_cast<unsigned>(i)) & 0xff;
            if (mode == PARAMETER_ITERATOR) {
                arguments.push_back(iteratorArgument(*parameters[i], *user));
                continue;
            }
            if (mode == PARAMETER_REFERENCE) {
                arguments.push_back(referenceArgument(*parameters[i], *user, before, &after));
                continue;
            }
            arguments.push_back(
                argument(*parameters[i], mode == PARAMETER_NODE, true, user->getName().c_str()));
        }
        for (int i = static_cast<int>(parameters.size()); i < user->getArity(); ++i) {
            const ExprScriptExpression* fallback = user->getDefaultParameter(static_cast<unsigned>(i));
            if (fallback == nullptr || !sameDefault(*user, static_cast<unsigned>(i)))
                refuse(expression.toString());
            int mode = user->getParameterType(static_cast<unsigned>(i)) & 0xff;
            // A default is bound as any argument, and never written back.
            arguments.push_back(
                mode == PARAMETER_REFERENCE
                    ? referenceArgument(*fallback, *user, before, nullptr)
                    : argument(*fallback, mode == PARAMETER_NODE, true, user->getName().c_str()));
            sources.push_back(fallback);
        }
        std::string code;
        if (const ExprScriptExpression* key = expression.getTemplateKey())
            code = templateCall(*user, *key, arguments, sources);
        else if (!user->isImplemented() && !user->isExternal())
            // The interpreter fails before it reads any argument.
            code = "(" + notImplemented(*user) + ", std::string())";
        else {
            if (outer != nullptr) unit_.calledUnits.insert(outer->unitBase);
            code = call((outer != nullptr ? outer->name : unit_.className + "::" + cppNames_.at(user)) + "(",
                        arguments, sources, false);
        }
        if (!before.empty())
            code = "[&]() -> std::string { " + before + "const std::string _compilerResult = " + code + "; " +
                   after + "return _compilerResult; }()";
        fromText(code);
        return;
    }
    const Builtin* row = expression.getBuiltin();
    if (row == nullptr || row->invoke == nullptr || (row->create != nullptr && !row->typed))
        refuse(expression.toString());
    if (std::string_view(row->name) == "not") {
        // No C++ function can bear that name.
        fromBoolean("!" + boolean(*parameters[0]));
        return;
    }
    if (std::string_view(row->name) == "addGenerationTagsHandler") {
        fromResult(*row, tagsHandlerCall(*row, parameters));
        return;
    }
    if (row->typed) {
        std::string code = namedCall(*row, parameters, expression.toString());
        // The arguments are read in their own readings.
        fromResult(*row, code);
        return;
    }
    if (std::string code = iteratorQuery(*row, parameters); !code.empty()) {
        fromResult(*row, code);
        return;
    }
    fromText(builtinCall(*row, parameters, expression.toString()));
}

std::string CppScriptTranslator::iteratorQuery(const Builtin& row, const std::vector<ExprPtr>& parameters) {
    // Asked of a C++ local, the node is at hand; other names are looked up by
    // the interpreter through the row.
    static const std::set<std::string_view> queries = {"first", "last", "key", "index", "prec", "next"};
    if (!queries.count(row.name) || parameters.size() != 1) return std::string();
    const ExprScriptVariable* variable = parameters[0]->asVariable();
    if (variable == nullptr || !variable->isPlain()) return std::string();
    std::string found = local(variable->getName());
    if (found.empty()) return std::string();
    return std::string("KXRuntime::") + row.name + "(" + found + ", \"" +
           CppCompileContext::escapeCpp(variable->getName()) + "\")";
}

} // namespace Quarnefold
