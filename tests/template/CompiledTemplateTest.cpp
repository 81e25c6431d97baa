// Compiled templates registered by name take over from the template files.
#include <gtest/gtest.h>

#include "GenerationFixture.h"
#include "KXRuntime.h"
#include "core/node/DtaScriptVariable.h"
#include "parser/DtaScript.h"

namespace Quarnefold::testing {

namespace {

struct CompiledTemplate : EXECUTE_FUNCTION {
    int runs = 0;
    void run() override {
        ++runs;
        KXRuntime::writeText("compiled");
    }
};

std::string runScript(const std::string& text) {
    DtaScript script(nullptr, nullptr);
    UtlTextStream stream{std::string_view(text)};
    script.parseStream(stream);
    DtaScriptVariable& root = DtaGlobalProject::getInstance().getRoot();
    script.execute(root);
    DtaScriptVariable* result = root.getNode("result");
    return result != nullptr ? std::string(result->getValueView()) : std::string();
}

} // namespace

TEST_F(GenerationTest, ACompiledTemplateIsFoundByTheFileNameCutAtItsFirstDot) {
    CompiledTemplate compiled;
    DtaScript::registerCompiledScript("compiledgen", &compiled);
    UtlVirtualFiles::createVirtualFile("other.qft", "file");
    EXPECT_EQ(
        runScript("insert project.result; generateString(\"compiledgen.qft\", project, project.result);"),
        "compiled");
    EXPECT_EQ(compiled.runs, 1);
    std::string out = folder.path("out.txt");
    runScript("generate(\"compiledgen.x.y\", project, \"" + out + "\");");
    EXPECT_EQ(compiled.runs, 2);
    EXPECT_EQ(folder.read("out.txt"), "compiled");
    // Cut at the first '.', "./compiledgen.qft" names nothing registered.
    EXPECT_THROW(
        runScript("insert project.result; generateString(\"./compiledgen.qft\", project, project.result);"),
        UtlException);
    EXPECT_EQ(compiled.runs, 2);
    EXPECT_EQ(runScript("insert project.result; generateString(\"other.qft\", project, project.result);"),
              "file");
    DtaScript::registerCompiledScript("compiledgen", nullptr);
}

} // namespace Quarnefold::testing
