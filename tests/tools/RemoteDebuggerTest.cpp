// The remote debugger over the loopback address: the interpreter either waits
// for a debugger to connect (-debug :port) or connects to one (-debug
// host:port), and the debugger's whole dialogue travels as frames.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "KXRuntime.h"
#include "UtlException.h"
#include "core/context/ConsoleHandlers.h"
#include "core/context/Sockets.h"
#include "core/stream/UtlTextStream.h"
#include "platform/Socket.h"
#include "tools/RunCommandLine.h"

namespace Quarnefold {
namespace {

namespace fs = std::filesystem;

// The debugger's side: every trace is kept, and each request for a line is
// answered with the next command, shown in brackets in the transcript.
std::string drive(int socket, std::vector<std::string> commands) {
    // A frame from the interpreter starts with a kind byte. 'T' is followed by a length of 4 bytes
    // in network order and the text; 'I' stands alone and asks for a line, which goes back as
    // length and text without a kind. The function ends when the connection does and closes the
    // socket itself, so the caller must not.
    std::string transcript;
    size_t next = 0;
    for (;;) {
        char kind = 0;
        if (!receiveSocketBytesExactly(socket, &kind, 1)) break;
        if (kind == 'T') {
            std::uint32_t length = 0;
            if (!receiveSocketBytesExactly(socket, reinterpret_cast<char*>(&length), 4)) break;
            std::string text(socketNetworkToHostLong(length), '\0');
            if (!receiveSocketBytesExactly(socket, text.data(), static_cast<int>(text.size()))) break;
            transcript += text;
        } else if (kind == 'I') {
            // After the last command every further question gets "q". An unexpected stop then ends
            // the session instead of blocking the test, and shows up as "[q]" in the transcript.
            std::string command = next < commands.size() ? commands[next++] : "q";
            std::uint32_t length = socketHostToNetworkLong(static_cast<std::uint32_t>(command.size()));
            // Length and command are joined so that they leave in a single call.
            std::string frame(reinterpret_cast<const char*>(&length), 4);
            frame += command;
            if (!sendSocketBytes(socket, frame.data(), static_cast<int>(frame.size()))) break;
            transcript += "[" + command + "]";
        } else {
            // An unknown kind leaves no way to tell where the next frame starts, so reading stops
            // and the "?" spoils the comparison.
            transcript += "?";
            break;
        }
    }
    closeSocketHandle(socket);
    return transcript;
}

const char* const loop = "local i = 0;\n"
                         "while $i < 3$ {\n"
                         "\ttraceLine(\"i=\" + i);\n"
                         "\tincrement(i);\n"
                         "}\n";

const char* const expected = "-- debug session 'D1' --\n"
                             "\"qf-remote.qfs\" at 1: local i = 0;\n"
                             "                                 ^\n"
                             "[b at 4 when $i == 1$][r]i=0\n"
                             "i=1\n"
                             "\"qf-remote.qfs\" at 4: \tincrement(i);\n"
                             "                      \t          ^\n"
                             "[t \"seen \" + i]seen 1\n"
                             "[r]i=2\n"
                             "-- end of debug session 'D1' --\n";

// Four commands answer exactly the four questions of the session, two at each stop.
const std::vector<std::string> commands = {"b at 4 when $i == 1$", "r", "t \"seen \" + i", "r"};

TEST(RemoteDebugger, TheInterpreterWaitsForADebuggerToConnect) {
    std::string file = temporaryScript("qf-remote.qfs", loop);
    // A free port: the system picks one, which is given back at once.
    platform::SocketFailure failure;
    int probe = platform::listenTcpServer(0, 1, failure);
    ASSERT_GE(probe, 0);
    int port = platform::localPortOf(probe);
    platform::closeTcpSocket(probe);

    std::string transcript;
    std::thread debugger([&] {
        // The interpreter starts to listen inside runCommandLine, which may be later than the
        // first attempt. 200 attempts 20 ms apart allow it about 4 seconds.
        for (int attempt = 0; attempt < 200; ++attempt) {
            try {
                transcript = drive(connectINETClientSocket("127.0.0.1", port), commands);
                return;
            } catch (const UtlException&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    });
    std::string output;
    int code = runCommandLine({file, "-nologo", "-debug", ":" + std::to_string(port)}, &output);
    // The thread writes the transcript, so it must have ended before the text is compared.
    debugger.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(transcript, expected);
    // The script's traces went to the debugger, and nothing of them is repeated on the local
    // console.
    EXPECT_EQ(output, "");
    fs::remove(file);
}

TEST(RemoteDebugger, TheInterpreterConnectsToAListeningDebugger) {
    std::string file = temporaryScript("qf-remote.qfs", loop);
    platform::SocketFailure failure;
    // The socket listens before the interpreter starts, so the connection succeeds at once and
    // waits until the thread accepts it. No retries are needed in this direction.
    int server = platform::listenTcpServer(0, 1, failure);
    ASSERT_GE(server, 0);
    int port = platform::localPortOf(server);
    std::string transcript;
    std::thread debugger([&] { transcript = drive(acceptClientSocket(server), commands); });
    std::string output;
    int code =
        runCommandLine({file, "-nologo", "-time", "-debug", "127.0.0.1:" + std::to_string(port)}, &output);
    debugger.join();
    // The thread accepts on this socket, so it is closed after the join.
    closeSocketHandle(server);
    EXPECT_EQ(code, 0);
    // The time line goes to the debugger as well.
    ASSERT_EQ(transcript.substr(0, std::strlen(expected)), expected);
    // The 17 characters are the fixed part of the line; the time behind it varies.
    EXPECT_EQ(transcript.substr(std::strlen(expected), 17), "time execution = ");
    EXPECT_EQ(output, "");
    fs::remove(file);
}

TEST(RemoteDebugger, ALostDebuggerHandsOverToTheLocalConsole) {
    std::string file = temporaryScript("qf-remote-lost.qfs", "traceLine(\"one\");\ntraceLine(\"two\");\n");
    platform::SocketFailure failure;
    int server = platform::listenTcpServer(0, 1, failure);
    ASSERT_GE(server, 0);
    int port = platform::localPortOf(server);
    std::thread debugger([&] {
        // Leaves at the first question.
        int socket = acceptClientSocket(server);
        char kind = 0;
        // The bytes are read one by one without decoding the frames. No trace sent before the
        // first question may therefore contain an 'I', or the debugger would leave too early.
        while (receiveSocketBytesExactly(socket, &kind, 1) && kind != 'I') {
        }
        closeSocketHandle(socket);
    });
    std::string output;
    int code =
        runCommandLine({file, "-nologo", "-time", "-debug", "127.0.0.1:" + std::to_string(port)}, &output);
    debugger.join();
    closeSocketHandle(server);
    // Losing the debugger makes the run fail instead of letting the script go on without it.
    EXPECT_EQ(code, -1);
    // The failure, the end of the session and the time are shown here.
    EXPECT_NE(output.find("-- debug session 'D1' interrupted by an exception --"), std::string::npos)
        << output;
    EXPECT_NE(output.find("Remote debug protocol error: incorrect number of bytes received"),
              std::string::npos);
    // With the connection gone, the time line that the debugger would have received is printed
    // locally.
    EXPECT_NE(output.find("time execution = "), std::string::npos);
    EXPECT_EQ(output.find("one"), std::string::npos);
    fs::remove(file);
}

} // namespace
} // namespace Quarnefold
