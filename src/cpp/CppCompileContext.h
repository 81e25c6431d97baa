// Translation of scripts to C++: the compile context gathers the generated
// text of every translated script (a unit: one class in a header and a body)
// and, once the translation succeeded, writes the units, the public headers
// and the project files (makefile, Visual C++ project) into the target
// directory. Files are rewritten only when their text changed.
#pragma once

#include <list>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace Quarnefold {

class DtaBNFScript;
class DtaScript;
struct Builtin;

/// The built-in that translates a script from a script: compileToCpp.
std::span<const Builtin> cppProcedureTable();

class CppCompileContext {
public:
    /// The directory is made absolute and gets a final '/'.
    explicit CppCompileContext(const std::string& directory);
    CppCompileContext(const CppCompileContext&) = delete;
    CppCompileContext& operator=(const CppCompileContext&) = delete;

    /// Translates the script as the program's main unit. A construct that has
    /// no correct C++ form raises an error naming it; nothing is written then.
    void compileMainScript(const DtaScript& script, const std::string& scriptFile);
    /// Writes the units, the public headers and the project files.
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
    /// The project name: the main unit's base name cut before its last '_'.
    std::string getProjectName() const;

    struct Unit {
        std::string scriptFile;
        std::string baseName;  ///< file name of the two files, without extension
        std::string className; ///< the unit's C++ class
        std::string header;
        std::string body;
    };
    const std::list<Unit>& getUnits() const { return units_; }
    /// The unit of a grammar that a translated script parses with, made on
    /// first use under `key` (the grammar's file, or its inline text's
    /// place); its globals join `globals`. A refusal leaves no unit behind.
    const Unit& compileGrammarUnit(const DtaBNFScript& grammar, const std::string& key,
                                   const std::string& name, std::set<std::string>& globals);

private:
    void writeIfChanged(const std::string& file, const std::string& text) const;
    void copyPublicHeaders() const;
    std::string findLibraryDirectory() const;

    std::string projectDirectory_;
    std::string homeDirectory_;
    int variableCounter_ = 0;
    /// A fresh unit for a script file, its file name free of bytes that a
    /// makefile or a shell would read apart and of the names already taken.
    Unit& addUnit(const std::string& scriptFile);

    std::list<Unit> units_;
    std::map<std::string, const Unit*> grammarUnits_;
    bool failed_ = false;
};

} // namespace Quarnefold
