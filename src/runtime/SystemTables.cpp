// The rows of the date, environment and process built-ins.
#include "KXRuntime.h"
#include "commands/Builtin.h"
#include "core/node/DtaScriptVariable.h"
#include "runtime/TopicTables.h"

namespace Quarnefold {

namespace {

// The table is filled into the variable, created when missing.
int environTable(DtaScriptVariable& table) {
    return KXRuntime::environTable(&table);
}

const Builtin functionRows[] = {
    function<&KXRuntime::addToDate>("addToDate"),
    function<&KXRuntime::compareDate>("compareDate"),
    function<&KXRuntime::completeDate>("completeDate"),
    function<&KXRuntime::formatDate>("formatDate"),
    function<&KXRuntime::getNow>("getNow"),
    function<&KXRuntime::getLastDelay>("getLastDelay"),
    function<&KXRuntime::existEnv>("existEnv"),
    function<&KXRuntime::getEnv>("getEnv"),
    function<&KXRuntime::system>("system"),
};

const Builtin procedureRows[] = {
    procedure<&KXRuntime::setNow>("setNow"),
    procedure<&KXRuntime::putEnv>("putEnv"),
    procedure<&environTable>("environTable"),
    procedure<&KXRuntime::sleep>("sleep"),
};

} // namespace

std::span<const Builtin> systemFunctions() {
    return functionRows;
}

std::span<const Builtin> systemProcedures() {
    return procedureRows;
}

} // namespace Quarnefold
