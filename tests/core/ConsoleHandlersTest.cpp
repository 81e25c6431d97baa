// The console handler chain: capture, input from text, delegation and the
// explicit save of a redirected output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "UtlException.h"
#include "core/context/ConsoleHandlers.h"
#include "core/context/Sockets.h"
#include "core/context/Tracing.h"
#include "core/stream/UtlTextStream.h"

namespace Quarnefold {
namespace {

TEST(ConsoleHandlers, QuietCapturesWithTheProjectEndOfLine) {
    KXQuietOutput quiet;
    traceLine("a");
    traceText("b");
    EXPECT_EQ(quiet.getOutput(), "a" + UtlTextStream::endOfLine + "b");
}

TEST(ConsoleHandlers, InputPassesThroughACaptureToTheTextBelow) {
    KXStandardInputOutput input("one\r\ntwo");
    KXQuietOutput quiet;
    EXPECT_EQ(KXExternalHandling::getCurrent()->inputLine(false), "one");
    EXPECT_EQ(KXExternalHandling::getCurrent()->inputLine(true), "two");
    EXPECT_EQ(KXExternalHandling::getCurrent()->inputLine(false), "");
    EXPECT_EQ(KXExternalHandling::getCurrent()->inputKey(false), "");
    // The echo of the second line went to the capture, the head of the chain.
    EXPECT_EQ(quiet.getOutput(), "");
}

TEST(ConsoleHandlers, HandlersLeaveTheChainInAnyOrder) {
    auto outer = std::make_unique<KXQuietOutput>();
    auto inner = std::make_unique<KXQuietOutput>();
    outer.reset();
    EXPECT_EQ(KXExternalHandling::getCurrent(), inner.get());
    EXPECT_EQ(inner->getNext(), nullptr);
    inner.reset();
    EXPECT_EQ(KXExternalHandling::getCurrent(), nullptr);
}

TEST(ConsoleHandlers, RedirectedOutputReachesItsFileOnlyThroughSave) {
    namespace fs = std::filesystem;
    fs::path file =
        fs::temp_directory_path() / ("qf-console-handlers-" + std::to_string(::getpid())) / "out.txt";
    fs::remove_all(file.parent_path());
    {
        KXFileStandardInputOutput files("", file.string());
        traceText("kept");
    }
    EXPECT_FALSE(fs::exists(file));
    {
        KXFileStandardInputOutput files("", file.string());
        traceText("saved");
        files.save();
    }
    std::ifstream in(file);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "saved");
    fs::remove_all(file.parent_path());
}

TEST(ConsoleHandlers, AMissingInputFileLeavesTheChainAsItWas) {
    EXPECT_ANY_THROW(KXFileStandardInputOutput("/nonexistent/qf-input.txt", ""));
    EXPECT_EQ(KXExternalHandling::getCurrent(), nullptr);
}

} // namespace
} // namespace Quarnefold

namespace Quarnefold {
namespace {

// A listening socket on a free port of the loopback interface.
int listenOnSomePort(int& port) {
    for (port = 47311; port < 47411; ++port) {
        try {
            return listenINETServerSocket(port, 1);
        } catch (const UtlException&) {
        }
    }
    return -1;
}

std::string receive(int socket, int size) {
    std::string bytes(static_cast<size_t>(size), '\0');
    EXPECT_TRUE(receiveSocketBytesExactly(socket, bytes.data(), size));
    return bytes;
}

TEST(ConsoleHandlers, RemoteDebugWireFormat) {
    int port = 0;
    int server = listenOnSomePort(port);
    ASSERT_GE(server, 0);
    {
        KXRemoteDebugInputOutput remote("127.0.0.1", port);
        int peer = acceptClientSocket(server);
        traceLine("");
        EXPECT_EQ(receive(peer, 6), std::string("T\0\0\0\1\n", 6));
        traceText("ab");
        EXPECT_EQ(receive(peer, 7), std::string("T\0\0\0\2ab", 7));
        // The reply waits in the socket before the question is asked.
        ASSERT_TRUE(sendSocketBytes(peer, "\0\0\0\3xyz", 7));
        EXPECT_EQ(remote.inputLine(false), "xyz");
        EXPECT_EQ(receive(peer, 1), "I");
        EXPECT_EQ(remote.inputKey(true), "");
        closeSocketHandle(peer);
    }
    closeSocketHandle(server);
    EXPECT_EQ(KXExternalHandling::getCurrent(), nullptr);
}

TEST(ConsoleHandlers, RemoteDebugRefusesHugeLinesAndThenServesLocally) {
    int port = 0;
    int server = listenOnSomePort(port);
    ASSERT_GE(server, 0);
    {
        KXQuietOutput local;
        KXRemoteDebugInputOutput remote("127.0.0.1", port);
        int peer = acceptClientSocket(server);
        // An announced length above 1 MB is refused before anything is read.
        ASSERT_TRUE(sendSocketBytes(peer,
                                    "\x7f"
                                    "\xff"
                                    "\xff"
                                    "\xff",
                                    4));
        EXPECT_THROW(remote.inputLine(false), UtlException);
        // The connection is given up: traces reach the next handler and the
        // input has ended.
        traceLine("after");
        EXPECT_EQ(local.getOutput(), "after" + UtlTextStream::endOfLine);
        EXPECT_EQ(remote.inputLine(false), "");
        EXPECT_TRUE(console::inputEnded());
        closeSocketHandle(peer);
    }
    {
        KXRemoteDebugInputOutput remote("127.0.0.1", port);
        int peer = acceptClientSocket(server);
        // A length that the bytes never follow fails when the peer leaves.
        ASSERT_TRUE(sendSocketBytes(peer,
                                    "\0\x0f"
                                    "\xff"
                                    "\xff"
                                    "ab",
                                    6));
        closeSocketHandle(peer);
        EXPECT_THROW(remote.inputLine(false), UtlException);
    }
    console::setInputEnded(false);
    closeSocketHandle(server);
}

} // namespace
} // namespace Quarnefold
