/*
 * Tests two functions that alter existing files: setting the time stamps and indenting source
 * code. The time test reads the stamps back with stat and compares them with local times computed
 * independently. The indentation test covers how the file is found, how its language is chosen and
 * which files are refused. In both, a refused call must leave the file as it was.
 */
#include <ctime>
#include <sys/stat.h>

#include "KXRuntime.h"
#include "runtime/RuntimeFileFixture.h"

using namespace Quarnefold;
using test::errorOf;

namespace {

class FileEditingTest : public test::RuntimeFileTest {
protected:
    // Builds the expected stamp with mktime. The tm structure counts years from 1900 and months
    // from 0, so January 2007 is stored as 107 and 0.
    static std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        // A negative value lets the library work out whether daylight saving time applies on that
        // date.
        t.tm_isdst = -1;
        return std::mktime(&t);
    }
};

TEST_F(FileEditingTest, ChangeFileTimeReadsDatesAsLocalTime) {
    std::string file = scratch.write("f", "x");
    // The access time comes first, then the modification time. The stat fields compared below hold
    // whole seconds, so the .250 does not show.
    EXPECT_EQ(KXRuntime::changeFileTime(file, "21Dec2026 04:55:49.250", "5jan2007 12:00:00"), 0);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_atime, localTime(2026, 12, 21, 4, 55, 49));
    EXPECT_EQ(st.st_mtime, localTime(2007, 1, 5, 12, 0, 0));
    EXPECT_EQ(KXRuntime::fileLastModification(file), " 5jan2007 12:00:00");
    EXPECT_EQ(KXRuntime::changeFileTime(file, "01feb2000", "02feb2000"), 0);
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, localTime(2000, 2, 2, 0, 0, 0));

    // The result tells the failures apart: -4 for a missing file, -2 when the system refuses
    // permission.
    EXPECT_EQ(KXRuntime::changeFileTime(scratch.path("missing"), "01feb2000", "02feb2000"), -4);
    {
        // The simulated refusal ends with this block, so the calls after it reach the real system
        // again.
        platform::ScopedFailure denied(platform::SystemCall::utime, EPERM);
        EXPECT_EQ(KXRuntime::changeFileTime(file, "01feb2000", "02feb2000"), -2);
    }
    // A bad date is refused before the file is touched.
    EXPECT_NE(errorOf([&] { KXRuntime::changeFileTime(file, "yesterday", "02feb2000"); }), "");
    // The valid second date must not have been applied either.
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, localTime(2000, 2, 2, 0, 0, 0));
}

TEST_F(FileEditingTest, IndentFileChoosesTheLanguageAndSavesWhereFound) {
    const std::string messy = "class A {\nint x;\n};\n";
    scratch.write("inc/A.H", messy);
    // The file is named without its directory, so it is found through this path and must be saved
    // back there.
    UtlIncludePaths::setIncludePaths({scratch.path("inc/")});
    EXPECT_TRUE(KXRuntime::indentFile("A.H"));
    std::string indented = scratch.read("inc/A.H");
    EXPECT_NE(indented, messy);
    EXPECT_FALSE(KXRuntime::indentFile("A.H")); // already indented: nothing written
    EXPECT_EQ(scratch.read("inc/A.H"), indented);

    std::string text = scratch.write("notes.txt", messy);
    // The explicit language overrides the txt extension. For this text the Java result equals the
    // C++ one.
    EXPECT_TRUE(KXRuntime::indentFile(text, "JAVA"));
    EXPECT_EQ(scratch.read("notes.txt"), indented);

    std::string other = scratch.write("other.txt", messy);
    EXPECT_EQ(errorOf([&] { KXRuntime::indentFile(other); }),
              "function 'indentFile(\"" + other +
                  "\")' works on C++ and JAVA only at the present time, so 'txt' extension is refused");
    // The virtual file exists, so the error concerns its name: without an extension it is refused
    // even when a language is given.
    UtlVirtualFiles::createVirtualFile("Makefile", messy);
    EXPECT_EQ(
        errorOf([] { KXRuntime::indentFile("Makefile", "c++"); }),
        "function 'indentFile(\"Makefile\")' expects a file extension to determine its type for indentation");
    EXPECT_EQ(scratch.read("other.txt"), messy);
    EXPECT_EQ(errorOf([] { KXRuntime::indentFile("missing.cpp"); }),
              "impossible to find file \"missing.cpp\" into include paths");
}

} // namespace
