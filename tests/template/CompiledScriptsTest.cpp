// Compiled scripts registered under a script file's name run in its place,
// from a script and through the runtime functions alike.
#include <gtest/gtest.h>

#include <string>

#include "KXRuntime.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"

namespace Quarnefold::testing {

namespace {

struct Writing : EXECUTE_FUNCTION {
    void run() override { KXRuntime::writeText("compiled text"); }
};

struct Reading : EXECUTE_FUNCTION {
    bool fail = false;
    void run() override {
        KXRuntime::traceLine(KXRuntime::readChars(4));
        if (fail) throw UtlException("bad input");
    }
};

class CompiledScripts : public ::testing::Test {
protected:
    void SetUp() override {
        KXRuntime::registerScript("compiledTemplate", &writing);
        KXRuntime::registerScript("compiledParser", &reading);
        KXRuntime::createVirtualFile("compiled-input.txt", "abc\ndef\n");
    }
    void TearDown() override {
        KXRuntime::registerScript("compiledTemplate", nullptr);
        KXRuntime::registerScript("compiledParser", nullptr);
        KXRuntime::deleteVirtualFile("compiled-input.txt");
    }
    DtaScriptVariable& root() { return DtaGlobalProject::getInstance().getRoot(); }

    Writing writing;
    Reading reading;
};

} // namespace

TEST_F(CompiledScripts, RunInPlaceOfTheFileTheyAreRegisteredFor) {
    // Neither file exists: the registered scripts are all there is.
    EXPECT_EQ(KXRuntime::executeStringQuiet(&root(), "local s;\n"
                                                     "generateString(\"compiledTemplate.qft\", project, s);\n"
                                                     "traceLine(s);\n"
                                                     "parseFree(\"compiledParser.qfs\", project, "
                                                     "\"compiled-input.txt\");"),
              "compiled text" + KXRuntime::endl() + "abc\n" + KXRuntime::endl());
    DtaScriptVariable output(nullptr, "output");
    KXRuntime::generateString("compiledTemplate.qft", &root(), &output);
    EXPECT_STREQ(output.getValue(), "compiled text");
    // Generated into a virtual file, by name and as the compiled script itself.
    for (bool byName : {true, false}) {
        KXRuntime::createVirtualFile("compiled-output.txt", "former");
        if (byName)
            KXRuntime::generate("compiledTemplate.qft", &root(), "compiled-output.txt");
        else
            KXRuntime::generate(&writing, &root(), "compiled-output.txt");
        EXPECT_EQ(KXRuntime::loadFile("compiled-output.txt"), "compiled text") << byName;
        KXRuntime::deleteVirtualFile("compiled-output.txt");
    }
}

TEST_F(CompiledScripts, AFailedParseNamesTheInputAndItsLine) {
    reading.fail = true;
    try {
        KXRuntime::parseFree(&reading, &root(), "compiled-input.txt");
        FAIL() << "no error";
    } catch (const UtlException& error) {
        EXPECT_EQ(error.getMessage(), "compiled-input.txt(2):" + KXRuntime::endl() + "bad input");
    }
    EXPECT_THROW(KXRuntime::parseFree(&reading, &root(), "compiled-missing.txt"), UtlException);
}

TEST(ScriptText, ExtendingNeedsAnExecutingScriptAndRunningNeedsANode) {
    struct Case {
        const char* what;
        void (*call)();
    } cases[] = {
        {"extendExecutedScript", [] { KXRuntime::extendExecutedScript("traceLine(1);"); }},
        {"executeString", [] { KXRuntime::executeString(nullptr, "traceLine(1);"); }},
        {"executeStringQuiet", [] { KXRuntime::executeStringQuiet(nullptr, "traceLine(1);"); }},
        {"generate", [] { KXRuntime::generate("x.qft", nullptr, "out.txt"); }},
    };
    for (const Case& c : cases)
        EXPECT_THROW(c.call(), UtlException) << c.what;
}

} // namespace Quarnefold::testing
