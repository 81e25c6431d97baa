#include "KXRuntime.h"
#include "platform/WorkingDirectory.h"
#include "runtime/RuntimeFileFixture.h"

using namespace Quarnefold;

namespace {

class PathFunctionsTest : public test::RuntimeFileTest {};

TEST_F(PathFunctionsTest, CurrentDirectoryEndsWithASlash) {
    std::string real;
    int error;
    ASSERT_TRUE(platform::resolveRealPath(scratch.root(), real, error));
    test::CurrentDirectory here(scratch.root());
    EXPECT_EQ(KXRuntime::getCurrentDirectory(), real + "/");
    EXPECT_EQ(KXRuntime::canonizePath("src/../include/./a.h"), real + "/include/a.h");
    EXPECT_EQ(KXRuntime::canonizePath(""), real);
    EXPECT_TRUE(KXRuntime::changeDirectory("/"));
    EXPECT_EQ(KXRuntime::getCurrentDirectory(), "/");
    EXPECT_EQ(KXRuntime::canonizePath(".."), "/");
    EXPECT_FALSE(KXRuntime::changeDirectory(scratch.path("missing")));
    EXPECT_EQ(KXRuntime::getCurrentDirectory(), "/");
    platform::ScopedFailure lost(platform::SystemCall::getcwd, ENOENT);
    EXPECT_EQ(KXRuntime::getCurrentDirectory(), "");
}

TEST_F(PathFunctionsTest, RelativePaths) {
    struct Case {
        const char* path;
        const char* reference;
        const char* expected;
    };
    const Case cases[] = {
        {"/work/include/a.h", "/work", "include/a.h"},
        {"/work", "/work/include", "../"},
        {"/other/x", "/work/include", "../../other/x"},
        {"/work/a", "/work/a", "."},
        {"/work/a", "/work/b", "../a"},
        {"/work/a/", "\\work\\a\\", "."},
        {"/a/b", "/a/bc", "../b"},
        {"/ab/c", "/a/c", "../../ab/c"},
        {"/", "/work", "../"},
        {"/work", "/", "work"},
        {"/work/x/y", "/", "work/x/y"},
        {"//server/share", "/work", "//server/share"},
        {"/work/x", "//server/share", "/work/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KXRuntime::relativePath(c.path, c.reference), c.expected)
            << c.path << " from " << c.reference;
    test::CurrentDirectory here(scratch.root());
    EXPECT_EQ(KXRuntime::relativePath("a/b", "a"), "b");
    EXPECT_EQ(KXRuntime::relativePath("a", "a/b/c"), "../../");
}

TEST_F(PathFunctionsTest, NameParts) {
    EXPECT_EQ(KXRuntime::getShortFilename("a/b\\c.txt"), "c.txt");
    EXPECT_EQ(KXRuntime::getShortFilename("a/b/"), "");
    EXPECT_EQ(KXRuntime::getShortFilename("c.txt"), "c.txt");
    EXPECT_EQ(KXRuntime::pathFromPackage("org.example.tools"), "org/example/tools/");
    EXPECT_EQ(KXRuntime::pathFromPackage(""), "/");
    EXPECT_EQ(KXRuntime::pathFromPackage("a.b/"), "a/b/");
    EXPECT_EQ(KXRuntime::pathFromPackage("a\\"), "a\\");
}

TEST_F(PathFunctionsTest, DirectoriesAreCreatedAndTested) {
    std::string nested = scratch.path("a/b\\c");
    EXPECT_TRUE(KXRuntime::createDirectory(nested));
    EXPECT_TRUE(scratch.exists("a/b/c"));
    EXPECT_FALSE(scratch.exists("a/b/c/empty.dir"));
    EXPECT_FALSE(KXRuntime::createDirectory(nested));
    EXPECT_TRUE(KXRuntime::createDirectory(scratch.path("d/")));
    EXPECT_FALSE(KXRuntime::createDirectory(""));
    EXPECT_TRUE(KXRuntime::existDirectory(nested));
    EXPECT_TRUE(KXRuntime::existDirectory(scratch.path("a\\b")));
    EXPECT_FALSE(KXRuntime::existDirectory(scratch.write("file", "")));
    EXPECT_FALSE(KXRuntime::existDirectory(scratch.path("missing")));
}

TEST_F(PathFunctionsTest, ResolveFilePathFollowsTheLookupOrder) {
    scratch.write("one/x.txt", "1");
    scratch.write("two/y.txt", "2");
    scratch.mkdir("one/y.txt");
    UtlIncludePaths::setIncludePaths({scratch.path("one/"), scratch.path("two/")});
    EXPECT_EQ(KXRuntime::resolveFilePath("y.txt"), scratch.path("two/y.txt"));
    EXPECT_EQ(KXRuntime::resolveFilePath("x.txt"), scratch.path("one/x.txt"));
    EXPECT_EQ(KXRuntime::resolveFilePath("z.txt"), "");
    EXPECT_EQ(KXRuntime::resolveFilePath(scratch.path("one")), "");
    UtlVirtualFiles::createVirtualFile("z.txt", "");
    EXPECT_EQ(KXRuntime::resolveFilePath("z.txt"), "z.txt");
}

} // namespace
