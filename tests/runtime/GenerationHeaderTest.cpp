#include <string>

#include "KXRuntime.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"

#include <gtest/gtest.h>

#include "runtime/ProjectSettingsFixture.h"

using namespace Quarnefold;
using GenerationHeader = qftest::ProjectSettings;

namespace {

constexpr const char* fields = "##generation header##Quarnefold##4.5.3##05jan2008 14:03:09##";

} // namespace

TEST_F(GenerationHeader, HeadersAsWrittenAreReadBack) {
    struct Case {
        const char* what;
        const char* cb;
        const char* ce;
        std::string text; // the header, then "BODY"
        const char* comment;
        const char* rest; // what follows the input location
    };
    const std::string slash = std::string("//") + fields;
    const std::string star = std::string("/*") + fields;
    const std::string markup = std::string("<!--") + fields;
    const Case cases[] = {
        {"bare, LF", "//", "\n", slash + "\"gen.qft\"##made by hand\nBODY", "made by hand", "BODY"},
        {"bare, CR LF", "//", "\n", slash + "\"gen.qft\"##made by hand\r\nBODY", "made by hand", "BODY"},
        {"bare, no script name", "//", "\n", slash + "\"\"##X\nBODY", "X", "BODY"},
        {"quoted after the script name", "//", "\n", slash + "\"gen.qft\"##\"a\\tb\"\r\nBODY", "a\tb",
         "BODY"},
        {"quoted without script name", "//", "\n", slash + "\"old style\"\nBODY", "old style", "BODY"},
        {"bare beginning with a quote", "//", "\n", slash + "\"s\"##\"X\" and more\nBODY", "\"X\" and more",
         "BODY"},
        {"bare, comment end without LF", "/*", "*/", star + "\"s\"##X*/\nBODY", "X", "\nBODY"},
        {"block, CR LF", "//", "\n",
         slash + "\"s\"##\r\n//##header start##\r\n//line1\r\n//line2\r\n//##header end##\r\nBODY",
         "line1\nline2", "BODY"},
        {"block, LF", "//", "\n", slash + "\"s\"##\n//##header start##\n//only\n//##header end##\nBODY",
         "only", "BODY"},
        {"block, comment end without LF", "/*", "*/",
         star + "\"s\"##*/\n/*##header start##*/\n/*line1*/\n/*line2*/\n/*##header end##*/\nBODY",
         "line1\nline2", "\nBODY"},
        {"bare, comment end holding a LF", "<!--", " -->\n", markup + "\"s\"##X -->\nBODY", "X", "BODY"},
        {"block, comment end holding a LF", "<!--", " -->\n",
         markup +
             "\"s\"## -->\n<!--##header start## -->\n<!--one -->\n<!--two -->\n<!--##header end## -->\nBODY",
         "one\ntwo", "BODY"},
    };
    for (const Case& c : cases) {
        KXRuntime::setCommentBegin(c.cb);
        KXRuntime::setCommentEnd(c.ce);
        UtlTextStream stream(c.text);
        std::string generator, version, date, comment;
        ASSERT_TRUE(KXRuntime::readGenerationHeader(stream, generator, version, date, comment)) << c.what;
        EXPECT_EQ(generator, "Quarnefold") << c.what;
        EXPECT_EQ(version, "4.5.3") << c.what;
        EXPECT_EQ(date, "05jan2008 14:03:09") << c.what;
        EXPECT_EQ(comment, c.comment) << c.what;
        EXPECT_EQ(stream.viewFrom(stream.getInputLocation()), c.rest) << c.what;
    }
}

TEST_F(GenerationHeader, AnOverlongQuoteIsABareComment) {
    const std::string comment = "\"" + std::string(40000, 'x');
    UtlTextStream stream(std::string("//") + fields + "\"s\"##" + comment + "\nBODY\"");
    std::string generator, version, date, read;
    ASSERT_TRUE(KXRuntime::readGenerationHeader(stream, generator, version, date, read));
    EXPECT_EQ(read, comment);
    EXPECT_EQ(stream.viewFrom(stream.getInputLocation()), "BODY\"");
}

TEST_F(GenerationHeader, NoHeaderLeavesTheLocationAtTheStart) {
    const std::string slash = std::string("//") + fields;
    const std::string texts[] = {
        "plain text\n",
        "//##generation header##Quarnefold##4.5",
        "/*" + std::string(fields) + "\"s\"##X\n", // another comment begin
        slash + "\"s\"##\n//##header start##\n//never ended\n",
        slash + "\"quoted\" trailing", // neither form is ended
    };
    for (const std::string& text : texts) {
        UtlTextStream stream(text);
        stream.setInputLocation(3);
        std::string generator = "g", version = "v", date = "d", comment = "c";
        EXPECT_FALSE(KXRuntime::readGenerationHeader(stream, generator, version, date, comment)) << text;
        EXPECT_EQ(stream.getInputLocation(), 0);
        EXPECT_EQ(generator + version + date + comment, "gvdc");
    }
}

TEST_F(GenerationHeader, ExtractedFromAFile) {
    KXRuntime::setTextMode("UNIX");
    const std::string file = "generated/header.txt";
    ASSERT_TRUE(KXRuntime::createVirtualFile(file, std::string("//") + fields + "\"t.qft\"##mine\nbody\n"));

    DtaScriptVariable generator(nullptr, "g"), version(nullptr, "v"), date(nullptr, "d");
    EXPECT_EQ(KXRuntime::extractGenerationHeader(file, &generator, &version, &date), "mine");
    EXPECT_EQ(generator.getValueView(), "Quarnefold");
    EXPECT_EQ(version.getValueView(), "4.5.3");
    EXPECT_EQ(date.getValueView(), "05jan2008 14:03:09");

    // A file that does not open leaves the nodes as they were.
    EXPECT_EQ(KXRuntime::extractGenerationHeader("no/such/file.txt", &generator, &version, &date), "");
    EXPECT_EQ(generator.getValueView(), "Quarnefold");
    KXRuntime::deleteVirtualFile(file);
}
