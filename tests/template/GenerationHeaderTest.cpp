// The generation header and the comparison that sets it aside.
#include <gtest/gtest.h>

#include "GenerationFixture.h"
#include "UtlException.h"
#include "core/project/GenerationHeader.h"

namespace Quarnefold::testing {

using GenerationHeaderTest = GenerationTest;

TEST_F(GenerationHeaderTest, HeadersOfOneOrSeveralLinesAreWrittenAndReadBack) {
    struct Case {
        const char* end;
        bool dos;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"\n", true, "one line", "//##generation header##Quarnefold##4.5.3##D##\"s.qft\"##one line\r\n"},
        {"\n", false, "one line", "//##generation header##Quarnefold##4.5.3##D##\"s.qft\"##one line\n"},
        {"*/", true, "\"quoted\"",
         "//##generation header##Quarnefold##4.5.3##D##\"s.qft\"##\"quoted\"*/\r\n"},
        {"\n", true, "a\r\nb\n",
         "//##generation header##Quarnefold##4.5.3##D##\"s.qft\"##\r\n//##header start##\r\n//a\r\n//b\r\n"
         "//##header end##\r\n"},
    };
    for (const Case& c : cases) {
        std::string header = composeGenerationHeader("//", c.end, c.dos, c.text, "D", "s.qft");
        EXPECT_EQ(header, c.expected);
        DtaGenerationHeaderInfo info = readGenerationHeader(header + "body", "//");
        EXPECT_TRUE(info.present);
        EXPECT_EQ(info.end, static_cast<int>(header.size()));
        EXPECT_EQ(info.generator, "Quarnefold");
        EXPECT_EQ(info.version, "4.5.3");
        EXPECT_EQ(info.date, "D");
        EXPECT_EQ(info.scriptFile, "s.qft");
    }
    EXPECT_FALSE(readGenerationHeader("//##generation header##broken", "//").present);
    EXPECT_EQ(composeGenerationHeader("//", "\n", true, "", "D", "s"), "");
}

TEST_F(GenerationHeaderTest, ComparisonIgnoresTheDateButNotTheHeaderText) {
    std::string a = composeGenerationHeader("//", "\n", true, "x\ny", "01jan2020 10:00:00", "s");
    std::string b = composeGenerationHeader("//", "\n", true, "x\ny", "02feb2021 11:11:11", "s");
    std::string c = composeGenerationHeader("//", "\n", true, "other", "01jan2020 10:00:00", "s");
    int position = 99;
    EXPECT_TRUE(equalsIgnoringGenerationHeader(a + "same", b + "same", position));
    EXPECT_FALSE(equalsIgnoringGenerationHeader(a + "same", b + "sane", position));
    EXPECT_EQ(position, static_cast<int>(a.size()) + 2);
    EXPECT_FALSE(equalsIgnoringGenerationHeader(a + "same", b + "longer", position));
    EXPECT_EQ(position, -1);
    EXPECT_FALSE(equalsIgnoringGenerationHeader(a + "same", c + "same", position));
    EXPECT_EQ(position, static_cast<int>(a.size()));
    EXPECT_FALSE(equalsIgnoringGenerationHeader("same", c + "same", position));
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(equalsIgnoringGenerationHeader(std::string("a\0b", 3), std::string("a\0b", 3), position));
    // Two empty texts: nothing to compare, and no null pointer for the sanitizers.
    EXPECT_TRUE(equalsIgnoringGenerationHeader(std::string_view(), std::string_view(), position));
}

TEST_F(GenerationHeaderTest, AOneLineHeaderDoesNotRewriteAnUnchangedFile) {
    DtaGlobalProject::getInstance().setGenerationHeader("generated, do not edit");
    output.setScriptFileName("gen.qft");
    std::string path = folder.path("h.txt");
    generate("h.txt", [](UtlTextStream& out) { out.writeString("body\n"); });
    std::string text = folder.read("h.txt");
    EXPECT_EQ(text.rfind("//##generation header##Quarnefold##4.5.3##", 0), 0u);
    EXPECT_NE(text.find("##\"gen.qft\"##generated, do not edit\r\nbody\n"), std::string::npos) << text;
    // An older date in the header changes nothing.
    std::string older = text;
    older.replace(older.find("##4.5.3##") + 9, 2, "00");
    folder.write("h.txt", older);
    generate("h.txt", [](UtlTextStream& out) { out.writeString("body\n"); });
    EXPECT_EQ(folder.read("h.txt"), older);
    // Nor does a template that changes the comment delimiters once it runs.
    generate("h.txt", [](UtlTextStream& out) {
        DtaGlobalProject::getInstance().setCommentBegin("#");
        out.writeString("body\n");
    });
    EXPECT_EQ(folder.read("h.txt"), older);
}

TEST_F(GenerationTest, TemplatesThatGenerateThemselvesStopAtTheNestingLimit) {
    int saved = DtaOutputFile::maximumDepth;
    DtaOutputFile::maximumDepth = 20;
    std::function<void(UtlTextStream&)> recurse = [&](UtlTextStream&) { generate("self.txt", recurse); };
    try {
        generate("self.txt", recurse);
        ADD_FAILURE();
    } catch (const UtlException& error) {
        EXPECT_NE(std::string(error.what()).find("stack overflow!"), std::string::npos);
    }
    DtaOutputFile::maximumDepth = saved;
    EXPECT_FALSE(std::filesystem::exists(folder.path("self.txt")));
}

} // namespace Quarnefold::testing
