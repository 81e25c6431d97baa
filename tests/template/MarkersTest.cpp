// The built-in markers, read from and written into streams.
#include <gtest/gtest.h>

#include "GenerationFixture.h"
#include "UtlException.h"
#include "template/DtaClassicalSharpTagsHandler.h"
#include "template/DtaProtectedAreasBag.h"
#include "template/DtaSharpTagsHandler.h"

namespace Quarnefold::testing {

namespace {

// Collects in memory what a handler writes. The handler gets no input stream, so the callback may
// use only its writing methods.
std::string written(const std::function<void(DtaSharpTagsHandlerImpl&, UtlTextStream&)>& write) {
    UtlTextStream out;
    DtaClassicalSharpTagsHandler handler(nullptr);
    write(handler, out);
    return out.getText();
}

} // namespace

using MarkersTest = GenerationTest;

TEST_F(MarkersTest, AreasWrittenAreReadBackWithTheirDefines) {
    // Covers an unconditional area, a condition and a negated condition, each written and then
    // read back.
    for (const std::string defines : {"", "DEBUG", "!DEBUG"}) {
        DtaProtectedArea area("text\n", defines);
        std::string marker = written([&](DtaSharpTagsHandlerImpl& h, UtlTextStream& out) {
            h.writeProtectBegin(out, "a \"name\"", area);
        });
        EXPECT_EQ(marker,
                  "//##protect" + (defines.empty() ? "" : " " + defines) + "##\"a \\\"name\\\"\"\r\n");
        // The same marker opens and closes an area. The text around the pair shows that only
        // "user\r\n" is taken, without the marker's own line end.
        UtlTextStream former("int x;\n" + marker + "user\r\n" + marker + "rest");
        DtaProtectedAreasBag bag;
        bag.recoverProtectedAreas(former);
        ASSERT_EQ(bag.getAreas().count("a \"name\""), 1u);
        EXPECT_EQ(bag.getAreas().at("a \"name\"").text, "user\r\n");
        EXPECT_EQ(bag.getAreas().at("a \"name\"").defines, defines);
    }
    // Blanks and comments may sit inside the begin marker; an empty area is not kept.
    UtlTextStream former(
        "//##protect /*c*/ ! X ##\"k\"\nv\n//##protect !X##\"k\"\n//##protect##\"e\"\n//##protect##\"e\"\n");
    DtaProtectedAreasBag bag;
    bag.recoverProtectedAreas(former);
    EXPECT_EQ(bag.getAreas().at("k").defines, "!X");
    EXPECT_EQ(bag.getAreas().count("e"), 0u);
}

TEST_F(MarkersTest, BagOperationsRefuseASecondPlacing) {
    DtaProtectedAreasBag bag;
    bag.setProtectedArea("b", "B");
    bag.setProtectedArea("a", "A");
    EXPECT_TRUE(bag.removeProtectedArea("a"));
    // An area can be taken only once: the second removal returns false, just as for a name that
    // was never there.
    EXPECT_FALSE(bag.removeProtectedArea("a"));
    EXPECT_FALSE(bag.removeProtectedArea("none"));
    std::list<std::string> names;
    bag.getProtectedAreaKeys(names);
    // Removing marks an area instead of erasing it, so "a" is still listed. The keys come out
    // sorted, although "b" was added first.
    EXPECT_EQ(names, (std::list<std::string>{"a", "b"}));
    // The list is replaced, not extended: it held "a" and "b" and ends with just the area not yet
    // placed.
    bag.remainingProtectedAreas(names);
    EXPECT_EQ(names, std::list<std::string>{"b"});
    EXPECT_EQ(bag.useProtectedArea("b").text, "B");
    EXPECT_THROW(bag.useProtectedArea("b"), UtlException);
    try {
        // A placed area cannot be filled again either, which stops a template from generating the
        // same name twice.
        bag.setProtectedArea("b", "again");
        FAIL();
    } catch (const UtlException& error) {
        EXPECT_STREQ(error.what(), "protected area called \"b\" has already been generated");
    }
    EXPECT_EQ(bag.getProtectedArea("missing"), "");
}

TEST_F(MarkersTest, MarkupsAreFoundWithTheirBlocksAndKeys) {
    UtlTextStream former("x\n//##markup##\"k 1\"  "
                         "\n//##script##\n//@writeText(1);@\n//##script##\n//##data##\nD\n//##data##\n");
    DtaClassicalSharpTagsHandler handler(&former);
    // The reading calls depend on their order, since each one continues where the previous one
    // left the stream: markup, then script block, then data block.
    ASSERT_TRUE(handler.findExpansionMarkup());
    EXPECT_EQ(DtaGlobalProject::getInstance().getMarkupKey(), "k 1");
    std::string script;
    std::string data;
    ASSERT_TRUE(handler.readMarkupScript(script));
    // The leading "//" of the script line is removed, while the data block below is returned as it
    // stands.
    EXPECT_EQ(script, "@writeText(1);@\n");
    ASSERT_TRUE(handler.readMarkupData(data));
    EXPECT_EQ(data, "D\n");
    EXPECT_FALSE(handler.findExpansionMarkup());
    // Another handler writes this marker, so the key must come from the project, where the search
    // stored it. "k 1" is not an identifier and is therefore quoted.
    EXPECT_EQ(written([](DtaSharpTagsHandlerImpl& h, UtlTextStream& out) { h.writeMarkupBegin(out); }),
              "//##begin##\"k 1\"\r\n");

    // An identifier key is written bare and read back in either form.
    for (const char* begin : {"//##begin##name\n", "//##begin##\"name\"\n"}) {
        UtlTextStream marked(std::string("//##marker## name\n") + begin + "old\n//##end##name\nafter");
        DtaClassicalSharpTagsHandler reader(&marked);
        ASSERT_TRUE(reader.findExpansionMarkup());
        EXPECT_TRUE(reader.readMarkupBegin());
        // The result is the offset where the end marker starts, while the stream moves past its
        // line. With the bare begin marker, the offset is 38 and the stream stands at 52, on
        // "after".
        int end = reader.locateMarkupEnd();
        EXPECT_EQ(marked.getText().substr(static_cast<std::size_t>(end), 7), "//##end");
        EXPECT_EQ(marked.getText().substr(static_cast<std::size_t>(marked.getInputLocation())), "after");
        UtlTextStream out;
        reader.writeMarkupEnd(out);
        EXPECT_EQ(out.getText(), "//##end##name\r\n");
    }
}

TEST_F(MarkersTest, DamagedMarkupsFailWithTheirMessage) {
    // Each pair holds a damaged text and a part of the message it must cause.
    const char* cases[][2] = {
        {"//##marku##\"k\"\n", "'##markup##' or '##marker##' expected"},
        {"//##markup## 12\n", "string or identifier expected after '##markup##'"},
        {"//##markup##\"k\" junk\n", "end of comment expected after '##markup##\"k\"'"},
        {"//##markup##\"k\"\n//##script##\nno end\n",
         "'##script##' expected to close the template-based script block"},
        {"//##markup##\"k\"\n//##begin##\"other\"\n",
         "'##begin##' tag is expected to concern marker called '\"k\"'"},
        {"//##markup##\"k\"\n//##begin##\"k\"\ntext\n",
         "'##begin##' tag is expected to have an associated '##end##' tag"},
        // The end marker of the first text was deleted: the second one's must not be taken.
        {"//##markup##\"k\"\n//##begin##\"k\"\nmine\n//##markup##\"k\"\n//##begin##\"k\"\n//##end##\"k\"\n",
         "'##begin##' tag is expected to have an associated '##end##' tag"},
    };
    for (auto& [text, message] : cases) {
        UtlTextStream former(text);
        DtaClassicalSharpTagsHandler handler(&former);
        try {
            // Runs the calls in the order an expansion needs them, and the first one to notice the
            // damage throws. The script result is ignored because most of the texts have no such
            // block.
            handler.findExpansionMarkup();
            std::string script;
            handler.readMarkupScript(script);
            // An end marker is looked for only after a begin marker was read, because a markup
            // that was never expanded has neither.
            if (handler.readMarkupBegin()) handler.locateMarkupEnd();
            ADD_FAILURE() << "no failure for " << text;
        } catch (const UtlException& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST_F(MarkersTest, AnEmptyCommentBeginReadsNoMarkers) {
    // Without a comment sign the markers would be plain "##...##" text, so even input in exactly
    // that form must yield no areas and no markup. TearDown restores the "//".
    DtaGlobalProject::getInstance().setCommentBegin("");
    UtlTextStream former("##protect##\"a\"\nx\n##protect##\"a\"\n##markup##\"k\"\n");
    DtaProtectedAreasBag bag;
    bag.recoverProtectedAreas(former);
    EXPECT_TRUE(bag.empty());
    DtaClassicalSharpTagsHandler handler(&former);
    EXPECT_FALSE(handler.findExpansionMarkup());
}

} // namespace Quarnefold::testing
