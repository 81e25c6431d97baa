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
    // The runtime's own names (its classes, the units' executors) begin with
    // these; a script's name that does is renamed too.
    static const char* const runtimePrefixes[] = {
        "_compiler", "Cpp", "KX", "Utl", "Dta", "Dyn", "Execute", "EXECUTE", "DEFAULT_EXECUTE", "QF4dl"};
    bool runtime = std::any_of(std::begin(runtimePrefixes), std::end(runtimePrefixes),
                               [&](const char* prefix) { return name.rfind(prefix, 0) == 0; });
    if (runtime || reservedNames().count(name)) return "_compilerCppVariable_" + name;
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
        // A script written inline has no file: its unit takes a name of its
        // own, numbered through the whole translation.
        Unit& unit = newUnit("InlineScript2File_" + std::to_string(++inlineScriptCounter_), caller.baseName);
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
