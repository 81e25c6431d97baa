// An external module: a shared library loaded by the first `#use` of its name,
// whose initialisation function declares functions and variables through the
// callback table. Packages live in one process-wide registry and are never
// unloaded; their scope (the block of that first `#use`) is dropped when the
// block dies, and the next `#use` gives them another.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The public header names its layer base DynPackage only outside the library.
#define QUARNEFOLD_INTERNAL_PACKAGES
#include <DynPackage.h>

namespace Quarnefold {

class DtaScript;
class DtaScriptVariable;
class DynFunction;
class GrfBlock;
struct InterpreterFunctionHandle;

class DynPackage {
public:
    /// The registered package of that name; else a new one, loaded and then
    /// registered. A registered package without scope takes `scope`.
    static DynPackage* addPackage(const std::string& name, GrfBlock* scope);
    /// Null when no package of that name was loaded.
    static DynPackage* getPackage(const std::string& name);
    /// The names of the loaded packages, in ascending order.
    static std::vector<std::string> getPackageNames();
    /// Forgets `block` as the scope of every package that holds it; called
    /// when a block (or the script that owns it) dies.
    static void dropScope(const GrfBlock& block);
    /// Drops every scope that lies in a block of that script.
    static void dropScopesOf(const DtaScript& script);

    /// Loads a library by file name (the system's search order); null when it
    /// cannot be loaded.
    static void* loadLibrary(const std::string& fileName);
    /// The module library of `libraryName` ("mqf"): the release form, then
    /// the debug form "_d", each as ".so" then ".dll", from the current
    /// directory and then the system's search order; the debug form also along
    /// the include paths.
    static void* loadPackageLibrary(const std::string& libraryName);
    /// The address of an exported symbol, or null.
    static void* findFunction(void* library, const std::string& name);

    /// Loads the module and runs its initialisation; throws when either fails.
    DynPackage(const std::string& name, GrfBlock* scope);
    /// A package without scope (generated programs): its module reaches the
    /// predefined functions only.
    explicit DynPackage(const std::string& name) : DynPackage(name, nullptr) {}
    ~DynPackage();
    DynPackage(const DynPackage&) = delete;
    DynPackage& operator=(const DynPackage&) = delete;

    const std::string& getName() const { return name; }
    GrfBlock* getScope() const { return scope; }
    QF4dl::Interpreter* getInterpreter() const { return _pInterpreter.get(); }
    void* getHandle() const { return _hHandle; }

    /// Null when the module declared no function of that name.
    DynFunction* getFunction(const std::string& functionName) const;
    /// Every function that the module declared, by ascending name.
    std::vector<const DynFunction*> getFunctions() const;
    /// Null when the module declared no variable of that name.
    DtaScriptVariable* getVariable(const std::string& variableName) const;
    /// The variable, created (without parent, owned here) when absent.
    DtaScriptVariable* getOrCreateVariable(const std::string& variableName);

    /// Registers the function, taking ownership in every case; throws when
    /// the name is taken or the library does not export the symbol itself.
    bool addFunction(std::unique_ptr<DynFunction> function);
    bool createFunction(const std::string& functionName);
    bool createFunction(const std::string& functionName, bool isNode1);
    bool createFunction(const std::string& functionName, bool isNode1, bool isNode2);
    bool createFunction(const std::string& functionName, bool isNode1, bool isNode2, bool isNode3);
    bool createFunction(const std::string& functionName, bool isNode1, bool isNode2, bool isNode3,
                        bool isNode4);
    bool createFunction(const std::string& functionName, int count, const int* isNode);

    /// The call objects that the module made through the table, so that a
    /// scope that dies can disable those that call its script functions.
    std::set<InterpreterFunctionHandle*>& interpreterFunctions() { return handles_; }
    /// Module calls of this package in progress (a module may call itself back).
    int& moduleCallDepth() { return callDepth_; }

protected:
    /// For the module layers of generated programs, which derive from the package.
    void* _hHandle = nullptr;
    std::unique_ptr<QF4dl::Interpreter> _pInterpreter;

private:
    void loadModule();
    void forgetScope();
    void release();

    GrfBlock* scope;
    std::map<std::string, std::unique_ptr<DynFunction>> functions;
    std::map<std::string, std::unique_ptr<DtaScriptVariable>> variables;
    std::string name;
    /// The loaded file as the loader names it: exported functions must lie in it.
    std::string libraryFile_;
    std::set<InterpreterFunctionHandle*> handles_;
    int callDepth_ = 0;
};

} // namespace Quarnefold
