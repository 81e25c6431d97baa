#include "platform/Process.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Quarnefold::platform {

namespace {
constexpr const char* kShell = "/bin/sh";
}

ShellOutcome runShellCommand(std::string_view command) {
    ShellOutcome outcome;
    if (command.find('\0') != std::string_view::npos) {
        outcome.error = EINVAL;
        return outcome;
    }
    // The standard streams write through to stdio unless a host program
    // unsynchronised them, so flushing stdio puts everything written so far
    // before the child's output.
    std::fflush(stdout);

    // posix_spawn rather than system(): system() changes the signal
    // dispositions of the whole process while it waits, which a host process
    // with threads of its own would feel.
    std::string text(command);
    char shell[] = "/bin/sh";
    char dashC[] = "-c";
    char* argv[] = {shell, dashC, text.data(), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, kShell, nullptr, nullptr, argv, environ);
    if (spawned != 0) {
        outcome.error = spawned;
        return outcome;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            outcome.error = errno;
            return outcome;
        }
    }
    outcome.started = true;
    outcome.status =
        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return outcome;
}

bool isShellAvailable() {
    return ::access(kShell, X_OK) == 0;
}

void sleepMilliseconds(int milliseconds) {
    if (milliseconds <= 0) return;
    timespec wanted{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    timespec remaining{};
    while (::nanosleep(&wanted, &remaining) != 0 && errno == EINTR)
        wanted = remaining;
}

std::vector<std::string> environmentEntries() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

std::string executablePath() {
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) return std::string();
    return std::string(buffer, static_cast<size_t>(length));
}

} // namespace Quarnefold::platform
