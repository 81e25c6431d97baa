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

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The options whose work shows in files rather than on the console.
TEST(EntryPoint, FileOptionsDoTheirWork) {
    fs::path directory = fs::temp_directory_path() / ("qf-entry-options-" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
    auto at = [&](const char* name) { return (directory / name).string(); };
    std::ofstream(at("t.qft")) << "[@getMarkupKey()@:@this.a@]";
    std::ofstream(at("f.txt")) << "keep\n//##markup##\"k\"\n";
    std::string output;

    ASSERT_EQ(runCommandLine({"-nologo", "-expand", at("t.qft"), at("f.txt"), "-insert", "a", "z"}, &output),
              0)
        << output;
    const std::string& eol = UtlTextStream::endOfLine;
    EXPECT_EQ(contentOf(at("f.txt")),
              "keep\n//##markup##\"k\"\n//##begin##\"k\"" + eol + "[k:z]//##end##\"k\"" + eol);

    ASSERT_EQ(
        runCommandLine({"-nologo", "-generate", at("t.qft"), at("g.txt"), "-genheader", "here"}, &output), 0)
        << output;
    std::string generated = contentOf(at("g.txt"));
    EXPECT_EQ(generated.substr(0, 23), "//##generation header##") << generated;
    EXPECT_NE(generated.find("##here"), std::string::npos) << generated;
    // The tree keeps what the previous run inserted.
    EXPECT_EQ(generated.substr(generated.size() - 4), "[:z]");

    std::ofstream(at("main.qfs")) << "traceLine(\"into the file\");";
    ASSERT_EQ(runCommandLine({at("main.qfs"), "-quiet", "-stdout", at("o/out.txt")}, &output), 0) << output;
    EXPECT_EQ(output, "");
    EXPECT_EQ(contentOf(at("o/out.txt")), "into the file" + UtlTextStream::endOfLine);
    fs::remove_all(directory);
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
