/*
 * Checks the stack of script calls, which is shared by the whole process, and the trace text made
 * from it. Constructing a frame pushes it and destroying it pops it, while setLocation moves the
 * innermost frame to the command now running. The trace lists the outermost frame first and turns
 * offsets into line numbers by reading the script files when it is asked for. Since other tests
 * may leave a frame behind, the tests note the stack size first and compare from there on. The
 * trace log, a file of lines also kept as shared state, is tested here as well.
 */
#include "core/context/UtlScriptCallStack.h"
#include "UtlException.h"
#include "core/context/UtlTraceLog.h"
#include "core/files/IncludePaths.h"

#include "ProjectTestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Quarnefold;
using Quarnefold::testing::ProjectTestFolder;

namespace {

// The trace lines that the frames pushed by the test added, whatever an earlier
// test in the same process left at the bottom of the stack.
std::string traceFrom(std::size_t firstFrame) {
    // Each frame gives exactly one line ended by a newline, so dropping firstFrame lines drops
    // that many frames.
    std::string trace = UtlScriptCallStack::getTrace();
    std::size_t at = 0;
    for (std::size_t i = 0; i < firstFrame; ++i)
        at = trace.find('\n', at) + 1;
    return trace.substr(at);
}

} // namespace

TEST(UtlScriptCallStack, EmptyStackGivesEmptyTrace) {
    // The empty state can be seen only before any command has run in this process, so the test
    // skips itself otherwise.
    if (!UtlScriptCallStack::frames().empty()) GTEST_SKIP() << "an earlier test ran a command";
    EXPECT_EQ(UtlScriptCallStack::getTrace(), "");
    EXPECT_EQ(UtlException("no command yet").getTraceStack(), "");
}

TEST(UtlScriptCallStack, FirstCommandOpensTheMainScope) {
    if (!UtlScriptCallStack::frames().empty()) GTEST_SKIP() << "an earlier test ran a command";
    UtlScriptCallStack::setLocation("a.qfs", 4);
    // The first call found no frame and pushed one; this second call overwrites its file and
    // offset instead of pushing another. No object owns that frame, so it outlives the test.
    UtlScriptCallStack::setLocation("b.qfs", 9);
    ASSERT_EQ(UtlScriptCallStack::frames().size(), 1u);
    EXPECT_STREQ(UtlScriptCallStack::frames()[0].description, "main scope");
    EXPECT_STREQ(UtlScriptCallStack::frames()[0].fileName, "b.qfs");
    EXPECT_EQ(UtlScriptCallStack::frames()[0].location, 9);
}

TEST(UtlScriptCallStack, NestedCallsShowEachFrameAtItsCommand) {
    ProjectTestFolder folder;
    const std::string script = folder.write("scripts/gen/main.qfs", "a;\nf();\n\ng();\nh();\nfail;\n");
    const std::size_t base = UtlScriptCallStack::frames().size();
    std::string trace;
    {
        UtlScriptCallStack outer(script.c_str(), "main scope", 0);
        // Offset 3 is the 'f' of f(), just after "a;" and its newline. The location is set before
        // the next frame is pushed, so it belongs to the caller and marks the call.
        UtlScriptCallStack::setLocation(script.c_str(), 3); // line 2
        UtlScriptCallStack f(script.c_str(), "f", 0);
        UtlScriptCallStack::setLocation(script.c_str(), 9); // line 4
        UtlScriptCallStack g(script.c_str(), "g", 0);
        UtlScriptCallStack::setLocation(script.c_str(), 14); // line 5
        // A frame without a file shows its description alone, with no line number.
        UtlScriptCallStack h(nullptr, "module function", 0);
        // The trace must be taken inside the block, because the frames are popped at its closing
        // brace.
        trace = traceFrom(base);
    }
    EXPECT_EQ(UtlScriptCallStack::frames().size(), base);
    EXPECT_EQ(trace, "main.qfs(2): main scope\nmain.qfs(4): f\nmain.qfs(5): g\nmodule function\n");
}

TEST(UtlScriptCallStack, DeepRecursionKeepsEveryFrame) {
    const std::size_t base = UtlScriptCallStack::frames().size();
    // Owning pointers keep all 200 frames alive after the loop that creates them.
    std::vector<std::unique_ptr<UtlScriptCallStack>> calls;
    for (int i = 0; i < 200; ++i)
        calls.push_back(std::make_unique<UtlScriptCallStack>(nullptr, "r", i));
    ASSERT_EQ(UtlScriptCallStack::frames().size(), base + 200);
    // The trace of a frame without a file hides the offset, so the offsets are checked on the
    // frames themselves.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(UtlScriptCallStack::frames()[base + i].location, i);
    std::string expected;
    for (int i = 0; i < 200; ++i)
        expected += "r\n";
    EXPECT_EQ(traceFrom(base), expected);
    calls.clear();
    EXPECT_EQ(UtlScriptCallStack::frames().size(), base);
}

TEST(UtlScriptCallStack, FrameFollowsItsFileThroughChangesAndDeletion) {
    ProjectTestFolder folder;
    const std::string script = folder.write("s.qfs", "x;\ny;\nz;\n");
    const std::size_t base = UtlScriptCallStack::frames().size();
    UtlScriptCallStack frame(script.c_str(), "f", 6);
    EXPECT_EQ(traceFrom(base), "s.qfs(3): f\n");

    // A rewritten file gets a new line table, not the cached one.
    std::filesystem::remove(script);
    folder.write("s.qfs", "\n\n\n\n\n\n\n");
    EXPECT_EQ(traceFrom(base), "s.qfs(7): f\n");

    std::filesystem::remove(script);
    // With no file to count lines in, the trace falls back to the quoted full name and the raw
    // offset.
    EXPECT_EQ(traceFrom(base), "\"" + script + "\" offset[6]: f\n");

    // A directory of that name is no script either.
    std::filesystem::create_directory(script);
    EXPECT_EQ(traceFrom(base), "\"" + script + "\" offset[6]: f\n");
}

TEST(UtlScriptCallStack, ExceptionKeepsTheTraceOfItsBirth) {
    const std::size_t base = UtlScriptCallStack::frames().size();
    std::string trace;
    try {
        UtlScriptCallStack frame(nullptr, "inner", 0);
        throw UtlException("boom");
    } catch (const UtlException& e) {
        // The frame was already popped during unwinding, so "inner" can only come from a trace
        // stored when the exception was constructed.
        trace = e.getTraceStack();
    }
    EXPECT_EQ(UtlScriptCallStack::frames().size(), base);
    // Frames of earlier tests may stand before it, so only the last six characters, "inner" and
    // its newline, are compared.
    EXPECT_EQ(trace.substr(trace.size() - 6), "inner\n");
}

TEST(UtlTraceLog, WritesLinesOnlyWhileNamed) {
    ProjectTestFolder folder;
    const std::string log = folder.path("trace.log");
    folder.write("trace.log", "old content\n");

    setTraceLog(log.c_str(), true);
    EXPECT_EQ(folder.read("trace.log"), ""); // started afresh
    writeTraceLog("EXCEPTION: \"one\"");
    writeTraceLog("two");
    // The log is still open here, so each line must reach the file as it is written.
    EXPECT_EQ(folder.read("trace.log"), "EXCEPTION: \"one\"\ntwo\n");

    setTraceLog(log.c_str(), false);
    writeTraceLog("kept open");
    closeTraceLog();
    writeTraceLog("after close");
    // Naming the log again emptied it, with false as with true, and the line written after closing
    // was dropped.
    EXPECT_EQ(folder.read("trace.log"), "kept open\n");

    {
        UtlTraceSession session;
        writeTraceLog("nowhere");
    }
    EXPECT_EQ(folder.read("trace.log"), "kept open\n");

    // A log that cannot be opened swallows lines quietly.
    setTraceLog(folder.path("missing/dir/trace.log").c_str(), false);
    writeTraceLog("lost");
    setTraceLog(nullptr, true);
    EXPECT_FALSE(std::filesystem::exists(folder.path("missing")));
}

TEST(UtlScriptCallStack, RelativeNameIsLookedUpAlongIncludePaths) {
    ProjectTestFolder first, second;
    // The file exists under the second folder only, so the lookup has to go on past the first.
    second.write("inc/lib.qfs", "one;\ntwo;\n");
    UtlIncludePaths::setIncludePaths({first.path("") + "/", second.path("") + "/"});
    const std::size_t base = UtlScriptCallStack::frames().size();
    {
        UtlScriptCallStack frame("inc/lib.qfs", "f", 5);
        UtlScriptCallStack again("inc/lib.qfs", "g", 0);
        EXPECT_EQ(traceFrom(base), "lib.qfs(2): f\nlib.qfs(1): g\n");
    }
    // Include paths are shared by the process. Clearing them also shows that the name found
    // earlier is not reused, since the trace falls back to name and offset.
    UtlIncludePaths::setIncludePaths({});
    UtlScriptCallStack frame("inc/lib.qfs", "f", 5);
    EXPECT_EQ(traceFrom(base), "\"inc/lib.qfs\" offset[5]: f\n");
}
