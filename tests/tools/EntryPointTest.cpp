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

// The console goes into the file, and nothing is printed.
TEST(EntryPoint, StdoutSendsTheConsoleIntoAFile) {
    fs::path directory = fs::temp_directory_path() / ("qf-entry-stdout-" + std::to_string(::getpid()));
    fs::remove_all(directory);
    std::string script = temporaryScript("qf-entry-stdout.qfs", "traceLine(\"into the file\");");
    std::string output;
    ASSERT_EQ(runCommandLine({script, "-quiet", "-stdout", (directory / "o/out.txt").string()}, &output), 0)
        << output;
    EXPECT_EQ(output, "");
    std::ifstream in(directory / "o/out.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "into the file" + UtlTextStream::endOfLine);
    fs::remove_all(directory);
    fs::remove(script);
}

// A script compiled ahead of time: it writes into the current output and
// reads from the current input, as generated code does.
class CompiledScript : public EXECUTE_FUNCTION {
public:
    void run() override {
        ++runs;
        if (reads) read = KXRuntime::readChar();
        if (writes) KXRuntime::writeText("compiled text");
    }
    bool reads = false;
    bool writes = false;
    int runs = 0;
    std::string read;
};

TEST(EntryPoint, ACompiledScriptRunsAsTheModeAsks) {
    fs::path directory = fs::temp_directory_path() / ("qf-entry-compiled-" + std::to_string(::getpid()));
    fs::create_directories(directory);
    const std::string out = (directory / "out.txt").string();
    const std::string in = temporaryScript("qf-entry-compiled-input.txt", "xyz");
    std::string output;

    CompiledScript generator;
    generator.writes = true;
    ASSERT_EQ(runCommandLine({"-nologo", "-generate", "t.qft", out}, &output, &generator), 0) << output;
    std::ifstream generated(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(generated), {}), "compiled text");

    CompiledScript parser;
    parser.reads = true;
    ASSERT_EQ(runCommandLine({"-nologo", "-parseBNF", "g.qfp", in}, &output, &parser), 0) << output;
    EXPECT_EQ(parser.read, "x");

    CompiledScript plain;
    ASSERT_EQ(runCommandLine({"-nologo"}, &output, &plain), 0) << output;
    CompiledScript expander;
    ASSERT_EQ(runCommandLine({"-nologo", "-autoexpand", out}, &output, &expander), 0) << output;
    EXPECT_EQ(plain.runs + expander.runs, 1);
    fs::remove_all(directory);
    fs::remove(in);
}

} // namespace
} // namespace Quarnefold
