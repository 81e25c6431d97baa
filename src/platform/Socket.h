// TCP sockets, blocking, IPv4. A socket is known by its file descriptor, and
// only descriptors that these functions opened count as sockets: any other
// number is a bad handle, so that a script cannot close or read standard
// input, a file or the JVM's own descriptors by guessing numbers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Quarnefold::platform {

/// Why opening a socket failed; the caller words the message.
enum class SocketFailure : unsigned char {
    none,
    create,  ///< no socket could be made
    resolve, ///< the host has no IPv4 address
    connect, ///< nobody accepted, or the port is out of range
    reuse,   ///< SO_REUSEADDR refused
    bind,    ///< the port is taken or out of range
    listen,
    accept, ///< not a listening socket, or a lasting error
};

/// A client connected to the first IPv4 address of host on port; -1 and the
/// reason on failure. Ports outside [0, 65535] fail to connect.
int connectTcpClient(const char* host, int port, SocketFailure& failure);
/// A server listening on every local address; port 0 lets the system choose (see `localPortOf`). -1 and the
/// reason on failure.
int listenTcpServer(int port, int backlog, SocketFailure& failure);
/// The next connection; waits through signals and through connections that
/// the peer dropped before they were taken. -1 for a bad handle or any other
/// error.
int acceptTcpConnection(int server);
/// One receive of at most size bytes: the count, 0 when the peer closed,
/// -1 on error or for a bad handle. Signals do not end it.
long receiveSome(int socket, void* buffer, std::size_t size);
/// One send of at most size bytes, never raising SIGPIPE: the count sent or
/// -1. Signals do not end it.
long sendSome(int socket, const void* data, std::size_t size);
/// Sends small writes at once instead of gathering them (TCP_NODELAY), for
/// a dialogue of short frames; false for a bad handle or a refusal.
bool setNoDelay(int socket);
/// Closes a socket that these functions opened: 0, or -1 for a bad handle or
/// an error (the handle is forgotten either way).
int closeTcpSocket(int socket);
/// Whether the number is a socket these functions opened and did not close.
bool isOpenSocket(int socket);
/// The local port of an open socket, -1 when unknown.
int localPortOf(int socket);

std::uint32_t networkToHostLong(std::uint32_t value);
std::uint32_t hostToNetworkLong(std::uint32_t value);

} // namespace Quarnefold::platform
