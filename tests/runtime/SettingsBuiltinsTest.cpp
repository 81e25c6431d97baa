#include <span>
#include <string>
#include <string_view>

#include "KXRuntime.h"
#include "commands/ScriptFixture.h"
#include "runtime/ProjectSettingsFixture.h"
#include "runtime/TreeTables.h"

using namespace qftest;

namespace {

const Builtin& rowOf(std::span<const Builtin> table, std::string_view name) {
    for (const Builtin& row : table)
        if (name == row.name) return row;
    throw std::runtime_error("no row " + std::string(name));
}

class SettingsBuiltins : public ProjectSettings {
protected:
    DtaScriptVariable root{nullptr, "project"};
    GrfBlock script;
    DtaThisNodeScope scope{&root};
};

} // namespace

TEST_F(SettingsBuiltins, ProceduresSetWhatFunctionsRead) {
    auto& setMode = add<GrfPredefinedProcedure>(script, rowOf(settingsProcedures(), "setTextMode"));
    setMode.addParameter(C("unix"));
    auto& setProperty = add<GrfPredefinedProcedure>(script, rowOf(settingsProcedures(), "setProperty"));
    setProperty.addParameter(C("name"));
    setProperty.addParameter(C("value"));
    script.execute(root);

    ExprScriptFunction textMode(rowOf(settingsFunctions(), "getTextMode"));
    EXPECT_EQ(textMode.getValue(root), "UNIX");
    ExprScriptFunction property(rowOf(settingsFunctions(), "getProperty"));
    property.addParameter(C("name"));
    EXPECT_EQ(property.getValue(root), "value");
    ExprScriptFunction version(rowOf(settingsFunctions(), "getVersion"));
    KXRuntime::setVersion("");
    EXPECT_EQ(version.getValue(root), "4.5.3");
}

TEST_F(SettingsBuiltins, ExtractGenerationHeaderCreatesItsOutputs) {
    const std::string file = "settings/extract.txt";
    KXRuntime::createVirtualFile(file, "//##generation header##Q##2.0##today##\"t\"##note\nbody");
    ExprScriptFunction extract(rowOf(settingsFunctions(), "extractGenerationHeader"));
    extract.addParameter(C(file));
    for (const char* output : {"g", "v", "d"})
        extract.addParameter(V(output));
    EXPECT_EQ(extract.getValue(root), "note");
    EXPECT_EQ(root.getAttribute("g")->getValueView(), "Q");
    EXPECT_EQ(root.getAttribute("v")->getValueView(), "2.0");
    EXPECT_EQ(root.getAttribute("d")->getValueView(), "today");
    KXRuntime::deleteVirtualFile(file);
}
