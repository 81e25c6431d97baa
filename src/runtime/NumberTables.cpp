// The rows of the number built-ins: every parameter is a value, none has a
// default.
#include <string>
#include <string_view>

#include "KXRuntime.h"
#include "commands/Builtin.h"
#include "runtime/TopicTables.h"

namespace Quarnefold {

namespace {

// Any text but the empty one is true.
bool notText(std::string_view condition) {
    return condition.empty();
}

const Builtin functionRows[] = {
    function<&KXRuntime::add>("add"),
    function<&KXRuntime::sub>("sub"),
    function<&KXRuntime::mult>("mult"),
    function<&KXRuntime::div>("div"),
    function<&KXRuntime::mod>("mod"),
    function<&KXRuntime::pow>("pow"),
    function<&KXRuntime::sqrt>("sqrt"),
    function<&KXRuntime::exp>("exp"),
    function<&KXRuntime::log>("log"),
    function<&KXRuntime::ceil>("ceil"),
    function<&KXRuntime::floor>("floor"),
    function<&KXRuntime::equal>("equal"),
    function<&KXRuntime::inf>("inf"),
    function<&KXRuntime::sup>("sup"),
    function<&KXRuntime::isNegative>("isNegative"),
    function<&KXRuntime::isPositive>("isPositive"),
    function<&KXRuntime::isNumeric>("isNumeric"),
    function<&KXRuntime::hexaToDecimal>("hexaToDecimal"),
    function<&KXRuntime::octalToDecimal>("octalToDecimal"),
    function<&KXRuntime::randomInteger>("randomInteger"),
    function<&notText>("not"),
};

const Builtin procedureRows[] = {
    procedure<&KXRuntime::randomSeed>("randomSeed"),
};

} // namespace

std::span<const Builtin> numberFunctions() {
    return functionRows;
}

std::span<const Builtin> numberProcedures() {
    return procedureRows;
}

} // namespace Quarnefold
