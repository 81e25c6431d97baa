// Running commands through the shell, sleeping, and listing the environment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Quarnefold::platform {

/// How a shell command went: either it could not be started (`error` holds
/// the error number) or it ran and ended with `status`, 0 for success.
struct ShellOutcome {
    bool started = false;
    int error = 0;
    int status = 0;
};

/// Runs the command with /bin/sh -c and waits for it. Standard output is
/// flushed first, so that the command's output follows ours. The command's
/// own output is not captured. A NUL inside the command is refused (EINVAL).
ShellOutcome runShellCommand(std::string_view command);
/// Whether a shell is there to run commands.
bool isShellAvailable();

/// Suspends the calling thread; signals do not cut the wait short, and a
/// negative duration returns at once.
void sleepMilliseconds(int milliseconds);

/// Every "name=value" entry of the process environment, in its order.
std::vector<std::string> environmentEntries();

/// The absolute path of the running program; empty when the system cannot tell.
std::string executablePath();

} // namespace Quarnefold::platform
