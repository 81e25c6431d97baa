/*
 * Checks an in-memory store of files, keyed by name and shared by the whole process. Creating a
 * file adds or replaces it, while append, save and load need one that exists and return false
 * otherwise. Temporary files live in the same store under generated names, so they compete with
 * names chosen by hand.
 */
#include <gtest/gtest.h>

#include "core/files/VirtualFiles.h"
#include "platform/ScratchFolder.h"

using namespace Quarnefold;

namespace {

class VirtualFilesTest : public ::testing::Test {
protected:
    // The store outlives each test, and a file left in it would shift the temporary numbers
    // expected below. It is cleared afterwards too, so that nothing reaches other tests in the
    // process.
    void SetUp() override { UtlVirtualFiles::clear(); }
    void TearDown() override { UtlVirtualFiles::clear(); }
};

TEST_F(VirtualFilesTest, StoreKeepsEveryByteUnderTheExactName) {
    // The length is given because the string would otherwise end at the NUL.
    std::string bytes("a\0b", 3);
    UtlVirtualFiles::createVirtualFile("dir\\File.txt", bytes);
    std::string content;
    ASSERT_TRUE(UtlVirtualFiles::loadVirtualFile("dir\\File.txt", content));
    EXPECT_EQ(content, bytes);
    // Names are compared byte by byte: neither the kind of slash nor the letter case is adjusted.
    EXPECT_FALSE(UtlVirtualFiles::existVirtualFile("dir/File.txt"));
    EXPECT_FALSE(UtlVirtualFiles::existVirtualFile("dir\\file.txt"));
    ASSERT_TRUE(UtlVirtualFiles::appendVirtualFile("dir\\File.txt", std::string("\0c", 2)));
    EXPECT_EQ(*UtlVirtualFiles::findVirtualFile("dir\\File.txt"), std::string("a\0b\0c", 5));
    ASSERT_TRUE(UtlVirtualFiles::saveVirtualFile("dir\\File.txt", "new"));
    EXPECT_EQ(*UtlVirtualFiles::findVirtualFile("dir\\File.txt"), "new");
    UtlVirtualFiles::createVirtualFile("dir\\File.txt", "replaced");
    EXPECT_EQ(*UtlVirtualFiles::findVirtualFile("dir\\File.txt"), "replaced");
    EXPECT_TRUE(UtlVirtualFiles::removeVirtualFile("dir\\File.txt"));
    // Absent files: nothing is created by append or save.
    EXPECT_FALSE(UtlVirtualFiles::removeVirtualFile("dir\\File.txt"));
    EXPECT_FALSE(UtlVirtualFiles::appendVirtualFile("x", "y"));
    EXPECT_FALSE(UtlVirtualFiles::saveVirtualFile("x", "y"));
    EXPECT_FALSE(UtlVirtualFiles::loadVirtualFile("x", content));
    EXPECT_FALSE(UtlVirtualFiles::existVirtualFile("x"));
}

TEST_F(VirtualFilesTest, TemporaryNamesTakeTheFirstFreeNumber) {
    EXPECT_EQ(UtlVirtualFiles::createVirtualTemporaryFile("a"), ".~#0");
    EXPECT_EQ(UtlVirtualFiles::createVirtualTemporaryFile("b"), ".~#1");
    EXPECT_EQ(UtlVirtualFiles::createVirtualTemporaryFile("c"), ".~#2");
    // Number 1 is freed before 0, yet 0 is handed out first: the lowest free number wins, not the
    // one freed first. Number 2 is still taken, so the third new file gets 3.
    ASSERT_TRUE(UtlVirtualFiles::removeVirtualFile(".~#1"));
    ASSERT_TRUE(UtlVirtualFiles::removeVirtualFile(".~#0"));
    EXPECT_EQ(UtlVirtualFiles::createVirtualTemporaryFile("d"), ".~#0");
    EXPECT_EQ(UtlVirtualFiles::createVirtualTemporaryFile("e"), ".~#1");
    EXPECT_EQ(UtlVirtualFiles::createVirtualTemporaryFile("f"), ".~#3");
    EXPECT_EQ(*UtlVirtualFiles::findVirtualFile(".~#1"), "e");
}

TEST_F(VirtualFilesTest, TemporaryNameSkipsANameTakenByHand) {
    // A name that was not generated also blocks its number, and its content must survive.
    UtlVirtualFiles::createVirtualFile(".~#0", "mine");
    EXPECT_EQ(UtlVirtualFiles::createVirtualTemporaryFile("x"), ".~#1");
    EXPECT_EQ(*UtlVirtualFiles::findVirtualFile(".~#0"), "mine");
}

TEST_F(VirtualFilesTest, VirtualOrRealFile) {
    test::ScratchFolder scratch;
    std::string disk = scratch.write("f.txt", "x");
    EXPECT_TRUE(UtlVirtualFiles::existVirtualOrRealFile(disk));
    // The folder exists on disk, but only a file counts.
    EXPECT_FALSE(UtlVirtualFiles::existVirtualOrRealFile(scratch.root())); // a directory
    EXPECT_FALSE(UtlVirtualFiles::existVirtualOrRealFile(scratch.path("v")));
    // The path has no file on disk, so the store alone makes it exist; empty content is enough.
    UtlVirtualFiles::createVirtualFile(scratch.path("v"), "");
    EXPECT_TRUE(UtlVirtualFiles::existVirtualOrRealFile(scratch.path("v")));
}

} // namespace
