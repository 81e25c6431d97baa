#include "KXRuntime.h"
#include "LoopbackPeer.h"
#include "core/context/KXExecutionContext.h"
#include "core/stream/UtlTextStream.h"

#include <gtest/gtest.h>
#include <string>

using namespace Quarnefold;
using Quarnefold::testing::LoopbackPeer;
using Quarnefold::testing::peerReceive;
using Quarnefold::testing::peerReceiveAll;
using Quarnefold::testing::peerSend;

TEST(StreamSockets, EachWrittenByteIsSentOnce) {
    std::string received;
    LoopbackPeer peer([&](int fd) { received = peerReceiveAll(fd); });
    const int socket = KXRuntime::createINETClientSocket("127.0.0.1", peer.port());
    UtlTextStream output;
    KXOutputStreamSwitch scope(&output);

    EXPECT_TRUE(KXRuntime::flushOutputToSocket(socket));
    KXRuntime::writeText("hello");
    // A failed send keeps the bytes for the next flush.
    EXPECT_FALSE(KXRuntime::flushOutputToSocket(socket + 1000));
    EXPECT_TRUE(KXRuntime::flushOutputToSocket(socket));
    KXRuntime::writeText("hi");
    EXPECT_TRUE(KXRuntime::flushOutputToSocket(socket));
    EXPECT_TRUE(KXRuntime::flushOutputToSocket(socket));
    // The output keeps what was written.
    EXPECT_EQ(output.getText(), "hellohi");
    EXPECT_EQ(output.getOutputLocation(), 7);

    // Closing sends what the flushes left.
    KXRuntime::attachOutputToSocket(socket);
    KXRuntime::writeText("!");
    EXPECT_TRUE(output.close());
    KXRuntime::detachOutputFromSocket(socket);
    KXRuntime::writeText("?");
    EXPECT_TRUE(output.close());
    KXRuntime::closeSocket(socket);
    peer.finish();
    EXPECT_EQ(received, "hellohi!");
}

TEST(StreamSockets, InputWaitsForTheSocket) {
    LoopbackPeer peer([](int fd) {
        peerSend(fd, "key=va");
        peerReceive(fd, 1); // the two pieces arrive apart
        peerSend(fd, "lue;rest");
    });
    const int socket = KXRuntime::createINETClientSocket("127.0.0.1", peer.port());
    UtlTextStream input("");
    KXInputStreamSwitch scope(&input);
    KXRuntime::attachInputToSocket(socket);
    // Nothing is there yet: peeking does not wait, reading does.
    EXPECT_EQ(KXRuntime::peekChar(), "");
    EXPECT_EQ(KXRuntime::readIdentifier(), "key");
    EXPECT_TRUE(KXRuntime::readIfEqualTo("="));
    ASSERT_TRUE(KXRuntime::sendTextToSocket(socket, "."));
    EXPECT_TRUE(KXRuntime::readNextText("value;"));
    EXPECT_EQ(KXRuntime::readChars(10), "rest");
    KXRuntime::detachInputFromSocket(socket);
    EXPECT_EQ(input.getEndOfInputCallback(), nullptr);
    KXRuntime::closeSocket(socket);
    peer.finish();
}

TEST(StreamSockets, EditsOfSentTextAreNotSentTwice) {
    std::string received;
    LoopbackPeer peer([&](int fd) { received = peerReceiveAll(fd); });
    const int socket = KXRuntime::createINETClientSocket("127.0.0.1", peer.port());
    UtlTextStream output;
    KXOutputStreamSwitch scope(&output);
    KXRuntime::writeText("hello");
    EXPECT_TRUE(KXRuntime::flushOutputToSocket(socket));
    // Inserted among sent bytes: nothing new to send; at the mark: sent.
    KXRuntime::insertText(0, ">");
    EXPECT_TRUE(KXRuntime::flushOutputToSocket(socket));
    KXRuntime::insertText(6, "|1");
    EXPECT_TRUE(KXRuntime::flushOutputToSocket(socket));
    // A cut below the mark: what is written over it is new.
    KXRuntime::resizeOutputStream(3);
    KXRuntime::writeText("|2");
    EXPECT_TRUE(KXRuntime::flushOutputToSocket(socket));
    EXPECT_EQ(output.getText(), ">he|2");
    KXRuntime::closeSocket(socket);
    peer.finish();
    EXPECT_EQ(received, "hello|1|2");
}
