// The socket built-ins: create, accept, receive, send and close.
#include "KXRuntime.h"
#include "core/context/Sockets.h"
#include "core/node/DtaScriptVariable.h"
#include "core/text/HexText.h"

#include <algorithm>

namespace Quarnefold {

namespace {

constexpr int singleReadSize = 2047;
// A script may ask for any length; memory is taken as the bytes arrive, so a
// huge length costs nothing until the peer really sends that much.
constexpr int exactReadStep = 65536;

bool receiveExactly(int socket, int length, std::string& bytes) {
    if (length < 0) return false;
    while (static_cast<int>(bytes.size()) < length) {
        const int want = std::min(exactReadStep, length - static_cast<int>(bytes.size()));
        const std::size_t had = bytes.size();
        bytes.resize(had + static_cast<std::size_t>(want));
        const int count = receiveSocketBytes(socket, bytes.data() + had, want);
        if (count <= 0) return false;
        bytes.resize(had + static_cast<std::size_t>(count));
    }
    return true;
}

bool hexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

int KXRuntime::createINETClientSocket(const std::string& host, int port) {
    // The C call would stop at a NUL and resolve some other host.
    if (host.find('\0') != std::string::npos)
        throw UtlException("unable to get entry of host '" + host + "'");
    return connectINETClientSocket(host.c_str(), port);
}

int KXRuntime::createINETServerSocket(int port, int backlog) {
    return listenINETServerSocket(port, backlog);
}

int KXRuntime::acceptSocket(int serverSocket) {
    return acceptClientSocket(serverSocket);
}

std::string KXRuntime::receiveTextFromSocket(int socket, int length) {
    std::string bytes;
    if (!receiveExactly(socket, length, bytes)) return "";
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    return bytes;
}

std::string KXRuntime::receiveBinaryFromSocket(int socket, int length) {
    std::string bytes;
    if (!receiveExactly(socket, length, bytes)) return "";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    appendHex(hex, bytes);
    return hex;
}

std::string KXRuntime::receiveFromSocket(int socket, bool& isText) {
    char buffer[singleReadSize];
    isText = true;
    const int count = receiveSocketBytes(socket, buffer, singleReadSize);
    if (count <= 0) return "";
    const std::string_view bytes(buffer, static_cast<std::size_t>(count));
    if (bytes.find_first_of(std::string_view("\0\1", 2)) == std::string_view::npos) return std::string(bytes);
    isText = false;
    std::string hex;
    appendHex(hex, bytes);
    return hex;
}

std::string KXRuntime::receiveFromSocket(int socket, DtaScriptVariable* isText) {
    bool text = true;
    std::string result = receiveFromSocket(socket, text);
    if (isText != nullptr) isText->setValue(text);
    return result;
}

bool KXRuntime::sendTextToSocket(int socket, const std::string& text) {
    return sendSocketBytes(socket, text.data(), static_cast<int>(text.size()));
}

bool KXRuntime::sendBinaryToSocket(int socket, const std::string& hexContent) {
    if (hexContent.size() % 2 != 0)
        throw UtlException("sequence of bytes expected for 'sendBinaryToSocket()'");
    if (!std::all_of(hexContent.begin(), hexContent.end(), hexDigit)) {
        throw UtlException("invalid hexadecimal digit encountered");
    }
    std::string bytes(hexContent.size() / 2, '\0');
    hexToBytes(hexContent, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return sendSocketBytes(socket, bytes.data(), static_cast<int>(bytes.size()));
}

int KXRuntime::closeSocket(int socket) {
    closeSocketHandle(socket);
    return 0;
}

} // namespace Quarnefold
