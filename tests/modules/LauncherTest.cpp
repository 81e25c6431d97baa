// Modules from scripts, through the real launcher: `#use`, calls with text and
// node arguments, module variables read and written, and the parse errors.
// The launcher runs in the test modules' folder, where `#use` finds them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

struct Outcome {
    std::string output;
    int status;
};

Outcome runCommand(const std::string& command) {
    Outcome run{"", -1};
    FILE* pipe =
        popen((std::string("cd '") + QF_TEST_MODULES + "' && " + command + " < /dev/null 2>&1").c_str(), "r");
    if (pipe != nullptr) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, n);
        int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return run;
}

Outcome runScript(const std::string& text) {
    std::string file = "launcher-" + std::to_string(::getpid()) + ".qfs";
    std::ofstream(std::string(QF_TEST_MODULES) + "/" + file, std::ios::binary) << text;
    Outcome run = runCommand("'" + std::string(QF_LAUNCHER) + "' " + file + " -nologo");
    std::remove((std::string(QF_TEST_MODULES) + "/" + file).c_str());
    return run;
}

TEST(ModulesFromScripts, CallsNodesAndVariablesOfTheCAndCppModules) {
    Outcome run = runScript(R"(#use cmod
#use cppmod
#use cmod
traceLine(cmod::hello());
traceLine(cmod :: describe("x" + 1));
local t;
cmod::fill(t);
traceLine(t + " " + t.count + " " + t#[0]);
cmod::bump();
traceLine("counter " + cmod::counter);
cmod::counter = 10;
traceLine("bumped " + cmod::bump() + " " + cmod::counter);
cppmod::wrap(t.w, 3);
traceLine("wrapped " + t.w);
function f() { return cmod::describe("in f"); }
traceLine(f());
)");
    EXPECT_EQ(run.output, "hello from cmod\n[x1]\nfilled 42 zero\ncounter 1\nbumped 11 11\nwrapped value 3\n"
                          "[in f]\n");
    EXPECT_EQ(run.status, 0);
}

TEST(ModulesFromScripts, AnErrorOfTheModuleIsCaught) {
    Outcome run =
        runScript("#use cmod\ntry { cmod::fail(\"boom\"); } catch(e) { traceLine(\"caught \" + e); }\n");
    EXPECT_EQ(run.output.rfind("caught boom", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("\"cmodqf.dll\""), std::string::npos) << run.output;
    EXPECT_EQ(run.status, 0);
}

// Exceptions that cross the frames of a module built with g++: a standard one
// passes on as it is, any other becomes the ellipsis error, and the module may
// catch or rethrow the interpreter's errors around calls of the table.
const char* const raisingScript = R"(#use cppmod
function attempt(w) {
    try { traceLine(w + ": " + cppmod::raise(w)); }
    catch (e) { traceLine(w + " -> " + leftString(e, findString(e, "\r\n"))); }
}
attempt("runtime_error");
attempt("string");
attempt("struct");
attempt("rethrow");
attempt("rethrowcall");
attempt("caught");
attempt("caughtstruct");
traceLine("still running");
)";

const char* const raisingOutput =
    "runtime_error -> a runtime_error of the module\n"
    "string -> an ellipsis exception has occurred in cppmodqf.dll, function raise\n"
    "struct -> an ellipsis exception has occurred in cppmodqf.dll, function raise\n"
    "rethrow -> raised through the table\n"
    "rethrowcall -> Quarnefold's function 'lengthString' doesn't require two parameters\n"
    "caught: caught: raised and caught\n"
    "caughtstruct: 3\n"
    "still running\n";

TEST(ModulesFromScripts, ExceptionsCrossTheModuleFrames) {
    Outcome run = runScript(raisingScript);
    EXPECT_EQ(run.output, raisingOutput);
    EXPECT_EQ(run.status, 0);
}

TEST(ModulesFromScripts, ParseErrors) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"m::f(1);\n", "line 1, unknown module 'm'; type '#use' to load the dynamic library"},
        {"local x = m::v;\n", "line 1, unknown module 'm'; type '#use' to load the dynamic library"},
        {"#use cmod\ncmod::nosuch(1);\n",
         "line 2, the module 'cmod' doesn't export the function 'cmod::nosuch'"},
        {"#use cmod\nlocal x = cmod::nope();\n",
         "line 2, the module 'cmod' doesn't export the function 'cmod::nope'"},
        {"#use cmod\ntraceLine(cmod::nosuch);\n",
         "line 2, the module 'cmod' doesn't export the variable 'cmod::nosuch'"},
        {"#use cmod\ncmod::nosuch.a = 1;\n",
         "line 2, the module 'cmod' doesn't export the variable 'cmod::nosuch'"},
        {"#use cmod\ncmod::;\n", "line 2, function or variable name expected after 'cmod::'"},
        {"#use \"cmod\"\n", "line 1, syntax error: module name expected as a constant string"},
        {"#use nomod\n", "unable to load library 'nomodqf_d.dll'"},
    };
    for (const Case& c : cases) {
        Outcome run = runScript(c.script);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.script << run.output;
        EXPECT_EQ(run.status, 255) << c.script;
    }
}

/// Translates the script, builds the program against the archive as the
/// makefile would, and runs it.
Outcome translateAndRun(const std::string& script, const std::string& tag,
                        const std::function<void(const std::string&)>& inspect = {}) {
    std::string name = "translated-" + tag + "-" + std::to_string(::getpid());
    std::ofstream(std::string(QF_TEST_MODULES) + "/" + name + ".qfs", std::ios::binary) << script;
    Outcome translation =
        runCommand(std::string("'") + QF_LAUNCHER + "' -nologo -compile " + name + ".qfs -c++ " + name);
    Outcome run = translation;
    if (translation.status == 0 && inspect) inspect(std::string(QF_TEST_MODULES) + "/" + name);
    if (translation.status == 0) {
        Outcome build = runCommand("g++ -w -I'" QF_INCLUDE_DIR "' -o " + name + "/program " + name +
                                   "/*.cpp '" QF_LIBRARY "' -lm -ldl");
        run = build.status == 0 ? runCommand(name + "/program -nologo") : build;
    }
    runCommand("rm -rf " + name + " " + name + ".qfs");
    return run;
}

// A translated program calls the module's functions and reads and writes its
// variables as the interpreted script does.
TEST(ModulesFromScripts, TranslatedProgramCallsTheModule) {
#ifdef QF_SANITIZE
    GTEST_SKIP() << "the sanitized archive does not link into a plain program";
#endif
    const std::string script = R"(#use cmod
traceLine(cmod::hello());
traceLine(cmod :: describe("x" + 1));
traceLine(cmod::describe("") + " " + cmod::five("a", "", "c", "", "e"));
local t;
cmod::fill(t);
traceLine(t + " " + t.count + " " + t#[0]);
cmod::bump();
traceLine("counter " + cmod::counter);
cmod::counter = 10;
traceLine("bumped " + cmod::bump() + " " + cmod::counter);
function f() { return cmod::describe("in f"); }
traceLine(f());
)";
    Outcome run = translateAndRun(script, "calls", [](const std::string& project) {
        // The layer is a generated file: its lines end as the text mode (DOS) says.
        std::ifstream layer(project + "/cmod.h", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(layer)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("#define _cmod_h_\r\n"), std::string::npos) << text;
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
            ASSERT_EQ(text[at - 1], '\r') << text.substr(0, at);
    });
    EXPECT_EQ(run.output,
              "hello from cmod\n[x1]\n[] a,,c,,e\nfilled 42 zero\ncounter 1\nbumped 11 11\n[in f]\n");
    EXPECT_EQ(run.status, 0);
}

// The same exceptions reach a program linked against the archive, which has
// the C++ runtime of the module.
TEST(ModulesFromScripts, TranslatedProgramPassesTheModuleExceptions) {
#ifdef QF_SANITIZE
    GTEST_SKIP() << "the sanitized archive does not link into a plain program";
#endif
    Outcome run = translateAndRun(raisingScript, "raising");
    EXPECT_EQ(run.output, raisingOutput);
    EXPECT_EQ(run.status, 0);
}

} // namespace
