// Literal text of templates: how it is cut into text commands and which
// bytes escape or open a script part.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "UtlException.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "template/DtaPatternScript.h"
#include "template/TemplateCommands.h"

namespace Quarnefold::testing {

namespace {

/// The texts of the commands that a template parses into; a command that is
/// not literal text shows as "<cmd>".
std::vector<std::string> commandsOf(const std::string& text) {
    DtaPatternScript script(false);
    UtlTextStream stream{std::string_view(text)};
    script.parseStream(stream);
    std::vector<std::string> result;
    GrfBlock& block = script.getBlock();
    for (int i = 0; i < block.getCommandCount(); ++i) {
        auto* literal = dynamic_cast<GrfText*>(block.getCommand(i));
        result.push_back(literal != nullptr ? literal->getText() : "<cmd>");
    }
    return result;
}

using Texts = std::vector<std::string>;

} // namespace

TEST(TemplateTextTest, EscapesAndMarks) {
    struct Case {
        std::string text;
        Texts commands;
    } cases[] = {
        {"plain <b> text", {"plain <b> text"}},
        {"a \\@ b \\<% c \\n \\\\ end\\", {"a @ b <% c \\n \\\\ end\\"}},
        {"a @\"x\"@ b", {"a ", "<cmd>", " b"}},
        {"a <%\"x\"%> b", {"a ", "<cmd>", " b"}},
        {"a @  /* only a comment */ @ b", {"a ", " b"}},
        // An expression that reaches the end of the input is still written,
        // and nothing after it is read as an instruction.
        {"a @\"x\"", {"a ", "<cmd>"}},
        // A NUL byte is ordinary literal text, never the start of a script.
        {std::string("a\0@\"x\"@b", 8), {std::string("a\0", 2), "<cmd>", "b"}},
        {std::string("x\0 y = 1;", 9), {std::string("x\0 y = 1;", 9)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commandsOf(c.text), c.commands) << c.text;
}

TEST(TemplateTextTest, LongTextIsCutIntoCommandsOfBoundedSize) {
    std::string text(16382 * 2 + 5, 'x');
    Texts commands = commandsOf(text);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].size(), 16382u);
    EXPECT_EQ(commands[1].size(), 16382u);
    EXPECT_EQ(commands[2].size(), 5u);
    // An escaped pair that ends a chunk may make it one byte longer.
    Texts escaped = commandsOf(std::string(16381, 'x') + "\\n" + "y");
    ASSERT_EQ(escaped.size(), 2u);
    EXPECT_EQ(escaped[0].size(), 16383u);
    EXPECT_EQ(escaped[1], "y");
}

} // namespace Quarnefold::testing

namespace Quarnefold::testing {

TEST(TemplateTextTest, ATemplateInATargetLanguageNeedsThatLanguagesTemplateScript) {
    namespace fs = std::filesystem;
    DtaGlobalProject project; // nested, given back at the end
    fs::path home = fs::temp_directory_path() / ("qf-template-home-" + std::to_string(::getpid()));
    fs::create_directories(home / "xlang");
    project.setHomeDirectory(home.string() + "/");
    DtaPatternScript script(false);
    script.setScriptFileName("gen.xlang.qft");
    ASSERT_EQ(script.getTargetLanguage(), "xlang");
    UtlTextStream stream{std::string_view("text @if true {}@")};
    try {
        script.parseStream(stream);
        ADD_FAILURE() << "parsed without the language's template script";
    } catch (const UtlException& e) {
        EXPECT_NE(e.getMessage().find("compiling a template script in xlang requires "
                                      "\"($QUARNEFOLD_HOME)/xlang/default-scripts/xlangTemplateScript.qfp\""),
                  std::string::npos)
            << e.getMessage();
    }
    fs::remove_all(home);
}

} // namespace Quarnefold::testing
