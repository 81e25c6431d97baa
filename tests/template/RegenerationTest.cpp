// Regenerating real files: unchanged files stay untouched, hand edits inside
// protected areas survive, areas the template drops move to the end.
#include <gtest/gtest.h>

#include <filesystem>

#include "GenerationFixture.h"
#include "UtlException.h"

namespace Quarnefold::testing {

namespace {

/// A class with two areas; `model` changes the generated part.
void classTemplate(UtlTextStream& out, DtaOutputFile& file, const std::string& model,
                   const std::string& eol) {
    out.writeString("class " + model + " {" + eol);
    file.writeProtectedArea("members");
    out.writeString("};" + eol);
    file.writeProtectedArea("tail");
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty, because find would then match at every position and the
    // loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST_F(GenerationTest, GeneratingTwiceLeavesTheFileUntouchedHeaderDateIncluded) {
    DtaGlobalProject::getInstance().setGenerationHeader("first line\nsecond line");
    hooks.writefile = true;
    auto body = [&](UtlTextStream& out) { classTemplate(out, output, "A", "\n"); };
    generate("a.h", body);
    std::string path = folder.path("a.h");
    std::string first = folder.read("a.h");
    ASSERT_NE(first.find("##header start##"), std::string::npos);
    // Moving the time back by an hour makes a rewrite visible even when both runs fall into the
    // same tick of the file system clock.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
    std::int64_t before = modificationTime(path);
    // The first run left a copy and a hook call behind. Both are cleared so that the checks after
    // the second run speak about that run alone.
    std::filesystem::remove(copyPath());
    hooks.writefileCalls.clear();

    generate("a.h", body);
    EXPECT_EQ(modificationTime(path), before);
    EXPECT_EQ(folder.read("a.h"), first);
    EXPECT_TRUE(hooks.writefileCalls.empty());
    EXPECT_FALSE(std::filesystem::exists(copyPath()));

    // A changed header text rewrites the file; the hook learns where the
    // former header ends.
    DtaGlobalProject::getInstance().setGenerationHeader("another text");
    generate("a.h", body);
    ASSERT_EQ(hooks.writefileCalls.size(), 1u);
    // The body is the same as before, so the former header ends where "class" begins in the first
    // text, and that offset is what the hook receives.
    EXPECT_EQ(std::get<1>(hooks.writefileCalls[0]), static_cast<int>(first.find("class")));
}

TEST_F(GenerationTest, HandEditsSurviveRegenerationWithEitherLineEnd) {
    for (const std::string eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol.size());
        // The length of the line end keeps the two rounds in separate files: edit1.h for LF and
        // edit2.h for CR LF.
        std::string name = "edit" + std::to_string(eol.size()) + ".h";
        generate(name, [&](UtlTextStream& out) { classTemplate(out, output, "A", eol); });
        std::string text = folder.read(name);
        // Markers end in CR LF in the default DOS text mode.
        std::string marker = "//##protect##\"members\"\r\n";
        // The area is still empty, so its opening and closing markers stand next to each other.
        // The first match is the opening one, and text inserted right behind it lands inside the
        // area.
        std::size_t at = text.find(marker);
        ASSERT_NE(at, std::string::npos);
        // The edit holds what a careless reader of areas could damage: leading blanks, a tab, an
        // empty line and a "##protect" that is not a marker because a blank separates it from the
        // comment sign.
        std::string edit = "    int kept;" + eol + "\tint tabbed; // ##protect inside" + eol + eol;
        text.insert(at + marker.size(), edit);
        // The "tail" marker is three characters shorter than the "members" marker, 21 against 24,
        // hence the 3 taken off to get just behind it. The search has to follow the first
        // insertion, which shifts this position.
        std::size_t tail = text.find("//##protect##\"tail\"\r\n") + marker.size() - 3;
        text.insert(tail, "tail text" + eol);
        folder.write(name, text);

        // "B" and "C" change the generated part, while the second "C" runs over a file that is
        // already up to date. The edits have to survive both situations.
        for (const char* model : {"B", "C", "C"}) {
            generate(name, [&](UtlTextStream& out) { classTemplate(out, output, model, eol); });
            std::string now = folder.read(name);
            EXPECT_NE(now.find(marker + edit + marker), std::string::npos) << now;
            EXPECT_NE(now.find("tail text" + eol), std::string::npos);
            EXPECT_NE(now.find(std::string("class ") + model), std::string::npos);
        }
        // After all rounds the whole file equals the hand-edited text except for the class name,
        // so nothing was added, lost or given another line end.
        EXPECT_EQ(folder.read(name), replaceAll(text, "class A", "class C"));
    }
}

TEST_F(GenerationTest, UnplacedAreasGoToTheEndAfterTheBannerAndStayThere) {
    generate("u.txt", [&](UtlTextStream& out) {
        out.writeString("head\n");
        output.populateProtectedArea("old", "user text\n");
        output.writeProtectedArea("kept");
    });
    // The template no longer places "old" and moves its output location back.
    for (int round = 0; round < 2; ++round) {
        generate("u.txt", [&](UtlTextStream& out) {
            out.writeString("head\n");
            output.writeProtectedArea("kept");
            // The output location ends up just behind "HEAD\n", not at the end of the text.
            // Unplaced areas must nevertheless be appended at the end, or they would land in the
            // middle of the generated part.
            out.setOutputLocation(0);
            out.writeString("HEAD\n");
        });
        std::string text = folder.read("u.txt");
        EXPECT_EQ(text.rfind("HEAD\n", 0), 0u) << text;
        std::size_t banner = text.find("hasn't recognized.");
        ASSERT_NE(banner, std::string::npos) << text;
        // Searching from the banner onwards proves that "old" stands behind it, not merely
        // somewhere in the file.
        EXPECT_NE(text.find("//##protect##\"old\"\r\nuser text\n//##protect##\"old\"\r\n", banner),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("hasn't recognized.", banner + 1), std::string::npos);
    }
}

TEST_F(GenerationTest, RecoveredTextIsWrittenVerbatimUnderIndentation) {
    generate("i.txt", [&](UtlTextStream& out) {
        out.incrementIndentLevel(1);
        // Text handed over by the template is indented like other output, so "given" gets one tab,
        // as do both markers.
        output.populateProtectedArea("body", "given\n");
    });
    EXPECT_EQ(folder.read("i.txt"), "\t//##protect##\"body\"\r\n\tgiven\n\t//##protect##\"body\"\r\n");
    // The recovered text already contains its tab. Indenting it again would add one per round,
    // giving four tabs after these three rounds instead of one.
    for (int round = 0; round < 3; ++round)
        generate("i.txt", [&](UtlTextStream& out) {
            out.incrementIndentLevel(1);
            output.writeProtectedArea("body");
        });
    EXPECT_EQ(folder.read("i.txt"), "\t//##protect##\"body\"\r\n\tgiven\n\t//##protect##\"body\"\r\n");
}

TEST_F(GenerationTest, AreasAreReadAgainWhenTheCommentDelimitersChange) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    project.setCommentBegin("#");
    generate("s.py", [&](UtlTextStream&) { output.populateProtectedArea("x", "mine\n"); });
    // With "//" in force when the second run starts, the "#" markers in the file are not yet
    // recognized. The area can be found only if the file is read again after the template changes
    // the delimiter.
    project.setCommentBegin("//");
    // The template sets its delimiters only once it runs.
    generate("s.py", [&](UtlTextStream&) {
        project.setCommentBegin("#");
        EXPECT_EQ(output.getProtectedArea("x"), "mine\n");
        output.writeProtectedArea("x");
    });
    // The marker is the comment sign "#" followed by "##protect##", which gives three signs in a
    // row.
    EXPECT_EQ(folder.read("s.py"), "###protect##\"x\"\r\nmine\n###protect##\"x\"\r\n");
}

TEST_F(GenerationTest, DamagedFormerFilesFailBeforeTheTemplateRunsAndLeakNothing) {
    const char* damaged[][2] = {
        {"//##protect##\"a\"\nx\n//##protect##\"a\"\n//##protect##\"a\"\ny\n//##protect##\"a\"\n",
         "a protected area called \"a\" already exists"},
        {"//##protect##\"a\"\nx\n", "end of protected area \"a\" expected"},
        {"//##protect##\"a\"\nx\n//##protect##\"b\"\n", "doesn't match with key \"a\""},
        {"//##protect X##\"a\"\nx\n//##protect##\"a\"\n", "defines are different"},
        {"//##protect !##\"a\"\n", "'!' should be followed by a property identifier"},
    };
    // Each row pairs a former file with a fragment of the expected message. The message has to
    // begin with the path of the file, the template must not have run, and the file must keep its
    // bytes.
    for (auto& [text, message] : damaged) {
        folder.write("d.txt", text);
        bool ran = false;
        try {
            generate("d.txt", [&](UtlTextStream&) { ran = true; });
            ADD_FAILURE() << "no failure for " << text;
        } catch (const UtlException& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).rfind(folder.path("d.txt") + ", ", 0), 0u);
        }
        EXPECT_FALSE(ran);
        EXPECT_EQ(folder.read("d.txt"), text);
    }
    // Nothing read from those files lands in the next one.
    generate("clean.txt", [&](UtlTextStream& out) { out.writeString("x"); });
    EXPECT_EQ(folder.read("clean.txt"), "x");
}

TEST_F(GenerationTest, ATemplateFailureWritesNothingAndRestoresTheOutput) {
    // These markers end in a bare LF, whereas a completed run writes them with CR LF. The
    // comparison would therefore notice even a rewrite that kept the area.
    folder.write("f.txt", "//##protect##\"a\"\nkeep\n//##protect##\"a\"\n");
    UtlTextStream outer;
    // Stands in for an enclosing output, which the failed generation has to put back as the
    // current one.
    DtaOutputFile::currentOutput() = &outer;
    EXPECT_THROW(generate("f.txt", [&](UtlTextStream&) { throw UtlException("template failed"); }),
                 UtlException);
    EXPECT_EQ(DtaOutputFile::currentOutput(), &outer);
    EXPECT_EQ(DtaOutputFile::generationDepth, 0);
    // `outer` is a local object, so the global pointer must let go of it before the test ends.
    DtaOutputFile::currentOutput() = nullptr;
    EXPECT_EQ(folder.read("f.txt"), "//##protect##\"a\"\nkeep\n//##protect##\"a\"\n");
    // An exit request reaches the caller under its own type and, like an error, leaves the file
    // alone.
    EXPECT_THROW(generate("f.txt", [&](UtlTextStream&) { throw UtlExitException(1); }), UtlExitException);
    EXPECT_EQ(folder.read("f.txt"), "//##protect##\"a\"\nkeep\n//##protect##\"a\"\n");
}

TEST_F(GenerationTest, ReenteredGenerationsKeepTheirAreasApart) {
    folder.write("outer.txt", "//##protect##\"o\"\nouter\n//##protect##\"o\"\n");
    folder.write("inner.txt", "//##protect##\"i\"\ninner\n//##protect##\"i\"\n");
    generate("outer.txt", [&](UtlTextStream& out) {
        out.writeString("O\n");
        // Both generations run through the same `output` object. The inner one must see only "i",
        // and once it ends the outer one must get its stream and its area "o" back.
        generate("inner.txt", [&](UtlTextStream& in) {
            EXPECT_EQ(DtaOutputFile::generationDepth, 2);
            in.writeString("I\n");
            output.writeProtectedArea("i");
        });
        EXPECT_EQ(DtaOutputFile::currentOutput(), &out);
        output.writeProtectedArea("o");
    });
    EXPECT_EQ(folder.read("outer.txt"), "O\n//##protect##\"o\"\r\nouter\n//##protect##\"o\"\r\n");
    EXPECT_EQ(folder.read("inner.txt"), "I\n//##protect##\"i\"\r\ninner\n//##protect##\"i\"\r\n");
    EXPECT_TRUE(std::filesystem::exists(copyPath(2)));
}

TEST_F(GenerationTest, GeneratedStringsStartWithTheHeaderAndAnswerZeroForReturns) {
    DtaGlobalProject::getInstance().setGenerationHeader("hdr");
    std::string text = "former";
    int code = output.generateString(text, [&] {
        // The text is the three bytes a, NUL, b. The final check finds "a" as the last character,
        // so the string result stops at the NUL.
        DtaOutputFile::currentOutput()->writeString(std::string("a\0b", 3));
        return 2;
    });
    // The body returns 2, but generateString answers 0, unlike output.generate, which hands back
    // the value of its body.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text.rfind("//##generation header##Quarnefold##4.5.3##", 0), 0u);
    EXPECT_NE(text.find("##\"\"##hdr\r\na"), std::string::npos) << text;
    EXPECT_EQ(text.back(), 'a');
}

} // namespace Quarnefold::testing

namespace Quarnefold::testing {

TEST_F(GenerationTest, AppendingKeepsTheFormerTextAndRefusesAnUnreadableFile) {
    // A single marker without its end would make a normal generation fail. Appending does not look
    // for areas, so this text is kept as it is.
    std::string path = folder.write("log.txt", "//##protect##\"a\"\nnot an area here\n");
    UtlTextStream* previous = nullptr;
    // `previous` links the two calls: the variable given to openAppend has to be passed on to
    // closeGenerate.
    UtlTextStream* out = output.openAppend(true, path.c_str(), previous);
    out->writeString("more\n");
    output.closeGenerate(true, path.c_str(), previous);
    EXPECT_EQ(folder.read("log.txt"), "//##protect##\"a\"\nnot an area here\nmore\n");
    {
        platform::ScopedFailure failure(platform::SystemCall::open, EACCES);
        EXPECT_THROW(output.openAppend(true, path.c_str(), previous), UtlException);
    }
    // The failed open must not leave `output` marked as open.
    EXPECT_FALSE(output.isOpen());
}

} // namespace Quarnefold::testing
