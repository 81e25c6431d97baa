/*
 * Turns the argument expressions of a built-in call into the C++ values its function takes. The
 * three node converters share one dispatch: a variable expression goes through the path lookup, an
 * already resolved one yields the node it holds, and others designate no node. They differ in
 * whether a missing node is inserted and whether null raises an error.
 */
#include "commands/Builtin.h"

#include "UtlException.h"
#include "commands/ExprScriptVariable.h"
#include "commands/VariableLookup.h"
#include "core/node/DtaScriptVariable.h"
#include "core/text/Numbers.h"

namespace Quarnefold::builtin_detail {

std::string textArgument(DtaScriptVariable& visibility, const ExprScriptExpression& argument) {
    return argument.getValue(visibility);
}

DtaScriptVariable& nodeArgument(DtaScriptVariable& visibility, const ExprScriptExpression& argument,
                                const char* function) {
    DtaScriptVariable* node = nullptr;
    if (auto* variable = argument.asVariable())
        node = insertVariable(visibility, *variable);
    else if (auto* resolved = argument.asResolvedVariable())
        node = resolved->getNode();
    // Also reached when a branch above ran but gave null, so the reference returned is always
    // bound to a node.
    if (node == nullptr)
        throw UtlException(std::string("runtime error: '") + function +
                           "' expects a tree node, not the expression " + argument.toString());
    return *node;
}

DtaScriptVariable* nodeOrNullArgument(DtaScriptVariable& visibility, const ExprScriptExpression& argument) {
    if (auto* variable = argument.asVariable()) return insertVariable(visibility, *variable);
    if (auto* resolved = argument.asResolvedVariable()) return resolved->getNode();
    return nullptr;
}

DtaScriptVariable* existingNodeArgument(DtaScriptVariable& visibility, const ExprScriptExpression& argument) {
    if (auto* variable = argument.asVariable()) return getExistingVariable(visibility, *variable);
    if (auto* resolved = argument.asResolvedVariable()) return resolved->getNode();
    return nullptr;
}

void appendInt(std::string& out, int value) {
    // The qualification matters: a bare appendInt would find this function and recurse without
    // end.
    Quarnefold::appendInt(out, value);
}
void appendDouble(std::string& out, double value) {
    Quarnefold::appendDouble(out, value);
}

} // namespace Quarnefold::builtin_detail
