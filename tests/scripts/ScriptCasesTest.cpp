// The one runner of the script tests. Every file *.cases of this folder holds
// the cases of one topic; each case is run through the real launcher in a
// fresh directory holding its files, and its output and exit status are
// compared with the expected ones.
//
// A case file is a sequence of sections, each opened by a line "--- WORD ...":
//
//   === name of the case          starts a case
//   --- file NAME                 a file of the case, written before the run
//   --- script                    short for "--- file main.qfs"
//   --- args                      the command line after the launcher's name
//                                 (default: main.qfs -nologo); words split at
//                                 blanks, "double quotes" group
//   --- env                       environment variables of the run, one
//                                 NAME=VALUE a line
//   --- stdin                     the standard input of the run
//   --- stdout                    the expected standard output (CRLF read as LF)
//   --- status                    the expected exit status (default 0)
//   --- untranslated              why the translated run differs, a kept
//                                 difference: the case is exempt from it
//   --- program-folder DIR        the folder, below the case's and empty,
//                                 that the translated program runs in, so
//                                 that it finds no script of the case by
//                                 chance (the interpreted run stays put)
//
// Lines before the first case are comments. A section's text runs to the
// next line that starts with "---" or "===", blank lines at its end dropped.
//
// The manual's examples are cases too, so that what it shows is what the
// launcher does. In a Markdown file of docs/ (and the README) a fenced block
// "```qfs" is the case's main.qfs and "```LANG file=NAME" another of its
// files; a block "```sh" whose line "$ quarnefold ARGS" gives the command
// line; and a block "```output" (or "```output status=N") is the expected
// output, which closes the case. Other blocks are left alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ScriptCase {
    std::string topic;
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string args = "main.qfs -nologo";
    std::vector<std::string> environment;
    std::string stdinText;
    bool hasStdin = false;
    std::string expectedOutput;
    int expectedStatus = 0;
    std::string untranslated;
    std::string programFolder;
};

std::string trimEnd(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::vector<ScriptCase> readCases(const fs::path& file) {
    std::vector<ScriptCase> cases;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    ScriptCase* current = nullptr;
    std::string section, argument, text;
    auto close = [&] {
        if (current == nullptr || section.empty()) return;
        // Blank lines that separate a section from the next one are not part of it.
        while (text.size() >= 2 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n')
            text.pop_back();
        if (text == "\n") text.clear();
        if (section == "file")
            current->files.emplace_back(argument, text);
        else if (section == "script")
            current->files.emplace_back("main.qfs", text);
        else if (section == "args")
            current->args = trimEnd(text.substr(0, text.find('\n')));
        else if (section == "env") {
            std::istringstream lines(text);
            for (std::string variable; std::getline(lines, variable);)
                if (!variable.empty()) current->environment.push_back(variable);
        } else if (section == "stdin")
            current->stdinText = text, current->hasStdin = true;
        else if (section == "stdout") {
            current->expectedOutput = text;
            // A prompt left waiting ends the output without an end of line.
            if (argument == "unterminated" && !text.empty()) current->expectedOutput.pop_back();
        } else if (section == "status")
            current->expectedStatus = std::stoi(text);
        else if (section == "untranslated")
            current->untranslated = text.substr(0, text.find('\n'));
        else if (section == "program-folder")
            current->programFolder = argument;
        section.clear();
        text.clear();
    };
    while (std::getline(in, line)) {
        if (line.rfind("===", 0) == 0) {
            close();
            cases.emplace_back();
            current = &cases.back();
            current->topic = file.stem().string();
            current->name = trimEnd(line.substr(3));
            current->name.erase(0, current->name.find_first_not_of(' '));
        } else if (line.rfind("---", 0) == 0 && current != nullptr) {
            close();
            std::istringstream words(line.substr(3));
            words >> section >> argument;
            if (section != "file" && section != "stdout" && section != "program-folder") argument.clear();
        } else if (!section.empty()) {
            text += line;
            text += '\n';
        }
    }
    close();
    return cases;
}

std::vector<ScriptCase> readMarkdownCases(const fs::path& file, const std::string& topic) {
    std::vector<ScriptCase> cases;
    std::ifstream in(file, std::ios::binary);
    std::string line, heading, info, text;
    ScriptCase pending;
    bool inBlock = false;
    int number = 0;
    auto closeBlock = [&] {
        std::string word = info.substr(0, info.find(' '));
        std::string name;
        if (std::size_t at = info.find("file="); at != std::string::npos) name = info.substr(at + 5);
        if (!name.empty())
            pending.files.emplace_back(name, text);
        else if (word == "qfs")
            pending.files.emplace_back("main.qfs", text);
        else if (word == "sh" && text.rfind("$ quarnefold ", 0) == 0)
            pending.args = trimEnd(text.substr(13, text.find('\n') - 13));
        else if (word == "output") {
            pending.expectedOutput = text;
            if (std::size_t at = info.find("status="); at != std::string::npos)
                pending.expectedStatus = std::stoi(info.substr(at + 7));
            pending.topic = topic;
            pending.name = heading + " " + std::to_string(++number);
            cases.push_back(pending);
            pending = ScriptCase();
        }
    };
    while (std::getline(in, line)) {
        line = trimEnd(line);
        if (line.rfind("```", 0) == 0) {
            if (inBlock) closeBlock();
            inBlock = !inBlock;
            info = line.substr(3);
            text.clear();
        } else if (inBlock) {
            text += line;
            text += '\n';
        } else if (line.rfind("## ", 0) == 0) {
            heading = line.substr(3);
        }
    }
    return cases;
}

std::vector<ScriptCase> allCases() {
    std::vector<ScriptCase> cases;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(QF_SCRIPT_CASES))
        if (entry.path().extension() == ".cases") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        auto more = readCases(file);
        cases.insert(cases.end(), more.begin(), more.end());
    }
    std::vector<fs::path> pages{fs::path(QF_SOURCE_DIR) / "README.md"};
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QF_SOURCE_DIR) / "docs"))
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    std::sort(pages.begin() + 1, pages.end());
    for (const auto& page : pages) {
        auto more = readMarkdownCases(page, "docs_" + page.stem().string());
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

std::string quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string shellWords(const std::string& args) {
    std::string result;
    std::string word;
    bool inQuotes = false, any = false;
    auto flush = [&] {
        if (any) result += " " + quote(word);
        word.clear();
        any = false;
    };
    for (char c : args) {
        if (c == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            flush();
        } else {
            word += c;
            any = true;
        }
    }
    flush();
    return result;
}

std::string withoutCarriageReturns(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

void PrintTo(const ScriptCase& c, std::ostream* out) {
    *out << c.topic << " / " << c.name;
}

// What a case cannot know beforehand, such as an elapsed time, is written
// "<number>" in its expected output and matches any run of decimal digits.
std::string maskNumbers(const std::string& expected, const std::string& actual) {
    static const std::string hole = "<number>";
    std::string masked;
    std::size_t e = 0, a = 0;
    while (e < expected.size()) {
        if (expected.compare(e, hole.size(), hole) == 0) {
            std::size_t digits = a;
            while (digits < actual.size() && actual[digits] >= '0' && actual[digits] <= '9')
                ++digits;
            if (digits == a) return actual; // no number there: let the comparison show it
            masked += hole;
            e += hole.size();
            a = digits;
        } else {
            if (a >= actual.size() || actual[a] != expected[e]) return masked + actual.substr(a);
            masked += actual[a++];
            ++e;
        }
    }
    return masked + actual.substr(a);
}

class ScriptCaseTest : public testing::TestWithParam<ScriptCase> {};

/// Writes the case's files into a fresh `directory` and answers the command
/// that runs the case there, with `environment` (NAME=VALUE words) added.
std::string prepareCase(const ScriptCase& c, const fs::path& directory,
                        const std::vector<std::string>& environment = {}) {
    fs::remove_all(directory);
    fs::create_directories(directory);
    for (const auto& [name, content] : c.files) {
        fs::create_directories((directory / name).parent_path());
        std::ofstream(directory / name, std::ios::binary) << content;
    }
    std::string command = "cd " + quote(directory.string()) + " && ";
    if (!c.environment.empty() || !environment.empty()) {
        command += "env";
        for (const std::string& variable : c.environment)
            command += " " + quote(variable);
        for (const std::string& variable : environment)
            command += " " + quote(variable);
        command += " ";
    }
    return command + quote(QF_LAUNCHER) + shellWords(c.args);
}

TEST_P(ScriptCaseTest, Runs) {
    const ScriptCase& c = GetParam();
    fs::path directory =
        fs::temp_directory_path() / ("qf-case-" + std::to_string(::getpid()) + "-" + c.topic);
    std::string command = prepareCase(c, directory);
    if (c.hasStdin) {
        std::ofstream(directory / ".stdin", std::ios::binary) << c.stdinText;
        command += " < .stdin";
    } else {
        command += " < /dev/null";
    }
    command += " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int status = pclose(pipe);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    fs::remove_all(directory);
    EXPECT_EQ(maskNumbers(c.expectedOutput, withoutCarriageReturns(output)), c.expectedOutput)
        << "case: " << c.topic << " / " << c.name;
    EXPECT_EQ(code, c.expectedStatus) << "case: " << c.topic << " / " << c.name;
}

std::string caseName(const testing::TestParamInfo<ScriptCase>& info) {
    std::string name = info.param.topic + "_" + info.param.name;
    for (char& ch : name)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) ch = '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptCaseTest, testing::ValuesIn(allCases()), caseName);

// --- the same cases, translated to C++ ---
//
// Every case of a topic that runs its main.qfs is translated by the launcher
// ("-compile main.qfs -c++ gen", with the options that change how scripts are
// read); the units of a topic are built into one program, each inside a
// namespace of its own, whose first argument picks the case, and which runs
// with the case's command line, environment and standard input. A case is
// exempt, with its reason listed in the test's output, when the translation
// refuses one of its constructs, when its "--- untranslated" section states a
// kept difference, when it runs no script of its own, or when it profiles or
// debugs, which interpreted commands only do. Errors of a translated program
// carry no script call stack, so the lines of call-stack frames are left out
// of both outputs.
//
// A CGI request for a page of the case is translated as the page's template
// ("-generate page .page -c++ gen"), and the program answers the request.
//
// A case that runs a mode (-generate, -expand, -parseBNF, -translate,
// -autoexpand) is translated with its own command line and "-c++ gen", which
// runs it first; its files are then written afresh and the program runs with
// the same command line. The program of -autoexpand is the driver that
// expands the file: it runs without the mode, which a compiled script ignores.

struct Outcome {
    std::string output;
    int status = 0;
};

Outcome runShell(const std::string& command) {
    Outcome outcome;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return outcome;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        outcome.output.append(buffer, n);
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

// --- the grammar cases, the long way ---
//
// Every case runs twice, once as it is and once with QUARNEFOLD_SHORTCUTS=off,
// which sets every short cut of the engine aside (the grammar engine's and
// the interpreter's alike); each run starts from the case's files in a folder of
// its own. Both must give the same exit status, the same output (error texts
// and call stacks included) and leave the same files behind. A main.qfs that
// ends normally also saves the project's tree as text, so the trees are
// compared too. The translated programs of the grammar topics and the
// examples' grammars are compared the same way further down.

const std::string longWay = "QUARNEFOLD_SHORTCUTS=off";

bool runsAGrammar(const ScriptCase& c) {
    for (const char* mode : {" -parseBNF ", " -translate "})
        if ((" " + c.args + " ").find(mode) != std::string::npos) return true;
    return std::any_of(c.files.begin(), c.files.end(), [](const auto& file) {
        const std::string& name = file.first;
        if (name.size() > 4 &&
            (name.substr(name.size() - 4) == ".qfp" || name.substr(name.size() - 4) == ".qtx"))
            return true;
        for (const char* call :
             {"parseAsBNF", "parseStringAsBNF", "translate(", "translateString", "#applyBNFRule"})
            if (file.second.find(call) != std::string::npos) return true;
        return false;
    });
}

/// Every file under `directory` with its content, but for the translation's
/// own folder and the saved standard input.
std::map<std::string, std::string> folderFiles(const fs::path& directory) {
    std::map<std::string, std::string> files;
    for (auto entry = fs::recursive_directory_iterator(directory);
         entry != fs::recursive_directory_iterator(); ++entry) {
        std::string name = fs::relative(entry->path(), directory).string();
        if (name == "gen" && entry->is_directory()) {
            entry.disable_recursion_pending();
            continue;
        }
        if (!entry->is_regular_file() || name == ".stdin") continue;
        std::ifstream in(entry->path(), std::ios::binary);
        files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

struct CaseRun {
    Outcome outcome;
    std::map<std::string, std::string> files;
};

CaseRun runInFolder(ScriptCase c, const fs::path& directory, const std::vector<std::string>& environment) {
    if (c.args.rfind("main.qfs", 0) == 0) {
        for (auto& [name, content] : c.files)
            if (name == "main.qfs") content += "\nsaveProject(\".tree-as-text.txt\");\n";
    }
    std::string command = prepareCase(c, directory, environment);
    if (c.hasStdin) {
        std::ofstream(directory / ".stdin", std::ios::binary) << c.stdinText;
        command += " < .stdin";
    } else {
        command += " < /dev/null";
    }
    CaseRun run{runShell(command), folderFiles(directory)};
    fs::remove_all(directory);
    return run;
}

/// The file's text with the date and time of its generation header, which
/// changes from one run to the next, written as "<date>".
std::string withoutGenerationTime(std::string text) {
    static const std::string mark = "##generation header##";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        // The fields after the mark: the program, its version, then the date.
        std::size_t field = at + mark.size();
        for (int skipped = 0; skipped < 2 && field != std::string::npos; ++skipped) {
            field = text.find("##", field);
            if (field != std::string::npos) field += 2;
        }
        if (field == std::string::npos) break;
        std::size_t end = text.find("##", field);
        if (end == std::string::npos) break;
        text.replace(field, end - field, "<date>");
    }
    return text;
}

/// The differences of two runs, one line each; empty when they agree.
std::string differences(const Outcome& shortWay, const std::map<std::string, std::string>& shortFiles,
                        const Outcome& longWay, const std::map<std::string, std::string>& longFiles) {
    std::string text;
    if (shortWay.status != longWay.status)
        text += "status " + std::to_string(shortWay.status) + " / " + std::to_string(longWay.status) + "\n";
    if (shortWay.output != longWay.output)
        text += "output:\n" + shortWay.output + "--- the long way:\n" + longWay.output;
    for (const auto& [name, content] : shortFiles) {
        auto other = longFiles.find(name);
        if (other == longFiles.end())
            text += "file " + name + " only the short way\n";
        else if (withoutGenerationTime(other->second) != withoutGenerationTime(content))
            text += "file " + name + ":\n" + content + "--- the long way:\n" + other->second + "\n";
    }
    for (const auto& [name, content] : longFiles)
        if (shortFiles.count(name) == 0) text += "file " + name + " only the long way\n";
    return text;
}

/// A profiled run shows its timings, which differ from run to run, and the
/// profiler sets every short cut aside anyway.
bool profiles(const ScriptCase& c) {
    return c.args.find("-quantify") != std::string::npos ||
           std::any_of(c.files.begin(), c.files.end(),
                       [](const auto& file) { return file.second.find("quantify") != std::string::npos; });
}

std::vector<ScriptCase> comparableCases() {
    std::vector<ScriptCase> cases = allCases();
    cases.erase(std::remove_if(cases.begin(), cases.end(), [](const ScriptCase& c) { return profiles(c); }),
                cases.end());
    return cases;
}

class LongWayCaseTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(LongWayCaseTest, GivesTheSameResults) {
    const ScriptCase& c = GetParam();
    fs::path folder = fs::temp_directory_path() / ("qf-long-way-" + std::to_string(::getpid()));
    // One folder, in turn, so that paths in the outputs agree.
    CaseRun shortRun = runInFolder(c, folder, {});
    CaseRun longRun = runInFolder(c, folder, {longWay});
    // What the case cannot know beforehand, an elapsed time, may differ too.
    shortRun.outcome.output = maskNumbers(c.expectedOutput, shortRun.outcome.output);
    longRun.outcome.output = maskNumbers(c.expectedOutput, longRun.outcome.output);
    EXPECT_EQ(differences(shortRun.outcome, shortRun.files, longRun.outcome, longRun.files), "")
        << "case: " << c.topic << " / " << c.name;
}

INSTANTIATE_TEST_SUITE_P(LongWay, LongWayCaseTest, testing::ValuesIn(comparableCases()), caseName);

// Each grammar of examples/ parses (or translates) every file of its folder,
// the tree saved as text, both ways; an error shows its message and stack.
TEST(LongWay, ExampleGrammarsGiveTheSameResults) {
    fs::path examples = fs::path(QF_SOURCE_DIR) / "examples";
    fs::path folder = fs::temp_directory_path() / ("qf-long-way-examples-" + std::to_string(::getpid()));
    int pairs = 0;
    for (const auto& example : fs::directory_iterator(examples)) {
        if (!example.is_directory()) continue;
        std::vector<ScriptCase> runs;
        for (const auto& grammar : fs::directory_iterator(example.path())) {
            std::string extension = grammar.path().extension().string();
            if (extension != ".qfp" && extension != ".qfx") continue;
            for (const auto& input : fs::directory_iterator(example.path())) {
                if (!input.is_regular_file()) continue;
                ScriptCase c;
                c.topic = example.path().filename().string();
                c.name = grammar.path().filename().string() + " on " + input.path().filename().string();
                for (const auto& file : fs::directory_iterator(example.path())) {
                    if (!file.is_regular_file()) continue;
                    std::ifstream in(file.path(), std::ios::binary);
                    c.files.emplace_back(
                        file.path().filename().string(),
                        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
                }
                std::string g = grammar.path().filename().string(), f = input.path().filename().string();
                std::string run =
                    extension == ".qfp"
                        ? "parseAsBNF(\"" + g + "\", this.tree, \"" + f + "\");\n"
                        : "translate(\"" + g + "\", this, \"" + f + "\", \".translated.txt\");\n";
                c.files.emplace_back(".long-way.qfs", run + "saveProject(\".tree-as-text.txt\");\n");
                c.args = ".long-way.qfs -nologo";
                runs.push_back(c);
            }
        }
        for (const ScriptCase& c : runs) {
            ++pairs;
            CaseRun shortRun = runInFolder(c, folder, {});
            CaseRun longRun = runInFolder(c, folder, {longWay});
            EXPECT_EQ(differences(shortRun.outcome, shortRun.files, longRun.outcome, longRun.files), "")
                << "example: " << c.topic << " / " << c.name;
        }
    }
    fs::remove_all(folder);
    EXPECT_GT(pairs, 10);
}

/// The mode option of a case run in a mode, empty for any other case.
std::string leaderMode(const ScriptCase& c) {
    if (c.args.find("-c++") != std::string::npos) return std::string();
    for (const char* mode : {"-generate", "-expand", "-parseBNF", "-translate", "-autoexpand"})
        if ((" " + c.args + " ").find(std::string(" ") + mode + " ") != std::string::npos) return mode;
    return std::string();
}

/// The case's command line without the option and its file.
std::string withoutOption(const std::string& args, const std::string& option) {
    size_t at = (" " + args + " ").find(" " + option + " ");
    size_t end = args.find(' ', at + option.size() + 1);
    return args.substr(0, at) + (end == std::string::npos ? std::string() : args.substr(end));
}

// The launcher gives this warning once the command line ran; a translation
// gives it before the program runs.
const std::string externalWarning = "warning: some functions have been declared external, but option "
                                    "'-c++external' wasn't required on the command line!\n";

// "main.qfs(12): main scope" and the like.
std::string withoutCallStack(const std::string& text) {
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        size_t open = line.find(".q");
        size_t paren = line.find('(');
        size_t close = line.find("):");
        bool frame =
            open != std::string::npos && paren != std::string::npos && close != std::string::npos &&
            open < paren && paren < close && line.find(' ') > paren &&
            std::all_of(line.begin() + static_cast<long>(paren) + 1, line.begin() + static_cast<long>(close),
                        [](char c) { return c >= '0' && c <= '9'; });
        // The frame of the whole run, which a translated program has without a location.
        if (!frame && line != "main scope") kept += line + "\n";
    }
    return kept;
}

/// The page that a CGI request of the case runs, when it is one of the
/// case's files; empty for any other case.
std::string cgiPage(const ScriptCase& c) {
    std::string page;
    bool gateway = false;
    for (const std::string& variable : c.environment) {
        if (variable.rfind("GATEWAY_INTERFACE=", 0) == 0) gateway = true;
        if (variable.rfind("PATH_TRANSLATED=", 0) == 0) page = variable.substr(16);
    }
    bool known =
        std::any_of(c.files.begin(), c.files.end(), [&](const auto& file) { return file.first == page; });
    return gateway && known ? page : std::string();
}

/// The options of a case's command line that change how its scripts are
/// read (include paths, definitions, warnings), for the translation; their
/// names, as the launcher reads them, ignore case.
std::string parseOptions(const std::string& args) {
    std::istringstream words(args);
    std::string result;
    for (std::string word; words >> word;) {
        std::string name = word;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name == "-i" || name == "-d" || name == "-define" || name == "-nowarn")
            if (std::string value; words >> value) result += " " + word + " " + value;
    }
    return result;
}

/// Why a case does not run translated, empty when it does. A case runs
/// translated when the command line runs its main.qfs, a mode on its
/// leader, or a CGI page of its own; the stated differences exempt it.
std::string exemption(const ScriptCase& c, const std::string& mode, const std::string& page) {
    if (!c.untranslated.empty()) return c.untranslated;
    bool gateway = std::any_of(c.environment.begin(), c.environment.end(),
                               [](const std::string& v) { return v.rfind("GATEWAY_INTERFACE=", 0) == 0; });
    if (gateway && page.empty()) return "the request names no page of the case, no script runs";
    if (c.args.rfind("main.qfs", 0) != 0 && mode.empty())
        return "the launcher's own command line, no script of the case runs";
    if (c.args.find("-quantify") != std::string::npos) return "the profiler counts interpreted commands";
    if ((" " + c.args + " ").find(" -debug ") != std::string::npos)
        return "the debugger steps through interpreted commands";
    return std::string();
}

class TranslatedCasesTest : public testing::TestWithParam<std::string> {};

TEST_P(TranslatedCasesTest, BehaveAsInterpreted) {
    const std::string topic = GetParam();
    std::vector<ScriptCase> cases = readCases(fs::path(QF_SCRIPT_CASES) / (topic + ".cases"));
    fs::path root = fs::temp_directory_path() / ("qf-translated-" + std::to_string(::getpid()) + "-" + topic);
    fs::remove_all(root);
    fs::create_directories(root);
    std::string environment = "QUARNEFOLD_HOME=" + quote(std::string(QF_SOURCE_DIR) + "/") + " ";

    struct Translated {
        const ScriptCase* scriptCase;
        fs::path directory;
        std::string arguments;
        std::string translationOutput;
        /// What the launcher gives once a run succeeded.
        std::string warning;
    };
    std::vector<Translated> translated;
    std::string exempt;
    for (size_t i = 0; i < cases.size(); ++i) {
        const ScriptCase& c = cases[i];
        const std::string page = cgiPage(c);
        const std::string mode = page.empty() ? leaderMode(c) : "-generate";
        if (std::string reason = exemption(c, mode, page); !reason.empty()) {
            exempt += "  " + c.name + ": " + reason + "\n";
            continue;
        }
        fs::path directory = root / std::to_string(i);
        fs::create_directories(directory);
        for (const auto& [name, content] : c.files) {
            fs::create_directories((directory / name).parent_path());
            std::ofstream(directory / name, std::ios::binary) << content;
        }
        std::string options = !page.empty()  ? " -nologo -generate " + quote(page) + " .page"
                              : mode.empty() ? " -nologo -compile main.qfs" + shellWords(parseOptions(c.args))
                                             : shellWords(c.args);
        Outcome translation = runShell("cd " + quote(directory.string()) + " && " + environment +
                                       quote(QF_LAUNCHER) + options + " -c++ gen");
        if (translation.status != 0) {
            bool refused = translation.output.find("C++ translation") != std::string::npos;
            if (refused) {
                std::string reason = translation.output.substr(translation.output.find("C++ translation"));
                exempt += "  " + c.name + ": " + reason.substr(0, reason.find('\n')) + "\n";
                continue;
            }
            // A script that does not parse, or a command line that the
            // launcher refuses, has nothing to translate: the translation
            // reports what the interpreted run does.
            EXPECT_NE(c.expectedStatus, 0) << "case " << c.name << ": " << translation.output;
            EXPECT_EQ(withoutCallStack(withoutCarriageReturns(translation.output)),
                      withoutCallStack(c.expectedOutput))
                << "case " << c.name;
            exempt += "  " + c.name + ": fails before it runs, as interpreted: nothing to translate\n";
            continue;
        }
        if (!mode.empty()) {
            // The run before the translation wrote into the case's files.
            for (const auto& entry : fs::directory_iterator(directory))
                if (entry.path().filename() != "gen") fs::remove_all(entry.path());
            for (const auto& [name, content] : c.files) {
                fs::create_directories((directory / name).parent_path());
                std::ofstream(directory / name, std::ios::binary) << content;
            }
            // A page runs as the request says, whatever the command line.
            std::string args = !page.empty()           ? std::string()
                               : mode == "-autoexpand" ? withoutOption(c.args, mode)
                                                       : c.args;
            translated.push_back({&c, directory, " " + args, std::string(), std::string()});
            continue;
        }
        // What the parse reports comes from the translation.
        std::string reported = translation.output, warning;
        if (size_t at = reported.find(externalWarning); at != std::string::npos) {
            reported.erase(at, externalWarning.size());
            warning = externalWarning;
        }
        translated.push_back({&c, directory, c.args.substr(8), reported, warning});
    }
    if (!exempt.empty()) std::cout << "exempt cases of " << topic << ":\n" << exempt;
    if (translated.empty()) return;

    // One program for the whole topic.
    std::string driver =
        "#include <exception>\n#include <iostream>\n#include <map>\n#include <set>\n"
        "#include <string>\n#include <cstring>\n#include <time.h>\n#include \"UtlException.h\"\n"
        "#include \"KXRuntime.h\"\n#include \"CppParsingTree.h\"\n"
        "#include \"KXExternalHandling.h\"\n\n";
    for (size_t i = 0; i < translated.size(); ++i) {
        // Every unit of the case: the main one and the scripts that it calls.
        std::vector<fs::path> units;
        for (const auto& entry : fs::directory_iterator(translated[i].directory / "gen"))
            if (entry.path().extension() == ".cpp") units.push_back(entry.path());
        std::sort(units.begin(), units.end());
        driver += "namespace case" + std::to_string(i) + " {\n";
        for (const fs::path& unit : units) {
            // The guard of a unit's header is named after its class.
            std::string guard = unit.stem().string();
            auto digit = [](char c) { return c >= '0' && c <= '9'; };
            for (char& c : guard)
                if (!digit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '_')
                    c = c == '+' ? 'p' : '_';
            if (digit(guard[0])) guard = "_" + guard;
            driver += "#undef _" + guard + "_h_\n";
        }
        for (const fs::path& unit : units)
            driver += "#include \"" + unit.string() + "\"\n";
        driver += "}\n";
    }
    driver += "\nint main(int argc, char** argv) {\n\tint which = argc > 1 ? std::atoi(argv[1]) : -1;\n"
              "\targv[1] = argv[0];\n";
    for (size_t i = 0; i < translated.size(); ++i)
        driver += "\tif (which == " + std::to_string(i) + ") return case" + std::to_string(i) +
                  "::main(argc - 1, argv + 1);\n";
    driver += "\treturn 99;\n}\n";
    std::ofstream(root / "driver.cpp") << driver;
    Outcome build = runShell("g++ -w -O0 " QF_TRANSLATED_FLAGS " -I" + quote(QF_SOURCE_DIR "/include") +
                             " -o " + quote((root / "driver").string()) + " " +
                             quote((root / "driver.cpp").string()) + " " + quote(QF_LIBRARY) + " -lm -ldl");
    ASSERT_EQ(build.status, 0) << build.output.substr(0, 6000);

    for (size_t i = 0; i < translated.size(); ++i) {
        const ScriptCase& c = *translated[i].scriptCase;
        fs::path folder = translated[i].directory / c.programFolder;
        fs::create_directories(folder);
        std::string command = "cd " + quote(folder.string()) + " && ";
        if (!c.environment.empty()) {
            command += "env";
            for (const std::string& variable : c.environment)
                command += " " + quote(variable);
            command += " ";
        }
        command +=
            quote((root / "driver").string()) + " " + std::to_string(i) + shellWords(translated[i].arguments);
        if (c.hasStdin) {
            std::ofstream(folder / ".stdin", std::ios::binary) << c.stdinText;
            command += " < .stdin";
        } else {
            command += " < /dev/null";
        }
        Outcome run = runShell(command);
        if (runsAGrammar(c) && !profiles(c)) {
            // The long way of the translated parser gives the same results.
            std::map<std::string, std::string> files = folderFiles(translated[i].directory);
            for (const auto& entry : fs::directory_iterator(translated[i].directory))
                if (entry.path().filename() != "gen") fs::remove_all(entry.path());
            for (const auto& [name, content] : c.files) {
                fs::create_directories((translated[i].directory / name).parent_path());
                std::ofstream(translated[i].directory / name, std::ios::binary) << content;
            }
            fs::create_directories(folder);
            if (c.hasStdin) std::ofstream(folder / ".stdin", std::ios::binary) << c.stdinText;
            std::string off = command;
            off.insert(off.find("&& ") + 3, "env " + longWay + " ");
            Outcome longRun = runShell(off);
            EXPECT_EQ(differences(run, files, longRun, folderFiles(translated[i].directory)), "")
                << "translated case, the long way: " << topic << " / " << c.name;
        }
        std::string actual = withoutCallStack(withoutCarriageReturns(
            translated[i].translationOutput + run.output + (run.status == 0 ? translated[i].warning : "")));
        std::string expected = withoutCallStack(c.expectedOutput);
        EXPECT_EQ(maskNumbers(expected, actual), expected) << "translated case: " << topic << " / " << c.name;
        EXPECT_EQ(run.status, c.expectedStatus) << "translated case: " << topic << " / " << c.name;
    }
    fs::remove_all(root);
}

/// A fresh folder holding "home", an installation as the makefiles expect it.
fs::path installedHome(const std::string& name) {
    fs::path root = fs::temp_directory_path() / ("qf-translated-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "home" / "lib");
    fs::create_directory_symlink(fs::path(QF_SOURCE_DIR) / "include", root / "home" / "include");
    // As installed: the archive, and the name that makefiles look for.
    fs::create_symlink(QF_LIBRARY, root / "home" / "lib" / "libquarnefold.a");
    fs::create_symlink("libquarnefold.a", root / "home" / "lib" / "libQuarnefold.a");
    return root;
}

// The whole way a user takes: translate, then build with the generated
// makefile against an installation, then run.
TEST(TranslatedProgram, BuildsWithItsMakefileAndRuns) {
#ifdef QF_SANITIZE
    // A user's makefile builds without the sanitizers, which an instrumented
    // archive would need; the examples are left out of that build alike.
    GTEST_SKIP() << "the sanitized archive does not link into a plain program";
#endif
    fs::path root = installedHome("make");
    std::ofstream(root / "main.qfs") << "function twice(t : node, text) {\n"
                                        "    insert t.copy = text + text;\n"
                                        "    return lengthString(t.copy);\n"
                                        "}\n"
                                        "local n;\n"
                                        "traceLine(twice(n, _ARGS#[0]) + \" \" + n.copy);\n"
                                        "exit $2 + 3$;\n";
    std::string home = "QUARNEFOLD_HOME=" + quote((root / "home").string());
    std::string in = "cd " + quote(root.string()) + " && ";
    Outcome translation =
        runShell(in + home + " " + quote(QF_LAUNCHER) + " -nologo -compile main.qfs -c++ gen");
    ASSERT_EQ(translation.status, 0) << translation.output;
    Outcome build = runShell(in + "make -s -C gen");
    ASSERT_EQ(build.status, 0) << build.output.substr(0, 6000);
    Outcome run = runShell(in + "gen/main -nologo -args ab");
    EXPECT_EQ(run.output, "4 abab\n");
    EXPECT_EQ(run.status, 5);
    // An unchanged translation rewrites nothing.
    auto stamp = fs::last_write_time(root / "gen" / "main_qfs.cpp");
    translation = runShell(in + home + " " + quote(QF_LAUNCHER) + " -nologo -compile main.qfs -c++ gen");
    EXPECT_EQ(translation.status, 0) << translation.output;
    EXPECT_EQ(fs::last_write_time(root / "gen" / "main_qfs.cpp"), stamp);
    // Nothing is compiled or linked again.
    Outcome again = runShell(in + "make -C gen");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find("main_qfs.cpp"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find("-o 'main'"), std::string::npos) << again.output;

    // A function declared external runs the C++ body written into the stub,
    // which the user's own code registers before the program runs.
    std::ofstream(root / "main.qfs") << "external function shout(text, n : node);\n"
                                        "insert this.n = \"?\";\n"
                                        "traceLine(shout(\"ab\", this.n));\n";
    translation = runShell(in + home + " " + quote(QF_LAUNCHER) +
                           " -nologo -compile main.qfs -c++ gen -c++external gen/Shout.cpp");
    ASSERT_EQ(translation.status, 0) << translation.output;
    std::string stub;
    {
        std::ifstream in(root / "gen" / "Shout.cpp");
        stub.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The body goes between the two markers of its area.
    size_t at = stub.find("//##protect##\"shout\"");
    ASSERT_NE(at, std::string::npos) << stub;
    stub.insert(stub.find('\n', at) + 1, "\treturn text.getStringValue() + n.getStringValue();\n");
    std::ofstream(root / "gen" / "Shout.cpp") << stub;
    std::ofstream(root / "gen" / "ShoutInit.cpp")
        << "#include \"Shout.h\"\n"
           "static struct ShoutInit { ShoutInit() { Shout::init(); } } "
           "shoutInit;\n";
    build = runShell(in + "make -s -C gen OBJECTS='main_qfs.o Shout.o ShoutInit.o'");
    ASSERT_EQ(build.status, 0) << build.output.substr(0, 6000);
    run = runShell(in + "gen/main -nologo");
    EXPECT_EQ(run.output, "ab?\n");
    EXPECT_EQ(run.status, 0);
    fs::remove_all(root);
}

// The leader of a mode is the program's main unit, and the program runs in
// that mode: here a template that keeps a protected area of its output.
TEST(TranslatedProgram, LeaderOfAModeIsTheMainUnit) {
#ifdef QF_SANITIZE
    GTEST_SKIP() << "the sanitized archive does not link into a plain program";
#endif
    fs::path root = installedHome("leader");
    std::ofstream(root / "t.qft") << "head @leftString(\"template\", 4)@\n@setProtectedArea(\"p\");@tail\n";
    for (const char* file : {"a.txt", "b.txt"})
        std::ofstream(root / file) << "//##protect##\"p\"\nmine\n//##protect##\"p\"\n";
    std::string home = "QUARNEFOLD_HOME=" + quote((root / "home").string());
    std::string in = "cd " + quote(root.string()) + " && ";
    Outcome translation =
        runShell(in + home + " " + quote(QF_LAUNCHER) + " -nologo -generate t.qft a.txt -c++ gen");
    ASSERT_EQ(translation.status, 0) << translation.output;
    Outcome build = runShell(in + "make -s -C gen");
    ASSERT_EQ(build.status, 0) << build.output.substr(0, 6000);
    Outcome run = runShell(in + "gen/t -nologo -generate t.qft b.txt");
    EXPECT_EQ(run.status, 0) << run.output;
    // What the translated program wrote is what the interpreter wrote.
    auto content = [&](const char* file) {
        std::ifstream in(root / file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(content("b.txt"), content("a.txt"));
    EXPECT_NE(content("b.txt").find("head temp\n//##protect##\"p\"\r\nmine\n"), std::string::npos);
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Translated, TranslatedCasesTest,
                         testing::Values("statements", "expressions", "functions", "strings", "numbers",
                                         "encodings", "files", "system", "preprocessor", "templates",
                                         "console", "network", "profiler", "translation", "bnf", "bnf-engine",
                                         "translate", "script-runs", "command-line", "deep-recursion",
                                         "fuzz-findings", "cgi", "debugger", "interactive-console",
                                         "parse-errors"));

} // namespace
