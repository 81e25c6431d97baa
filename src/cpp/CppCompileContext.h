// Translation of scripts to C++: the compile context gathers the generated
// text of every translated script (a unit: one class in a header and a body)
// and, once the translation succeeded, writes the units, the public headers
// and the project files (makefile, Visual C++ project) into the target
// directory. Files are rewritten only when their text changed.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace Quarnefold {

class DtaScript;
struct Builtin;

/// The built-in that translates a script from a script: compileToCpp.
std::span<const Builtin> cppProcedureTable();

class CppParsingTree_var;
class DtaScriptVariable;
class GrfBlock;
class GrfFunction;
class EXECUTE_FUNCTION;
/// Gives the script that runs a translated body the file that the body was
/// translated from, when the program entered one for it.
void nameTranslatedScript(DtaScript& script, const EXECUTE_FUNCTION& body);
/// Calls the C++ body registered for a function declared `external`: one
/// handle a parameter, on the node of that parameter in the call's frame.
std::string callExternalFunction(std::string (*registered)(CppParsingTree_var*), GrfFunction& function,
                                 DtaScriptVariable& frame);

class CppCompileContext {
public:
    /// The directory is made absolute and gets a final '/'.
    explicit CppCompileContext(const std::string& directory);
    CppCompileContext(const CppCompileContext&) = delete;
    CppCompileContext& operator=(const CppCompileContext&) = delete;

    /// Translates the script as the program's main unit. A construct that has
    /// no correct C++ form raises an error naming it; nothing is written then.
    void compileMainScript(const DtaScript& script, const std::string& scriptFile);

    struct Unit;
    /// Where a call that names its script by a file was read: its block, and
    /// the folder that a relative name starts from (empty: the current one).
    struct CalledFrom {
        GrfBlock* block = nullptr;
        std::string directory;
    };
    /// The unit of the script that a call names by a constant file (a
    /// parameter kind of the built-in: template, free-parsing, grammar ...),
    /// read as the call reads it and translated once per file and callers'
    /// functions that it sees, entered among the units that the caller's
    /// body calls. A file that is missing or does not parse raises the
    /// parser's error.
    const Unit& translateCalledScript(int parameterKind, const std::string& fileName, const CalledFrom& from,
                                      Unit& caller);
    /// The unit of a template, grammar or translation written inline in a
    /// call, once per script, entered among the units that the caller's body
    /// calls.
    const Unit& translateInlineScript(const DtaScript& script, Unit& caller);
    /// A function of a unit translated before, which the scripts that it
    /// calls may call too: its C++ name with the class, and the unit's base name.
    struct OuterFunction {
        std::string name;
        std::string unitBase;
    };
    void enterFunction(const GrfFunction& function, OuterFunction where) { functions_[&function] = where; }
    const OuterFunction* findFunction(const GrfFunction& function) const {
        auto found = functions_.find(&function);
        return found != functions_.end() ? &found->second : nullptr;
    }
    /// Writes the units and the public headers, which the passes then read.
    void writeUnits();
    /// The optimizer pass: the translation script "cppOptimizer.qfp" of the
    /// target language, when one is installed, rewrites the sources in three
    /// sweeps; nothing happens without one.
    void optimizeSources();
    /// The target-language pass: the sources are parsed by the language's
    /// "QFcpp-parser.qfp" into one tree, on which "QFcpp2<language>.qfs" runs.
    void translateToTargetLanguage(const std::string& language);
    /// Writes the units (unless done), the public headers and the project files.
    void finish();

    const std::string& getProjectDirectory() const { return projectDirectory_; }
    const std::string& getHomeDirectory() const { return homeDirectory_; }

    // --- names ---
    static std::string getBaseName(const std::string& path);
    static std::string getShortFilename(const std::string& path);
    static std::string convertDotsToUnderscores(const std::string& text);
    static std::string convertToCppIdentifier(const std::string& text);
    /// A script name as a C++ name, renamed when it would clash with a C++
    /// keyword, a macro of the C library or a name that generated code uses.
    static std::string convertToCppVariable(const std::string& name);
    static std::string convertFilenameToClassName(const std::string& fileName);
    /// The text as the body of a C++ string literal.
    static std::string escapeCpp(const std::string& text);
    int newVariableNumber() { return ++variableCounter_; }

    // --- project files (public for their tests) ---
    std::string composeMakefile() const;
    std::string composeVisualCppProject(const std::string& former) const;
    /// The C++ layer of a loaded module: a class of that name whose members
    /// call the module's functions, and whose object in `main` loads it.
    static std::string composeModuleHeader(const std::string& module);
    static std::string composeModuleBody(const std::string& module);
    /// The project name: the main unit's base name cut before its last '_'.
    std::string getProjectName() const;

    struct Unit {
        std::string scriptFile;
        /// The file that the script was read from, as the interpreter names it.
        std::string readFrom;
        std::string baseName;   ///< file name of the two files, without extension
        std::string className;  ///< the unit's C++ class
        std::string parentBase; ///< the calling unit's base name; empty for the main unit
        /// Base names of the units whose scripts this one runs.
        std::set<std::string> calledUnits;
        /// Modules whose functions this one calls.
        std::set<std::string> modules;
        std::string header;
        std::string body;
        bool isMain() const { return parentBase.empty(); }
    };
    const std::list<Unit>& getUnits() const { return units_; }

private:
    Unit& newUnit(const std::string& scriptFile, const std::string& parentBase);
    void translateUnit(const DtaScript& script, Unit& unit);
    void writeIfChanged(const std::string& file, const std::string& text) const;
    void copyPublicHeaders() const;
    std::string findLibraryDirectory() const;

    std::string projectDirectory_;
    std::string homeDirectory_;
    int variableCounter_ = 0;
    int inlineScriptCounter_ = 0; ///< numbers the units of scripts written inline
    std::list<Unit> units_;       ///< the main unit first, then in order of entry
    std::map<std::string, Unit*> unitsByFile_;
    std::map<const GrfFunction*, OuterFunction> functions_;
    std::set<std::string> usedNames_;
    std::vector<std::shared_ptr<DtaScript>> calledScripts_;
    std::set<std::string> globals_ = {"_ARGS", "_REQUEST"};
    bool failed_ = false;
    bool unitsWritten_ = false;
};

} // namespace Quarnefold
