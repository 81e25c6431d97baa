// Target-language scripts: the trees that a target-language parser fills are
// turned into commands, and script instructions between them are read by the
// script parser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UtlException.h"
#include "commands/ControlStatements.h"
#include "core/context/ConsoleHandlers.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"

namespace Quarnefold {
namespace {

namespace fs = std::filesystem;

// A stand-in target-language parser: text up to '@' is one alien
// instruction; an '@' hands the next script instruction back.
void fakeParser(DtaScript&, UtlTextStream& stream, DtaScriptVariable& tree) {
    std::string code;
    while (stream.peekChar() >= 0 && stream.peekChar() != '@')
        code += static_cast<char>(stream.readChar());
    if (code == "bad") {
        tree.pushItem("comment");
        return;
    }
    if (!code.empty()) {
        DtaScriptVariable* item = tree.pushItem("alien");
        item->insertNode("code")->setValue(code);
        item->insertNode("line")->setValue("3");
    }
    if (stream.readIfEqualToChar('@')) tree.setValue("instruction");
}

class TargetLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::temp_directory_path() / ("qf-home-" + std::to_string(::getpid()));
        fs::create_directories(home / "xlang" / "default-scripts");
        std::ofstream(home / "xlang" / "default-scripts" / "xlangCommonScript.qfp") << "";
        project.setHomeDirectory(home.string());
        // The stand-in grammar is a static: whatever services were installed
        // before must not delete it.
        DtaGlobalProject::scriptServices().parseBNFScript = [](const std::string&) -> DtaScript* {
            static DtaScript parser(nullptr, nullptr);
            return &parser;
        };
        DtaGlobalProject::scriptServices().releaseScript = [](DtaScript*) {};
        installedRunner = DtaScript::targetLanguageRunner;
        DtaScript::targetLanguageRunner = fakeParser;
    }
    void TearDown() override {
        DtaScript::targetLanguageRunner = installedRunner;
        fs::remove_all(home);
    }
    /// Puts the services back once the nested project has released its scripts.
    struct InstalledServices {
        DtaProjectScriptServices saved = DtaGlobalProject::scriptServices();
        ~InstalledServices() { DtaGlobalProject::scriptServices() = saved; }
    } installed;
    DtaGlobalProject project; // a nested project, given back at the end
    fs::path home;
    decltype(DtaScript::targetLanguageRunner) installedRunner = nullptr;
};

TEST_F(TargetLanguage, AlienItemsAndScriptInstructionsAlternate) {
    KXQuietOutput quiet;
    DtaScript script(nullptr, "gen.xlang.qfs");
    ASSERT_EQ(script.getTargetLanguage(), "xlang");
    UtlTextStream stream{std::string_view("int a = 0;@traceLine([\"x\"]);int b;")};
    script.parseStream(stream);
    GrfBlock& block = script.getBlock();
    ASSERT_EQ(block.getCommandCount(), 3);
    auto& alien = dynamic_cast<GrfAlienInstruction&>(*block.getCommand(0));
    EXPECT_EQ(alien.getCode(), "int a = 0;");
    EXPECT_EQ(alien.getLine(), 3);
    EXPECT_EQ(alien.getLanguage(), "xlang");
    EXPECT_EQ(dynamic_cast<GrfAlienInstruction&>(*block.getCommand(2)).getCode(), "int b;");
}

TEST_F(TargetLanguage, AnUnknownItemIsRefused) {
    DtaScript script(nullptr, "bad.xlang.qfs");
    ASSERT_EQ(script.getTargetLanguage(), "xlang");
    UtlTextStream stream{std::string_view("bad")};
    try {
        script.parseStream(stream);
        FAIL() << "no error";
    } catch (const UtlException& error) {
        EXPECT_EQ(error.getMessage(), "line 1, unknown instruction type 'comment' to add in the parse tree");
    }
}

} // namespace
} // namespace Quarnefold
