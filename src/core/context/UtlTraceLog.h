// The exception trace log: a file into which selected failures are written,
// one text a line. Off unless someone names a file.
#pragma once

namespace Quarnefold {

/// Closes the current log; a null or empty name switches logging off.
/// Otherwise the file is started afresh; with reopenPerLine it is closed again
/// at once and every line reopens it for appending, so that the log survives
/// a crash of the process.
void setTraceLog(const char* fileName, bool reopenPerLine);
/// Writes the text and an end of line, when a log is named.
void writeTraceLog(const char* text);
/// Closes the log stream; the name stays, so reopen-per-line logging goes on.
void closeTraceLog();

/// Held for one command-line run: starts with no log and closes it at the end.
class UtlTraceSession {
public:
    UtlTraceSession() { setTraceLog(nullptr, true); }
    ~UtlTraceSession() { closeTraceLog(); }
    UtlTraceSession(const UtlTraceSession&) = delete;
    UtlTraceSession& operator=(const UtlTraceSession&) = delete;
};

} // namespace Quarnefold
