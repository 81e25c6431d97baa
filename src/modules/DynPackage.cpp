/*
 * Loads external modules and keeps what they declare. addPackage constructs a package, whose
 * constructor opens the library, builds the callback table and runs the module's init function;
 * that function calls back through the table into createFunction and getOrCreateVariable, so table
 * and library must be in place before it starts. Only a package whose init succeeded enters the
 * registry. Later the scope may be dropped and replaced, while functions, variables and table
 * stay.
 */
#include "modules/DynPackage.h"

#include <cstdlib>
#include <cxxabi.h>

#include "UtlException.h"
#include "commands/ExprScriptFunction.h"
#include "commands/GrfBlock.h"
#include "core/files/CanonicalPath.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"
#include "modules/DynFunction.h"
#include "modules/InterpreterTable.h"
#include "parser/DtaScript.h"
#include "platform/DynamicLibrary.h"
#include "platform/WorkingDirectory.h"

namespace Quarnefold {

namespace {

// Packages and their libraries stay for the life of the process: nodes and
// functions that scripts still hold may belong to them.
std::map<std::string, std::unique_ptr<DynPackage>>& packages() {
    // The map is never deleted, so no static destructor releases the packages at exit. Its key
    // order is the ascending order that getPackageNames answers in.
    static auto* registry = new std::map<std::string, std::unique_ptr<DynPackage>>;
    return *registry;
}

// The spellings of one library name on this system: the Linux one first.
void* loadSpellings(const std::string& stem) {
    // For the stem "mqf" the order is ./mqf.so, mqf.so, ./mqf.dll, mqf.dll; the first that loads
    // wins.
    for (const char* suffix : {".so", ".dll"}) {
        std::string file = stem;
        file += suffix;
        // The loader does not look in the current directory by itself.
        if (void* library = DynPackage::loadLibrary("./" + file)) return library;
        if (void* library = DynPackage::loadLibrary(file)) return library;
    }
    return nullptr;
}

void* loadFromIncludePaths(const std::string& stem) {
    for (const char* suffix : {".so", ".dll"}) {
        std::string file = stem;
        file += suffix;
        std::string found;
        // A file that is missing, or found but not loadable, only moves the search on to the next
        // suffix.
        if (!UtlTextStream::existInputFileFromIncludePath(file, found)) continue;
        std::string directory;
        int error = 0;
        std::string path = found;
        // The found path is resolved against the working directory; when that can't be read, the
        // path is tried as it was found.
        if (platform::getCurrentDirectory(directory, error)) path = computeCanonicalPath(found, directory);
        if (void* library = DynPackage::loadLibrary(path)) return library;
    }
    return nullptr;
}

} // namespace

void* DynPackage::loadLibrary(const std::string& fileName) {
    std::string error;
    return platform::openLibrary(fileName, error);
}

void* DynPackage::findFunction(void* library, const std::string& name) {
    return platform::findSymbol(library, name.c_str());
}

void* DynPackage::loadPackageLibrary(const std::string& libraryName) {
    if (void* library = loadSpellings(libraryName)) return library;
    std::string debugName = libraryName;
    debugName += "_d";
    if (void* library = loadSpellings(debugName)) return library;
    if (void* library = loadFromIncludePaths(debugName)) return library;
    // The message names the last form tried, whatever was missing: a module "m" is reported as
    // 'mqf_d.dll'.
    throw UtlException("unable to load library '" + debugName + ".dll'");
}

DynPackage* DynPackage::addPackage(const std::string& name, GrfBlock* scope) {
    auto it = packages().find(name);
    if (it != packages().end()) {
        // The first scope stays until it is dropped; a later block doesn't replace one that is
        // still set.
        if (it->second->scope == nullptr) it->second->scope = scope;
        return it->second.get();
    }
    // If loading throws, nothing has been registered yet, so a later call with this name starts
    // afresh.
    auto package = std::make_unique<DynPackage>(name, scope);
    DynPackage* made = package.get();
    packages().emplace(name, std::move(package));
    return made;
}

DynPackage* DynPackage::getPackage(const std::string& name) {
    auto it = packages().find(name);
    return it == packages().end() ? nullptr : it->second.get();
}

void DynPackage::dropScope(const GrfBlock& block) {
    // Compares addresses only, without looking into the block.
    for (auto& [name, package] : packages())
        if (package->scope == &block) package->forgetScope();
}

void DynPackage::dropScopesOf(const DtaScript& script) {
    // Reads through the scope pointer, so it must run while the script's blocks still exist.
    for (auto& [name, package] : packages())
        if (package->scope != nullptr && package->scope->getScript() == &script) package->forgetScope();
}

void DynPackage::forgetScope() {
    scope = nullptr;
    // The script functions that the module reached through this scope die with it.
    for (InterpreterFunctionHandle* handle : handles_)
        if (handle->scriptFunction) handle->stale = true;
}

DynPackage::DynPackage(const std::string& packageName, GrfBlock* packageScope)
    : scope(packageScope), name(packageName) {
    try {
        loadModule();
    } catch (...) {
        // The destructor doesn't run for an object whose constructor threw, so handles and return
        // buffer made during a failed init are given back here.
        release();
        throw;
    }
}

DynPackage::~DynPackage() {
    release();
}

void DynPackage::release() {
    for (InterpreterFunctionHandle* handle : handles_) {
        // A handle with a call in progress is still used by callFunction and is only detached; the
        // null package later keeps deleteInterpreterFunction from reaching into this object.
        handle->package = nullptr;
        if (handle->running == 0) delete handle;
    }
    handles_.clear();
    if (_pInterpreter) {
        std::free(_pInterpreter->returnBuffer);
        _pInterpreter->returnBuffer = nullptr;
    }
}

void DynPackage::loadModule() {
    // For a package "m" the library is "mqf" and the init function "m_Init".
    _hHandle = loadPackageLibrary(name + "qf");
    _pInterpreter = makeInterpreterTable(*this);
    void* init = findFunction(_hHandle, name + "_Init");
    if (init == nullptr)
        throw UtlException("unable to find the init function " + name +
                           "_Init(QF4dl::Interpreter*) in module " + name + "qf");
    // Has to be known before the init runs: each function the module declares there is checked
    // against it in addFunction.
    libraryFile_ = platform::libraryFileOf(init);
    try {
        reinterpret_cast<QF4dl_InitFunction>(init)(_pInterpreter.get());
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        // Every other exception ends in this one message, including those that addFunction throws
        // while the init is declaring functions.
        throw UtlException("ellipsis exception while initializing the module " + name +
                           "qf: is the interpreter's version the same as the module?");
    }
}

std::vector<std::string> DynPackage::getPackageNames() {
    std::vector<std::string> names;
    for (const auto& [name, package] : packages())
        names.push_back(name);
    return names;
}

std::vector<const DynFunction*> DynPackage::getFunctions() const {
    std::vector<const DynFunction*> list;
    for (const auto& [name, function] : functions)
        list.push_back(function.get());
    return list;
}

DynFunction* DynPackage::getFunction(const std::string& functionName) const {
    auto it = functions.find(functionName);
    return it == functions.end() ? nullptr : it->second.get();
}

DtaScriptVariable* DynPackage::getVariable(const std::string& variableName) const {
    auto it = variables.find(variableName);
    return it == variables.end() ? nullptr : it->second.get();
}

DtaScriptVariable* DynPackage::getOrCreateVariable(const std::string& variableName) {
    // The same name gives the same node again, and its address stays valid while the map grows
    // because the map holds only a pointer to it.
    auto& slot = variables[variableName];
    if (!slot) slot = std::make_unique<DtaScriptVariable>(nullptr, variableName);
    return slot.get();
}

bool DynPackage::addFunction(std::unique_ptr<DynFunction> function) {
    // A copy, because the function object is moved away before the name is last needed.
    std::string functionName = function->getName();
    if (functions.count(functionName) != 0)
        throw UtlException("function '" + name + "::" + functionName + "' already exists");
    void* entry = findFunction(_hHandle, functionName);
    // The loader also answers with the symbols of the module's own
    // dependencies: a "time" the module forgot to export is the C library's.
    if (entry == nullptr || platform::libraryFileOf(entry) != libraryFile_)
        throw UtlException("the module '" + name + "' doesn't export the function '" + name +
                           "::" + functionName + "'");
    // The entry is set before the function becomes visible in the map, so a script can't find one
    // without an address. Failures throw; the result is never false.
    function->setEntry(entry);
    functions.emplace(functionName, std::move(function));
    return true;
}

bool DynPackage::createFunction(const std::string& functionName) {
    // Every overload hands over this package's own table, through which the function later finds
    // its way back to the package.
    return addFunction(std::make_unique<DynFunction>(_pInterpreter.get(), functionName));
}
bool DynPackage::createFunction(const std::string& functionName, bool isNode1) {
    return addFunction(std::make_unique<DynFunction>(_pInterpreter.get(), functionName, isNode1));
}
bool DynPackage::createFunction(const std::string& functionName, bool isNode1, bool isNode2) {
    return addFunction(std::make_unique<DynFunction>(_pInterpreter.get(), functionName, isNode1, isNode2));
}
bool DynPackage::createFunction(const std::string& functionName, bool isNode1, bool isNode2, bool isNode3) {
    return addFunction(
        std::make_unique<DynFunction>(_pInterpreter.get(), functionName, isNode1, isNode2, isNode3));
}
bool DynPackage::createFunction(const std::string& functionName, bool isNode1, bool isNode2, bool isNode3,
                                bool isNode4) {
    return addFunction(
        std::make_unique<DynFunction>(_pInterpreter.get(), functionName, isNode1, isNode2, isNode3, isNode4));
}
bool DynPackage::createFunction(const std::string& functionName, int count, const int* isNode) {
    return addFunction(std::make_unique<DynFunction>(_pInterpreter.get(), functionName, count, isNode));
}

} // namespace Quarnefold
