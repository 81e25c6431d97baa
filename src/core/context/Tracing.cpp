#include "core/context/Tracing.h"

#include <cstdio>

#include "core/context/ConsoleHandlers.h"
#include "core/files/VirtualFiles.h"
#include "core/stream/UtlTextStream.h"

namespace Quarnefold {

namespace {

// Appends to the log, when one is open; a log that cannot be opened is skipped.
void logTrace(std::string_view text, bool endOfLine) {
    const std::string& log = getLogFileName();
    if (log.empty()) return;
    std::string line(text);
    if (endOfLine) line += UtlTextStream::endOfLine;
    if (UtlVirtualFiles::appendVirtualFile(log, line)) return;
    if (std::FILE* file = std::fopen(log.c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

} // namespace

// Flushed at once: the library often runs inside a JVM, whose own output
// would otherwise overtake ours, and a prompt must show before input is read.

void traceLine(std::string_view text) {
    if (KXExternalHandling* handler = KXExternalHandling::getCurrent())
        handler->traceLine(std::string(text));
    else
        console::writeLine(text);
    std::fflush(stdout);
    logTrace(text, true);
}

void traceText(std::string_view text) {
    if (KXExternalHandling* handler = KXExternalHandling::getCurrent())
        handler->traceText(std::string(text));
    else
        console::writeText(text);
    std::fflush(stdout);
    logTrace(text, false);
}

} // namespace Quarnefold
