/*
 * Checks how script names, strings and project files are turned into C++ and its build files. The
 * name and escape functions are static and work on their argument alone, while the project files
 * are composed as strings by a context made for a target directory. The tests look at those
 * strings and write no file themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "UtlException.h"
#include "cpp/CppCompileContext.h"

namespace Quarnefold {
namespace {

using Context = CppCompileContext;

TEST(CppNames, ConvertScriptNamesToCpp) {
    EXPECT_EQ(Context::convertToCppIdentifier("a+b,c-d.e f"),
              "a_compilerPlus_b_compilerComma_c_compilerMinus_d_compilerDot_e_f");
    // The directory goes first and then everything from the first dot of the file name, so
    // "x.y.qfs" gives "x" and not "x.y".
    EXPECT_EQ(Context::getBaseName("dir/sub.dir/x.y.qfs"), "x");
    EXPECT_EQ(Context::getShortFilename("dir\\sub.dir/x.y.qfs"), "x.y.qfs");
    EXPECT_EQ(Context::convertDotsToUnderscores("a.b.qfs"), "a_b_qfs");
    // Class names use a shorter mapping than identifiers: a minus becomes an underscore and a plus
    // becomes the letter p.
    EXPECT_EQ(Context::convertFilenameToClassName("my-script+x_qfs"), "my_scriptpx_qfs");
    // A class name never begins with a digit.
    EXPECT_EQ(Context::convertFilenameToClassName("2pass_qfs"), "_2pass_qfs");
    // Keywords, macros and the names of generated code are renamed; others stay.
    for (const char* name : {"class", "namespace", "int", "errno", "EOF", "linux", "stdin", "theEnvironment"})
        EXPECT_EQ(Context::convertToCppVariable(name), std::string("_compilerCppVariable_") + name);
    // Names that begin like the generated ones get the prefix too, so a script variable cannot
    // clash with them.
    EXPECT_EQ(Context::convertToCppVariable("_compilerClause_x"), "_compilerCppVariable__compilerClause_x");
    EXPECT_EQ(Context::convertToCppVariable("greeting"), "greeting");
}

TEST(CppNames, EscapesEveryByteThatALiteralCannotHoldAsItIs) {
    EXPECT_EQ(Context::escapeCpp("a\"b\\c\nd\te"), "a\\\"b\\\\c\\nd\\te");
    // Octal escapes of three digits end where they must, whatever follows.
    EXPECT_EQ(Context::escapeCpp(std::string("\x01"
                                             "7",
                                             2)),
              "\\0017");
    // The length of 1 is needed to pass a NUL, which a plain literal would take as its end.
    EXPECT_EQ(Context::escapeCpp(std::string("\0", 1)), "\\000");
    EXPECT_EQ(Context::escapeCpp("\xff?"
                                 "?="),
              "\\377\\077\\077=");
}

TEST(CppProjectFiles, VisualCppProjectKeepsTheHandEditedHead) {
    std::filesystem::path directory = std::filesystem::temp_directory_path() / "qf-cpp-context";
    Context context(directory.string());
    // With no existing project text, a complete new one is composed.
    std::string fresh = context.composeVisualCppProject("");
    // Searching backwards from position 0 can match at the very start only, so this tests a
    // prefix.
    EXPECT_EQ(fresh.rfind("# Microsoft Developer Studio Project File - Name=\"main\"", 0), 0u);
    EXPECT_NE(fresh.find("\r\n# End Project\r\n"), std::string::npos);
    EXPECT_NE(fresh.find("SOURCE=.\\CppParsingTree.h\r\n"), std::string::npos);

    // The first "# Begin Source File" is the border: the text before it is kept and the rest is
    // composed anew, so the old source entry must vanish.
    std::string edited = "my own settings\r\n# Begin Source File\r\nSOURCE=\".\\old_qfs.cpp\"\r\n";
    std::string kept = context.composeVisualCppProject(edited);
    EXPECT_EQ(kept.rfind("my own settings\r\n# End Group\r\n", 0), 0u);
    EXPECT_EQ(kept.find("old_qfs"), std::string::npos);

    try {
        // Without the tag there is no telling where the hand-edited part ends, so the call throws
        // instead of guessing.
        context.composeVisualCppProject("no tag here");
        FAIL() << "a project file without its tag must be refused";
    } catch (const UtlException& error) {
        EXPECT_EQ(error.getMessage(),
                  "bad format encountered into Visual C++ project \"main.dsp\": unable to "
                  "find tag '# Begin Source File'");
    }
}

TEST(CppProjectFiles, MakefileLinksTheArchiveAndRebuildsOnHeaders) {
    Context context((std::filesystem::temp_directory_path() / "qf-cpp-context").string());
    std::string makefile = context.composeMakefile();
    EXPECT_EQ(makefile.rfind("INCDIRS\t= -I.\nCXXFLAGS\t= -O2 -g $(INCDIRS)\nLFLAGS\t= -g -lm -ldl ", 0), 0u);
    EXPECT_NE(makefile.find(" -lquarnefold\nCC\t= g++\n"), std::string::npos);
    // A library option with an empty path would take the next word of the command as its
    // directory.
    EXPECT_EQ(makefile.find("-L "), std::string::npos);
    // The first rule stays the program's; the header dependency comes last.
    EXPECT_LT(makefile.find("all: build"), makefile.find("$(OBJECTS): $(wildcard *.h)"));
}

TEST(CppProjectFiles, TargetDirectoryIsAbsoluteWithOneFinalSlash) {
    Context relative("out/gen");
    EXPECT_EQ(relative.getProjectDirectory().front(), '/');
    // The last nine characters are exactly "/out/gen/", so the test does not depend on the working
    // directory put before them.
    EXPECT_EQ(relative.getProjectDirectory().substr(relative.getProjectDirectory().size() - 9), "/out/gen/");
    Context slashed("/tmp/gen/");
    // A slash that is already there is not doubled.
    EXPECT_EQ(slashed.getProjectDirectory(), "/tmp/gen/");
}

} // namespace
} // namespace Quarnefold
