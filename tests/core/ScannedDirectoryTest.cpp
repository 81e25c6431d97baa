/*
 * Checks the matching of file names against wildcards and the listing of directories, plain and
 * recursive, on a small tree of real files. ScannedDirectoryTest builds that tree before each
 * test, and the tests compare whole lists of names, so order counts as much as content. Injected
 * failures are process-wide, which is why TearDown clears them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/files/FileNamePattern.h"
#include "core/files/UtlScannedDirectory.h"
#include "platform/FaultInjection.h"
#include "platform/ScratchFolder.h"

using namespace Quarnefold;

namespace {

// Keeps the order in which the directory holds its files, so comparing the result also checks the
// sorting.
std::vector<std::string> fileNames(const UtlScannedDirectory& directory) {
    std::vector<std::string> names;
    for (const auto& file : directory.getFiles())
        names.push_back(file->getName());
    return names;
}

std::vector<std::string> directoryNames(const UtlScannedDirectory& directory) {
    std::vector<std::string> names;
    for (const auto& sub : directory.getDirectories())
        names.push_back(sub->getName());
    return names;
}

TEST(FileNamePatternTest, WildcardsAndCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // Matching covers the whole name and ignores case. Brackets are ordinary characters, not a
    // set, so "[x]" does not match "x". "*.*" also takes a name without a dot. The last row, like
    // "*a*b" on "aaab", needs a matcher that can return to an earlier star when its first choice
    // fails.
    const Case cases[] = {
        {"a.txt", "*.txt", true},
        {"A.TXT", "*.txt", true},
        {"a.txt.bak", "*.txt", false},
        {"noext", "*.*", true},
        {".hidden", "*", true},
        {".hidden", "*.hidden", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"[x]", "[x]", true},
        {"x", "[x]", false},
        {"aaab", "*a*b", true},
        {"abab", "*ab", true},
        {"abc", "", false},
        {"page.html", "*.htm", false},
        {"a.h", "a.h", true},
        {"mississippi", "m*i*s*p*i", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesFileNamePattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

class ScannedDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The names are chosen to collide: two spellings of one extension, "htm" as the start of
        // "html", "include" at two depths, and a dotted directory beside a dotted file.
        scratch.write("p/a.txt", "a");
        scratch.write("p/B.TXT", "b");
        scratch.write("p/page.html", "");
        scratch.write("p/page.htm", "");
        scratch.write("p/sub/c.txt", "");
        scratch.write("p/sub/include/x.h", "");
        scratch.write("p/include/y.h", "");
        scratch.write("p/.svn/entries", "");
        scratch.write("p/.dotfile", "");
    }
    void TearDown() override { platform::clearInjectedFailures(); }
    test::ScratchFolder scratch;
};

TEST_F(ScannedDirectoryTest, ScanListsSortedFilesAndUndottedDirectories) {
    UtlScannedDirectory root(scratch.path("p"));
    // For a scan an empty pattern means no filter, although matchesFileNamePattern refuses a name
    // for it.
    ASSERT_TRUE(root.scan(""));
    // Sorting ignores case: by byte value "B.TXT" would come before "a.txt". A leading dot hides
    // directories but not files, so ".dotfile" is listed and ".svn" is not.
    EXPECT_EQ(fileNames(root),
              (std::vector<std::string>{".dotfile", "a.txt", "B.TXT", "page.htm", "page.html"}));
    EXPECT_EQ(directoryNames(root), (std::vector<std::string>{"include", "sub"}));
    // The path was given without a final slash and gets one.
    EXPECT_EQ(root.getPath(), scratch.path("p/"));
    EXPECT_EQ(root.getDirectories()[1]->getPath(), scratch.path("p/sub/"));
    // The wildcard part ignores case; the fixed tail after it is exact.
    ASSERT_TRUE(root.scan("*.txt"));
    EXPECT_EQ(fileNames(root), (std::vector<std::string>{"a.txt"}));
    // Scanning again replaces the earlier list. The question mark stands for one character, so the
    // "page" files drop out.
    ASSERT_TRUE(root.scan("?.*"));
    EXPECT_EQ(fileNames(root), (std::vector<std::string>{"a.txt", "B.TXT"}));
    // The pattern applies to files; directories are listed whatever it is.
    EXPECT_EQ(directoryNames(root), (std::vector<std::string>{"include", "sub"}));
    ASSERT_TRUE(root.scan("*.htm"));
    EXPECT_EQ(fileNames(root), (std::vector<std::string>{"page.htm"}));
    ASSERT_TRUE(root.scan("*.TXT"));
    EXPECT_EQ(fileNames(root), (std::vector<std::string>{"B.TXT"}));
    ASSERT_TRUE(root.scan("*.ht*"));
    EXPECT_EQ(fileNames(root), (std::vector<std::string>{"page.htm", "page.html"}));
}

TEST_F(ScannedDirectoryTest, RecursiveScanTakesFilesOfMatchingDirectories) {
    UtlScannedDirectory root(scratch.path("p"));
    // The directory part is matched at any depth, so it selects both p/include and p/sub/include,
    // while files elsewhere stay out.
    ASSERT_TRUE(root.scanRecursively("include/*.h"));
    EXPECT_TRUE(fileNames(root).empty());
    const UtlScannedDirectory& include = *root.getDirectories()[0];
    // Index 1 relies on the sorted order, "include" before "sub".
    const UtlScannedDirectory& sub = *root.getDirectories()[1];
    EXPECT_EQ(fileNames(include), (std::vector<std::string>{"y.h"}));
    EXPECT_TRUE(fileNames(sub).empty());
    EXPECT_EQ(fileNames(*sub.getDirectories()[0]), (std::vector<std::string>{"x.h"}));
    // The argument is compared with the end of the directory's path, by whole components, and a
    // backslash separates them as well as a slash.
    EXPECT_TRUE(sub.matchesPath("p/sub"));
    EXPECT_TRUE(sub.matchesPath(scratch.path("p/sub")));
    EXPECT_FALSE(sub.matchesPath("q/sub"));
    EXPECT_TRUE(sub.getDirectories()[0]->matchesPath("sub\\include"));
}

TEST_F(ScannedDirectoryTest, LinkCyclesEnd) {
    // The link inside p/sub points back to p, so following it would descend without end.
    ASSERT_EQ(::symlink(scratch.path("p").c_str(), scratch.path("p/sub/back").c_str()), 0);
    UtlScannedDirectory root(scratch.path("p"));
    ASSERT_TRUE(root.scanRecursively(""));
    const UtlScannedDirectory& sub = *root.getDirectories()[1];
    // The recursive scan drops the link because it leads to a directory that is already being
    // visited.
    EXPECT_EQ(directoryNames(sub), (std::vector<std::string>{"include"}));
    // A plain scan still lists the link.
    UtlScannedDirectory plain(scratch.path("p/sub"));
    ASSERT_TRUE(plain.scan(""));
    EXPECT_EQ(directoryNames(plain), (std::vector<std::string>{"back", "include"}));
}

TEST_F(ScannedDirectoryTest, FailuresAreReported) {
    UtlScannedDirectory missing(scratch.path("missing"));
    EXPECT_FALSE(missing.scan(""));
    EXPECT_FALSE(missing.scanRecursively(""));
    // Failed scans must not mark the directory as scanned.
    EXPECT_FALSE(missing.isScanned());
    UtlScannedDirectory file(scratch.path("p/a.txt"));
    EXPECT_FALSE(file.scan(""));
    // Without a current directory a relative root cannot be listed: it must
    // not fall back on some other directory.
    UtlScannedDirectory relative("p");
    platform::ScopedFailure lost(platform::SystemCall::getcwd, ENOENT);
    EXPECT_EQ(relative.getFullPath(), "");
    EXPECT_FALSE(relative.scan(""));
}

TEST_F(ScannedDirectoryTest, FullPathOfTheCurrentDirectory) {
    // The empty path stands for the working directory, so the test moves into the tree first, for
    // as long as this object lives.
    test::CurrentDirectory here(scratch.path("p"));
    UtlScannedDirectory current("");
    ASSERT_TRUE(current.scan("*.txt"));
    EXPECT_EQ(fileNames(current), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(current.getFullPath().back(), '/');
}

} // namespace
