// The socket layer of the runtime: TCP clients and servers that raise the
// system's errors, exact sends and receives, and the two stream callbacks
// that tie a text stream to a socket. The remote debugger, the socket
// built-ins and the stream-to-socket procedures all go through here.
#pragma once

#include <cstdint>

namespace Quarnefold {

class UtlTextStream;

/// A client connected to host on port. Raises "unable to get entry of host
/// '...'" when the name has no IPv4 address and "unable to connect a INET
/// client to host '...'" when nobody answers (also for a port beyond 65535).
int connectINETClientSocket(const char* host, int port);
/// A server listening on every local address; port 0 lets the system pick. Raises the create, reuse-address,
/// bind (also for a port beyond 65535) or listen error, with the socket closed.
int listenINETServerSocket(int port, int backlog);
/// The next connection on a server socket. Signals and connections dropped
/// before they were taken are waited through; a bad handle or any other
/// failure raises "unable to accept a connection on a INET server socket".
int acceptClientSocket(int serverSocket);

/// One receive of at most size bytes: the count, 0 when the peer closed,
/// negative on error or for a bad handle.
int receiveSocketBytes(int socket, char* buffer, int size);
/// Receives until exactly size bytes are in the buffer; false as soon as the
/// peer closes or an error occurs. True at once for size 0.
bool receiveSocketBytesExactly(int socket, char* buffer, int size);
/// Sends until all length bytes are gone; false on the first error. True at
/// once for length 0.
bool sendSocketBytes(int socket, const char* data, int length);
/// Closes a socket that the library opened: 0, else negative.
int closeSocketHandle(int socket);

std::uint32_t socketNetworkToHostLong(std::uint32_t value);
std::uint32_t socketHostToNetworkLong(std::uint32_t value);

/// The end-of-input callback: one receive of at most 2047 bytes, appended at
/// the end of the stream whatever its output location; false when nothing
/// came (peer closed or error).
bool readSocketIntoStream(UtlTextStream& stream, int socket);
/// The close callback: sends the whole content; false for an empty stream or
/// a failed send.
bool flushStreamToSocket(UtlTextStream& stream, int socket);

/// Installs `readSocketIntoStream` on the input stream; a null stream raises
/// "no input stream to attach to a socket".
void attachInputStreamToSocket(UtlTextStream* input, int socket);
/// Removes the end-of-input callback ("no input stream to detach from a
/// socket" for a null stream).
void detachInputStreamFromSocket(UtlTextStream* input);
/// Installs `flushStreamToSocket` as the close callback of the output stream
/// ("no output stream to attach to a socket" for a null stream).
void attachOutputStreamToSocket(UtlTextStream* output, int socket);
/// Removes the close callback ("no output stream to detach from a socket").
void detachOutputStreamFromSocket(UtlTextStream* output);

} // namespace Quarnefold
