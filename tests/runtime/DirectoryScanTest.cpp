/*
 * Tests the functions that read directories into a script variable tree. Exploring and scanning
 * directories build nested "files" and "directories" nodes, while scanning files gives a flat
 * array of paths. The tests reuse one node for several calls, so they also show that a successful
 * call replaces the earlier content and that a failed one leaves it alone. Dotted directories are
 * present on disk but must not appear in results.
 */
#include "KXRuntime.h"
#include "core/node/DtaScriptVariable.h"
#include "runtime/RuntimeFileFixture.h"

using namespace Quarnefold;

namespace {

// Lists the keys by position, so comparisons check the order as well. A null node gives an empty
// list, which lets a missing child fail the comparison instead of crashing the test.
std::vector<std::string> keysOf(DtaScriptVariable* node) {
    std::vector<std::string> keys;
    if (node == nullptr) return keys;
    for (int i = 0; i < node->getArraySize(); ++i)
        keys.emplace_back(node->getArrayNodeFromPosition(i)->getNameView());
    return keys;
}

class DirectoryScanTest : public test::RuntimeFileTest {
protected:
    // Here sub is created before include, while the tests expect include first: the results follow
    // the names and not the order of creation.
    void SetUp() override {
        scratch.write("p/a.txt", "");
        scratch.write("p/page.html", "");
        scratch.write("p/sub/b.txt", "");
        scratch.write("p/sub/include/x.h", "");
        scratch.write("p/include/y.h", "");
        scratch.write("p/include/notes.txt", "");
        scratch.write("p/.svn/entries", "");
        // This directory holds nothing but a dotted directory, so a scan must find it empty.
        scratch.write("empty/.keep/x", "");
        p = scratch.path("p");
    }
    std::string p;
    DtaScriptVariable node{nullptr, "node"};
};

TEST_F(DirectoryScanTest, ExploreFillsTheNodeLayout) {
    ASSERT_TRUE(KXRuntime::exploreDirectory(&node, p, true));
    // Values of directories are paths with a slash at the end; their keys are bare names without
    // it.
    EXPECT_EQ(node.getValueView(), p + "/");
    EXPECT_EQ(keysOf(node.getNode("files")), (std::vector<std::string>{"a.txt", "page.html"}));
    EXPECT_EQ(node.getNode("files")->getArrayNodeFromKey("a.txt")->getValueView(), "a.txt");
    DtaScriptVariable* directories = node.getNode("directories");
    EXPECT_EQ(keysOf(directories), (std::vector<std::string>{"include", "sub"}));
    DtaScriptVariable* sub = directories->getArrayNodeFromKey("sub");
    EXPECT_EQ(sub->getValueView(), p + "/sub/");
    EXPECT_EQ(keysOf(sub->getNode("files")), (std::vector<std::string>{"b.txt"}));
    EXPECT_EQ(sub->getNode("directories")->getArrayNodeFromKey("include")->getValueView(),
              p + "/sub/include/");

    // Without recursion a subdirectory is still listed with its path but has no children. The same
    // node held the deep result before, so this also shows that the old branches are dropped.
    ASSERT_TRUE(KXRuntime::exploreDirectory(&node, p, false));
    sub = node.getNode("directories")->getArrayNodeFromKey("sub");
    EXPECT_EQ(sub->getValueView(), p + "/sub/");
    EXPECT_EQ(sub->getNode("files"), nullptr);
    EXPECT_EQ(sub->getAttributeCount(), 0);
}

TEST_F(DirectoryScanTest, AnEmptyDirectoryHasNeitherFilesNorDirectories) {
    // Leftovers that the call must clear: the value is replaced and the stale child disappears.
    node.setValue("old");
    node.insertNode("stale")->setValue("x");
    ASSERT_TRUE(KXRuntime::exploreDirectory(&node, scratch.path("empty"), true));
    EXPECT_EQ(node.getValueView(), scratch.path("empty/"));
    EXPECT_EQ(node.getAttributeCount(), 0);
}

// A directory that cannot be found gives false, and the node is not cleared beforehand.
TEST_F(DirectoryScanTest, AMissingPathLeavesTheNodeAlone) {
    node.setValue("kept");
    node.insertNode("files")->setValue("kept too");
    std::string missing = scratch.path("missing");
    EXPECT_FALSE(KXRuntime::exploreDirectory(&node, missing, true));
    EXPECT_FALSE(KXRuntime::scanDirectories(&node, missing, "*"));
    EXPECT_FALSE(KXRuntime::scanFiles(&node, missing, "*", true));
    EXPECT_EQ(node.getValueView(), "kept");
    EXPECT_EQ(node.getNode("files")->getValueView(), "kept too");
}

// The pattern filters files and not directories: sub has no header of its own and is kept. Where
// no file matches, the "files" node is absent rather than empty.
TEST_F(DirectoryScanTest, ScanDirectoriesKeepsEveryDirectoryAndMatchingFiles) {
    ASSERT_TRUE(KXRuntime::scanDirectories(&node, p, "*.h"));
    EXPECT_EQ(node.getNode("files"), nullptr);
    DtaScriptVariable* include = node.getNode("directories")->getArrayNodeFromKey("include");
    EXPECT_EQ(keysOf(include->getNode("files")), (std::vector<std::string>{"y.h"}));
    DtaScriptVariable* sub = node.getNode("directories")->getArrayNodeFromKey("sub");
    EXPECT_EQ(sub->getNode("files"), nullptr);
    EXPECT_EQ(keysOf(sub->getNode("directories")), (std::vector<std::string>{"include"}));
}

TEST_F(DirectoryScanTest, ScanFilesListsPathsFlat) {
    // Keys and values are both the path, built from the given directory and the place where the
    // file was found.
    ASSERT_TRUE(KXRuntime::scanFiles(&node, p, "*.txt", true));
    EXPECT_EQ(keysOf(&node),
              (std::vector<std::string>{p + "/a.txt", p + "/include/notes.txt", p + "/sub/b.txt"}));
    EXPECT_EQ(node.getArrayNodeFromPosition(0)->getValueView(), p + "/a.txt");

    // The pattern must cover the whole name, so page.html does not match. Finding nothing is still
    // success, with the previous entries gone.
    ASSERT_TRUE(KXRuntime::scanFiles(&node, p, "*.htm", false));
    EXPECT_EQ(node.getArraySize(), 0);

    // The pattern may carry a directory part, which is followed even without recursion.
    ASSERT_TRUE(KXRuntime::scanFiles(&node, p, "sub/*.txt", false));
    EXPECT_EQ(keysOf(&node), (std::vector<std::string>{p + "/sub/b.txt"}));

    // With recursion the directory part is looked for below p as well, which finds both
    // include/y.h and sub/include/x.h.
    ASSERT_TRUE(KXRuntime::scanFiles(&node, p, "include/*.h", true));
    EXPECT_EQ(keysOf(&node), (std::vector<std::string>{p + "/include/y.h", p + "/sub/include/x.h"}));

    // Makes p the current directory until the test ends. With no directory given, the paths come
    // out relative and without a prefix.
    test::CurrentDirectory here(p);
    ASSERT_TRUE(KXRuntime::scanFiles(&node, "", "*.txt", false));
    EXPECT_EQ(keysOf(&node), (std::vector<std::string>{"a.txt"}));
    ASSERT_TRUE(KXRuntime::scanFiles(&node, "", "sub\\*.txt", false));
    EXPECT_EQ(keysOf(&node), (std::vector<std::string>{"sub\\b.txt"}));
}

} // namespace
