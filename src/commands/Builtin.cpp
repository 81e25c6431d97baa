#include "commands/Builtin.h"

#include "UtlException.h"
#include "commands/ExprScriptVariable.h"
#include "commands/VariableLookup.h"
#include "core/DtaScriptVariable.h"
#include "core/Numbers.h"

namespace Quarnefold::builtin_detail {

std::string textArgument(DtaScriptVariable& visibility, const ExprScriptExpression& argument) {
    return argument.getValue(visibility);
}

DtaScriptVariable& nodeArgument(DtaScriptVariable& visibility, const ExprScriptExpression& argument,
                                const char* function) {
    DtaScriptVariable* node = nullptr;
    if (auto* variable = dynamic_cast<const ExprScriptVariable*>(&argument))
        node = insertVariable(visibility, *variable);
    else if (auto* resolved = dynamic_cast<const ExprScriptResolvedVariable*>(&argument))
        node = resolved->getNode();
    if (node == nullptr)
        throw UtlException(std::string("runtime error: '") + function +
                           "' expects a tree node, not the expression " + argument.toString());
    return *node;
}

DtaScriptVariable* existingNodeArgument(DtaScriptVariable& visibility, const ExprScriptExpression& argument) {
    if (auto* variable = dynamic_cast<const ExprScriptVariable*>(&argument))
        return getExistingVariable(visibility, *variable);
    if (auto* resolved = dynamic_cast<const ExprScriptResolvedVariable*>(&argument))
        return resolved->getNode();
    return nullptr;
}

void appendInt(std::string& out, int value) {
    Quarnefold::appendInt(out, value);
}
void appendDouble(std::string& out, double value) {
    Quarnefold::appendDouble(out, value);
}

} // namespace Quarnefold::builtin_detail
