/*
 * Tests the services a process gets from its system: current directory, environment, stack bounds,
 * clock, shared libraries and random bytes. The current directory and the environment belong to
 * the whole process, so changes to them would be visible to later tests. The stack tests compare
 * measurements taken at different depths and on two threads, and check the initial thread's bounds
 * against the threads library.
 */
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include <pthread.h>
#include <thread>

#include "platform/Clock.h"
#include "platform/DynamicLibrary.h"
#include "platform/Environment.h"
#include "platform/FaultInjection.h"
#include "platform/NativeStack.h"
#include "platform/Random.h"
#include "platform/ScratchFolder.h"
#include "platform/WorkingDirectory.h"

using namespace Quarnefold::platform;
using Quarnefold::test::CurrentDirectory;
using Quarnefold::test::ScratchFolder;

namespace {

TEST(ProcessTest, CurrentDirectoryIsReadAndChanged) {
    ScratchFolder scratch;
    std::string real;
    int error = 0;
    // The system reports the current directory with links resolved, and the temporary folder may
    // be reached through one, so the expected path is resolved first.
    ASSERT_TRUE(resolveRealPath(scratch.root(), real, error));
    CurrentDirectory keep(".");
    ASSERT_TRUE(changeDirectory(scratch.root(), error));
    std::string current;
    ASSERT_TRUE(getCurrentDirectory(current, error));
    EXPECT_EQ(current, real);
    EXPECT_FALSE(changeDirectory(scratch.path("missing"), error));
    EXPECT_EQ(error, ENOENT);
    // Linux gives ENOENT here when the current directory has been deleted; injecting it spares the
    // test from doing that.
    ScopedFailure failure(SystemCall::getcwd, ENOENT);
    EXPECT_FALSE(getCurrentDirectory(current, error));
}

TEST(ProcessTest, EnvironmentVariablesAreSetReadAndRemoved) {
    std::string value;
    ASSERT_TRUE(setEnvironment("QF_PLATFORM_TEST", "a=b"));
    ASSERT_TRUE(getEnvironment("QF_PLATFORM_TEST", value));
    EXPECT_EQ(value, "a=b");
    ASSERT_TRUE(unsetEnvironment("QF_PLATFORM_TEST"));
    EXPECT_FALSE(getEnvironment("QF_PLATFORM_TEST", value));
    EXPECT_FALSE(setEnvironment("", "x"));
    EXPECT_FALSE(setEnvironment("A=B", "x"));
    // The lengths are explicit to keep the NUL. Handed on as C strings, this name would be cut to
    // "QF" and the value below to "a", so both are refused.
    EXPECT_FALSE(setEnvironment(std::string("QF\0X", 4), "x"));
    EXPECT_FALSE(setEnvironment("QF_PLATFORM_TEST", std::string("a\0b", 3)));
}

// Measures the remaining stack at a given depth of recursion. The volatile buffer makes each level
// take up room, and reading it after the inner call keeps that call from becoming a jump that
// reuses the frame. The byte is 0, so adding it leaves the result unchanged.
std::size_t depthProbe(int depth) {
    volatile char pad[512];
    pad[0] = 0;
    if (depth == 0) return remainingStack() + pad[0];
    std::size_t below = depthProbe(depth - 1);
    return below + pad[0];
}

TEST(ProcessTest, RemainingStackShrinksWithDepthOnEveryThread) {
    std::size_t shallow = depthProbe(1);
    std::size_t deep = depthProbe(200);
    EXPECT_GT(shallow, 100000u);
    EXPECT_LT(deep, shallow);
    std::size_t onThread = 0;
    // The thread is joined before onThread is read, so the value is complete and no two threads
    // touch it at once.
    std::thread([&] { onThread = depthProbe(1); }).join();
    EXPECT_GT(onThread, 10000u);
}

// The initial thread's bounds are read without the threads library; they
// must be the ones it reports.
TEST(ProcessTest, InitialThreadStackBoundsAreTheThreadLibrarys) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    void* address = nullptr;
    std::size_t size = 0;
    pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_destroy(&attributes);
    std::uintptr_t low = detail::readStackBounds();
    EXPECT_EQ(detail::stackHigh, reinterpret_cast<std::uintptr_t>(address) + size);
    // The low bound sits 4096 bytes above the lowest address that the library reports, so that
    // margin is never counted as remaining stack.
    EXPECT_EQ(low, reinterpret_cast<std::uintptr_t>(address) + 4096);
}

TEST(ProcessTest, ClockAndSleep) {
    std::int64_t before = steadyNanoseconds();
    // A negative duration must simply return.
    sleepMilliseconds(-5);
    sleepMilliseconds(20);
    // 20 ms are 20000000 ns. There is no upper bound because a sleep may last longer on a busy
    // machine.
    EXPECT_GE(steadyNanoseconds() - before, 20000000);
}

TEST(ProcessTest, LibrariesLoadAndSymbolsResolve) {
    std::string error;
    void* library = openLibrary("libm.so.6", error);
    ASSERT_NE(library, nullptr) << error;
    auto* cosine = reinterpret_cast<double (*)(double)>(findSymbol(library, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    // The folder of the library differs between systems, so only part of the file name is looked
    // for. The lookup comes before closeLibrary, after which the function pointer must not be
    // used.
    EXPECT_NE(libraryFileOf(reinterpret_cast<void*>(cosine)).find("libm"), std::string::npos);
    EXPECT_EQ(findSymbol(library, "no_such_symbol_here"), nullptr);
    closeLibrary(library);
    EXPECT_EQ(openLibrary("libno-such-library.so", error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(ProcessTest, RandomBytesDiffer) {
    unsigned char a[16], b[16];
    ASSERT_TRUE(Quarnefold::platform::randomBytes(a, sizeof a));
    ASSERT_TRUE(Quarnefold::platform::randomBytes(b, sizeof b));
    // Two independent draws of 16 bytes agree with a chance of 1 in 2^128, so equal buffers mean
    // that the source is not random.
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
}

} // namespace
