// The callback table handed to a module, and the call objects through which a
// module calls the interpreter's predefined and script functions.
#pragma once

#include <memory>
#include <string>

#include "modules/DynPackage.h"

namespace Quarnefold {

class DynPackage;
class ExprScriptFunction;

/// What a module's function handle points to.
struct InterpreterFunctionHandle {
    std::unique_ptr<ExprScriptFunction> call;
    std::string name;
    DynPackage* package = nullptr;
    /// A script function, which dies with the script of the package's scope.
    bool scriptFunction = false;
    /// Its script died: calls are refused.
    bool stale = false;
    /// Calls through the handle in progress.
    int running = 0;
    /// Released during a call: freed when the call ends.
    bool released = false;
};

/// A table with every entry set, for `package`.
std::unique_ptr<QF4dl::Interpreter> makeInterpreterTable(DynPackage& package);
/// Frees a handle that is not running; the package forgets it.
void deleteInterpreterFunction(InterpreterFunctionHandle* handle);

} // namespace Quarnefold
