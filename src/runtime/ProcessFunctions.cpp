// The environment and process built-ins.
#include "KXRuntime.h"
#include "core/node/DtaScriptVariable.h"
#include "platform/Environment.h"
#include "platform/Process.h"

#include <cerrno>

namespace Quarnefold {

namespace {

// What the shell's failure to start tells the script.
const char* startFailure(int error) {
    switch (error) {
    case ENOENT:
        return "Command interpreter cannot be found";
    case E2BIG:
        return "Argument list is too big for command interpreter";
    case ENOEXEC:
        return "Command interpreter file has invalid format and is not executable";
    case ENOMEM:
        return "Not enough memory is available to execute command; or available memory has been corrupted; "
               "or "
               "invalid block exists, indicating that process making call was not allocated properly";
    default:
        return "Unknown error encountered by command interpreter";
    }
}

constexpr const char* kNotExecutable = "The name specified isn't recognized as an executable";

} // namespace

bool KXRuntime::existEnv(const std::string& name) {
    std::string value;
    return platform::getEnvironment(name, value);
}

std::string KXRuntime::getEnv(const std::string& name) {
    std::string value;
    if (!platform::getEnvironment(name, value)) {
        throw UtlException("variable '" + name + "' not found in the environment table");
    }
    return value;
}

int KXRuntime::putEnv(const std::string& name, const std::string& value) {
    const bool done =
        value.empty() ? platform::unsetEnvironment(name) : platform::setEnvironment(name, value);
    if (!done) throw UtlException("error while trying to put environment entry '" + name + "=" + value + "'");
    return 0;
}

int KXRuntime::environTable(DtaScriptVariable* table) {
    if (table == nullptr) throw UtlException("environTable: a tree node is expected");
    const std::vector<std::string> entries = platform::environmentEntries();
    table->clearNode();
    for (const std::string& entry : entries)
        table->pushItem(entry);
    return 0;
}

std::string KXRuntime::system(const std::string& command) {
    if (command.empty()) {
        // Only asks whether there is a shell: a non-zero answer when there is.
        return platform::isShellAvailable() ? kNotExecutable : "";
    }
    const platform::ShellOutcome outcome = platform::runShellCommand(command);
    if (!outcome.started) return startFailure(outcome.error);
    return outcome.status == 0 ? "" : kNotExecutable;
}

int KXRuntime::sleep(int milliseconds) {
    platform::sleepMilliseconds(milliseconds);
    return 0;
}

} // namespace Quarnefold
