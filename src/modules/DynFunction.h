// A function exported by an external module, seen by scripts as a user
// function ("module::function(...)"): the call turns the arguments into C
// values, calls the export with the module's table and answers its text.
#pragma once

#include <string>

#include "commands/GrfFunction.h"
#include "modules/DynPackage.h"

namespace Quarnefold {

class DynFunction : public GrfFunction {
public:
    /// Parameters "p1"... in order, a node parameter where the flag is set.
    DynFunction(QF4dl::Interpreter* interpreter, const std::string& name);
    DynFunction(QF4dl::Interpreter* interpreter, const std::string& name, bool isNode1);
    DynFunction(QF4dl::Interpreter* interpreter, const std::string& name, bool isNode1, bool isNode2);
    DynFunction(QF4dl::Interpreter* interpreter, const std::string& name, bool isNode1, bool isNode2,
                bool isNode3);
    DynFunction(QF4dl::Interpreter* interpreter, const std::string& name, bool isNode1, bool isNode2,
                bool isNode3, bool isNode4);
    DynFunction(QF4dl::Interpreter* interpreter, const std::string& name, int count, const int* isNode);
    ~DynFunction() override;

    QF4dl::Interpreter* getInterpreter() const { return interpreter; }
    /// The name of the module that declared the function.
    const std::string& getModuleName() const;
    /// "<module>qf.dll": the file shown in call-stack frames.
    const std::string& getModuleFileName() const { return moduleFileName; }
    void setEntry(void* address) { entry = address; }

    /// The template key is ignored: module functions are no templates.
    std::string call(DtaScriptVariable& visibility, const std::vector<ExprPtr>& arguments,
                     const std::string& templateKey) override;

private:
    void addParameters(int count, const int* isNode);

    QF4dl::Interpreter* interpreter;
    std::string moduleFileName;
    void* entry = nullptr;
};

/// Sets the table's context and return buffer for one module call and puts the
/// caller's back afterwards, so that a module that calls itself back through a
/// script function finds its outer call as it left it.
/// Called inside a catch block around a call of a module's export: a standard
/// exception (the interpreter's errors among them) passes on unchanged,
/// anything else becomes "an ellipsis exception has occurred in " + the
/// module's file name + ", function " + the function's name.
[[noreturn]] void rethrowModuleFailure(const std::string& moduleFileName, const std::string& function);

class ModuleCallScope {
public:
    ModuleCallScope(QF4dl::Interpreter& table, DtaScriptVariable& visibility);
    ~ModuleCallScope();
    ModuleCallScope(const ModuleCallScope&) = delete;
    ModuleCallScope& operator=(const ModuleCallScope&) = delete;

private:
    QF4dl::Interpreter& table_;
    QF4dl::Node* context_;
    char* buffer_;
    bool outermost_;
};

} // namespace Quarnefold
