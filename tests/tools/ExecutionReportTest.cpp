// The report of "-report": the files written and scanned during the run, with
// their scripts and the coverage recorded for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KXRuntime.h"
#include "core/context/ConsoleHandlers.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"

namespace Quarnefold {
namespace {

namespace fs = std::filesystem;

// The tests record files and coverage in the global project by hand, run a small leader script
// through the entry point with "-report", and compare the text that comes out. What they record
// stays in the project until the report is made at the end of the run. SetUp writes script_ to
// main.qfs, so a test that changes script_ has to write the file again before it calls report().
class ExecutionReport : public testing::Test {
protected:
    void SetUp() override {
        directory_ = fs::temp_directory_path() / ("qf-report-" + std::to_string(::getpid()));
        fs::create_directories(directory_);
        std::ofstream(directory_ / "main.qfs", std::ios::binary) << script_;
    }
    void TearDown() override { fs::remove_all(directory_); }

    // Runs the leader script with the report asked for; the report's text.
    std::string report(const std::string& flags, int expectedCode = 0) {
        // SetUp does not create "sub", so the run must make the directory before it can write the
        // report.
        std::string file = (directory_ / "sub" / "report.txt").string();
        std::vector<std::string> words{
            "quarnefold", (directory_ / "main.qfs").string(), "-nologo", "-report", file, flags};
        // The pointers lead into the strings of words, which must neither change nor go away until
        // the entry point has returned.
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        // Keeps the script's own "run" off the console of the test program.
        KXQuietOutput quiet;
        EXPECT_EQ(KXRuntime::entryPoint(static_cast<int>(argv.size()), argv.data(), nullptr), expectedCode);
        // A report that was not written reads as empty text, the same as an empty report.
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string result;
        // Without the '\r' the expected texts can use '\n' alone, whatever line ending the report
        // was written with.
        for (char c : text.str())
            if (c != '\r') result += c;
        return result;
    }

    fs::path directory_;
    std::string script_ = "traceLine(\"run\");";
};

TEST_F(ExecutionReport, EmptyListsAndDetailBitsAlone) {
    // The flags are bits: 1 asks for the generated files and 2 for the parsed ones, so 3 gives
    // both lists.
    EXPECT_EQ(report("3"), "generated_files {\n}\nparsed_files {\n}\n");
    // 12 is 4 + 8, the details. They print nothing without a list to belong to.
    EXPECT_EQ(report("12"), "");
}

TEST_F(ExecutionReport, ListsFilesWithTheirScriptsAndCoverage) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    // The pair with "t2.qft" is added twice and in the wrong order on purpose: the report names
    // each script once, sorted. The files are sorted too, so the one added last comes first.
    project.addGeneratedFile("b/out.txt", "t2.qft");
    project.addGeneratedFile("b/out.txt", "t1.qft");
    project.addGeneratedFile("b/out.txt", "t2.qft");
    // The quote in the name must come out escaped, as the report puts names in quotes.
    project.addGeneratedFile("a\"q.txt", "t.qft");
    project.addParsedFile("in.txt", "g.qfp");
    project.addParsedFile("in2.txt", "g2.qfp");
    project.addParsedFile("in2.txt", "g1.qfp");

    DtaScriptVariable& templates = project.setGlobalVariable("_FINAL_INFO_TEMPLATE_COVERAGE", 1);
    DtaScriptVariable* covered = templates.addItem("a\"q.txt");
    // Nine entries are one more than fits on a line of the report. Entry i prints as output
    // position, kind and script position, from "0W1" to "7W8", and "8W9" starts the second line.
    for (int i = 0; i < 9; ++i) {
        DtaScriptVariable* entry = covered->pushItem("W");
        entry->insertNode("output")->setValue(i);
        entry->insertNode("script")->setValue(i + 1);
    }
    // This entry has no "script" node, so it is left out: no 99 appears in the report.
    covered->pushItem("incomplete")->insertNode("output")->setValue(99);

    // The layout a parse stores: an item per position where areas begin or
    // end, ascending, with "begin" keyed by the ends of the areas that begin
    // there and "end" keyed by the beginnings of those that end there.
    DtaScriptVariable& rules = project.setGlobalVariable("rules", 1);
    DtaScriptVariable& parses = project.setGlobalVariable("_FINAL_INFO_PARSE_COVERAGE", 1);
    DtaScriptVariable* areas = parses.addItem("in.txt")->insertNode("areas");
    // Stores one end of an area. The item of the position gets a node for the side, in that an
    // item keyed by the other end, and in that a list with the rule, so several rules can share
    // the same two ends.
    auto mark = [&](const char* position, const char* side, const char* other, const char* rule) {
        DtaScriptVariable* entry = rules.addItem(rule);
        entry->setValue(rule);
        areas->addItem(position)->insertNode(side)->addItem(other)->pushItem("")->setValue(entry);
    };
    // An area is stored at both of its ends. For B that means "begin" with key "3" at position 0,
    // and "end" with key "0" at position 3.
    auto area = [&](const char* begin, const char* end, const char* rule) {
        mark(begin, "begin", end, rule);
        mark(end, "end", begin, rule);
    };
    // The positions have to be created in ascending order, here 0, 3, 10 and 12. Starting with the
    // area from 0 to 10 alone would put 10 ahead of 3.
    areas->addItem("0");
    areas->addItem("3");
    area("0", "3", "B");
    area("0", "10", "A");
    area("3", "10", "C");
    area("10", "12", "D");
    // A parse without areas still gets its braces, with nothing between them.
    parses.addItem("in2.txt");

    // The four areas are stored as eight marks but listed once each. "b/out.txt" has no coverage
    // recorded and shows an empty block.
    EXPECT_EQ(report("15"), "generated_files {\n"
                            "\t\"a\\\"q.txt\" = \"t.qft\" {\n"
                            "\t0W1 1W2 2W3 3W4 4W5 5W6 6W7 7W8 \n"
                            "\t8W9 }\n"
                            "\t\"b/out.txt\"{\n"
                            "\t\t\"t1.qft\"\n"
                            "\t\t\"t2.qft\"\n"
                            "\t} {\n"
                            "}\n"
                            "}\n"
                            "parsed_files {\n"
                            "\t\"in.txt\" = \"g.qfp\" {\n"
                            "\t\tB [0, 3]\n"
                            "\t\tA [0, 10]\n"
                            "\t\tC [3, 10]\n"
                            "\t\tD [10, 12]\n"
                            "\t}\n"
                            "\t\"in2.txt\"{\n"
                            "\t\t\"g1.qfp\"\n"
                            "\t\t\"g2.qfp\"\n"
                            "\t} {\n"
                            "\t}\n"
                            "}\n");
}

TEST_F(ExecutionReport, IsWrittenAlsoWhenTheRunFails) {
    script_ = "error(\"stop\");";
    // SetUp has already written the default script, so the file is replaced by the failing one.
    std::ofstream(directory_ / "main.qfs", std::ios::binary) << script_;
    DtaGlobalProject::getInstance().addGeneratedFile("x.txt", "x.qft");
    std::string text = report("1", -1);
    EXPECT_EQ(text.rfind("generated_files {\n", 0), 0u) << text;
    // Just the entry added here is looked for, so files that other tests left in the project do
    // not matter.
    EXPECT_NE(text.find("\n\t\"x.txt\" = \"x.qft\"\n"), std::string::npos) << text;
}

} // namespace
} // namespace Quarnefold
