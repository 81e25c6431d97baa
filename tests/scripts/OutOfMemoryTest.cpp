// Running out of memory under a virtual-memory limit is a failure that the
// launcher reports, not a signal, and the files that a generation was
// rewriting keep their former text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "platform/ScratchFolder.h"

namespace Quarnefold {
namespace {

struct Outcome {
    std::string output;
    bool signalled = false;
    int status = -1;
};

Outcome runLimited(const std::string& folder, const std::string& kilobytes) {
    std::string command = "cd '" + folder + "' && ulimit -v " + kilobytes +
                          " && exec '" QF_LAUNCHER "' main.qfs -nologo < /dev/null 2>&1";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    int status = pclose(pipe);
    run.signalled = WIFSIGNALED(status);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
    return run;
}

TEST(OutOfMemory, IsAReportedFailureThatLeavesFormerFilesWhole) {
#ifdef QF_SANITIZE
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
    const std::string former = "//##protect##\"hand\"\nhand-written\n//##protect##\"hand\"\n";
    // A text that doubles, a list that grows, a tree that deepens: inside a
    // generation, whose locals are destroyed while memory is still short.
    const char* const eaters[] = {
        "@local s = \"0123456789\"; while true { set s = s + s; }@",
        "@local list; while true { pushItem list = \"item\"; }@",
        "@local root; localref p = root; while true { insert p.next = \"x\"; ref p = p.next; }@",
    };
    for (const char* eater : eaters) {
        SCOPED_TRACE(eater);
        test::ScratchFolder folder;
        folder.write("out.txt", former);
        folder.write("t.qft", std::string("generated\n@setProtectedArea(\"hand\");@\n") + eater);
        folder.write("main.qfs", "generate(\"t.qft\", project, \"out.txt\");\ntraceLine(\"not reached\");\n");
        Outcome run = runLimited(folder.path(), "400000");
        EXPECT_FALSE(run.signalled) << run.output;
        EXPECT_NE(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("not reached"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Fatal error: std::bad_alloc"), std::string::npos) << run.output;
        EXPECT_EQ(folder.read("out.txt"), former);
    }
}

} // namespace
} // namespace Quarnefold
