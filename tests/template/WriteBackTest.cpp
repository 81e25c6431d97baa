// Writing a generated file back: failures of the system calls leave the
// former file whole or name the copy that holds the new text; read-only files
// go through the readonly hook; the writefile hook sees every write.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

#include "GenerationFixture.h"
#include "UtlException.h"

namespace Quarnefold::testing {

namespace fs = std::filesystem;
using platform::ScopedFailure;
using platform::SystemCall;

namespace {

// Gives the message of a UtlException as text, or "no failure" when the action completes, so that
// tests can compare either outcome directly. Other exceptions are not caught.
std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const UtlException& error) {
        return error.what();
    }
    return "no failure";
}

} // namespace

class WriteBackTest : public GenerationTest {
protected:
    void SetUp() override {
        // The base class goes first because the next line already uses `folder`.
        GenerationTest::SetUp();
        path = folder.write("w.txt", former);
    }
    // A failure comes back as a message and is not thrown. Tests that ignore the result notice a
    // failed run only through their later checks of the files.
    std::string regenerate(const std::string& text) {
        return failureOf([&] { generate("w.txt", [&](UtlTextStream& out) { out.writeString(text); }); });
    }
    const std::string former = "former text\n";
    std::string path;
};

TEST_F(WriteBackTest, AFormerFileThatCannotBeReadStopsTheGeneration) {
    // Whatever the reason for the failed open, the generation has to stop. Treating the file as
    // absent would lose the protected areas it may hold.
    for (int error : {EACCES, EMFILE, EIO}) {
        SCOPED_TRACE(error);
        ScopedFailure failure(SystemCall::open, error);
        std::string message = regenerate("new");
        EXPECT_NE(message.find("unable to read the former version of file"), std::string::npos) << message;
        EXPECT_EQ(folder.read("w.txt"), former);
    }
    {
        ScopedFailure failure(SystemCall::read, EIO);
        std::string message = regenerate("new");
        EXPECT_EQ(message, "unable to read the former version of file \"" + path + "\": error [5]");
        EXPECT_EQ(folder.read("w.txt"), former);
    }
    // A directory under the name of the output is refused with a message of its own.
    fs::create_directories(folder.path("dir.txt"));
    std::string message =
        failureOf([&] { generate("dir.txt", [&](UtlTextStream& out) { out.writeString("x"); }); });
    EXPECT_NE(message.find("is a directory"), std::string::npos) << message;
    // A device is no former file: it is written, never read.
    EXPECT_EQ(output.generate("/dev/null",
                              [] {
                                  DtaOutputFile::currentOutput()->writeString("x");
                                  return 4;
                              }),
              4);
}

TEST_F(WriteBackTest, WriteAndCloseFailuresNameTheCopyThatHoldsTheNewText) {
    struct Case {
        SystemCall call;
        std::string text;
        // Tells whether the former text must still be intact after the failure. The longer text
        // has 34 bytes against the former 12, and its failed write leaves the old file whole. For
        // "short\n", with 6 bytes, the content of the file is left unchecked.
        bool formerWhole;
    };
    // The first write and close belong to the copy.
    const Case cases[] = {
        {SystemCall::write, "a longer text than the former one\n", true},
        {SystemCall::write, "short\n", false},
        {SystemCall::close, "closing fails\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The previous case may have damaged the file, so each one starts from the former text
        // again.
        folder.write("w.txt", former);
        std::string message;
        {
            // The 1 lets the first call through, which belongs to the copy, so that the failure
            // hits the file itself. The block ends the simulated failure before the files are
            // inspected.
            ScopedFailure failure(c.call, ENOSPC, 1);
            message = regenerate(c.text);
        }
        EXPECT_EQ(message.rfind("DANGER! File error while replacing old version of file \"" + path, 0), 0u)
            << message;
        EXPECT_NE(message.find("recover it by temporary file \"" + copyPath() + "\""), std::string::npos);
        // The copy must hold the complete new text, since the message tells the user to recover
        // from it.
        EXPECT_EQ(folder.read("copies/~generator1.tmp"), c.text);
        if (c.formerWhole) {
            EXPECT_EQ(folder.read("w.txt"), former);
        }
    }
}

TEST_F(WriteBackTest, TheCopyIsPrivateAndGivesWayToANameSomeoneElseHolds) {
    regenerate("one\n");
    // Only the owner may read or write the copy, because it holds the same text as a file that may
    // itself be restricted.
    EXPECT_EQ(fs::status(copyPath()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(folder.read("copies/~generator1.tmp"), "one\n");

    fs::remove(copyPath());
    // A directory with something in it now occupies the usual name and can't simply be
    // overwritten, so the copy has to move on to the name with "-1".
    fs::create_directories(copyPath() + "/held");
    // The write to the file is made to fail because the error message is what reveals the name
    // chosen for the copy.
    ScopedFailure failure(SystemCall::write, ENOSPC, 1);
    std::string message = regenerate("two\n");
    EXPECT_NE(message.find(folder.path("copies/~generator1-1.tmp")), std::string::npos) << message;
    EXPECT_EQ(folder.read("copies/~generator1-1.tmp"), "two\n");
}

TEST_F(WriteBackTest, ACopyThatCannotBeSavedStopsBeforeTheFileIsTouched) {
    // The directory does not exist, so saving the copy fails. The copy comes before the file is
    // opened for writing, and the former text therefore survives.
    setenv("TEMP", folder.path("missing").c_str(), 1);
    EXPECT_EQ(regenerate("new\n"),
              "unable to copy a stream into file '" + folder.path("missing") + "/~generator1.tmp'");
    EXPECT_EQ(folder.read("w.txt"), former);
}

TEST_F(WriteBackTest, WithoutTempOrTmpAScratchCopyIsRemovedAfterSuccess) {
    unsetenv("TEMP");
    fs::create_directories(folder.path("system"));
    setenv("TMPDIR", folder.path("system").c_str(), 1);
    regenerate("fine\n");
    EXPECT_EQ(folder.read("w.txt"), "fine\n");
    // With TEMP set, the copy stays after a successful run. Here it went to the system directory
    // and must be gone again.
    EXPECT_TRUE(fs::is_empty(folder.path("system")));
    {
        ScopedFailure failure(SystemCall::write, ENOSPC, 1);
        std::string message = regenerate("cut\n");
        EXPECT_NE(message.find(folder.path("system/~generator1.tmp")), std::string::npos) << message;
    }
    // After a failure the scratch copy is kept, because it is then the complete record of the new
    // text.
    EXPECT_EQ(folder.read("system/~generator1.tmp"), "cut\n");
    DtaGlobalProject::getInstance().setFast(true);
    // The copy left by the failure has to go first, or the directory could not be empty after the
    // fast run.
    fs::remove(folder.path("system/~generator1.tmp"));
    regenerate("fast\n");
    // The flag belongs to the global project, so it is reset here and does not reach later code.
    DtaGlobalProject::getInstance().setFast(false);
    EXPECT_TRUE(fs::is_empty(folder.path("system")));
    unsetenv("TMPDIR");
}

TEST_F(WriteBackTest, UnderFastAFailedReplacementSavesItsCopyWhereTempOrTmpSays) {
    fs::create_directories(folder.path("system"));
    fs::create_directories(folder.path("tmp"));
    setenv("TMPDIR", folder.path("system").c_str(), 1);
    DtaGlobalProject::getInstance().setFast(true);
    struct Case {
        bool temp;
        std::string copy;
    };
    // The order matters: the second case unsets TEMP and the first one depends on it. With TEMP
    // gone, the copy has to follow TMP.
    for (const Case& c : {Case{true, "copies/~generator1.tmp"}, Case{false, "tmp/~generator1.tmp"}}) {
        SCOPED_TRACE(c.copy);
        if (!c.temp) {
            unsetenv("TEMP");
            setenv("TMP", folder.path("tmp").c_str(), 1);
        }
        folder.write("w.txt", former);
        std::string message;
        {
            // No copy is written first: the first write is the file's.
            ScopedFailure failure(SystemCall::write, ENOSPC);
            message = regenerate("the new text\n");
        }
        EXPECT_NE(message.find("recover it by temporary file \"" + folder.path(c.copy) + "\""),
                  std::string::npos)
            << message;
        EXPECT_EQ(folder.read(c.copy), "the new text\n");
    }
    // TMPDIR was set all along, yet no copy may end up there: after a failure, TEMP or TMP
    // decides.
    EXPECT_TRUE(fs::is_empty(folder.path("system")));
    DtaGlobalProject::getInstance().setFast(false);
    unsetenv("TMP");
    unsetenv("TMPDIR");
}

TEST_F(WriteBackTest, TheFileIsRewrittenInPlaceKeepingModeAndLinks) {
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A hard link shares the file itself. If the new text were put in place by renaming another
    // file over the old one, hard.txt would still show the former text.
    fs::create_hard_link(path, folder.path("hard.txt"));
    fs::create_symlink(path, folder.path("soft.txt"));
    regenerate("rewritten\n");
    EXPECT_EQ(folder.read("hard.txt"), "rewritten\n");
    EXPECT_EQ(folder.read("soft.txt"), "rewritten\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Through the link, the link stays a link.
    generate("soft.txt", [&](UtlTextStream& out) { out.writeString("via link\n"); });
    EXPECT_TRUE(fs::is_symlink(folder.path("soft.txt")));
    EXPECT_EQ(folder.read("w.txt"), "via link\n");
}

TEST_F(WriteBackTest, OtherOpenFailuresAreReportedAsTheyAre) {
    // Opens: the former file, the copy, then the file for writing.
    ScopedFailure failure(SystemCall::open, EIO, 2);
    std::string message = regenerate("new\n");
    EXPECT_EQ(message, "Unable to open file \"" + path + "\" for writing: error [5]");
    EXPECT_EQ(folder.read("w.txt"), former);
}

TEST_F(WriteBackTest, ReadOnlyFilesGoThroughTheReadonlyHook) {
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_NE(
        regenerate("x").find("is read-only and no hook has been implemented for changing its state (see "
                             "'readonlyHook' instruction)."),
        std::string::npos);
    // The hook now exists but has no action yet, so the file is still read-only after the call and
    // the message changes accordingly.
    hooks.readonly = true;
    EXPECT_NE(regenerate("x").find("is read-only and call to the hook didn't change its state."),
              std::string::npos);
    hooks.onReadonly = [](const std::string&) { throw UtlException("no rights"); };
    EXPECT_NE(regenerate("x").find("call to the hook has launched the following error:\n\"no rights\""),
              std::string::npos);
    // None of the three refused attempts may have touched the file.
    EXPECT_EQ(folder.read("w.txt"), former);
    // This hook really grants the permission, so the same call to regenerate now succeeds.
    hooks.onReadonly = [](const std::string& file) {
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    };
    EXPECT_EQ(regenerate("unlocked\n"), "no failure");
    EXPECT_EQ(folder.read("w.txt"), "unlocked\n");
    // A refused permission at open time is read-only too.
    hooks.readonlyCalls = 0;
    hooks.onReadonly = nullptr;
    // The mode of the file allows writing by now, so the refusal comes from open alone. The first
    // two opens, for the former file and the copy, still go through.
    ScopedFailure refused(SystemCall::open, EACCES, 2, -1);
    EXPECT_NE(regenerate("again\n").find("didn't change its state"), std::string::npos);
    // The hook gets one chance per attempt and is not called again when the file stays refused.
    EXPECT_EQ(hooks.readonlyCalls, 1);
}

TEST_F(WriteBackTest, TheWritefileHookSeesWhereTheTextsDifferAndMayCancel) {
    hooks.writefile = true;
    regenerate("former TEXT\n");
    regenerate("a text of another length\n");
    generate("new.txt", [&](UtlTextStream& out) { out.writeString("n"); });
    ASSERT_EQ(hooks.writefileCalls.size(), 3u);
    // "former TEXT" and "former text" have the same length and first differ at index 7, counted
    // from 0. In the next call the lengths differ, 25 against 12, and the position is -1. A file
    // that did not exist gives 0 and true.
    EXPECT_EQ(hooks.writefileCalls[0], std::make_tuple(path, 7, false));
    EXPECT_EQ(hooks.writefileCalls[1], std::make_tuple(path, -1, false));
    EXPECT_EQ(hooks.writefileCalls[2], std::make_tuple(folder.path("new.txt"), 0, true));

    // An empty answer cancels the write, and any other text, here "yes", lets it go on.
    hooks.onWritefile = [&](const std::string& file, int, bool) { return file == path ? "" : "yes"; };
    regenerate("cancelled\n");
    generate("other.txt", [&](UtlTextStream& out) { out.writeString("o"); });
    EXPECT_EQ(folder.read("w.txt"), "a text of another length\n");
    // The cancelled text is in the copy, so the copy is saved even when the hook refuses the
    // write. Creating other.txt afterwards did not replace it.
    EXPECT_EQ(folder.read("copies/~generator1.tmp"), "cancelled\n");
    EXPECT_EQ(folder.read("other.txt"), "o");

    hooks.onWritefile = [](const std::string&, int, bool) -> std::string {
        throw UtlException("hook broke");
    };
    EXPECT_EQ(regenerate("x"),
              "FATAL ERROR! Before writing file \"" + path +
                  "\", a call to 'writefileHook' has raised the following error:\r\n\"hook broke\"");
}

TEST_F(WriteBackTest, VirtualFilesAreReplacedWithoutACopy) {
    UtlVirtualFiles::createVirtualFile("page.html", "old");
    output.generate("page.html", [] {
        // The explicit length of 8 keeps the NUL and the "page" behind it. A plain C string would
        // end after "new", at 3 bytes.
        DtaOutputFile::currentOutput()->writeString(std::string("new\0page", 8));
        return 0;
    });
    std::string content;
    ASSERT_TRUE(UtlVirtualFiles::loadVirtualFile("page.html", content));
    EXPECT_EQ(content, std::string("new\0page", 8));
    EXPECT_FALSE(fs::exists(copyPath()));
}

} // namespace Quarnefold::testing
