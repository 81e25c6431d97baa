// The rows of the text built-ins. Those that change a text take the variable
// itself; cutString refuses a missing list with an error of its own.
#include <string>

#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/Builtin.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfCommand.h"
#include "commands/VariableLookup.h"
#include "core/node/DtaScriptVariable.h"
#include "runtime/TopicTables.h"

namespace Quarnefold {

namespace {

// The trimming functions and joinStrings create a missing variable; the
// truncating ones only read an existing one.
int trimLeft(DtaScriptVariable& node) {
    return KXRuntime::trimLeft(&node);
}
int trimRight(DtaScriptVariable& node) {
    return KXRuntime::trimRight(&node);
}
int trim(DtaScriptVariable& node) {
    return KXRuntime::trim(&node);
}
std::string joinStrings(DtaScriptVariable& list, const std::string& separator) {
    return KXRuntime::joinStrings(&list, separator);
}

void cutString(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string&) {
    std::string text = arguments[0]->getValue(visibility);
    std::string separator = arguments[1]->getValue(visibility);
    const ExprScriptVariable* variable = arguments[2]->asVariable();
    DtaScriptVariable* list = variable ? getExistingVariable(visibility, *variable) : nullptr;
    if (list == nullptr)
        throw UtlException("parameter 'list' of procedure 'cutString' takes unexisting variable '" +
                           arguments[2]->toString() + "' as argument");
    KXRuntime::cutString(text, separator, list);
}

Builtin cutStringRow() {
    Builtin row;
    row.name = "cutString";
    row.arity = 3;
    row.parameterTypes[2] = PARAMETER_NODE;
    row.invoke = &cutString;
    return row;
}

const Builtin functionRows[] = {
    function<&KXRuntime::lengthString>("lengthString"),
    function<&KXRuntime::charAt>("charAt"),
    function<&KXRuntime::leftString>("leftString"),
    function<&KXRuntime::rightString>("rightString"),
    function<&KXRuntime::midString>("midString"),
    function<&KXRuntime::subString>("subString"),
    function<&KXRuntime::rsubString>("rsubString"),
    function<&KXRuntime::coreString>("coreString"),
    function<&KXRuntime::startString>("startString"),
    function<&KXRuntime::endString>("endString"),
    function<&KXRuntime::equalsIgnoreCase>("equalsIgnoreCase"),
    function<&KXRuntime::findString>("findString"),
    function<&KXRuntime::findNextString>("findNextString"),
    function<&KXRuntime::findLastString>("findLastString"),
    function<&KXRuntime::findFirstChar>("findFirstChar"),
    function<&KXRuntime::countStringOccurences>("countStringOccurences"),
    function<&KXRuntime::completeLeftSpaces>("completeLeftSpaces"),
    function<&KXRuntime::completeRightSpaces>("completeRightSpaces"),
    function<&KXRuntime::repeatString>("repeatString"),
    // text.replaceString(old, new): the receiver is the text searched.
    function<&KXRuntime::replaceString>("replaceString").receiverAt(2),
    function<&KXRuntime::replaceTabulations>("replaceTabulations"),
    function<&KXRuntime::toLowerString>("toLowerString"),
    function<&KXRuntime::toUpperString>("toUpperString"),
    function<&trimLeft>("trimLeft"),
    function<&trimRight>("trimRight"),
    function<&trim>("trim"),
    function<&KXRuntime::truncateAfterString>("truncateAfterString"),
    function<&KXRuntime::truncateBeforeString>("truncateBeforeString"),
    function<&joinStrings>("joinStrings"),
    function<&KXRuntime::isIdentifier>("isIdentifier"),
    function<&KXRuntime::endl>("endl"),
};

const Builtin procedureRows[] = {
    cutStringRow(),
};

} // namespace

std::span<const Builtin> stringFunctions() {
    return functionRows;
}

std::span<const Builtin> stringProcedures() {
    return procedureRows;
}

} // namespace Quarnefold
