/*
 * Checks the helpers that create directories, open and save files, and fold paths, working in a
 * real scratch folder. Failures that a disk rarely gives are injected at the system call level,
 * and a registered virtual file can take the place of one on disk. Openers report failure by
 * returning a file that is not open, unless asked to throw; saveFileContent returns a status and
 * puts the system error into its last argument.
 */
#include <cerrno>
#include <gtest/gtest.h>

#include "UtlException.h"
#include "core/files/CanonicalPath.h"
#include "core/files/FileOpeners.h"
#include "core/files/VirtualFiles.h"
#include "platform/FaultInjection.h"
#include "platform/ScratchFolder.h"

using namespace Quarnefold;
using test::ScratchFolder;

namespace {

class FileOpenersTest : public ::testing::Test {
protected:
    // Virtual files and injected failures are process-wide, so one left behind would affect the
    // next test.
    void TearDown() override {
        UtlVirtualFiles::clear();
        platform::clearInjectedFailures();
    }
    ScratchFolder scratch;
};

TEST_F(FileOpenersTest, CreateDirectoriesForFileTellsTheLastCreation) {
    // Both separators split the path, and the part after the last one is taken as a file name and
    // not created.
    EXPECT_TRUE(createDirectoriesForFile(scratch.path("a/b\\c/file.txt")));
    EXPECT_TRUE(scratch.exists("a/b/c"));
    EXPECT_FALSE(scratch.exists("a/b/c/file.txt"));
    EXPECT_FALSE(createDirectoriesForFile(scratch.path("a/b/c/file.txt"))); // all there already
    // The final slash leaves an empty file name, so new is created as a directory.
    EXPECT_TRUE(createDirectoriesForFile(scratch.path("a/new/")));
    EXPECT_FALSE(createDirectoriesForFile("no-separator"));
}

TEST_F(FileOpenersTest, OpenersCreateDirectoriesOnlyWhenAsked) {
    EXPECT_FALSE(openOutputFileStream(scratch.path("x/out.txt"), false).isOpen());
    EXPECT_FALSE(scratch.exists("x"));
    int error = 0;
    platform::File out = openOutputFileStream(scratch.path("x/out.txt"), true);
    ASSERT_TRUE(out.isOpen());
    ASSERT_TRUE(out.writeAll("one", error));
    ASSERT_TRUE(out.close(error));
    platform::File more = openAppendFileStream(scratch.path("x/out.txt"));
    ASSERT_TRUE(more.writeAll("two", error));
    ASSERT_TRUE(more.close(error));
    EXPECT_EQ(scratch.read("x/out.txt"), "onetwo");
    EXPECT_TRUE(openInputFileStream(scratch.path("x/out.txt")).isOpen());
    EXPECT_FALSE(openInputFileStream(scratch.path("x")).isOpen());
    EXPECT_FALSE(openInputFileStream("").isOpen());
    EXPECT_TRUE(openIOFileStream(scratch.path("y/io.txt"), true).isOpen());
    EXPECT_FALSE(openIOFileStream(scratch.path("z/io.txt"), false).isOpen());
}

TEST_F(FileOpenersTest, CreateIOFileStreamThrowsWhenAsked) {
    // A regular file stands where a directory is needed, so creation fails whatever the
    // permissions.
    std::string blocked = scratch.write("plain", "") + "/sub/file.txt";
    EXPECT_FALSE(createIOFileStream(blocked, false).isOpen());
    try {
        createIOFileStream(blocked, true);
        FAIL() << "no exception";
    } catch (const UtlException& e) {
        EXPECT_EQ(e.getMessage(), "Unable to create file \"" + blocked + "\"");
    }
    EXPECT_TRUE(createIOFileStream(scratch.path("new/dir/f"), true).isOpen());
}

TEST_F(FileOpenersTest, SaveGoesToAVirtualFileFirstAndReportsFailures) {
    int error = 0;
    std::string name = scratch.path("out/f.bin");
    // The length keeps the zero byte; without it the string would end after "x".
    std::string bytes("x\0y", 3);
    // out/ does not exist yet: the save fails until the fourth argument allows its creation. The
    // third one chooses appending.
    EXPECT_EQ(saveFileContent(name, bytes, false, false, error), SaveStatus::cannotOpen);
    EXPECT_EQ(saveFileContent(name, bytes, false, true, error), SaveStatus::saved);
    EXPECT_EQ(saveFileContent(name, "z", true, false, error), SaveStatus::saved);
    EXPECT_EQ(scratch.read("out/f.bin"), bytes + "z");

    UtlVirtualFiles::createVirtualFile(name, "v");
    EXPECT_EQ(saveFileContent(name, bytes, true, false, error), SaveStatus::saved);
    EXPECT_EQ(*UtlVirtualFiles::findVirtualFile(name), "v" + bytes);
    EXPECT_EQ(scratch.read("out/f.bin"), bytes + "z"); // the disk is untouched
    UtlVirtualFiles::clear();

    {
        platform::ScopedFailure full(platform::SystemCall::write, ENOSPC);
        EXPECT_EQ(saveFileContent(name, "data", false, true, error), SaveStatus::writeFailed);
        EXPECT_EQ(error, ENOSPC);
    }
    {
        // The bytes were accepted, but a quota error can surface as late as close, so this counts
        // as a failed write too.
        platform::ScopedFailure close(platform::SystemCall::close, EDQUOT);
        EXPECT_EQ(saveFileContent(name, "data", true, true, error), SaveStatus::writeFailed);
        EXPECT_EQ(error, EDQUOT);
    }
    platform::ScopedFailure denied(platform::SystemCall::open, EACCES, 0, -1);
    EXPECT_EQ(saveFileContent(name, "data", false, true, error), SaveStatus::cannotOpen);
    EXPECT_EQ(error, EACCES);
}

TEST(CanonicalPathTest, FoldsPartsAgainstTheCurrentDirectory) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // /work/project has two parts, so a third ".." stays at "/". Names starting with two
    // separators are network shares and come back untouched, mixed slashes included.
    const Case cases[] = {
        {"a/./b/../c", "/work/project/a/c"},
        {"src\\..\\include\\.\\a.h", "/work/project/include/a.h"},
        {"", "/work/project"},
        {".", "/work/project"},
        {"../../..", "/"},
        {"/", "/"},
        {"/x/y/", "/x/y"},
        {"\\x\\\\y", "/x/y"},
        {"//server/share\\x", "//server/share\\x"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"a//b/", "/work/project/a/b"},
        {"/..", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(computeCanonicalPath(c.path, "/work/project"), c.expected) << c.path;
    // A base of "/" must not give "//a".
    EXPECT_EQ(computeCanonicalPath("a", "/"), "/a");
    std::string text = "a\\b\\c";
    convertBackslashes(text);
    EXPECT_EQ(text, "a/b/c");
}

} // namespace
