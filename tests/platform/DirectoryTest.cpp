/*
 * Checks listDirectory against real folders: the order of the entries, the kind given for files,
 * folders and links, and the error number left by a failed listing. Each test fills a scratch
 * folder of its own, lists it into a vector and compares the entries by position, so the kind
 * checks also rely on the sorted order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/Directory.h"
#include "platform/FaultInjection.h"
#include "platform/ScratchFolder.h"

using namespace Quarnefold::platform;
using Quarnefold::test::ScratchFolder;

namespace {

// Case is folded to lower case, so '_' sorts before the letters.
TEST(DirectoryTest, ListsSortedByNameCaseIgnoredThenBytes) {
    ScratchFolder scratch;
    // "A" and "a" are equal once case is folded, so their bytes decide and the capital comes
    // first. Digits are compared as characters: "Z10" precedes "z2" because '1' is below '2'.
    for (const char* name : {"b", "B", "a.txt", "A", "_x", "a", ".hidden", "Z10", "z2"})
        scratch.write(name, "");
    std::vector<DirectoryEntry> entries;
    int error = 0;
    ASSERT_TRUE(listDirectory(scratch.root(), entries, error));
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "_x", "A", "a", "a.txt", "B", "b", "Z10", "z2"}));
}

TEST(DirectoryTest, TellsKindsAndFollowsLinks) {
    ScratchFolder scratch;
    scratch.write("file", "");
    scratch.mkdir("dir");
    ASSERT_EQ(::symlink(scratch.path("dir").c_str(), scratch.path("dirlink").c_str()), 0);
    ASSERT_EQ(::symlink(scratch.path("nowhere").c_str(), scratch.path("dangling").c_str()), 0);
    std::vector<DirectoryEntry> entries;
    int error = 0;
    ASSERT_TRUE(listDirectory(scratch.root(), entries, error));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "dangling");
    // A link whose target is missing has no kind to take over, so it is listed as other and still
    // marked as a link.
    EXPECT_EQ(entries[0].kind, FileKind::other);
    EXPECT_TRUE(entries[0].isLink);
    EXPECT_EQ(entries[1].kind, FileKind::directory);
    EXPECT_FALSE(entries[1].isLink);
    // A link that resolves takes the kind of its target, while isLink tells it from the real
    // folder.
    EXPECT_EQ(entries[2].name, "dirlink");
    EXPECT_EQ(entries[2].kind, FileKind::directory);
    EXPECT_TRUE(entries[2].isLink);
    EXPECT_EQ(entries[3].kind, FileKind::regular);
}

TEST(DirectoryTest, FailuresAreReported) {
    ScratchFolder scratch;
    std::vector<DirectoryEntry> entries;
    int error = 0;
    EXPECT_FALSE(listDirectory(scratch.path("missing"), entries, error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(listDirectory(scratch.write("file", ""), entries, error));
    EXPECT_EQ(error, ENOTDIR);
    // The injected error gives the same result for any user; permission bits would not stop root.
    ScopedFailure denied(SystemCall::opendir, EACCES);
    EXPECT_FALSE(listDirectory(scratch.root(), entries, error));
    EXPECT_EQ(error, EACCES);
}

} // namespace
