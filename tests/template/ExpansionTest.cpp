// Expanding markups in place: only the text after each markup is regenerated,
// the areas inside it survive, and everything else of the file is kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "GenerationFixture.h"
#include "UtlException.h"

namespace Quarnefold::testing {

namespace {

// Covers both key forms: a bare identifier with a data block, and a quoted key with a space and no
// block. Neither has a begin/end pair yet, so the first expansion has to create it.
const std::string marked = "head\r\n//##markup##names\r\n//##data##\r\nD\r\n//##data##\r\nmiddle\r\n"
                           "//##markup##\"second key\"\r\ntail\r\n";

} // namespace

class ExpansionTest : public GenerationTest {
protected:
    int expand(const DtaOutputFile::MarkupBody& body) {
        std::string path = folder.path("m.cpp");
        return output.expand(path.c_str(), body);
    }
    /// Writes the key, then an area named after the key.
    int markupBody(const std::string&, int) {
        // The key is not passed to the body. It is read from the project, where the expansion has
        // put it before calling.
        const std::string& key = DtaGlobalProject::getInstance().getMarkupKey();
        // The data value keeps its own line end: for "names" it is "D\r\n", and the "\r\n" added
        // here produces the blank line in the expected text. "second key" has no data, so its line
        // ends after the space.
        DtaOutputFile::currentOutput()->writeString(
            "gen " + key + " " + DtaGlobalProject::getInstance().getMarkupValue() + "\r\n");
        output.writeProtectedArea(key);
        return 0;
    }
};

TEST_F(ExpansionTest, MarkupsAreExpandedAgainKeepingTheirAreasAndTheRest) {
    std::string path = folder.write("m.cpp", marked);
    auto body = [&](const std::string& script, int position) { return markupBody(script, position); };
    expand(body);
    std::string once = folder.read("m.cpp");
    // Each generated block goes after the markup and its data block, while "head", "middle" and
    // "tail" stay in place.
    EXPECT_EQ(
        once,
        "head\r\n//##markup##names\r\n//##data##\r\nD\r\n//##data##\r\n//##begin##names\r\ngen names "
        "D\r\n\r\n"
        "//##protect##\"names\"\r\n//##protect##\"names\"\r\n//##end##names\r\nmiddle\r\n"
        "//##markup##\"second key\"\r\n//##begin##\"second key\"\r\ngen second key \r\n"
        "//##protect##\"second key\"\r\n//##protect##\"second key\"\r\n//##end##\"second key\"\r\ntail\r\n");
    std::string edited = once;
    std::string area = "//##protect##\"names\"\r\n";
    // The first match is the opening marker, so the hand-written line lands between the two
    // identical markers, inside the area.
    edited.insert(edited.find(area) + area.size(), "hand\r\n");
    folder.write("m.cpp", edited);
    // Moving the time back an hour makes any rewrite visible, even one that happens within the
    // clock's resolution.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
    std::int64_t before = modificationTime(path);
    for (int round = 0; round < 2; ++round)
        expand(body);
    // Expanding again yields the same bytes, and then the file must not be written at all, which
    // the unchanged time confirms.
    EXPECT_EQ(folder.read("m.cpp"), edited);
    EXPECT_EQ(modificationTime(path), before);
}

TEST_F(ExpansionTest, TheEmbeddedScriptReachesTheBody) {
    folder.write("m.cpp", "//##markup##k\n//##script##\n//  writeText(1);\n//##script##\n");
    std::string seen;
    expand([&](const std::string& script, int) {
        seen = script;
        return 3;
    });
    // The comment sign is stripped from the script line, but the two spaces after it are kept.
    EXPECT_EQ(seen, "  writeText(1);\n");
}

TEST_F(ExpansionTest, AFileWithoutMarkupsIsLeftAlone) {
    std::string path = folder.write("m.cpp", "no markups here\n");
    // Switching the hook on makes an attempted write show up in writefileCalls, even if the
    // content would have been the same.
    hooks.writefile = true;
    int calls = 0;
    EXPECT_EQ(expand([&](const std::string&, int) { return ++calls; }), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(hooks.writefileCalls.empty());
    EXPECT_EQ(folder.read("m.cpp"), "no markups here\n");
}

TEST_F(ExpansionTest, FailuresLeaveTheFileWholeAndNameTheScript) {
    folder.write("m.cpp", marked);
    output.setScriptFileName("expand.qft");
    UtlTextStream outer;
    // Stands for an enclosing generation: after the failure the current output must point to this
    // stream again, not to the one used by the expansion.
    DtaOutputFile::currentOutput() = &outer;
    try {
        expand([](const std::string&, int) -> int { throw UtlException("broken markup body"); });
        ADD_FAILURE();
    } catch (const UtlException& error) {
        EXPECT_STREQ(error.what(), "\"expand.qft\":\r\nbroken markup body");
    }
    EXPECT_EQ(DtaOutputFile::currentOutput(), &outer);
    // The stream is local and the fixture's TearDown expects no current output, so the pointer is
    // cleared here.
    DtaOutputFile::currentOutput() = nullptr;
    EXPECT_EQ(folder.read("m.cpp"), marked);
    std::string missing = folder.path("missing.cpp");
    try {
        output.expand(missing.c_str(), [](const std::string&, int) { return 0; });
        ADD_FAILURE();
    } catch (const UtlException& error) {
        // The whole message is compared: a file that cannot be opened is reported without the
        // script name, although one is still set.
        EXPECT_EQ(std::string(error.what()), "unable to open marked file \"" + missing + "\"");
    }
}

TEST_F(GenerationTest, ConditionalAreasFollowTheirPropertyAcrossRegenerations) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    folder.write("c.txt", "//##protect DEBUG##\"trace\"\nlog();\n//##protect DEBUG##\"trace\"\n");
    auto body = [&](UtlTextStream&) { output.writeProtectedArea("trace"); };
    // With DEBUG unset, the area's line is kept behind an "ifdef" prefix. It retains its own "\n",
    // while the markers are rewritten with "\r\n" because the fixture sets DOS mode.
    const std::string commented =
        "//##protect DEBUG##\"trace\"\r\n//##ifdef DEBUG##log();\n//##protect DEBUG##\"trace\"\r\n";
    // With DEBUG set, the prefixed line stays as the stored form, and a live copy appears between
    // the temporary markers.
    const std::string active =
        "//##protect DEBUG##\"trace\"\r\n//##ifdef DEBUG##log();\n"
        "//##temporary BEGIN##\r\nlog();\n//##temporary END##\r\n//##protect DEBUG##\"trace\"\r\n";
    generate("c.txt", body);
    EXPECT_EQ(folder.read("c.txt"), commented);
    project.setProperty("DEBUG", "yes");
    // The second round starts from a file that already has the temporary block; the block must be
    // replaced, not taken as area text and doubled.
    for (int round = 0; round < 2; ++round) {
        generate("c.txt", body);
        EXPECT_EQ(folder.read("c.txt"), active);
    }
    // An empty value counts as unset, so the live copy disappears and the text returns to its
    // commented form.
    project.setProperty("DEBUG", "");
    generate("c.txt", body);
    EXPECT_EQ(folder.read("c.txt"), commented);
}

} // namespace Quarnefold::testing
