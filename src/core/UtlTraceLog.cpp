#include "core/UtlTraceLog.h"

#include <fstream>
#include <memory>
#include <string>

namespace Quarnefold {

namespace {

struct TraceLog {
    std::string fileName;
    std::unique_ptr<std::ofstream> stream;
    bool reopenPerLine = true;
};

TraceLog& traceLog() {
    static TraceLog log;
    return log;
}

} // namespace

void setTraceLog(const char* fileName, bool reopenPerLine) {
    TraceLog& log = traceLog();
    closeTraceLog();
    log.reopenPerLine = reopenPerLine;
    if (fileName == nullptr || *fileName == '\0') {
        log.fileName.clear();
        return;
    }
    log.fileName = fileName;
    log.stream = std::make_unique<std::ofstream>(log.fileName, std::ios::binary | std::ios::trunc);
    if (reopenPerLine) log.stream.reset();
}

void writeTraceLog(const char* text) {
    TraceLog& log = traceLog();
    if (log.fileName.empty()) return;
    const std::string_view line = text ? text : "";
    if (log.reopenPerLine) {
        std::ofstream out(log.fileName, std::ios::binary | std::ios::app);
        if (out) out << line << '\n';
    } else if (log.stream && *log.stream) {
        *log.stream << line << std::endl;
    }
}

void closeTraceLog() {
    traceLog().stream.reset();
}

} // namespace Quarnefold
