// A peer for the socket and HTTP tests: a thread that listens on 127.0.0.1
// on a port the system picks and serves a few connections. Every wait is
// bounded, so a broken library fails a test instead of hanging it.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace Quarnefold::testing {

inline void peerSend(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

/// Up to n bytes; fewer when the other side closes or the time bound passes.
inline std::string peerReceive(int fd, std::size_t n) {
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < n) {
        const ssize_t got = ::recv(fd, buffer, std::min(sizeof buffer, n - bytes.size()), 0);
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

/// Everything until the other side closes (or the time bound passes).
inline std::string peerReceiveAll(int fd) {
    return peerReceive(fd, static_cast<std::size_t>(-1));
}

/// A listening socket bound to 127.0.0.1 on a free port; -1 on failure.
inline int loopbackListener(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

class LoopbackPeer {
public:
    /// Serves `connections` connections in turn with `serve`, then stops.
    explicit LoopbackPeer(std::function<void(int)> serve, int connections = 1) : serve_(std::move(serve)) {
        listener_ = loopbackListener(port_);
        if (listener_ >= 0) thread_ = std::thread([this, connections] { run(connections); });
    }
    ~LoopbackPeer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int port() const { return port_; }
    /// Waits until the peer has served its connections (or gave up waiting).
    void finish() {
        if (thread_.joinable()) thread_.join();
    }
    /// How many connections were served to the end.
    int served() const { return served_; }

private:
    void run(int connections) {
        for (int i = 0; i < connections; ++i) {
            const int fd = acceptWithin(10000);
            if (fd < 0) return;
            timeval bound{10, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
            serve_(fd);
            ::close(fd);
            ++served_;
        }
    }
    int acceptWithin(int milliseconds) {
        for (int waited = 0; waited < milliseconds && !stop_; waited += 50) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) == 1) return ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        }
        return -1;
    }

    std::function<void(int)> serve_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    std::thread thread_;
};

} // namespace Quarnefold::testing
