// The command-line entry point: no exception leaves it, and its answer is the
// whole exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "KXRuntime.h"
#include "core/context/ConsoleHandlers.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "host/KXCompiledCommonScript.h"

#include "tools/RunCommandLine.h"

namespace Quarnefold {
namespace {

namespace fs = std::filesystem;

// Runs a command line with the console captured.
int run(std::vector<std::string> words, std::string* output = nullptr) {
    // No compiled script is passed here, so the words name a script file or an option that needs
    // none. The output may stay null where just the exit code matters.
    return runCommandLine(std::move(words), output);
}

TEST(EntryPoint, AnswersTheWholeExitCodeAndRunsTwiceInOneProcess) {
    // A POSIX exit status keeps the low 8 bits, in which 256 would become 0. The value is
    // therefore checked as the entry point returns it.
    std::string file = temporaryScript("qf-entry-exit.qfs", "exit 256;");
    EXPECT_EQ(run({file, "-nologo"}), 256);
    std::string output;
    std::string second = temporaryScript("qf-entry-trace.qfs", "traceLine(\"again\");");
    // The second run must answer its own 0 and not the 256 that ended the first.
    EXPECT_EQ(run({second, "-nologo"}, &output), 0);
    EXPECT_EQ(output, "again" + UtlTextStream::endOfLine);
    fs::remove(file);
    fs::remove(second);
}

TEST(EntryPoint, AFailedRunPrintsTheMessageAndAnswersMinusOne) {
    std::string file = temporaryScript("qf-entry-error.qfs", "error(\"stop\");");
    std::string output;
    EXPECT_EQ(run({file, "-nologo"}, &output), -1);
    // Just the start is compared, because the stack trace follows the message.
    EXPECT_EQ(output.substr(0, 4), "stop");
    // This fails while the options are read, before a script is involved. The whole text is
    // compared, so it also shows that the output of the previous run was replaced and not
    // extended.
    EXPECT_EQ(run({"-unknownOption"}, &output), -1);
    EXPECT_EQ(output, "command-line processing: unknown option '-unknownOption'" + UtlTextStream::endOfLine);
    fs::remove(file);
}

TEST(EntryPoint, HelpRunsNothingAndSucceeds) {
    std::string output;
    EXPECT_EQ(run({"-help"}, &output), 0);
    EXPECT_EQ(output.substr(0, 14), "Common usages:");
    // The banner stays away although "-nologo" is not given.
    EXPECT_EQ(output.find("Quarnefold v4.5.3"), std::string::npos);
    // Every option that works has an entry, and none is said to be refused.
    for (const char* entry : {"\n  -quiet: ", "\n  -c++external <filename>: ",
                              "\n  -c++2target <script-file> <generated-project-path> <target-language>?:"})
        EXPECT_NE(output.find(entry), std::string::npos) << entry;
    EXPECT_EQ(output.find("refused"), std::string::npos);
    // Splitting at '\n' leaves a '\r' in the line. With it counted, the limit of 80 characters
    // leaves 79 visible ones, so the text does not wrap on an 80-column console.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LT(line.size(), 81u) << line; // the line's '\r' included
}

TEST(EntryPoint, EachCommandLineBringsItsOwnProperties) {
    std::string script = temporaryScript("qf-entry-properties.qfs",
                                         "traceLine(getProperty(\"A\") + \"|\" + getProperty(\"B\"));");
    std::string output;
    // "-D" and "-define" do the same, and a name without '=' gets itself as its value, hence
    // "1|B".
    ASSERT_EQ(run({script, "-nologo", "-D", "A=1", "-define", "B"}, &output), 0) << output;
    EXPECT_EQ(output, "1|B" + UtlTextStream::endOfLine);
    // "A" must read as empty now. A property kept from the run before would give "1|2".
    ASSERT_EQ(run({script, "-nologo", "-D", "B=2"}, &output), 0) << output;
    EXPECT_EQ(output, "|2" + UtlTextStream::endOfLine);
    fs::remove(script);
}

TEST(EntryPoint, ATraceShowsNoFrameThatAnEarlierRunLeftAtTheTopLevel) {
    DtaScriptVariable& root = DtaGlobalProject::getInstance().getRoot();
    std::string held = temporaryScript("qf-entry-held.qfs", "local a = 1;\na = 2;\n");
    {
        // These two runs go around the entry point and execute on the project's root, one from a
        // file and one from a string. They are the earlier runs whose frames must not turn up in
        // the traces below.
        KXQuietOutput quiet;
        KXCompiledCommonScript holder;
        holder.buildFromFile(held);
        holder.execute(&root);
        KXRuntime::executeStringQuiet(&root, "local b = 1;\nb = 2;");
    }
    std::string output;
    std::string unparsable = temporaryScript("qf-entry-unparsable.qfs", "traceLine(;");
    // The script fails in the parser, before a statement of its own has run. A "main scope" in the
    // output could therefore come only from an earlier run.
    EXPECT_EQ(run({unparsable, "-nologo"}, &output), -1);
    EXPECT_EQ(output.find("main scope"), std::string::npos) << output;
    std::string failing = temporaryScript("qf-entry-failing.qfs", "traceLine(\"x\");\nerror(\"stop\");");
    EXPECT_EQ(run({failing, "-nologo"}, &output), -1);
    // Message and trace reach the console handler as one line.
    EXPECT_EQ(output, "x" + UtlTextStream::endOfLine + "stop\nqf-entry-failing.qfs(2): main scope\n" +
                          UtlTextStream::endOfLine);
    for (const std::string& file : {held, unparsable, failing})
        fs::remove(file);
}

// The console goes into the file, and nothing is printed.
TEST(EntryPoint, StdoutSendsTheConsoleIntoAFile) {
    // The process id keeps test programs that run at the same time out of each other's directory.
    fs::path directory = fs::temp_directory_path() / ("qf-entry-stdout-" + std::to_string(::getpid()));
    // The directory is removed and not made again, so the run has to create both it and the "o"
    // below it.
    fs::remove_all(directory);
    std::string script = temporaryScript("qf-entry-stdout.qfs", "traceLine(\"into the file\");");
    std::string output;
    ASSERT_EQ(runCommandLine({script, "-quiet", "-stdout", (directory / "o/out.txt").string()}, &output), 0)
        << output;
    EXPECT_EQ(output, "");
    std::ifstream in(directory / "o/out.txt", std::ios::binary);
    // The comparison is exact: with "-quiet" no banner may reach the file either.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "into the file" + UtlTextStream::endOfLine);
    fs::remove_all(directory);
    fs::remove(script);
}

// A script compiled ahead of time: it writes into the current output and
// reads from the current input, as generated code does.
class CompiledScript : public EXECUTE_FUNCTION {
public:
    // The run is counted before any input or output, so the count holds for a script that does
    // neither. Reading takes a single character and moves the current input on by it.
    void run() override {
        ++runs;
        if (reads) read = KXRuntime::readChar();
        if (writes) KXRuntime::writeText("compiled text");
    }
    // With both flags off the script touches neither stream, which suits the runs that set up no
    // input or output file.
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
    // "t.qft" is never created. The compiled script stands in for it, so the name alone is enough,
    // and its text goes to the file named last.
    ASSERT_EQ(runCommandLine({"-nologo", "-generate", "t.qft", out}, &output, &generator), 0) << output;
    std::ifstream generated(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(generated), {}), "compiled text");

    CompiledScript parser;
    parser.reads = true;
    // Here the last file is the current input, and the single readChar takes the "x" of "xyz".
    ASSERT_EQ(runCommandLine({"-nologo", "-parseBNF", "g.qfp", in}, &output, &parser), 0) << output;
    EXPECT_EQ(parser.read, "x");

    CompiledScript plain;
    ASSERT_EQ(runCommandLine({"-nologo"}, &output, &plain), 0) << output;
    CompiledScript expander;
    ASSERT_EQ(runCommandLine({"-nologo", "-autoexpand", out}, &output, &expander), 0) << output;
    // Without a mode the script runs once, while expanding a file does not run it: 1 + 0.
    EXPECT_EQ(plain.runs + expander.runs, 1);
    fs::remove_all(directory);
    fs::remove(in);
}

TEST(EntryPoint, ACompiledScriptLeavesNothingToTranslateAndStillGetsItsStub) {
    fs::path directory = fs::temp_directory_path() / ("qf-entry-stub-" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
    std::string output;
    CompiledScript compiled;
    // "-c++" would translate a script into the given directory. Here the script is compiled
    // already, so it is run instead and "gen" is never created.
    ASSERT_EQ(runCommandLine({"-nologo", "-c++", (directory / "gen").string()}, &output, &compiled), 0)
        << output;
    EXPECT_EQ(compiled.runs, 1);
    EXPECT_FALSE(fs::exists(directory / "gen"));

    // The stub does not depend on the script being run: this mode leaves the count at 0, and both
    // stub files are still written. Naming "Stub.cpp" is enough to get "Stub.h" beside it.
    CompiledScript expander;
    ASSERT_EQ(runCommandLine({"-nologo", "-autoexpand", (directory / "f.txt").string(), "-c++external",
                              (directory / "Stub.cpp").string()},
                             &output, &expander),
              0)
        << output;
    EXPECT_EQ(expander.runs, 0);
    EXPECT_TRUE(fs::exists(directory / "Stub.h"));
    EXPECT_TRUE(fs::exists(directory / "Stub.cpp"));
    fs::remove_all(directory);
}

} // namespace
} // namespace Quarnefold
