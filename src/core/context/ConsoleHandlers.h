// The console handlers of the library beside those of the public header: the
// remote debugger's, and the process console that serves when no handler is
// installed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "KXExternalHandling.h"

namespace Quarnefold {

class UtlTextStream;

/// The console of a remote debugger over TCP. Every integer on the wire is a
/// 4-byte length in network byte order: input asks with 'I' and receives a
/// length and the line (at most 1 MB); a trace sends 'T', a length and the
/// text, in one write. After a protocol error the connection is given up:
/// traces go to the next handler and input has ended.
class KXRemoteDebugInputOutput : public KXExternalHandling {
public:
    /// With a host, connects to it; with an empty host, listens on the port
    /// of every address of the machine and waits for one debugger, then stops
    /// listening.
    KXRemoteDebugInputOutput(const std::string& host, int port);
    ~KXRemoteDebugInputOutput() override;

    std::string inputLine(bool echo) override;
    std::string inputKey(bool) override { return std::string(); }
    void traceLine(const std::string& text) override;
    void traceText(const std::string& text) override;

private:
    void send(const std::string& text, bool endOfLine);
    [[noreturn]] void fail(const std::string& message);
    int socket_ = -1;
    bool broken_ = false;
};

/// The process console, used when the chain is empty.
namespace console {
void writeLine(std::string_view text);
void writeText(std::string_view text);
/// A whole line of standard input, without its end of line; empty at the end.
std::string readLine();
/// A waiting key as a one-character text, else the empty text; never waits.
std::string readKey();
/// True when the last line asked of a handler or of standard input could not
/// be read because the input has ended; the handlers that read lines set it.
bool inputEnded();
void setInputEnded(bool ended);
/// Pushes buffered output to the terminal or pipe.
void flush();
} // namespace console

/// The log file that every trace is appended to; empty for none.
const std::string& getLogFileName();
void setLogFileName(const std::string& fileName);

} // namespace Quarnefold
