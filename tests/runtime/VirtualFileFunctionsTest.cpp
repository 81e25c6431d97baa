/*
 * Checks that in-memory files can be created, replaced and deleted by name, and that one sharing a
 * path with a disk file takes over reading and saving there while the disk file stays unchanged.
 */
#include "KXRuntime.h"
#include "runtime/RuntimeFileFixture.h"

using namespace Quarnefold;
using test::errorOf;

namespace {

class VirtualFileFunctionsTest : public test::RuntimeFileTest {};

TEST_F(VirtualFileFunctionsTest, CreateLoadAndDelete) {
    // Expecting number 0 here requires that no temporary virtual file is left over from earlier in
    // the process.
    EXPECT_EQ(KXRuntime::createVirtualTemporaryFile("a"), ".~#0");
    EXPECT_EQ(KXRuntime::createVirtualTemporaryFile("b"), ".~#1");
    EXPECT_TRUE(KXRuntime::deleteVirtualFile(".~#0"));
    // The number just freed is reused: #1 is still taken, yet the name is not #2.
    EXPECT_EQ(KXRuntime::createVirtualTemporaryFile("c"), ".~#0");
    EXPECT_EQ(KXRuntime::loadVirtualFile(".~#0"), "c");

    // The explicit length keeps the zero byte; without it the string would end after "x".
    EXPECT_TRUE(KXRuntime::createVirtualFile("h", std::string("x\0y", 3)));
    EXPECT_TRUE(KXRuntime::createVirtualFile("h", "replaced"));
    EXPECT_EQ(KXRuntime::loadVirtualFile("h"), "replaced");
    EXPECT_TRUE(KXRuntime::existVirtualFile("h"));
    EXPECT_FALSE(KXRuntime::existVirtualFile("H"));
    EXPECT_TRUE(KXRuntime::deleteVirtualFile("h"));
    EXPECT_FALSE(KXRuntime::deleteVirtualFile("h"));
    EXPECT_FALSE(KXRuntime::existVirtualFile("h"));
    EXPECT_EQ(errorOf([] { KXRuntime::loadVirtualFile("h"); }), "unable to load the virtual file called 'h'");
}

TEST_F(VirtualFileFunctionsTest, AVirtualFileHidesTheDiskFromStreamsOnly) {
    std::string file = scratch.write("f.txt", "disk");
    KXRuntime::createVirtualFile(file, "virtual!");
    EXPECT_EQ(KXRuntime::loadFile(file), "virtual!");
    EXPECT_EQ(KXRuntime::fileLines(file), 1);
    EXPECT_TRUE(KXRuntime::existFile(file));
    // The size still comes from the disk: "disk" has 4 bytes, "virtual!" has 8.
    EXPECT_EQ(KXRuntime::fileSize(file), 4);
    KXRuntime::saveToFile(file, "saved");
    EXPECT_EQ(KXRuntime::loadVirtualFile(file), "saved");
    EXPECT_EQ(scratch.read("f.txt"), "disk");
    // A virtual file needs no disk file behind it.
    KXRuntime::createVirtualFile(scratch.path("ghost/g.txt"), "g");
    KXRuntime::copyFile(scratch.path("ghost/g.txt"), scratch.path("real.txt"));
    EXPECT_EQ(scratch.read("real.txt"), "g");
    EXPECT_FALSE(scratch.exists("ghost"));
}

} // namespace
