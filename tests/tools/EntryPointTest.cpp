// The command-line entry point: no exception leaves it, and its answer is the
// whole exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "KXRuntime.h"
#include "core/context/ConsoleHandlers.h"
#include "core/stream/UtlTextStream.h"

#include "tools/RunCommandLine.h"

namespace Quarnefold {
namespace {

namespace fs = std::filesystem;

// Runs a command line with the console captured.
int run(std::vector<std::string> words, std::string* output = nullptr) {
    return runCommandLine(std::move(words), output);
}

TEST(EntryPoint, AnswersTheWholeExitCodeAndRunsTwiceInOneProcess) {
    std::string file = temporaryScript("qf-entry-exit.qfs", "exit 256;");
    EXPECT_EQ(run({file, "-nologo"}), 256);
    std::string output;
    std::string second = temporaryScript("qf-entry-trace.qfs", "traceLine(\"again\");");
    EXPECT_EQ(run({second, "-nologo"}, &output), 0);
    EXPECT_EQ(output, "again" + UtlTextStream::endOfLine);
    fs::remove(file);
    fs::remove(second);
}

TEST(EntryPoint, AFailedRunPrintsTheMessageAndAnswersMinusOne) {
    std::string file = temporaryScript("qf-entry-error.qfs", "error(\"stop\");");
    std::string output;
    EXPECT_EQ(run({file, "-nologo"}, &output), -1);
    EXPECT_EQ(output.substr(0, 4), "stop");
    EXPECT_EQ(run({"-unknownOption"}, &output), -1);
    EXPECT_EQ(output, "command-line processing: unknown option '-unknownOption'" + UtlTextStream::endOfLine);
    fs::remove(file);
}

TEST(EntryPoint, HelpRunsNothingAndSucceeds) {
    std::string output;
    EXPECT_EQ(run({"-help"}, &output), 0);
    EXPECT_EQ(output.substr(0, 14), "Common usages:");
    EXPECT_EQ(output.find("Quarnefold v4.5.3"), std::string::npos);
}

} // namespace
} // namespace Quarnefold
