/*
 * Tests removal and incremental copying of directory trees on real files in a scratch folder. Each
 * test starts from the same small tree, adds links, dotted directories or a simulated system
 * failure, calls the runtime function, and then inspects what is left on disk. The return value of
 * a removal tells whether the whole tree went, so partial removals are checked through both the
 * result and the remaining files.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KXRuntime.h"
#include "runtime/RuntimeFileFixture.h"

using namespace Quarnefold;
using test::errorOf;

namespace {

// The tree has files on three levels and one dotted file, which unlike a dotted directory is
// removed and copied as usual.
class DirectoryFunctionsTest : public test::RuntimeFileTest {
protected:
    void SetUp() override {
        scratch.write("tree/a.txt", "a");
        scratch.write("tree/.dotfile", "d");
        scratch.write("tree/sub/b.txt", "b");
        scratch.write("tree/sub/deeper/c.txt", "c");
    }
};

TEST_F(DirectoryFunctionsTest, RemoveDeletesTheWholeTree) {
    EXPECT_TRUE(KXRuntime::removeDirectory(scratch.path("tree")));
    EXPECT_FALSE(scratch.exists("tree"));
    // Nothing is left to remove the second time, which counts as failure.
    EXPECT_FALSE(KXRuntime::removeDirectory(scratch.path("tree")));
    EXPECT_FALSE(KXRuntime::removeDirectory(""));
}

TEST_F(DirectoryFunctionsTest, RemoveLeavesDottedDirectoriesAndGoesOn) {
    scratch.write("tree/sub/.svn/entries", "");
    // The surviving .svn keeps its parents sub and tree alive, hence false, yet everything beside
    // it must be gone.
    EXPECT_FALSE(KXRuntime::removeDirectory(scratch.path("tree")));
    EXPECT_TRUE(scratch.exists("tree/sub/.svn/entries"));
    EXPECT_FALSE(scratch.exists("tree/a.txt"));
    EXPECT_FALSE(scratch.exists("tree/.dotfile"));
    EXPECT_FALSE(scratch.exists("tree/sub/b.txt"));
    EXPECT_FALSE(scratch.exists("tree/sub/deeper"));
}

TEST_F(DirectoryFunctionsTest, RemoveNeverFollowsLinks) {
    scratch.write("outside/keep.txt", "keep");
    ASSERT_EQ(::symlink(scratch.path("outside").c_str(), scratch.path("tree/sub/link").c_str()), 0);
    ASSERT_EQ(::symlink(scratch.path("outside/keep.txt").c_str(), scratch.path("tree/file-link").c_str()), 0);
    // This link points back to its own ancestor, so a removal that followed links would go round
    // in circles.
    ASSERT_EQ(::symlink(scratch.path("tree").c_str(), scratch.path("tree/sub/cycle").c_str()), 0);
    EXPECT_TRUE(KXRuntime::removeDirectory(scratch.path("tree")));
    EXPECT_FALSE(scratch.exists("tree"));
    EXPECT_EQ(scratch.read("outside/keep.txt"), "keep");
    // Asked to remove a link to a directory, only the link goes.
    ASSERT_EQ(::symlink(scratch.path("outside").c_str(), scratch.path("root-link").c_str()), 0);
    EXPECT_TRUE(KXRuntime::removeDirectory(scratch.path("root-link")));
    // The helper looks at the link itself and not at its target, so a link left behind would be
    // noticed.
    EXPECT_FALSE(scratch.exists("root-link"));
    EXPECT_EQ(scratch.read("outside/keep.txt"), "keep");
}

TEST_F(DirectoryFunctionsTest, RemoveReportsWhatItCouldNotDelete) {
    // Makes an unlink fail with EACCES. The count below shows that one file is affected and that
    // the removal carries on after it.
    platform::ScopedFailure stuck(platform::SystemCall::unlink, EACCES);
    EXPECT_FALSE(KXRuntime::removeDirectory(scratch.path("tree")));
    EXPECT_TRUE(scratch.exists("tree"));
    // Counts the removed files instead of naming the survivor, because the order in which a
    // directory is read is not fixed.
    int removed = 0;
    for (const char* name : {"tree/a.txt", "tree/.dotfile", "tree/sub/b.txt", "tree/sub/deeper/c.txt"})
        removed += scratch.exists(name) ? 0 : 1;
    EXPECT_EQ(removed, 3); // one refused, the others gone
}

TEST_F(DirectoryFunctionsTest, SmartCopyCopiesTheTreeAndRewritesOnlyChanges) {
    scratch.write("tree/.git/config", "never copied");
    std::string target = scratch.path("copy");
    KXRuntime::copySmartDirectory(scratch.path("tree"), target);
    EXPECT_EQ(scratch.read("copy/a.txt"), "a");
    EXPECT_EQ(scratch.read("copy/.dotfile"), "d");
    EXPECT_EQ(scratch.read("copy/sub/deeper/c.txt"), "c");
    EXPECT_FALSE(scratch.exists("copy/.git"));

    // Unchanged files keep their time stamps; a changed one is rewritten.
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, scratch.path("copy/a.txt").c_str(), old, 0);
    ::utimensat(AT_FDCWD, scratch.path("copy/sub/b.txt").c_str(), old, 0);
    // The new content is as long as the old, so comparing sizes alone would miss the change.
    scratch.write("tree/sub/b.txt", "B");
    // A slash at the end of either name must make no difference.
    KXRuntime::copySmartDirectory(scratch.path("tree/"), scratch.path("copy/"));
    struct stat st {};
    ::stat(scratch.path("copy/a.txt").c_str(), &st);
    // The old stamp is still there, so the unchanged copy was not written again.
    EXPECT_EQ(st.st_mtime, 1000000000);
    EXPECT_EQ(scratch.read("copy/sub/b.txt"), "B");

    EXPECT_EQ(errorOf([&] { KXRuntime::copySmartDirectory(scratch.path("missing"), target); }),
              "unable to open directory '" + scratch.path("missing") + "'");
}

} // namespace
