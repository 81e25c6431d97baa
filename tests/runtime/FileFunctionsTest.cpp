#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

#include "KXRuntime.h"
#include "runtime/RuntimeFileFixture.h"

using namespace Quarnefold;
using test::errorOf;

namespace {

class FileFunctionsTest : public test::RuntimeFileTest {
protected:
    unsigned modeOf(const std::string& relative) {
        struct stat st {};
        ::stat(scratch.path(relative).c_str(), &st);
        return st.st_mode & 07777;
    }
    void setMode(const std::string& relative, unsigned mode) {
        ::chmod(scratch.path(relative).c_str(), mode);
    }
};

TEST_F(FileFunctionsTest, ExistenceLooksAtTheDiskAndTheIncludePaths) {
    std::string file = scratch.write("inc/f.txt", "x");
    EXPECT_TRUE(KXRuntime::existFile(file));
    EXPECT_FALSE(KXRuntime::existFile(scratch.path("inc")));
    EXPECT_FALSE(KXRuntime::existFile("f.txt"));
    UtlIncludePaths::setIncludePaths({scratch.path("nowhere/"), scratch.path("inc/")});
    EXPECT_TRUE(KXRuntime::existFile("f.txt"));
    UtlVirtualFiles::createVirtualFile("v.txt", "virtual");
    EXPECT_FALSE(KXRuntime::existFile("v.txt"));
    EXPECT_FALSE(KXRuntime::existFile(file + std::string(1, '\0') + "junk"));

    EXPECT_TRUE(KXRuntime::deleteFile(file));
    EXPECT_FALSE(KXRuntime::deleteFile(file));
    EXPECT_FALSE(KXRuntime::existFile(file));
}

TEST_F(FileFunctionsTest, SizeAndModeGiveStatusCodesOnFailure) {
    std::string file = scratch.write("f", "12345");
    EXPECT_EQ(KXRuntime::fileSize(file), 5);
    EXPECT_EQ(KXRuntime::fileSize(scratch.path("missing")), -4);
    EXPECT_EQ(KXRuntime::fileSize(scratch.path("f/below")), -4);
    EXPECT_EQ(KXRuntime::fileSize(scratch.root()), -2);
    EXPECT_EQ(KXRuntime::fileMode(scratch.path("missing")), "-4");
    {
        platform::ScopedFailure many(platform::SystemCall::open, EMFILE);
        EXPECT_EQ(KXRuntime::fileSize(file), -3);
    }
    {
        platform::ScopedFailure denied(platform::SystemCall::open, EACCES);
        EXPECT_EQ(KXRuntime::fileMode(file), "-2");
    }
    {
        platform::ScopedFailure other(platform::SystemCall::open, EIO);
        EXPECT_EQ(KXRuntime::fileLastModification(file), "-1");
    }
    setMode("f", 0400);
    EXPECT_EQ(KXRuntime::fileMode(file), "R");
    setMode("f", 0750);
    EXPECT_EQ(KXRuntime::fileMode(file), "RWX");
    setMode("f", 0077);
    EXPECT_EQ(KXRuntime::fileMode(file), "");
}

TEST_F(FileFunctionsTest, LinesCountLineFeedsPlusOne) {
    struct Case {
        const char* content;
        int lines;
    };
    for (Case c : {Case{"", 1}, Case{"a", 1}, Case{"a\nb\n", 3}, Case{"\r\n\r\n", 3}}) {
        EXPECT_EQ(KXRuntime::fileLines(scratch.write("f", c.content)), c.lines) << c.content;
    }
    EXPECT_EQ(KXRuntime::fileLines(scratch.path("missing")), -1);
    UtlVirtualFiles::createVirtualFile(scratch.path("f"), "1\n2\n3\n4");
    EXPECT_EQ(KXRuntime::fileLines(scratch.path("f")), 4);
}

TEST_F(FileFunctionsTest, FileTimesAreLocalTimeWithABlankBeforeShortDays) {
    std::string file = scratch.write("f", "x");
    std::tm noon{};
    noon.tm_year = 2007 - 1900;
    noon.tm_mon = 0;
    noon.tm_mday = 5;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    std::time_t fifth = std::mktime(&noon);
    noon = {};
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 11;
    noon.tm_mday = 21;
    noon.tm_hour = 4;
    noon.tm_min = 55;
    noon.tm_sec = 49;
    noon.tm_isdst = -1;
    std::time_t late = std::mktime(&noon);
    struct timespec times[2] = {{late, 0}, {fifth, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(KXRuntime::fileLastModification(file), " 5jan2007 12:00:00");
    EXPECT_EQ(KXRuntime::fileLastAccess(file), "21dec2026 04:55:49");
    EXPECT_EQ(KXRuntime::fileCreation(file).size(), 18u);
    EXPECT_EQ(KXRuntime::fileCreation(scratch.path("missing")), "-4");
}

TEST_F(FileFunctionsTest, ChmodSetsTheOwnerAndTakesTheRestFromOthers) {
    std::string file = scratch.write("f", "x");
    struct Case {
        unsigned before;
        const char* mode;
        unsigned after;
    };
    const Case cases[] = {
        {0777, "r", 0444}, {0640, "RW", 0640}, {0644, "x", 0100}, {0000, "wRrW", 0600}, {04755, "rwx", 04755},
    };
    for (const Case& c : cases) {
        setMode("f", c.before);
        EXPECT_TRUE(KXRuntime::chmod(file, c.mode));
        EXPECT_EQ(modeOf("f"), c.after) << c.mode;
    }
    setMode("f", 0640);
    EXPECT_TRUE(KXRuntime::chmod(file, ""));
    EXPECT_EQ(modeOf("f"), 0640u);
    EXPECT_EQ(errorOf([&] { KXRuntime::chmod(file, "rwq"); }),
              "invalid access mode 'rwq' encountered by function 'chmod'");
    EXPECT_EQ(modeOf("f"), 0640u);
    EXPECT_FALSE(KXRuntime::chmod(scratch.path("missing"), "r"));
}

TEST_F(FileFunctionsTest, LoadingStopsAtNulButBinaryLoadingDoesNot) {
    std::string file = scratch.write("f", std::string("ab\0cd", 5));
    EXPECT_EQ(KXRuntime::loadFile(file), "ab");
    EXPECT_EQ(KXRuntime::loadBinaryFile(file), "6162006364");
    EXPECT_EQ(KXRuntime::loadBinaryFile(file, 10), "6162006364");
    EXPECT_EQ(KXRuntime::loadBinaryFile(file, 2), "6162");
    EXPECT_EQ(KXRuntime::loadBinaryFile(file, 0), "");
    EXPECT_EQ(KXRuntime::loadFile(file, 0), "");
    scratch.write("long", "0123456789");
    EXPECT_EQ(KXRuntime::loadFile(scratch.path("long"), 4), "0123");

    UtlIncludePaths::setIncludePaths({scratch.path("") + "/"});
    EXPECT_EQ(KXRuntime::loadFile("long"), "0123456789");
    UtlVirtualFiles::createVirtualFile("long", "virtual");
    EXPECT_EQ(KXRuntime::loadFile("long"), "virtual");
    EXPECT_EQ(KXRuntime::loadFile("long", 3), "vir");

    EXPECT_EQ(errorOf([] { KXRuntime::loadFile("missing.txt"); }),
              "impossible to find file \"missing.txt\" into include paths");
    EXPECT_EQ(errorOf([&] { KXRuntime::loadFile(scratch.root()); }),
              "impossible to find file \"" + scratch.root() + "\" into include paths");
    platform::ScopedFailure broken(platform::SystemCall::read, EIO);
    EXPECT_EQ(errorOf([&] { KXRuntime::loadBinaryFile(file); }),
              "an error has occurred while reading file \"" + file + "\"");
}

TEST_F(FileFunctionsTest, SavingWritesEveryByteAndCreatesDirectories) {
    std::string file = scratch.path("new/dir/f.txt");
    KXRuntime::saveToFile(file, "one");
    KXRuntime::appendFile(file, std::string("\0two", 4));
    EXPECT_EQ(scratch.read("new/dir/f.txt"), std::string("one\0two", 7));
    KXRuntime::appendFile(scratch.path("other/a.txt"), "a");
    EXPECT_EQ(scratch.read("other/a.txt"), "a");
    KXRuntime::saveToFile(file, "");
    EXPECT_EQ(scratch.read("new/dir/f.txt"), "");

    UtlVirtualFiles::createVirtualFile(file, "v");
    KXRuntime::appendFile(file, "w");
    KXRuntime::saveBinaryToFile(scratch.path("bin"), "4a42");
    EXPECT_EQ(scratch.read("bin"), "JB");
    UtlVirtualFiles::createVirtualFile("vbin", "");
    KXRuntime::saveBinaryToFile("vbin", "00ff00");
    EXPECT_EQ(KXRuntime::loadVirtualFile("vbin"), std::string("\0\xff\0", 3));
    EXPECT_EQ(KXRuntime::loadVirtualFile(file), "vw");
    EXPECT_EQ(scratch.read("new/dir/f.txt"), "");
}

TEST_F(FileFunctionsTest, BinaryContentIsCheckedBeforeAnythingIsWritten) {
    std::string file = scratch.write("bin", "keep");
    EXPECT_EQ(errorOf([&] { KXRuntime::saveBinaryToFile(file, "4a4"); }),
              "saveBinaryToFile(\"" + file + "\"): a binary content cannot have an odd length");
    EXPECT_EQ(errorOf([&] { KXRuntime::saveBinaryToFile(file, "4g"); }),
              "saveBinaryToFile(\"" + file +
                  "\"): about the binary content, invalid hexadecimal digit encountered");
    EXPECT_EQ(scratch.read("bin"), "keep");
}

TEST_F(FileFunctionsTest, WriteFailuresAreErrorsNotSuccesses) {
    std::string file = scratch.path("f");
    {
        platform::ScopedFailure full(platform::SystemCall::write, ENOSPC);
        EXPECT_EQ(errorOf([&] { KXRuntime::saveToFile(file, "data"); }),
                  "error [32] has occurred while saving bytes into file \"" + file + "\"");
    }
    {
        platform::ScopedFailure full(platform::SystemCall::close, ENOSPC);
        EXPECT_EQ(errorOf([&] { KXRuntime::appendFile(file, "data"); }),
                  "error [32] has occurred while appending bytes into file \"" + file + "\"");
    }
    std::string blocked = scratch.write("plain", "") + "/f";
    EXPECT_EQ(errorOf([&] { KXRuntime::saveToFile(blocked, "x"); }),
              "unable to copy a stream into file '" + blocked + "'");
    EXPECT_EQ(errorOf([&] { KXRuntime::appendFile(blocked, "x"); }),
              "unable to append a stream into file '" + blocked + "'");
    EXPECT_EQ(errorOf([&] { KXRuntime::copyFile(scratch.path("plain"), blocked); }),
              "unable to copy a stream into file '" + blocked + "'");
}

TEST_F(FileFunctionsTest, CopyKeepsTheBytes) {
    std::string bytes("a\0b\r\n", 5);
    std::string source = scratch.write("src", bytes);
    KXRuntime::copyFile(source, scratch.path("out/copy"));
    EXPECT_EQ(scratch.read("out/copy"), bytes);
    UtlVirtualFiles::createVirtualFile("virtual-copy", "");
    KXRuntime::copyFile(source, "virtual-copy");
    EXPECT_EQ(KXRuntime::loadVirtualFile("virtual-copy"), bytes);
    EXPECT_EQ(errorOf([&] { KXRuntime::copyFile(scratch.path("missing"), scratch.path("x")); }),
              "impossible to find file \"" + scratch.path("missing") + "\" into include paths");
    EXPECT_FALSE(scratch.exists("x"));
}

TEST_F(FileFunctionsTest, SmartCopyWritesOnlyWhatDiffers) {
    std::string source = scratch.write("src", "content");
    std::string destination = scratch.path("out/dst");
    EXPECT_TRUE(KXRuntime::copySmartFile(source, destination));
    EXPECT_EQ(scratch.read("out/dst"), "content");
    EXPECT_FALSE(KXRuntime::copySmartFile(source, destination));
    scratch.write("src", "changed");
    EXPECT_TRUE(KXRuntime::copySmartFile(source, destination));
    EXPECT_EQ(scratch.read("out/dst"), "changed");
    // A missing destination reads as empty, like an empty source.
    std::string empty = scratch.write("empty", "");
    EXPECT_FALSE(KXRuntime::copySmartFile(empty, scratch.path("none/dst")));
    EXPECT_FALSE(scratch.exists("none"));
}

TEST_F(FileFunctionsTest, TheFileProceduresAnswerZero) {
    // Generated code and embedding programs may keep the answer of a procedure.
    const std::string file = scratch.path("p/a.txt");
    const std::string copy = scratch.path("p/b.txt");
    const std::string generable = scratch.write("t.txt", "plain");
    const int answers[] = {
        KXRuntime::saveToFile(file, "x"),
        KXRuntime::appendFile(file, "y"),
        KXRuntime::copyFile(file, copy),
        KXRuntime::saveBinaryToFile(copy, "4142"),
        KXRuntime::copyGenerableFile(generable, scratch.path("q/t.txt")),
        KXRuntime::copySmartDirectory(scratch.path("p"), scratch.path("r")),
    };
    for (int answer : answers)
        EXPECT_EQ(answer, 0);
    EXPECT_EQ(scratch.read("r/a.txt"), "xy");
    EXPECT_EQ(scratch.read("r/b.txt"), "AB");
    // Text outside protected areas is generated text: the generable form drops it.
    EXPECT_TRUE(scratch.exists("q/t.txt"));
    EXPECT_EQ(scratch.read("q/t.txt"), "");
}

} // namespace
