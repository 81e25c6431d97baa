// The few tree, iterator and string built-ins that common scripts use all the
// time, so that scripts run while their topics are being written. A topic's
// own row of the same name is registered before these and wins.
#include "KXRuntime.h"
#include "commands/Builtin.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfCommand.h"
#include "commands/VariableLookup.h"
#include "core/DtaArrayIterator.h"
#include "core/DtaScriptVariable.h"
#include "runtime/BuiltinTables.h"

namespace Quarnefold {

namespace {

int increment(DtaScriptVariable& node) {
    int value = node.getIntValue() + 1;
    node.setValue(value);
    return value;
}

int decrement(DtaScriptVariable& node) {
    int value = node.getIntValue() - 1;
    node.setValue(value);
    return value;
}

int getArraySize(DtaScriptVariable* node) {
    return node ? node->getArraySize() : 0;
}

bool notText(const std::string& text) {
    return text.empty();
}

// The iterator bound to an index variable, without following it to its item.
DtaArrayIterator* iteratorOf(DtaScriptVariable& visibility, const ExprScriptExpression& argument) {
    auto* variable = dynamic_cast<const ExprScriptVariable*>(&argument);
    if (variable == nullptr) return nullptr;
    DtaScriptVariable* node = getVariable(visibility, visibility, *variable, true, false, false);
    return node ? node->getIterator() : nullptr;
}

Builtin iteratorRow(const char* name, Builtin::Invoke invoke, int resultType) {
    Builtin row;
    row.name = name;
    row.arity = 1;
    row.parameterTypes[0] = PARAMETER_ITERATOR;
    row.resultType = resultType;
    row.invoke = invoke;
    return row;
}

const Builtin functionRows[] = {
    function<&increment>("increment"),
    function<&decrement>("decrement"),
    function<&getArraySize>("getArraySize"),
    function<&notText>("not"),
    function<&KXRuntime::lengthString>("lengthString"),
    iteratorRow(
        "key",
        [](DtaScriptVariable& v, Builtin::Arguments a, std::string& out) {
            if (DtaArrayIterator* it = iteratorOf(v, *a[0]); it && !it->end()) out += it->key();
        },
        CPP_RESULT_STRING),
};

const Builtin procedureRows[] = {
    procedure<&KXRuntime::cutString>("cutString"),
};

} // namespace

std::span<const Builtin> essentialFunctions() {
    return functionRows;
}

std::span<const Builtin> essentialProcedures() {
    return procedureRows;
}

} // namespace Quarnefold
