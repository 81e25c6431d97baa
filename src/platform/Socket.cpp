#include "platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_set>

namespace Quarnefold::platform {

namespace {

// The descriptors opened here. Scripts run one at a time, but a test peer or
// a Java thread may open sockets beside them, so the set is guarded.
std::mutex openSocketsMutex;
std::unordered_set<int>& openSockets() {
    static std::unordered_set<int> sockets;
    return sockets;
}

void remember(int socket) {
    std::lock_guard<std::mutex> lock(openSocketsMutex);
    openSockets().insert(socket);
}

bool forget(int socket) {
    std::lock_guard<std::mutex> lock(openSocketsMutex);
    return openSockets().erase(socket) != 0;
}

int newStreamSocket() {
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// close() is not retried on EINTR: on Linux the descriptor is gone already,
// and a retry could close one that another thread has just opened.
void discard(int socket) {
    ::close(socket);
}

int fail(int socket, SocketFailure reason, SocketFailure& failure) {
    if (socket >= 0) discard(socket);
    failure = reason;
    return -1;
}

// An interrupted connect goes on in the background: wait until the socket is
// writable, then read how the attempt ended.
int finishInterruptedConnect(int socket) {
    pollfd waiting{socket, POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(&waiting, 1, -1);
    } while (ready < 0 && errno == EINTR);
    int error = 0;
    socklen_t length = sizeof error;
    if (ready != 1 || ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return -1;
    return error == 0 ? 0 : -1;
}

bool validPort(int port) {
    return port >= 0 && port <= 65535;
}

} // namespace

int connectTcpClient(const char* host, int port, SocketFailure& failure) {
    failure = SocketFailure::none;
    const int socket = newStreamSocket();
    if (socket < 0) return fail(-1, SocketFailure::create, failure);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        return fail(socket, SocketFailure::resolve, failure);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    if (!validPort(port)) return fail(socket, SocketFailure::connect, failure);
    address.sin_port = htons(static_cast<std::uint16_t>(port));

    int result = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (result != 0 && errno == EINTR) result = finishInterruptedConnect(socket);
    if (result != 0) return fail(socket, SocketFailure::connect, failure);
    remember(socket);
    return socket;
}

int listenTcpServer(int port, int backlog, SocketFailure& failure) {
    failure = SocketFailure::none;
    const int socket = newStreamSocket();
    if (socket < 0) return fail(-1, SocketFailure::create, failure);
    const int on = 1;
    if (::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        return fail(socket, SocketFailure::reuse, failure);
    }
    if (!validPort(port)) return fail(socket, SocketFailure::bind, failure);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return fail(socket, SocketFailure::bind, failure);
    }
    if (::listen(socket, backlog) != 0) return fail(socket, SocketFailure::listen, failure);
    remember(socket);
    return socket;
}

bool setNoDelay(int socket) {
    if (!isOpenSocket(socket)) return false;
    const int on = 1;
    return ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

int acceptTcpConnection(int server) {
    if (!isOpenSocket(server)) return -1;
    for (;;) {
        const int socket = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket >= 0) {
            remember(socket);
            return socket;
        }
        // Only these pass; any other error would come back at every retry.
        if (errno != EINTR && errno != ECONNABORTED) return -1;
    }
}

long receiveSome(int socket, void* buffer, std::size_t size) {
    if (!isOpenSocket(socket)) return -1;
    for (;;) {
        const ssize_t received = ::recv(socket, buffer, size, 0);
        if (received >= 0 || errno != EINTR) return received < 0 ? -1 : static_cast<long>(received);
    }
}

long sendSome(int socket, const void* data, std::size_t size) {
    if (!isOpenSocket(socket)) return -1;
    for (;;) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent >= 0 || errno != EINTR) return sent < 0 ? -1 : static_cast<long>(sent);
    }
}

int closeTcpSocket(int socket) {
    if (!forget(socket)) return -1;
    return ::close(socket) == 0 ? 0 : -1;
}

bool isOpenSocket(int socket) {
    std::lock_guard<std::mutex> lock(openSocketsMutex);
    return openSockets().count(socket) != 0;
}

int localPortOf(int socket) {
    if (!isOpenSocket(socket)) return -1;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
    return ntohs(address.sin_port);
}

std::uint32_t networkToHostLong(std::uint32_t value) {
    return ntohl(value);
}
std::uint32_t hostToNetworkLong(std::uint32_t value) {
    return htonl(value);
}

} // namespace Quarnefold::platform
