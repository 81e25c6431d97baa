#include "core/context/ConsoleHandlers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "UtlException.h"
#include "core/context/Sockets.h"
#include "core/files/VirtualFiles.h"
#include "core/stream/UtlTextStream.h"
#include "platform/Socket.h"
#include "platform/Terminal.h"

namespace Quarnefold {

namespace {
KXExternalHandling* head = nullptr;
std::string logFileName;
bool inputHasEnded = false;
} // namespace

// --- the chain ---------------------------------------------------------------

KXExternalHandling::KXExternalHandling() : next_(head) {
    head = this;
}

KXExternalHandling::~KXExternalHandling() {
    if (head == this) {
        head = next_;
        return;
    }
    // Out of order: unlink from wherever this handler stands.
    for (KXExternalHandling* h = head; h != nullptr; h = h->next_) {
        if (h->next_ == this) {
            h->next_ = next_;
            return;
        }
    }
}

KXExternalHandling* KXExternalHandling::getCurrent() {
    return head;
}

std::string KXExternalHandling::nextInputLine(bool echo) {
    return next_ ? next_->inputLine(echo) : console::readLine();
}

std::string KXExternalHandling::nextInputKey(bool echo) {
    return next_ ? next_->inputKey(echo) : console::readKey();
}

void KXExternalHandling::nextTraceLine(const std::string& text) {
    if (next_)
        next_->traceLine(text);
    else
        console::writeLine(text);
}

void KXExternalHandling::nextTraceText(const std::string& text) {
    if (next_)
        next_->traceText(text);
    else
        console::writeText(text);
}

// --- capture ---------------------------------------------------------------------

void KXQuietOutput::traceLine(const std::string& text) {
    output_ += text;
    output_ += UtlTextStream::endOfLine;
}

// --- streams -----------------------------------------------------------------------

KXStandardInputOutput::KXStandardInputOutput(const std::string& text)
    : input_(std::make_unique<UtlTextStream>(std::string_view(text))) {}

KXStandardInputOutput::~KXStandardInputOutput() = default;

std::string KXStandardInputOutput::inputLine(bool echo) {
    if (!input_) return nextInputLine(echo);
    std::string line;
    console::setInputEnded(!input_->readLine(line));
    if (echo) traceLine(line);
    return line;
}

std::string KXStandardInputOutput::inputKey(bool echo) {
    if (!input_) return nextInputKey(echo);
    int c = input_->readChar();
    std::string key;
    if (c > 0) key.assign(1, static_cast<char>(c));
    if (echo) traceText(key);
    return key;
}

void KXStandardInputOutput::traceLine(const std::string& text) {
    if (!output_) return nextTraceLine(text);
    output_->writeString(text);
    output_->writeEndl();
}

void KXStandardInputOutput::traceText(const std::string& text) {
    if (!output_) return nextTraceText(text);
    output_->writeString(text);
}

KXFileStandardInputOutput::KXFileStandardInputOutput(const std::string& inputFile,
                                                     const std::string& outputFile) {
    // When the input cannot be read, the base destructor unlinks this
    // handler again, so the chain stays as it was.
    if (!inputFile.empty())
        input_ = std::make_unique<UtlTextStream>(inputFile, UtlTextStream::READ_FILE |
                                                                UtlTextStream::SEARCH_INCLUDE_PATHS);
    if (!outputFile.empty()) {
        output_ = std::make_unique<UtlTextStream>();
        output_->setFileName(outputFile);
        outputFile_ = outputFile;
    }
}

void KXFileStandardInputOutput::save() {
    if (output_) output_->saveIntoFile(outputFile_, true);
}

// --- a remote debugger -------------------------------------------------------------------

namespace {
// A line longer than this is no debugger command but a broken peer.
constexpr std::uint32_t longestRemoteLine = 1024 * 1024;
} // namespace

KXRemoteDebugInputOutput::KXRemoteDebugInputOutput(const std::string& host, int port) {
    if (!host.empty()) {
        socket_ = connectINETClientSocket(host.c_str(), port);
    } else {
        // The debugger's job is to serve another host, so this listens on
        // every address; whoever connects runs any command in this process
        // (the help says so), and the port closes after the first connection.
        int server = listenINETServerSocket(port, 5);
        try {
            socket_ = acceptClientSocket(server);
        } catch (...) {
            closeSocketHandle(server);
            throw;
        }
        closeSocketHandle(server);
    }
    // A prompt is a few short frames: gathering them would stall each one.
    platform::setNoDelay(socket_);
}

KXRemoteDebugInputOutput::~KXRemoteDebugInputOutput() {
    if (socket_ >= 0) closeSocketHandle(socket_);
}

void KXRemoteDebugInputOutput::fail(const std::string& message) {
    // From now on the local console serves: the message and whatever comes
    // after it must still reach someone.
    broken_ = true;
    throw UtlException(message);
}

std::string KXRemoteDebugInputOutput::inputLine(bool) {
    if (broken_) {
        console::setInputEnded(true);
        return std::string();
    }
    if (!sendSocketBytes(socket_, "I", 1))
        fail("Remote debug protocol error: unable to send a 'inputLine()' header properly");
    std::uint32_t length = 0;
    if (!receiveSocketBytesExactly(socket_, reinterpret_cast<char*>(&length), 4))
        fail("Remote debug protocol error: incorrect number of bytes received");
    length = socketNetworkToHostLong(length);
    if (length > longestRemoteLine) fail("Remote debug protocol error: incorrect number of bytes received");
    // The buffer grows with what arrives, never with what was announced.
    std::string line;
    char chunk[4096];
    while (line.size() < length) {
        const int wanted = static_cast<int>(std::min<std::size_t>(sizeof chunk, length - line.size()));
        const int count = receiveSocketBytes(socket_, chunk, wanted);
        if (count <= 0) fail("Remote debug protocol error: incorrect number of bytes received");
        line.append(chunk, static_cast<std::size_t>(count));
    }
    console::setInputEnded(false);
    return line;
}

void KXRemoteDebugInputOutput::send(const std::string& text, bool endOfLine) {
    if (broken_) {
        if (endOfLine)
            nextTraceLine(text);
        else
            nextTraceText(text);
        return;
    }
    const char* operation = endOfLine ? "traceLine()" : "traceText()";
    // One write per frame.
    std::uint32_t length =
        socketHostToNetworkLong(static_cast<std::uint32_t>(text.size() + (endOfLine ? 1 : 0)));
    std::string frame;
    frame.reserve(text.size() + 6);
    frame += 'T';
    frame.append(reinterpret_cast<const char*>(&length), 4);
    frame += text;
    if (endOfLine) frame += '\n';
    if (!sendSocketBytes(socket_, frame.data(), static_cast<int>(frame.size())))
        fail(std::string("Remote debug protocol error: unable to send a '") + operation + "' properly");
}

void KXRemoteDebugInputOutput::traceLine(const std::string& text) {
    send(text, true);
}

void KXRemoteDebugInputOutput::traceText(const std::string& text) {
    send(text, false);
}

// --- the process console --------------------------------------------------------------

namespace console {

void writeLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

void writeText(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string readLine() {
    std::fflush(stdout);
    std::string line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line += static_cast<char>(c);
    inputHasEnded = c == EOF && line.empty();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string readKey() {
    std::fflush(stdout);
    // Piped input belongs to the script's line reads: a key is only polled on
    // a terminal.
    if (!platform::standardInputIsTerminal()) return std::string();
    int c = platform::pollKey();
    if (c <= 0) return std::string();
    return std::string(1, static_cast<char>(c));
}

bool inputEnded() {
    return inputHasEnded;
}

void setInputEnded(bool ended) {
    inputHasEnded = ended;
}

void flush() {
    std::fflush(stdout);
}

} // namespace console

// --- the log ------------------------------------------------------------------------------

const std::string& getLogFileName() {
    return logFileName;
}

void setLogFileName(const std::string& fileName) {
    logFileName = fileName;
}

} // namespace Quarnefold
