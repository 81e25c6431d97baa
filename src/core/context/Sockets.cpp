#include "core/context/Sockets.h"

#include <string>

#include "UtlException.h"
#include "core/stream/UtlTextStream.h"
#include "platform/Socket.h"

namespace Quarnefold {

namespace {

constexpr int streamReadSize = 2047;

[[noreturn]] void raiseOpenFailure(platform::SocketFailure failure, const char* host) {
    switch (failure) {
    case platform::SocketFailure::resolve:
        throw UtlException(std::string("unable to get entry of host '") + host + "'");
    case platform::SocketFailure::connect:
        throw UtlException(std::string("unable to connect a INET client to host '") + host + "'");
    case platform::SocketFailure::reuse:
        throw UtlException("unable to set option 'REUSE_ADDR' on a INET stream socket");
    case platform::SocketFailure::bind:
        throw UtlException("unable to bind a INET stream socket");
    case platform::SocketFailure::listen:
        throw UtlException("unable to listen a INET stream socket");
    default:
        throw UtlException("unable to open a INET stream socket");
    }
}

// The stream's callback type answers nothing: the stream sees by its size
// whether bytes came.
void feedStreamFromSocket(UtlTextStream& stream, int socket) {
    readSocketIntoStream(stream, socket);
}

} // namespace

int connectINETClientSocket(const char* host, int port) {
    platform::SocketFailure failure;
    const int socket = platform::connectTcpClient(host, port, failure);
    if (socket < 0) raiseOpenFailure(failure, host);
    return socket;
}

int listenINETServerSocket(int port, int backlog) {
    platform::SocketFailure failure;
    const int socket = platform::listenTcpServer(port, backlog, failure);
    if (socket < 0) raiseOpenFailure(failure, "");
    return socket;
}

int acceptClientSocket(int serverSocket) {
    const int socket = platform::acceptTcpConnection(serverSocket);
    if (socket < 0) throw UtlException("unable to accept a connection on a INET server socket");
    return socket;
}

int receiveSocketBytes(int socket, char* buffer, int size) {
    if (size < 0) return -1;
    return static_cast<int>(platform::receiveSome(socket, buffer, static_cast<std::size_t>(size)));
}

bool receiveSocketBytesExactly(int socket, char* buffer, int size) {
    if (size < 0) return false;
    int received = 0;
    while (received < size) {
        const int count = receiveSocketBytes(socket, buffer + received, size - received);
        if (count <= 0) return false;
        received += count;
    }
    return true;
}

bool sendSocketBytes(int socket, const char* data, int length) {
    if (length < 0) return false;
    int sent = 0;
    while (sent < length) {
        const long count = platform::sendSome(socket, data + sent, static_cast<std::size_t>(length - sent));
        if (count < 0) return false;
        sent += static_cast<int>(count);
    }
    return true;
}

int closeSocketHandle(int socket) {
    return platform::closeTcpSocket(socket);
}

std::uint32_t socketNetworkToHostLong(std::uint32_t value) {
    return platform::networkToHostLong(value);
}
std::uint32_t socketHostToNetworkLong(std::uint32_t value) {
    return platform::hostToNetworkLong(value);
}

bool readSocketIntoStream(UtlTextStream& stream, int socket) {
    char buffer[streamReadSize];
    const int count = receiveSocketBytes(socket, buffer, streamReadSize);
    if (count < 1) return false;
    // At the end, never at the output location: for a stream read from a
    // file or a text the output location is 0, and writing there would
    // overwrite the input still to be scanned.
    stream.appendData(buffer, count);
    return true;
}

bool flushStreamToSocket(UtlTextStream& stream, int socket) {
    if (stream.getSize() == 0) return false;
    return sendSocketBytes(socket, stream.data(), stream.getSize());
}

void attachInputStreamToSocket(UtlTextStream* input, int socket) {
    if (input == nullptr) throw UtlException("no input stream to attach to a socket");
    input->setEndOfInputCallback(feedStreamFromSocket, socket);
}

void detachInputStreamFromSocket(UtlTextStream* input) {
    if (input == nullptr) throw UtlException("no input stream to detach from a socket");
    input->setEndOfInputCallback(nullptr, 0);
}

void attachOutputStreamToSocket(UtlTextStream* output, int socket) {
    if (output == nullptr) throw UtlException("no output stream to attach to a socket");
    output->setCloseCallback(flushStreamToSocket, socket);
}

void detachOutputStreamFromSocket(UtlTextStream* output) {
    if (output == nullptr) throw UtlException("no output stream to detach from a socket");
    output->setCloseCallback(nullptr, 0);
}

} // namespace Quarnefold
