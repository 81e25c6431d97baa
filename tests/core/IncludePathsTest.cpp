/*
 * Covers the search for input files along the include paths. A name is tried as given first, then
 * behind the paths in list order, and a virtual file of that name wins over the disk; absolute and
 * drive names skip the search. readInputFile uses the same search when its second argument is true
 * and reports by status and errno which step failed.
 */
#include <cerrno>
#include <gtest/gtest.h>

#include "core/files/IncludePaths.h"
#include "core/files/InputFiles.h"
#include "core/files/VirtualFiles.h"
#include "platform/FaultInjection.h"
#include "platform/ScratchFolder.h"

using namespace Quarnefold;
using test::CurrentDirectory;
using test::ScratchFolder;

namespace {

class IncludePathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch.write("first/only-first.txt", "1");
        scratch.write("second/both.txt", "2");
        scratch.write("first/both.txt", "1");
        scratch.write("second/deep.txt", "2");
        scratch.mkdir("first/deep.txt"); // a directory: the search must go on
        // The entries are put in front of the name as they are, so both end in a separator, and
        // the backslash shows up again in the found name.
        UtlIncludePaths::setIncludePaths({scratch.path("first/"), scratch.path("second\\")});
    }
    // Path list, virtual files and injected failures are static state shared by the tests.
    void TearDown() override {
        UtlIncludePaths::setIncludePaths({});
        UtlVirtualFiles::clear();
        platform::clearInjectedFailures();
    }
    ScratchFolder scratch;
};

TEST_F(IncludePathsTest, LookupOrderAndFoundName) {
    std::string found;
    // Both folders hold this file, so the earlier path in the list decides.
    ASSERT_TRUE(UtlIncludePaths::existInputFileFromIncludePath("both.txt", found));
    EXPECT_EQ(found, scratch.path("first/both.txt"));
    ASSERT_TRUE(UtlIncludePaths::existInputFileFromIncludePath("deep.txt", found));
    EXPECT_EQ(found, scratch.path("second\\deep.txt"));
    EXPECT_FALSE(UtlIncludePaths::existInputFileFromIncludePath("none.txt", found));

    platform::File file = UtlIncludePaths::openInputFileStreamFromIncludePath("deep.txt", found);
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(found, scratch.path("second\\deep.txt"));

    // The name itself comes first.
    CurrentDirectory here(scratch.path("second"));
    ASSERT_TRUE(UtlIncludePaths::existInputFileFromIncludePath("both.txt", found));
    EXPECT_EQ(found, "both.txt");
}

TEST_F(IncludePathsTest, AbsoluteAndDriveNamesAreNotSearched) {
    EXPECT_FALSE(UtlIncludePaths::isSearchable("/tmp/x"));
    EXPECT_FALSE(UtlIncludePaths::isSearchable("C:data.txt"));
    EXPECT_TRUE(UtlIncludePaths::isSearchable("\\both.txt"));
    EXPECT_TRUE(UtlIncludePaths::isSearchable("a"));
    std::string found;
    // first/ followed by /both.txt would open on disk, so the false shows that no path was tried.
    EXPECT_FALSE(UtlIncludePaths::existInputFileFromIncludePath("/both.txt", found));
    EXPECT_FALSE(UtlIncludePaths::existInputFileFromIncludePath("C:both.txt", found));
}

TEST_F(IncludePathsTest, AVirtualFileWinsEverywhere) {
    UtlVirtualFiles::createVirtualFile("both.txt", "virtual");
    std::string found;
    ASSERT_TRUE(UtlIncludePaths::existInputFileFromIncludePath("both.txt", found));
    EXPECT_EQ(found, "both.txt");
    InputFile input;
    ASSERT_EQ(readInputFile("both.txt", true, input), InputFileStatus::read);
    EXPECT_TRUE(input.isVirtual);
    EXPECT_EQ(input.content, "virtual");
    // The limit cuts the content after 3 bytes, for a virtual file as well.
    ASSERT_EQ(readInputFile("both.txt", false, input, 3), InputFileStatus::read);
    EXPECT_EQ(input.content, "vir");
}

TEST_F(IncludePathsTest, ReadInputFileReportsWhatWentWrong) {
    InputFile input;
    ASSERT_EQ(readInputFile("deep.txt", true, input), InputFileStatus::read);
    EXPECT_EQ(input.fileName, scratch.path("second\\deep.txt"));
    EXPECT_EQ(input.content, "2");
    EXPECT_FALSE(input.isVirtual);
    EXPECT_EQ(readInputFile("none.txt", true, input), InputFileStatus::notFound);
    EXPECT_EQ(input.fileName, "none.txt");
    // Without the search a missing file is cannotOpen; notFound is what a search through the paths
    // ends with.
    EXPECT_EQ(readInputFile("deep.txt", false, input), InputFileStatus::cannotOpen);
    EXPECT_EQ(readInputFile(scratch.path("first"), false, input), InputFileStatus::cannotOpen);
    EXPECT_EQ(input.error, EISDIR);
    // Opening still works here, so the injected error hits the read and gets its own status.
    platform::ScopedFailure failure(platform::SystemCall::read, EIO);
    EXPECT_EQ(readInputFile(scratch.path("first/both.txt"), false, input), InputFileStatus::readError);
    EXPECT_EQ(input.error, EIO);
}

} // namespace
