#include "cpp/CppCompileContext.h"

#include "commands/Builtin.h"
#include "commands/GrfBlock.h"
#include "commands/GrfCommand.h"
#include "commands/GrfFunction.h"

#include <cstdint>
#include <set>

#include "KXRuntime.h"
#include "UtlException.h"
#include "bnf/DtaTranslateScript.h"
#include "commands/Language.h"
#include "core/files/InputFiles.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/text/Ascii.h"
#include "cpp/CppGeneratedFile.h"
#include "cpp/CppScriptTranslator.h"
#include "modules/DynFunction.h"
#include "modules/DynPackage.h"
#include "parser/DtaScript.h"
#include "platform/Environment.h"
#include "platform/Process.h"

namespace Quarnefold {

namespace {

// Names that a script may use and that C++ would not take as a variable:
// keywords, macros of the C library, and the plain names of generated code.
const std::set<std::string>& reservedNames() {
    static const std::set<std::string> names = {"alignas",
                                                "alignof",
                                                "and",
                                                "and_eq",
                                                "asm",
                                                "auto",
                                                "bitand",
                                                "bitor",
                                                "bool",
                                                "break",
                                                "case",
                                                "catch",
                                                "char",
                                                "char16_t",
                                                "char32_t",
                                                "char8_t",
                                                "class",
                                                "compl",
                                                "concept",
                                                "const",
                                                "consteval",
                                                "constexpr",
                                                "constinit",
                                                "const_cast",
                                                "continue",
                                                "co_await",
                                                "co_return",
                                                "co_yield",
                                                "decltype",
                                                "default",
                                                "delete",
                                                "do",
                                                "double",
                                                "dynamic_cast",
                                                "else",
                                                "enum",
                                                "explicit",
                                                "export",
                                                "extern",
                                                "false",
                                                "float",
                                                "for",
                                                "friend",
                                                "goto",
                                                "if",
                                                "inline",
                                                "int",
                                                "long",
                                                "mutable",
                                                "namespace",
                                                "new",
                                                "noexcept",
                                                "not",
                                                "not_eq",
                                                "nullptr",
                                                "operator",
                                                "or",
                                                "or_eq",
                                                "private",
                                                "protected",
                                                "public",
                                                "register",
                                                "reinterpret_cast",
                                                "requires",
                                                "return",
                                                "short",
                                                "signed",
                                                "sizeof",
                                                "static",
                                                "static_assert",
                                                "static_cast",
                                                "struct",
                                                "switch",
                                                "template",
                                                "this",
                                                "thread_local",
                                                "throw",
                                                "true",
                                                "try",
                                                "typedef",
                                                "typeid",
                                                "typename",
                                                "union",
                                                "unsigned",
                                                "using",
                                                "virtual",
                                                "void",
                                                "volatile",
                                                "wchar_t",
                                                "while",
                                                "xor",
                                                "xor_eq",
                                                "linux",
                                                "unix",
                                                "errno",
                                                "EOF",
                                                "NULL",
                                                "stdin",
                                                "stdout",
                                                "stderr",
                                                "assert",
                                                "main",
                                                "std",
                                                "Quarnefold",
                                                "outputFile",
                                                "outputString",
                                                "exception",
                                                "quiet",
                                                "theInput",
                                                "theEnvironment",
                                                "cstTree",
                                                "sText",
                                                "iChar",
                                                "cChar",
                                                "tcText",
                                                "iNargs",
                                                "tsArgs",
                                                "iReturnCode"};
    return names;
}

bool isAbsolute(const std::string& path) {
    return (!path.empty() && path[0] == '/') || (path.size() > 1 && path[1] == ':');
}

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

/// The installation that generated programs build against: QUARNEFOLD_HOME,
/// else the folder above the running launcher's "bin".
std::string defaultHome() {
    std::string home;
    if (platform::getEnvironment("QUARNEFOLD_HOME", home) && !home.empty()) return withSlash(home);
    std::string program = platform::executablePath();
    size_t slash = program.rfind('/');
    if (slash == std::string::npos) return std::string();
    std::string folder = program.substr(0, slash);
    slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

/// A makefile word: bytes that make or the shell would read apart are quoted.
std::string makeQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else if (c == '$')
            quoted += "$$";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

CppCompileContext::CppCompileContext(const std::string& directory) {
    homeDirectory_ = DtaGlobalProject::getInstance().getHomeDirectory();
    if (homeDirectory_.empty()) homeDirectory_ = defaultHome();
    if (!homeDirectory_.empty()) homeDirectory_ = withSlash(homeDirectory_);
    std::string path = isAbsolute(directory) ? directory : KXRuntime::getCurrentDirectory() + "/" + directory;
    projectDirectory_ = withSlash(KXRuntime::canonizePath(path));
    KXRuntime::setProperty("c++2target-path", projectDirectory_);
}

// --- names ---

std::string CppCompileContext::getShortFilename(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CppCompileContext::getBaseName(const std::string& path) {
    std::string name = getShortFilename(path);
    return name.substr(0, name.find('.'));
}

std::string CppCompileContext::convertDotsToUnderscores(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c == '.') c = '_';
    return result;
}

std::string CppCompileContext::convertToCppIdentifier(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (Ascii::isLetter(c) || Ascii::isDigit(c))
            result += c;
        else if (c == '+')
            result += "_compilerPlus_";
        else if (c == ',')
            result += "_compilerComma_";
        else if (c == '-')
            result += "_compilerMinus_";
        else if (c == '.')
            result += "_compilerDot_";
        else
            result += '_';
    }
    return result;
}

std::string CppCompileContext::convertToCppVariable(const std::string& name) {
    if (reservedNames().count(name) || name.rfind("_compiler", 0) == 0) return "_compilerCppVariable_" + name;
    return name;
}

std::string CppCompileContext::convertFilenameToClassName(const std::string& fileName) {
    std::string result = fileName.substr(0, fileName.find('.'));
    for (char& c : result)
        if (!Ascii::isLetter(c) && !Ascii::isDigit(c) && c != '_') c = c == '+' ? 'p' : '_';
    // A C++ name cannot begin with a digit.
    if (result.empty() || Ascii::isDigit(result[0])) result = "_" + result;
    return result;
}

std::string CppCompileContext::escapeCpp(const std::string& text) {
    static const char digits[] = "01234567";
    std::string result;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (c == '\n') {
            result += "\\n";
        } else if (c == '\t') {
            result += "\\t";
        } else if (c == '\r') {
            result += "\\r";
        } else if (byte < 32 || byte >= 127 || c == '?') {
            // Three octal digits always end the escape, whatever follows.
            result += '\\';
            result += digits[byte >> 6];
            result += digits[(byte >> 3) & 7];
            result += digits[byte & 7];
        } else {
            result += c;
        }
    }
    return result;
}

// --- translation ---

CppCompileContext::Unit& CppCompileContext::newUnit(const std::string& scriptFile,
                                                    const std::string& parentBase) {
    // Bytes that a makefile or a shell would read apart never reach a file name.
    std::string base = convertDotsToUnderscores(getShortFilename(scriptFile));
    for (char& c : base)
        if (!Ascii::isLetter(c) && !Ascii::isDigit(c) && c != '_' && c != '-' && c != '+') c = '_';
    // Two scripts of one name ("a/g.qft" and "b/g.qft", "a.b.qfs" and
    // "a_b.qfs") get two units.
    std::string unique = base;
    for (int n = 2; usedNames_.count(unique) || usedNames_.count(convertFilenameToClassName(unique)); ++n)
        unique = base + "_" + std::to_string(n);
    usedNames_.insert(unique);
    usedNames_.insert(convertFilenameToClassName(unique));
    Unit& unit = units_.emplace_back();
    unit.scriptFile = scriptFile;
    unit.baseName = unique;
    unit.className = convertFilenameToClassName(unique);
    unit.parentBase = parentBase;
    return unit;
}

void CppCompileContext::translateUnit(const DtaScript& script, Unit& unit) {
    try {
        translateScriptUnit(*this, script, unit, globals_);
    } catch (...) {
        failed_ = true;
        throw;
    }
}

void CppCompileContext::compileMainScript(const DtaScript& script, const std::string& scriptFile) {
    Unit& unit = newUnit(scriptFile, std::string());
    if (const char* file = script.getFilenamePtr()) {
        unitsByFile_[file] = &unit;
        unit.readFrom = file;
    }
    translateUnit(script, unit);
}

namespace {

/// What a script read under `parent` sees of its callers' functions: the
/// nearest of each name, less those that it defines itself. Two reads of one
/// file that see the same functions are the same script.
std::string callerFunctionsKey(const GrfBlock* parent, const DtaScript& script) {
    auto nameOf = [](const GrfFunction& f) {
        return f.getName() + (f.isGeneric() ? "<>" : "<\"" + f.getTemplateKey() + "\">");
    };
    std::set<std::string> own, seen;
    if (auto* list = script.getBlock().getFunctions())
        for (auto& f : *list)
            own.insert(nameOf(*f));
    std::string key;
    for (const GrfBlock* block = parent; block != nullptr; block = block->getParent())
        if (auto* list = block->getFunctions())
            for (auto& f : *list) {
                std::string name = nameOf(*f);
                if (own.count(name) || !seen.insert(name).second) continue;
                key += name + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(f.get())) + ";";
            }
    return key;
}

} // namespace

const CppCompileContext::Unit& CppCompileContext::translateCalledScript(int parameterKind,
                                                                        const std::string& fileName,
                                                                        const CalledFrom& from,
                                                                        Unit& caller) {
    static const int kinds[] = {COMMON_SCRIPT, PATTERN_SCRIPT, DESIGN_SCRIPT, BNF_SCRIPT, TRANSLATE_SCRIPT};
    if (parameterKind < PARAMETER_COMMON_SCRIPT || parameterKind > PARAMETER_TRANSLATE_SCRIPT)
        throw UtlException("internal error: no kind of script for the parameter");
    // Read as the interpreter reads it at the call: nested in the call's
    // block, so that it calls its caller's functions, from the folder of the
    // calling script or from the current one, as the built-in does. A file
    // that is missing or does not parse fails the translation.
    std::shared_ptr<DtaScript> script =
        DtaScript::createScript(kinds[parameterKind - PARAMETER_COMMON_SCRIPT], from.block);
    if (script == nullptr) throw UtlException("internal error: no script of that kind in this build");
    if (!from.directory.empty())
        script->parseFileInDirectory(fileName.c_str(), from.directory);
    else
        script->parseFile(fileName.c_str());
    // One unit per file, kind of script (the same file read as a grammar and
    // as a translation script is two different scripts) and functions seen.
    std::string key = std::to_string(parameterKind) + ":" +
                      (script->getFilenamePtr() != nullptr ? script->getFilenamePtr() : fileName) + ":" +
                      callerFunctionsKey(from.block, *script);
    auto found = unitsByFile_.find(key);
    if (found != unitsByFile_.end()) {
        caller.calledUnits.insert(found->second->baseName);
        return *found->second;
    }
    Unit& unit = newUnit(fileName, caller.baseName);
    if (script->getFilenamePtr() != nullptr) unit.readFrom = script->getFilenamePtr();
    unitsByFile_[key] = &unit;
    caller.calledUnits.insert(unit.baseName);
    calledScripts_.push_back(script);
    translateUnit(*script, unit);
    return unit;
}

const CppCompileContext::Unit& CppCompileContext::translateInlineScript(const DtaScript& script,
                                                                        Unit& caller) {
    std::string key = "inline:" + std::to_string(reinterpret_cast<std::uintptr_t>(&script));
    auto found = unitsByFile_.find(key);
    if (found == unitsByFile_.end()) {
        Unit& unit =
            newUnit(caller.baseName + (script.getType() == PATTERN_SCRIPT ? "_template.qft" : "_grammar.qfp"),
                    caller.baseName);
        found = unitsByFile_.emplace(key, &unit).first;
        translateUnit(script, unit);
    }
    caller.calledUnits.insert(found->second->baseName);
    return *found->second;
}

void CppCompileContext::writeUnits() {
    if (failed_ || units_.empty() || unitsWritten_) return;
    copyPublicHeaders();
    CppGenerationSettings settings;
    for (const Unit& unit : units_) {
        writeCppFile(projectDirectory_ + unit.baseName + ".h", unit.header, unit.scriptFile);
        writeCppFile(projectDirectory_ + unit.baseName + ".cpp", unit.body, unit.scriptFile);
    }
    unitsWritten_ = true;
}

void CppCompileContext::optimizeSources() {
    std::string file = DtaGlobalProject::findTargetLanguageScript(
        DtaGlobalProject::getInstance().getTargetLanguage(), "cppOptimizer.qfp");
    if (file.empty() || failed_) return;
    DtaTranslateScript optimizer;
    optimizer.parseFile(file.c_str());
    DtaScriptVariable tree(nullptr, "parseTree");
    auto flag = [](DtaScriptVariable& node, std::string_view name) {
        node.insertNode(name)->setValue(std::string_view("true"));
    };
    auto has = [](DtaScriptVariable& node, std::string_view name) { return node.getNode(name) != nullptr; };
    // First the sources as they are, then what asked for an explicit copy,
    // then the rules, each sweep over every unit.
    for (const Unit& unit : units_) {
        std::string base = projectDirectory_ + unit.baseName;
        DtaScriptVariable& item = *tree.pushItem(base);
        optimizer.translate(base + ".cpp", base + ".out", item);
        if (has(item, "implicit_copy")) flag(tree, "implicit_copy");
    }
    if (!has(tree, "implicit_copy")) flag(tree, "explicit_copy");
    bool explicitCopy = has(tree, "explicit_copy");
    for (int i = 0; i < static_cast<int>(units_.size()); ++i) {
        DtaScriptVariable& item = *tree.getArrayNodeFromPosition(i);
        std::string base(item.getValueView());
        if (DtaScriptVariable* variables = item.getNode("variables"); variables != nullptr && explicitCopy)
            for (int v = 0; v < variables->getArraySize(); ++v) {
                DtaScriptVariable& variable = *variables->getArrayNodeFromPosition(v);
                if (variable.getNameView().rfind("_compilerClauseImplicitCopy_", 0) != 0) continue;
                variable.insertNode("used")->clearValue();
                flag(variable, "active");
            }
        if (explicitCopy) flag(item, "explicit_copy");
        if (has(item, "explicit_copy")) optimizer.translate(base + ".out", base + ".out", item);
    }
    for (const Unit& unit : units_) {
        std::string base = projectDirectory_ + unit.baseName;
        DtaScriptVariable& item = *tree.pushItem(base);
        flag(item, "rules");
        optimizer.translate(base + ".out", base + ".cpp", item);
    }
}

void CppCompileContext::translateToTargetLanguage(const std::string& language) {
    std::string parserFile = DtaGlobalProject::findTargetLanguageScript(language, "QFcpp-parser.qfp");
    if (parserFile.empty())
        throw UtlException("C++-to-" + language +
                           " translation error: unable to find the BNF-parse script \"QFcpp-parser.qfp\"");
    std::string translatorFile =
        DtaGlobalProject::findTargetLanguageScript(language, "QFcpp2" + language + ".qfs");
    if (translatorFile.empty()) {
        if (language == "cpp") return;
        throw UtlException("C++-to-" + language +
                           " translation error: unable to find the translation script \"QFcpp2" + language +
                           ".qfs\"");
    }
    DtaBNFScript parser;
    parser.parseFile(parserFile.c_str());
    DtaScript translator(nullptr, nullptr);
    translator.parseFile(translatorFile.c_str());
    DtaScriptVariable tree(nullptr, "parseTree");
    for (const Unit& unit : units_)
        parser.generate((projectDirectory_ + unit.baseName + ".cpp").c_str(), tree);
    translator.execute(tree);
}

void CppCompileContext::finish() {
    if (failed_ || units_.empty()) return;
    writeUnits();
    // A layer for every module loaded in the process, called or not.
    {
        CppGenerationSettings settings;
        for (const std::string& module : DynPackage::getPackageNames()) {
            writeCppFile(projectDirectory_ + module + ".h", composeModuleHeader(module), std::string());
            writeCppFile(projectDirectory_ + module + ".cpp", composeModuleBody(module), std::string());
        }
    }
    std::string project = projectDirectory_ + getProjectName() + ".dsp";
    std::string former = KXRuntime::existFile(project) ? KXRuntime::loadFile(project) : std::string();
    writeIfChanged(project, composeVisualCppProject(former));
    writeIfChanged(projectDirectory_ + "Makefile", composeMakefile());
}

void CppCompileContext::writeIfChanged(const std::string& file, const std::string& text) const {
    if (KXRuntime::existFile(file) && KXRuntime::loadFile(file) == text) return;
    KXRuntime::saveToFile(file, text);
}

void CppCompileContext::copyPublicHeaders() const {
    std::string source = homeDirectory_;
    if (KXRuntime::existFile(homeDirectory_ + "include/UtlException.h")) source += "include/";
    try {
        for (const char* header :
             {"UtlException.h", "CppParsingTree.h", "KXRuntime.h", "KXExternalHandling.h", "DynPackage.h"})
            KXRuntime::copySmartFile(source + header, projectDirectory_ + header);
    } catch (const UtlException&) {
        KXRuntime::traceLine("WARNING: (considering '" + homeDirectory_ +
                             "' as the root path of 'Quarnefold') unable to copy files 'UtlException.h' + "
                             "'CppParsingTree.h' + 'KXRuntime.h' in the project directory '" +
                             projectDirectory_ + "'");
    }
}

// --- project files ---

namespace {
// The declarations of the layer member that calls `function`, and the
// arguments handed to the module: a writable copy of each value, the node of
// each node parameter.
std::string layerParameters(const std::string& module, const DynFunction& function,
                            std::vector<std::string>* arguments) {
    std::string text;
    for (size_t i = 0; i < function.getParameters().size(); ++i) {
        const std::string& name = function.getParameters()[i].name;
        int mode = function.getParameterType(static_cast<unsigned>(i)) & 0xff;
        if (mode != PARAMETER_VALUE && mode != PARAMETER_NODE)
            throw UtlException("fatal error while generating the C++ layer of the dynamic module '" + module +
                               "': unrecognized parameter type of variable '" + name + "'");
        bool isNode = mode == PARAMETER_NODE;
        text += (i ? ", " : "") +
                std::string(isNode ? "const Quarnefold::CppParsingTree_var& "
                                   : "const Quarnefold::CppParsingTree_value& ") +
                name;
        if (arguments) arguments->push_back(isNode ? name + ".getInternalNode()" : "call.text(" + name + ")");
    }
    return text;
}
} // namespace

std::string CppCompileContext::composeModuleHeader(const std::string& module) {
    std::string text = "#ifndef _" + module + "_h_\n#define _" + module + "_h_\n\n";
    text += "#include <string>\n#include \"DynPackage.h\"\n\nnamespace Quarnefold {\n";
    text += "\tclass CppParsingTree_value;\n\tclass CppParsingTree_var;\n\n";
    text += "\tclass " + module + " : public Quarnefold::DynPackage {\n\t\tpublic:\n\t\t\t" + module +
            "();\n\t\t\t~" + module + "();\n\t\t\tstatic " + module + "& instance();\n";
    if (DynPackage* package = DynPackage::getPackage(module))
        for (const DynFunction* f : package->getFunctions())
            text += "\t\t\tstd::string _compilerFunction_" + f->getName() + "(" +
                    layerParameters(module, *f, nullptr) + ");\n";
    text += "\t\tprivate:\n\t\t\tstatic " + module + "* pInstance_;\n\t};\n}\n#endif\n";
    return text;
}

std::string CppCompileContext::composeModuleBody(const std::string& module) {
    const std::string name = escapeCpp(module);
    std::string text = "#ifdef WIN32\n#pragma warning(disable: 4786)\n#endif\n\n";
    text += "#include \"UtlException.h\"\n#include \"CppParsingTree.h\"\n#include \"" + module +
            ".h\"\n\nnamespace Quarnefold {\n";
    text += "\t" + module + "* " + module + "::pInstance_ = NULL;\n\n";
    text += "\t" + module + "::" + module + "() : Quarnefold::DynPackage(\"" + name +
            "\") {\n\t\tpInstance_ = this;\n\t}\n\n";
    // The object dies with main; calls after that fail instead of reaching a dead object.
    text += "\t" + module + "::~" + module + "() {\n\t\tif (pInstance_ == this) pInstance_ = NULL;\n\t}\n\n";
    text += "\t" + module + "& " + module +
            "::instance() {\n\t\tif (pInstance_ == NULL) throw UtlException(\"The dynamic package '" + name +
            "' should have been initialized before use!\");\n\t\treturn *pInstance_;\n\t}\n\n";
    if (DynPackage* package = DynPackage::getPackage(module))
        for (const DynFunction* f : package->getFunctions()) {
            std::vector<std::string> arguments;
            std::string parameters = layerParameters(module, *f, &arguments);
            const std::string type = arguments.size() > 4
                                         ? "CALLN_FUNCTION"
                                         : "CALL" + std::to_string(arguments.size()) + "_FUNCTION";
            const std::string function = escapeCpp(f->getName());
            text += "\tstd::string " + module + "::_compilerFunction_" + f->getName() + "(" + parameters +
                    ") {\n";
            text += "\t\tstatic " + type + " pfFunctionCall = (" + type + ") findFunction(_hHandle, \"" +
                    function + "\");\n";
            text += "\t\tif (pfFunctionCall == NULL) throw UtlException(\"the module '" + name +
                    "' doesn't export the function '" + name + "::" + function + "'\");\n";
            // Sets the module's context and owns the argument copies for this call.
            text += "\t\tCall call(*this);\n";
            text += "\t\tconst char* tcResult = NULL;\n";
            if (arguments.size() <= 4) {
                text += "\t\ttry {\n\t\t\ttcResult = pfFunctionCall(_pInterpreter";
                for (const std::string& argument : arguments)
                    text += ", " + argument;
                text += ");\n";
            } else {
                text += "\t\tQuarnefold::Parameter tParams[" + std::to_string(arguments.size()) + "];\n";
                for (size_t i = 0; i < arguments.size(); ++i)
                    text += "\t\ttParams[" + std::to_string(i) + "] = " + arguments[i] + ";\n";
                text += "\t\ttry {\n\t\t\ttcResult = pfFunctionCall(_pInterpreter, tParams);\n";
            }
            // What the module throws reaches the script as it does interpreted.
            text += "\t\t} catch (...) {\n\t\t\tCall::rethrowFailure(\"" + name + "\", \"" + function +
                    "\");\n\t\t}\n";
            text += "\t\tif (tcResult == NULL) return \"\";\n\t\treturn tcResult;\n\t}\n\n";
        }
    text += "}\n";
    return text;
}

std::string CppCompileContext::getProjectName() const {
    std::string name = units_.empty() ? std::string("main") : getBaseName(units_.front().baseName);
    size_t underscore = name.rfind('_');
    if (underscore != std::string::npos && underscore != 0) name = name.substr(0, underscore);
    return name;
}

std::string CppCompileContext::findLibraryDirectory() const {
    for (const char* folder : {"bin/", "../bin/", "lib/", "../lib/"})
        if (KXRuntime::existFile(homeDirectory_ + folder + "libQuarnefold.a")) return homeDirectory_ + folder;
    return homeDirectory_;
}

std::string CppCompileContext::composeMakefile() const {
    std::string library = findLibraryDirectory();
    std::string text = "INCDIRS\t= -I.\nCXXFLAGS\t= -O2 -g $(INCDIRS)\nLFLAGS\t= -g -lm -ldl ";
    // An empty folder would make "-L" swallow the library's own switch.
    if (!library.empty()) text += "-L" + makeQuoted(library) + " ";
    text += "-lquarnefold\nCC\t= g++\n\n";
    // The object list, continued on a new line before column 71.
    std::string objects = "OBJECTS = ";
    size_t column = objects.size() + 1;
    std::vector<std::string> files;
    for (const Unit& unit : units_)
        files.push_back(unit.baseName);
    for (const std::string& module : DynPackage::getPackageNames())
        files.push_back(module);
    for (const std::string& file : files) {
        std::string name = file + ".o";
        if (name.size() + column < 71) {
            objects += " " + name;
            column += name.size() + 1;
        } else {
            objects += "\\\n\t\t  " + name;
            column = 5 + name.size();
        }
    }
    text += objects + "\n\n";
    // The program is a target of its own, so that an unchanged build links
    // nothing; unit names hold no byte that a target would need quoted. A
    // program named like a rule is linked by "build" itself, every time.
    std::string target = getProjectName();
    std::string program = makeQuoted(target);
    bool ruleName = target == "all" || target == "build" || target == "clean";
    text += "\n.PHONY: all build clean\nall: build\nbuild: " +
            (ruleName ? std::string("$(OBJECTS)\n") : target + "\n" + target + ": $(OBJECTS)\n") +
            "\t$(CC) -o " + program + " $(OBJECTS) $(LFLAGS)\n";
    text += "clean:\n\t-rm -f *.o " + program + " core\n";
    // Objects are rebuilt when a new translation changed a header.
    text += "\n$(OBJECTS): $(wildcard *.h)\n";
    return text;
}

std::string CppCompileContext::composeVisualCppProject(const std::string& former) const {
    const std::string p = getProjectName();
    const char* eol = "\r\n";
    std::string text;
    auto add = [&](const std::string& line) { text += line + eol; };
    if (!former.empty()) {
        size_t begin = former.find("# Begin Source File");
        if (begin == std::string::npos)
            throw UtlException("bad format encountered into Visual C++ project \"" + p +
                               ".dsp\": unable to find tag '# Begin Source File'");
        text = former.substr(0, begin);
    } else {
        std::string libdir = homeDirectory_ + "Release/";
        for (const char* folder : {"bin/", "../bin/", "lib/", "../lib/"})
            if (KXRuntime::existFile(homeDirectory_ + folder + "Quarnefold.lib")) {
                libdir = homeDirectory_ + folder;
                break;
            }
        const std::string system = "kernel32.lib user32.lib gdi32.lib winspool.lib comdlg32.lib advapi32.lib "
                                   "shell32.lib ole32.lib oleaut32.lib uuid.lib odbc32.lib odbccp32.lib";
        const std::string systems = system + " " + system;
        add("# Microsoft Developer Studio Project File - Name=\"" + p + "\" - Package Owner=<4>");
        add("# Microsoft Developer Studio Generated Build File, Format Version 6.00");
        add("# ** DO NOT EDIT **");
        add("");
        add("# TARGTYPE \"Win32 (x86) Console Application\" 0x0103");
        add("");
        add("CFG=" + p + " - Win32 Debug");
        add("!MESSAGE This is not a valid makefile. To build this project using NMAKE,");
        add("!MESSAGE use the Export Makefile command and run");
        add("!MESSAGE ");
        add("!MESSAGE NMAKE /f \"" + p + ".mak\".");
        add("!MESSAGE ");
        add("!MESSAGE You can specify a configuration when running NMAKE");
        add("!MESSAGE by defining the macro CFG on the command line. For example:");
        add("!MESSAGE ");
        add("!MESSAGE NMAKE /f \"" + p + ".mak\" CFG=\"" + p + " - Win32 Debug\"");
        add("!MESSAGE ");
        add("!MESSAGE Possible choices for configuration are:");
        add("!MESSAGE ");
        add("!MESSAGE \"" + p + " - Win32 Release\" (based on \"Win32 (x86) Console Application\")");
        add("!MESSAGE \"" + p + " - Win32 Debug\" (based on \"Win32 (x86) Console Application\")");
        add("!MESSAGE ");
        add("");
        add("# Begin Project");
        add("# PROP AllowPerConfigDependencies 0");
        add("# PROP Scc_ProjName \"\"");
        add("# PROP Scc_LocalPath \"\"");
        add("CPP=cl.exe");
        add("RSC=rc.exe");
        add("");
        for (int debug = 0; debug < 2; ++debug) {
            const std::string dir = debug ? "Debug" : "Release";
            const std::string flag = debug ? "1" : "0";
            const std::string macro = debug ? "_DEBUG" : "NDEBUG";
            add(std::string(debug ? "!ELSEIF" : "!IF") + "  \"$(CFG)\" == \"" + p + " - Win32 " + dir + "\"");
            add("");
            add("# PROP BASE Use_MFC 0");
            add("# PROP BASE Use_Debug_Libraries " + flag);
            add("# PROP BASE Output_Dir \"" + dir + "\"");
            add("# PROP BASE Intermediate_Dir \"" + dir + "\"");
            add("# PROP BASE Target_Dir \"\"");
            add("# PROP Use_MFC 0");
            add("# PROP Use_Debug_Libraries " + flag);
            add("# PROP Output_Dir \"" + dir + "\"");
            add("# PROP Intermediate_Dir \"" + dir + "\"");
            add("# PROP Ignore_Export_Lib 0");
            add("# PROP Target_Dir \"\"");
            if (debug) {
                add("# ADD BASE CPP /nologo /W3 /Gm /GX /ZI /Od /D \"WIN32\" /D \"_DEBUG\" /D \"_CONSOLE\" "
                    "/D "
                    "\"_MBCS\" /YX /FD /GZ /c");
                add("# ADD CPP /nologo /MDd /W3 /Gm /GR /GX /ZI /Od /D \"_DEBUG\" /D \"WIN32\" /D "
                    "\"_CONSOLE\" "
                    "/D \"_MBCS\" /FD /GZ /c");
            } else {
                add("# ADD BASE CPP /nologo /W3 /GX /O2 /D \"WIN32\" /D \"NDEBUG\" /D \"_CONSOLE\" /D "
                    "\"_MBCS\" "
                    "/YX /FD /c");
                add("# ADD CPP /nologo /MD /W3 /GR /GX /O2 /D \"NDEBUG\" /D \"WIN32\" /D \"_CONSOLE\" /D "
                    "\"_MBCS\" /FD /c");
            }
            add("# SUBTRACT CPP /YX");
            add("# ADD BASE RSC /l 0x40c /d \"" + macro + "\"");
            add("# ADD RSC /l 0x40c /d \"" + macro + "\"");
            add("BSC32=bscmake.exe");
            add("# ADD BASE BSC32 /nologo");
            add("# ADD BSC32 /nologo");
            add("LINK32=link.exe");
            if (debug) {
                add("# ADD BASE LINK32 " + systems +
                    " /nologo /subsystem:console /debug /machine:I386 /pdbtype:sept");
                add("# ADD LINK32 " + homeDirectory_ + "Debug/QuarnefoldD.lib ws2_32.lib rpcrt4.lib " +
                    systems + " /nologo /subsystem:console /debug /machine:I386 /pdbtype:sept");
            } else {
                add("# ADD BASE LINK32 " + systems + " /nologo /subsystem:console /machine:I386");
                add("# ADD LINK32 " + libdir + "Quarnefold.lib ws2_32.lib rpcrt4.lib " + systems +
                    " /nologo /subsystem:console /machine:I386");
            }
            add("");
        }
        add("!ENDIF ");
        add("");
        add("# Begin Target");
        add("");
        add("# Name \"" + p + " - Win32 Release\"");
        add("# Name \"" + p + " - Win32 Debug\"");
        add("# Begin Group \"Source Files\"");
        add("");
        add("# PROP Default_Filter \"cpp;c;cxx;rc;def;r;odl;idl;hpj;bat\"");
    }
    auto source = [&](const std::string& file) {
        add("# Begin Source File");
        add("");
        add("SOURCE=" + file);
        add("# End Source File");
    };
    // The units' files, then the module layers'.
    auto generated = [&](const char* extension) {
        for (const Unit& unit : units_)
            source("\".\\" + unit.baseName + extension + "\"");
        for (const std::string& module : DynPackage::getPackageNames())
            source("\".\\" + module + extension + "\"");
    };
    generated(".cpp");
    add("# End Group");
    add("# Begin Group \"Header Files\"");
    add("");
    add("# PROP Default_Filter \"h;hpp;hxx;hm;inl\"");
    generated(".h");
    source(".\\CppParsingTree.h");
    source(".\\UtlException.h");
    add("# End Group");
    add("# Begin Group \"Resource Files\"");
    add("");
    add("# PROP Default_Filter \"ico;cur;bmp;dlg;rc2;rct;bin;rgs;gif;jpg;jpeg;jpe\"");
    add("# End Group");
    add("# End Target");
    add("# End Project");
    return text;
}

// --- the library's entry ---

int KXRuntime::compileToCpp(const std::string& scriptFile, const std::string& projectDirectory,
                            const std::string&) {
    language();
    DtaScript script(nullptr, scriptFile.c_str());
    script.parseFile(scriptFile.c_str());
    CppCompileContext context(projectDirectory);
    context.compileMainScript(script, scriptFile);
    context.finish();
    return 0;
}

namespace {
const Builtin cppProcedures[] = {
    procedure<&KXRuntime::compileToCpp>("compileToCpp"),
};
} // namespace

std::span<const Builtin> cppProcedureTable() {
    return cppProcedures;
}

} // namespace Quarnefold
