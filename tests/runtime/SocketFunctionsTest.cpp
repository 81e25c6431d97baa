#include "KXRuntime.h"
#include "LoopbackPeer.h"
#include "core/context/Sockets.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"
#include "platform/Socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>

using namespace Quarnefold;
using Quarnefold::testing::LoopbackPeer;
using Quarnefold::testing::peerReceive;
using Quarnefold::testing::peerReceiveAll;
using Quarnefold::testing::peerSend;

namespace {

std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const UtlException& e) {
        return e.getMessage();
    }
    return "<no error>";
}

// A client of the library connected to a peer that runs `serve`.
struct Connection {
    explicit Connection(std::function<void(int)> serve) : peer(std::move(serve)) {
        socket = KXRuntime::createINETClientSocket("127.0.0.1", peer.port());
    }
    ~Connection() { KXRuntime::closeSocket(socket); }
    LoopbackPeer peer;
    int socket = -1;
};

// A port on which nothing listens: bound for a moment, then released.
int deadPort() {
    int port = 0;
    const int fd = Quarnefold::testing::loopbackListener(port);
    ::close(fd);
    return port;
}

} // namespace

TEST(Sockets, ExactReceivesCutTextAtNulAndKeepAllBytesAsHex) {
    Connection c([](int fd) {
        peerSend(fd, std::string("ab\0cd", 5));
        peerSend(fd, std::string("ab\0cd", 5));
        peerSend(fd, "xyz");
    });
    EXPECT_EQ(KXRuntime::receiveTextFromSocket(c.socket, 0), "");
    EXPECT_EQ(KXRuntime::receiveTextFromSocket(c.socket, -3), "");
    EXPECT_EQ(KXRuntime::receiveTextFromSocket(c.socket, 5), "ab");
    EXPECT_EQ(KXRuntime::receiveBinaryFromSocket(c.socket, 5), "6162006364");
    // The peer closes after 3 of the 5 bytes asked: what came is dropped.
    EXPECT_EQ(KXRuntime::receiveTextFromSocket(c.socket, 5), "");
    EXPECT_TRUE(receiveSocketBytesExactly(c.socket, nullptr, 0));
}

TEST(Sockets, HugeLengthTakesMemoryOnlyAsBytesArrive) {
    Connection c([](int fd) { peerSend(fd, "only this"); });
    EXPECT_EQ(KXRuntime::receiveTextFromSocket(c.socket, 0x7fffffff), "");
}

TEST(Sockets, SingleReceiveTellsTextFromBinary) {
    Connection c([](int fd) {
        peerSend(fd, std::string("\x01z", 2));
        peerReceive(fd, 1); // wait, so that the two packets stay apart
        peerSend(fd, "plain text");
    });
    DtaScriptVariable isText(nullptr, "isText");
    isText.setValue("true");
    EXPECT_EQ(KXRuntime::receiveFromSocket(c.socket, &isText), "017A");
    EXPECT_EQ(isText.getValue(), nullptr);
    ASSERT_TRUE(KXRuntime::sendTextToSocket(c.socket, "."));
    EXPECT_EQ(KXRuntime::receiveFromSocket(c.socket, &isText), "plain text");
    EXPECT_STREQ(isText.getValue(), "true");
    bool text = false;
    EXPECT_EQ(KXRuntime::receiveFromSocket(c.socket, text), ""); // the peer closed
    EXPECT_TRUE(text);
}

TEST(Sockets, SendsTextAndBinary) {
    std::string received;
    {
        Connection c([&](int fd) { received = peerReceiveAll(fd); });
        EXPECT_TRUE(KXRuntime::sendTextToSocket(c.socket, "hi "));
        EXPECT_TRUE(KXRuntime::sendTextToSocket(c.socket, ""));
        EXPECT_TRUE(KXRuntime::sendBinaryToSocket(c.socket, "41420043ff"));
        EXPECT_EQ(messageOf([&] { KXRuntime::sendBinaryToSocket(c.socket, "414"); }),
                  "sequence of bytes expected for 'sendBinaryToSocket()'");
        EXPECT_EQ(messageOf([&] { KXRuntime::sendBinaryToSocket(c.socket, "4g"); }),
                  "invalid hexadecimal digit encountered");
        KXRuntime::closeSocket(c.socket);
        c.peer.finish();
    }
    EXPECT_EQ(received, std::string("hi AB\0C\xff", 8));
}

TEST(Sockets, CreationErrorsNameTheProblem) {
    EXPECT_EQ(messageOf([] { KXRuntime::createINETClientSocket("", 80); }), "unable to get entry of host ''");
    EXPECT_EQ(messageOf([] { KXRuntime::createINETClientSocket(std::string("127.0.0.1\0x", 11), 80); }),
              std::string("unable to get entry of host '127.0.0.1\0x'", 41));
    const int port = deadPort();
    EXPECT_EQ(messageOf([&] { KXRuntime::createINETClientSocket("127.0.0.1", port); }),
              "unable to connect a INET client to host '127.0.0.1'");
    // A port beyond 65535 must not wrap round to another one.
    LoopbackPeer peer([](int) {});
    EXPECT_EQ(messageOf([&] { KXRuntime::createINETClientSocket("127.0.0.1", peer.port() + 65536); }),
              "unable to connect a INET client to host '127.0.0.1'");
    EXPECT_EQ(messageOf([] { KXRuntime::createINETServerSocket(65536, 5); }),
              "unable to bind a INET stream socket");
    EXPECT_EQ(messageOf([] { KXRuntime::createINETServerSocket(-1, 5); }),
              "unable to bind a INET stream socket");
}

TEST(Sockets, ServerAcceptsAndItsPortCanBeReusedAtOnce) {
    const int server = KXRuntime::createINETServerSocket(0, 5);
    const int port = platform::localPortOf(server);
    ASSERT_GT(port, 0);
    std::string heard;
    std::thread client([&] {
        try {
            const int fd = KXRuntime::createINETClientSocket("127.0.0.1", port);
            KXRuntime::sendTextToSocket(fd, "ping");
            heard = KXRuntime::receiveTextFromSocket(fd, 4);
            KXRuntime::closeSocket(fd);
        } catch (const UtlException& e) {
            heard = e.getMessage();
        }
    });
    // Accept blocks without end, so only once a client is known to wait.
    pollfd waiting{server, POLLIN, 0};
    if (::poll(&waiting, 1, 10000) != 1) {
        client.join();
        FAIL() << "no client came: " << heard;
    }
    const int accepted = KXRuntime::acceptSocket(server);
    EXPECT_EQ(KXRuntime::receiveTextFromSocket(accepted, 4), "ping");
    EXPECT_TRUE(KXRuntime::sendTextToSocket(accepted, "pong"));
    client.join();
    EXPECT_EQ(heard, "pong");
    // This side closes first, so the port is left in TIME_WAIT.
    KXRuntime::closeSocket(accepted);
    KXRuntime::closeSocket(server);
    const int again = KXRuntime::createINETServerSocket(port, 5);
    EXPECT_EQ(platform::localPortOf(again), port);
    KXRuntime::closeSocket(again);
}

TEST(Sockets, NumbersTheLibraryDidNotOpenAreBadHandles) {
    KXRuntime::closeSocket(0); // must not close standard input
    EXPECT_NE(::fcntl(0, F_GETFD), -1);
    EXPECT_EQ(KXRuntime::receiveTextFromSocket(0, 1), "");
    EXPECT_FALSE(KXRuntime::sendTextToSocket(1, "x"));
    EXPECT_EQ(messageOf([] { KXRuntime::acceptSocket(12345); }),
              "unable to accept a connection on a INET server socket");
    // A connected socket can never accept: this fails instead of looping.
    Connection c([](int) {});
    EXPECT_EQ(messageOf([&] { KXRuntime::acceptSocket(c.socket); }),
              "unable to accept a connection on a INET server socket");
    const int closed = c.socket;
    KXRuntime::closeSocket(closed);
    EXPECT_FALSE(KXRuntime::sendTextToSocket(closed, "x"));
    EXPECT_EQ(closeSocketHandle(closed), -1);
    c.socket = -1;
}

TEST(Sockets, InputStreamGrowsAtItsEndFromTheSocket) {
    Connection c([](int fd) {
        peerSend(fd, "tail");
        peerReceive(fd, 1);
        peerSend(fd, "+more");
    });
    UtlTextStream input(std::string("head:"));
    attachInputStreamToSocket(&input, c.socket);
    std::string text;
    for (int i = 0; i < 9; ++i)
        text += static_cast<char>(input.readChar());
    EXPECT_EQ(text, "head:tail");
    KXRuntime::sendTextToSocket(c.socket, ".");
    text.clear();
    for (int ch; (ch = input.readChar()) != -1;)
        text += static_cast<char>(ch);
    EXPECT_EQ(text, "+more");
    EXPECT_EQ(std::string(input.data(), static_cast<std::size_t>(input.getSize())), "head:tail+more");

    detachInputStreamFromSocket(&input);
    EXPECT_EQ(input.getEndOfInputCallback(), nullptr);
}

TEST(Sockets, OutputStreamIsSentWhenClosed) {
    std::string received;
    {
        Connection c([&](int fd) { received = peerReceiveAll(fd); });
        UtlTextStream empty;
        attachOutputStreamToSocket(&empty, c.socket);
        EXPECT_FALSE(empty.close());

        UtlTextStream output;
        output.writeBinaryData("hello", 5);
        attachOutputStreamToSocket(&output, c.socket);
        EXPECT_TRUE(output.close());
        detachOutputStreamFromSocket(&output);
        EXPECT_TRUE(output.close()); // nothing attached, nothing sent
        KXRuntime::closeSocket(c.socket);
        c.peer.finish();
    }
    EXPECT_EQ(received, "hello");
}

TEST(Sockets, AttachingNeedsAStream) {
    EXPECT_EQ(messageOf([] { attachInputStreamToSocket(nullptr, 3); }),
              "no input stream to attach to a socket");
    EXPECT_EQ(messageOf([] { detachInputStreamFromSocket(nullptr); }),
              "no input stream to detach from a socket");
    EXPECT_EQ(messageOf([] { attachOutputStreamToSocket(nullptr, 3); }),
              "no output stream to attach to a socket");
    EXPECT_EQ(messageOf([] { detachOutputStreamFromSocket(nullptr); }),
              "no output stream to detach from a socket");
}
