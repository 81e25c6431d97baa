/*
 * Exercises the file layer on real files in a scratch folder: whole-file reads and writes, open
 * handles, status, times, modes, and making, renaming and removing entries. The calls report
 * failure through their result and put the errno value in an int passed by reference. Errors that
 * are hard to provoke, such as a full disk, are injected per system call, and the fixture clears
 * what is left of them after each test.
 */
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FaultInjection.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/ScratchFolder.h"

using namespace Quarnefold::platform;
using Quarnefold::test::ScratchFolder;

namespace {

class FileTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early, so a failure injected without a scope cannot
    // leak into the next test.
    void TearDown() override { clearInjectedFailures(); }
    ScratchFolder scratch;
};

TEST_F(FileTest, WritesAppendsAndReadsBackEveryByte) {
    std::string name = scratch.path("data.bin");
    // The length is given because the literal contains a NUL, at which a plain conversion would
    // stop after "a". The bytes also include a line end that text mode might alter and 0xff, which
    // a signed char could confuse with EOF.
    std::string bytes("a\0b\r\n\xff", 6);
    int error = 0;
    ASSERT_TRUE(writeWholeFile(name, bytes, false, error));
    ASSERT_TRUE(writeWholeFile(name, "tail", true, error));
    std::string content;
    ASSERT_TRUE(readWholeFile(name, content, error));
    EXPECT_EQ(content, bytes + "tail");
    // The last argument caps the number of bytes read: 3 of the 10 in the file, the NUL counted
    // like any other.
    ASSERT_TRUE(readWholeFile(name, content, error, 3));
    EXPECT_EQ(content, std::string("a\0b", 3));
    // The file held 10 bytes; reading back a lone "x" shows that it was truncated and not merely
    // overwritten at the start.
    ASSERT_TRUE(writeWholeFile(name, "x", false, error));
    ASSERT_TRUE(readWholeFile(name, content, error));
    EXPECT_EQ(content, "x");
}

TEST_F(FileTest, ReadsToTheEndWhateverStatSays) {
    // /proc files report a size of 0.
    std::string content;
    int error = 0;
    // A reader that trusted the reported size would stop at once and return nothing here.
    ASSERT_TRUE(readWholeFile("/proc/self/status", content, error));
    EXPECT_NE(content.find("Name:"), std::string::npos);
}

TEST_F(FileTest, ABigFileIsReadWhole) {
    std::string big(300000, 'q');
    // The last byte differs from the rest, so the comparison also covers the very end of the data.
    big[299999] = 'z';
    scratch.write("big", big);
    std::string content;
    int error = 0;
    ASSERT_TRUE(readWholeFile(scratch.path("big"), content, error));
    EXPECT_EQ(content, big);
}

TEST_F(FileTest, ADirectoryNeverOpens) {
    int error = 0;
    // POSIX lets a directory be opened for reading, so the refusal in this mode has to come from
    // File::open itself. For writing, the system refuses as well.
    File file = File::open(scratch.root(), OpenMode::read, error);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(error, EISDIR);
    EXPECT_FALSE(File::open(scratch.root(), OpenMode::writeTruncate, error).isOpen());
}

TEST_F(FileTest, BadNamesFailAsAMissingFile) {
    int error = 0;
    scratch.write("ab", "x");
    // The NUL is added as a one-character string because appending the literal "\0" would add
    // nothing. The file "ab" exists, so a name from which the NUL had been dropped would open it
    // by mistake.
    std::string withNul = scratch.path("a") + std::string(1, '\0') + "b";
    EXPECT_FALSE(File::open(withNul, OpenMode::read, error).isOpen());
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(File::open("", OpenMode::read, error).isOpen());
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(File::open(scratch.path("missing"), OpenMode::read, error).isOpen());
    EXPECT_EQ(error, ENOENT);
}

TEST_F(FileTest, BackslashesSeparateLikeSlashes) {
    scratch.write("dir/file.txt", "hello");
    std::string content;
    int error = 0;
    // On POSIX a backslash is an ordinary character of a name. Without the conversion this would
    // look for a single file called dir\file.txt in the scratch folder.
    ASSERT_TRUE(readWholeFile(scratch.path("dir\\file.txt"), content, error));
    EXPECT_EQ(content, "hello");
}

TEST_F(FileTest, InjectedFailuresReachTheCaller) {
    std::string name = scratch.path("f");
    int error = 0;
    {
        ScopedFailure full(SystemCall::write, ENOSPC);
        EXPECT_FALSE(writeWholeFile(name, "data", false, error));
        EXPECT_EQ(error, ENOSPC);
    }
    {
        ScopedFailure denied(SystemCall::open, EACCES);
        std::string content;
        EXPECT_FALSE(readWholeFile(name, content, error));
        EXPECT_EQ(error, EACCES);
    }
    {
        // A close that reports the lost writes is a failed save.
        ScopedFailure close(SystemCall::close, EIO);
        EXPECT_FALSE(writeWholeFile(name, "data", false, error));
        EXPECT_EQ(error, EIO);
    }
    {
        // To fail with EIO the read must first get past open, so the file must still exist after
        // the failed saves above.
        ScopedFailure read(SystemCall::read, EIO);
        std::string content;
        EXPECT_FALSE(readWholeFile(name, content, error));
        EXPECT_EQ(error, EIO);
    }
    // The file is opened before the failure is injected, so that sync alone is affected. The same
    // handle must sync again once the scope ends.
    File file = File::open(name, OpenMode::writeTruncate, error);
    ASSERT_TRUE(file.isOpen());
    {
        ScopedFailure sync(SystemCall::fsync, ENOSPC);
        EXPECT_FALSE(file.sync(error));
        EXPECT_EQ(error, ENOSPC);
    }
    EXPECT_TRUE(file.sync(error));
}

TEST_F(FileTest, InjectionSkipsCountsAndStops) {
    std::string name = scratch.path("f");
    int error = 0;
    // The last two numbers are how many calls pass first and how many then fail. With 1 and 2 the
    // first open succeeds, the second and third fail with EMFILE, and the fourth succeeds again.
    injectFailure(SystemCall::open, EMFILE, 1, 2);
    EXPECT_TRUE(File::open(name, OpenMode::writeTruncate, error).isOpen());
    EXPECT_FALSE(File::open(name, OpenMode::writeTruncate, error).isOpen());
    EXPECT_FALSE(File::open(name, OpenMode::writeTruncate, error).isOpen());
    EXPECT_EQ(error, EMFILE);
    EXPECT_TRUE(File::open(name, OpenMode::writeTruncate, error).isOpen());
    // A count of -1 has no end: each unlink fails until the failures are cleared.
    injectFailure(SystemCall::unlink, EPERM, 0, -1);
    EXPECT_FALSE(removeFile(name, error));
    EXPECT_FALSE(removeFile(name, error));
    clearInjectedFailures();
    EXPECT_TRUE(removeFile(name, error));
}

TEST_F(FileTest, StatTellsKindSizeLinksAndTimes) {
    std::string name = scratch.write("f.txt", "12345");
    FileStatus status;
    int error = 0;
    ASSERT_TRUE(statPath(name, status, error));
    EXPECT_EQ(status.kind, FileKind::regular);
    EXPECT_EQ(status.size, 5);
    EXPECT_GT(status.birthTime, 0);
    ASSERT_TRUE(::symlink(name.c_str(), scratch.path("link").c_str()) == 0);
    // With false as the last argument the link itself is described. By default the link is
    // followed, and isLink is then false because the status is that of the target.
    ASSERT_TRUE(statPath(scratch.path("link"), status, error, false));
    EXPECT_TRUE(status.isLink);
    ASSERT_TRUE(statPath(scratch.path("link"), status, error));
    EXPECT_FALSE(status.isLink);
    EXPECT_EQ(status.kind, FileKind::regular);
    EXPECT_TRUE(isDirectory(scratch.root()));
    EXPECT_FALSE(isDirectory(name));
    EXPECT_FALSE(statPath(scratch.path("missing"), status, error));
    EXPECT_EQ(error, ENOENT);

    // The two times differ, so a call that swapped access and modification time would be noticed.
    ASSERT_TRUE(setFileTimes(name, 1000000000, 1168000000, error));
    ASSERT_TRUE(statPath(name, status, error));
    EXPECT_EQ(status.accessTime, 1000000000);
    EXPECT_EQ(status.modificationTime, 1168000000);
    ASSERT_TRUE(changeMode(name, 0400, error));
    ASSERT_TRUE(statPath(name, status, error));
    // The mode holds the permission bits only; with the file type included, a regular file would
    // give 0100400.
    EXPECT_EQ(status.mode, 0400u);
}

TEST_F(FileTest, DirectoriesAreMadeRenamedAndRemoved) {
    int error = 0;
    std::string dir = scratch.path("d");
    ASSERT_TRUE(makeDirectory(dir, error));
    EXPECT_FALSE(makeDirectory(dir, error));
    EXPECT_EQ(error, EEXIST);
    scratch.write("d/f", "x");
    // Removal is not recursive: the folder still holds f and is refused. Moving f out empties it,
    // and the same call then succeeds.
    EXPECT_FALSE(removeDirectory(dir, error));
    ASSERT_TRUE(renameFile(dir + "/f", scratch.path("g"), error));
    EXPECT_TRUE(removeDirectory(dir, error));
    EXPECT_EQ(scratch.read("g"), "x");
    EXPECT_TRUE(removeFile(scratch.path("g"), error));
    EXPECT_FALSE(existsPath(scratch.path("g")));
}

} // namespace
