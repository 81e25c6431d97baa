// An output attached to a socket. Each byte goes to the socket once: a flush
// sends what was written since the previous one, and closing the stream sends
// the rest. The output itself keeps what was written, so the script's view
// of it (size, location, what it can read back) does not change by sending.
#include "KXRuntime.h"
#include "core/context/KXExecutionContext.h"
#include "core/context/Sockets.h"
#include "core/stream/UtlTextStream.h"
#include "runtime/CurrentStreams.h"

namespace Quarnefold {

namespace {

/// Sends the content beyond the sent mark. True when there was nothing to
/// send or all of it went; the mark moves only after a complete send.
bool sendUnsent(UtlTextStream& output, int socket) {
    const std::string_view unsent = output.getUnsent();
    if (unsent.empty()) return true;
    if (!sendSocketBytes(socket, unsent.data(), static_cast<int>(unsent.size()))) return false;
    output.markSent();
    return true;
}

// The close callback. An output that never received anything answers
// false, as a close with nothing to send does.
bool sendUnsentOnClose(UtlTextStream& output, int socket) {
    if (output.getSize() == 0) return false;
    return sendUnsent(output, socket);
}

} // namespace

int KXRuntime::attachOutputToSocket(int socket) {
    UtlTextStream* output = KXExecutionContext::getOutputStream();
    // The socket layer checks the stream and installs its callback; the
    // callback that sends only what is still unsent replaces it.
    attachOutputStreamToSocket(output, socket);
    output->setCloseCallback(sendUnsentOnClose, socket);
    return 0;
}

int KXRuntime::detachOutputFromSocket(int /*socket*/) {
    detachOutputStreamFromSocket(KXExecutionContext::getOutputStream());
    return 0;
}

bool KXRuntime::flushOutputToSocket(int socket) {
    UtlTextStream* output = KXExecutionContext::getOutputStream();
    if (output == nullptr) throw UtlException("no output stream to flush to a socket");
    return sendUnsent(*output, socket);
}

} // namespace Quarnefold
