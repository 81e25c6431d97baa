// One way up: the entry points that lower floors need from higher ones
// (built-in tables, template bodies, script parsing, console handlers).
// Declared here, filled in one file at the top, src/Language.cpp. An entry
// left null means that its feature is not built in: the caller reports it.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Quarnefold {

struct Builtin;
class DtaScriptVariable;
class DynPackage;
class CppParsingTree_var;
class DtaScript;
class ExprScriptVariable;
class GrfBlock;
class GrfFunction;

/// The body of a statement modifier, run under the installed context.
using BodyRunner = std::function<int()>;

struct Language {
    /// Predefined functions and procedures, one table per topic.
    std::vector<std::span<const Builtin>> functionTables;
    std::vector<std::span<const Builtin>> procedureTables;

    /// Generates the body of a missing instantiation of a template function
    /// from its template body, parses it and answers the new instantiation.
    GrfFunction* (*instantiateTemplate)(GrfFunction& templateFunction, DtaScriptVariable& visibility,
                                        const std::string& key) = nullptr;
    /// Parses the text of `#evaluateVariable` into a variable path.
    std::unique_ptr<ExprScriptVariable> (*parseVariableExpression)(const std::string& text) = nullptr;
    /// `#use`: the module of that name, loaded on first use; throws when it
    /// cannot be loaded.
    DynPackage* (*usePackage)(const std::string& name, GrfBlock& scope) = nullptr;
    /// A module loaded by `#use`, null when none of that name was.
    DynPackage* (*findPackage)(const std::string& name) = nullptr;
    /// A function of an external module, called like a user function; null
    /// when the module exports none of that name.
    GrfFunction* (*moduleFunction)(DynPackage& module, const std::string& name) = nullptr;
    /// A variable of an external module ("module::name"), null when none.
    DtaScriptVariable* (*moduleVariable)(DynPackage& module, const std::string& name) = nullptr;
    /// The name that a script gives the module ("m" in "m::v").
    std::string (*moduleName)(const DynPackage& module) = nullptr;
    /// A script dies: the modules forget the scopes that lay in it.
    void (*scriptDestroyed)(DtaScript& script) = nullptr;
    /// Unused: `global` reaches the project directly. Kept so that tables
    /// that fill it still build; to be removed with them.
    DtaScriptVariable* (*setGlobalVariable)(const std::string& name) = nullptr;
    /// Calls the C++ function registered for a function declared `external`,
    /// with the frame that holds its parameters.
    std::string (*callExternalFunction)(std::string (*registered)(CppParsingTree_var*), GrfFunction& function,
                                        DtaScriptVariable& frame) = nullptr;

    /// Writes to the current output (template generation).
    void (*writeText)(std::string_view text) = nullptr;
    /// The write position of the current output.
    int (*outputLocation)() = nullptr;
    /// Runs a body with its console output captured into `captured`.
    int (*runQuiet)(const BodyRunner& body, std::string& captured) = nullptr;
    /// Runs a body with the console input read from a file or a text.
    int (*runWithInputFile)(const std::string& fileName, const BodyRunner& body) = nullptr;
    int (*runWithInputText)(const std::string& text, const BodyRunner& body) = nullptr;
    /// Runs a body on a fresh project.
    int (*runNewProject)(const BodyRunner& body) = nullptr;
    /// Runs a body under a delay stopwatch.
    int (*runDelay)(const BodyRunner& body) = nullptr;
};

namespace language_detail {
/// The table once filled; null before the first use.
extern Language* filled;
Language& fill();
} // namespace language_detail

/// The table, filled on first use. Commands ask for it on every run of a
/// hook, so the filled table is read inline.
inline Language& language() {
    Language* table = language_detail::filled;
    return table != nullptr ? *table : language_detail::fill();
}

} // namespace Quarnefold
