#include "core/context/UtlTraceLog.h"

#include "core/files/FileOpeners.h"

#include <string>

namespace Quarnefold {

namespace {

struct TraceLog {
    std::string fileName;
    platform::File stream; ///< open only while lines are not reopened one by one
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
    log.stream = openOutputFileStream(log.fileName, false);
    if (reopenPerLine) closeTraceLog();
}

void writeTraceLog(const char* text) {
    TraceLog& log = traceLog();
    if (log.fileName.empty()) return;
    std::string line = text ? text : "";
    line += '\n';
    int error = 0;
    if (log.reopenPerLine) {
        platform::File file = openAppendFileStream(log.fileName);
        if (file.isOpen()) file.writeAll(line, error);
    } else if (log.stream.isOpen()) {
        log.stream.writeAll(line, error);
    }
}

void closeTraceLog() {
    TraceLog& log = traceLog();
    if (!log.stream.isOpen()) return;
    int error = 0;
    log.stream.close(error); // the log is best effort: a failure is not an error of the run
}

} // namespace Quarnefold
