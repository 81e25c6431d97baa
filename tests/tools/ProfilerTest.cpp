// The profiler through the launcher's entry point: its reports, the HTML
// listing, the timers of recursive and failing calls, and scripts that run
// several times under one session.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "KXRuntime.h"
#include "commands/GrfBlock.h"
#include "core/context/ConsoleHandlers.h"
#include "core/node/DtaScriptVariable.h"
#include "parser/DtaScript.h"
#include "tools/GrfQuantifyExecution.h"

#include "tools/RunCommandLine.h"

namespace Quarnefold {
namespace {

namespace fs = std::filesystem;

// Small scripts are written to a directory of the test's own and run under the profiler, and the
// tests read the counts back from the console output, from the HTML listing or from the session
// object itself. write() comes first, as its result is the path that the command line needs. After
// the run, listingLine() picks a source line out of the HTML and reportedTime() a function's time
// out of the console text. Times are compared with wide margins, since they depend on the load of
// the machine.
int run(std::vector<std::string> words, std::string* output = nullptr) {
    return runCommandLine(std::move(words), output);
}

class Profiler : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming the directory after the running test keeps one test's TearDown from deleting the
        // files of another that runs at the same time.
        directory_ =
            fs::temp_directory_path() /
            ("qf-profiler-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    // Binary mode keeps the text as given. The result is the full path, ready for a command line.
    std::string write(const std::string& name, const std::string& text) {
        fs::path file = directory_ / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    std::string read(const std::string& name) {
        std::ifstream in(directory_ / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string path(const std::string& name) { return (directory_ / name).string(); }

    fs::path directory_;
};

// The listing line of a source line that holds `text`.
std::string listingLine(const std::string& html, const std::string& text) {
    // The text is searched in its HTML form, so '<' has to be given as "&lt;". The test for the
    // line's beginning skips other places that hold the same text, such as the table of
    // procedures.
    std::istringstream lines(html);
    for (std::string line; std::getline(lines, line);)
        if (line.find(text) != std::string::npos && line.rfind("<FONT FACE", 0) == 0) return line;
    // A readable answer makes the failed comparison explain itself.
    return "no such line";
}

TEST_F(Profiler, TheListingEscapesMarkupAndColoursLinesByTheirSmallestCount) {
    // The loop runs for i = 0, 1 and 2, and the call is reached for 1 and 2. Its text already
    // contains "&amp;", which must be escaped once more for the page to show it as written.
    std::string script = write("listing.qfs", "local i = 0;\n"
                                              "while $i < 3$ {\n"
                                              "\tif $i > 0$ traceText(\"<b>&amp;</b>\");\n"
                                              "\tincrement(i);\n"
                                              "}\n"
                                              "if false traceLine(\"never\");\n");
    std::string output;
    // The run has to create "out", and the extension is accepted in capitals.
    ASSERT_EQ(run({script, "-nologo", "-quantify", path("out/report.HTML")}, &output), 0) << output;
    EXPECT_NE(output.find("Generating HTML file \"" + path("out/report.HTML") + "\""), std::string::npos);
    std::string html = read("out/report.HTML");
    ASSERT_EQ(html.rfind("<HTML>\n<HEAD>\n<TITLE>Covered source code</TITLE>\n", 0), 0u) << html;
    // The if ran 3 times and its call twice: the line shows the smaller count.
    EXPECT_EQ(
        listingLine(html, "traceText"),
        "<FONT FACE=\"Courier New\" SIZE=2><BR>[2]</FONT><B><FONT SIZE=2 COLOR=\"#ffff00\">"
        "&nbsp;&nbsp;&nbsp;&nbsp;if $i &gt; 0$ traceText(\"&lt;b&gt;&amp;amp;&lt;/b&gt;\");</B></FONT>");
    // The if itself ran once but its call never did. The smaller count is 0, and such a line is
    // grey.
    EXPECT_NE(listingLine(html, "never").find("COLOR=\"#808080\""), std::string::npos);
    // A line without a command has no count and no colour. Three blanks fill the width of "[2]" so
    // that the source text stays aligned.
    EXPECT_EQ(listingLine(html, "<FONT SIZE=2>}</FONT>"),
              "<FONT FACE=\"Courier New\" SIZE=2><BR>&nbsp;&nbsp;&nbsp;</FONT><FONT SIZE=2>}</FONT>");
    // The table of procedures counts calls, so traceText has 2 here as well.
    EXPECT_NE(html.find("<P>traceText(...) </B></FONT></TD>\n    <TD WIDTH=\"31%\" VALIGN=\"TOP\"><FONT "
                        "SIZE=2><P>2</FONT></TD>"),
              std::string::npos);
    EXPECT_NE(html.find("Covered source code: <FONT COLOR=\"#ff0000\">"), std::string::npos);
    // The two closing lines have 8 characters each.
    EXPECT_EQ(html.substr(html.size() - 16), "</BODY>\n</HTML>\n");
}

TEST_F(Profiler, FromSixRunsOnTheColoursAreBandsOfTheLargestCount) {
    // i goes from 0 to 11, so increment runs 12 times and the call is reached for 0 to 6, which is
    // 7 times. Its line shows 7, the smaller of the 12 tests and the 7 calls.
    std::string script = write("bands.qfs", "local i = 0;\n"
                                            "while $i < 12$ {\n"
                                            "if $i < 7$ traceText(\"\");\n"
                                            "increment(i);\n"
                                            "}\n");
    ASSERT_EQ(run({script, "-nologo", "-quantify", path("bands.htm")}), 0);
    std::string html = read("bands.htm");
    // Cuts the line at the end of its bold part, which keeps the count, the colour and the source
    // text.
    auto prefix = [&html](const std::string& text) {
        std::string line = listingLine(html, text);
        return line.substr(0, line.find("</B>"));
    };
    // Counts are padded to the width of the largest, so the 1 gets a blank in front of it beside
    // the 12. The colours go from blue for 1 through orange for 7 to red for 12.
    EXPECT_EQ(prefix("local i"), "<FONT FACE=\"Courier New\" SIZE=2><BR>[&nbsp;1]</FONT><B><FONT SIZE=2 "
                                 "COLOR=\"#0000ff\">local i = 0;");
    EXPECT_EQ(prefix("traceText"), "<FONT FACE=\"Courier New\" SIZE=2><BR>[&nbsp;7]</FONT><B><FONT SIZE=2 "
                                   "COLOR=\"#ff8000\">if $i &lt; 7$ traceText(\"\");");
    EXPECT_EQ(
        prefix("increment"),
        "<FONT FACE=\"Courier New\" SIZE=2><BR>[12]</FONT><B><FONT SIZE=2 COLOR=\"#ff0000\">increment(i);");
}

TEST_F(Profiler, AReportFileNeedsAnHTMLExtension) {
    std::string script = write("bad.qfs", "quantify(\"report.txt\") traceLine(\"ran\");\n");
    std::string output;
    EXPECT_EQ(run({script, "-nologo"}, &output), -1);
    EXPECT_NE(output.find("-- quantify session interrupted by an exception --"), std::string::npos);
    EXPECT_NE(output.find("HTML file must have extension '.htm' or '.html'"), std::string::npos);
    // The extension is checked before the body of the statement runs, so a wrong name does not
    // cost a whole run.
    EXPECT_EQ(output.find("ran"), std::string::npos);
}

// Answers the milliseconds of the function's line, or -1 if there is none. The pattern has to
// match the report's wording letter for letter.
int reportedTime(const std::string& output, const std::string& function) {
    std::smatch match;
    std::regex line("  " + function + R"(\(\.\.\.\) file "[^"]*" at \d+: \d+ occurences in (\d+)ms)");
    if (!std::regex_search(output, match, line)) return -1;
    return std::stoi(match[1]);
}

TEST_F(Profiler, RecursiveAndFailingCallsAreTimedOncePerOutermostCall) {
    // nested(8) calls itself down to 0, which makes nine calls, and the innermost one runs busy.
    // The error of failing is caught, so the run succeeds and the report is complete.
    std::string script = write("timers.qfs", "function busy() {\n"
                                             "\tlocal i = 0;\n"
                                             "\twhile $i < 900000$ increment(i);\n"
                                             "}\n"
                                             "function nested(n) {\n"
                                             "\tif $n > 0$ nested($n - 1$); else busy();\n"
                                             "}\n"
                                             "function failing() { busy(); error(\"stop\"); }\n"
                                             "nested(8);\n"
                                             "try failing(); catch(e) {}\n");
    std::string output;
    ASSERT_EQ(run({script, "-nologo", "-quantify"}, &output), 0) << output;
    int busy = reportedTime(output, "busy");
    int nested = reportedTime(output, "nested");
    int failing = reportedTime(output, "failing");
    // Times are whole milliseconds. With less than 20 of them, rounding could decide the
    // comparisons below.
    ASSERT_GE(busy, 20) << output;
    // busy ran twice, once below nested and once below failing, and a loaded
    // machine can make either run the longer one. Timed at each of its nine
    // levels, nested would read about four times busy; a failing call that
    // was never timed would read nothing.
    EXPECT_LT(nested, 2 * busy) << output;
    EXPECT_GT(nested, 0) << output;
    EXPECT_GT(failing, 0) << output;
    EXPECT_NE(output.find("  nested(...) file \"" + script + "\" at 5: 9 occurences in "), std::string::npos);
}

// Runs a parsed script a number of times.
class RunScript : public GrfCommand {
public:
    // The script is held by reference and has to outlive the command.
    RunScript(GrfBlock* parent, DtaScript& script, int times)
        : GrfCommand(parent), script_(script), times_(times) {}
    // The runs share one scope, and the answer lets the block around the command go on normally.
    int executeInternal(DtaScriptVariable& visibility) override {
        for (int i = 0; i < times_; ++i)
            script_.execute(visibility);
        return INTERRUPTION_NONE;
    }

private:
    DtaScript& script_;
    int times_;
};

TEST_F(Profiler, AScriptRunSeveralTimesInOneSessionIsCountedOnce) {
    // The second call is never reached, which leaves the script with a command that is not
    // covered.
    std::string file = write("inner.qfs", "traceText(\"x\");\nif false traceText(\"y\");\n");
    KXQuietOutput quiet;
    // A script started under the profiler keeps its counters from session
    // to session, so each session has a script of its own.
    DtaScript first(nullptr, nullptr);
    first.parseFile(file.c_str());
    DtaScript second(nullptr, nullptr);
    second.parseFile(file.c_str());
    DtaScriptVariable root(nullptr, "root");
    GrfQuantifyExecution once(nullptr, nullptr);
    // The session takes ownership of the command, which keeps a pointer back to it as its parent.
    once.add(std::make_unique<RunScript>(&once, first, 1));
    once.execute(root);
    GrfQuantifyExecution thrice(nullptr, nullptr);
    thrice.add(std::make_unique<RunScript>(&thrice, second, 3));
    thrice.execute(root);
    // The text holds both sessions. The line with 3 occurrences can come only from the second, as
    // the first made one call.
    std::string output = quiet.getOutput();
    // Calls add up over the runs of a session.
    EXPECT_EQ(once.getProcedures().at("traceText"), 1);
    EXPECT_EQ(thrice.getProcedures().at("traceText"), 3);
    EXPECT_NE(output.find("  traceText(...): 3 occurrences"), std::string::npos) << output;
    ASSERT_GT(once.getTotalCommands(), 2);
    // Commands are counted by their place in the script and not by run, so three runs give the
    // same totals as one.
    EXPECT_EQ(thrice.getTotalCommands(), once.getTotalCommands());
    EXPECT_EQ(thrice.getCoveredCommands(), once.getCoveredCommands());
    // The traceText under "if false" counts in the total but not among the covered commands.
    EXPECT_LT(once.getCoveredCommands(), once.getTotalCommands());
}

} // namespace
} // namespace Quarnefold
