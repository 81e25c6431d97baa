/*
 * Saves trees of DtaScriptVariable nodes to files, loads them back and compares the exact text,
 * the resulting nodes or the error message. Files live in a ProjectTestFolder made by each test,
 * and trees are mostly parentless nodes from freeNode. The global project root and the include
 * paths outlive a test, so the tests that change them put them back to empty. The text form is
 * checked in both directions; the XML form is checked for saving, and loading it has to be
 * refused.
 */
#include "core/project/ParseTreeFiles.h"
#include "UtlException.h"
#include "core/files/IncludePaths.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "platform/FaultInjection.h"

#include "ProjectTestFolder.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

using namespace Quarnefold;
using Quarnefold::testing::ProjectTestFolder;

namespace {

// The writer puts a space after '=' and another before '{', so a node without a value shows two
// spaces there. A reference is written as the path of its target, starting at the root's name,
// followed by the target's value.
const char* const exampleText = "\"project\" =  {\n"
                                "\t.name = \"demo\",\n"
                                "\t.main = &ref \"project.name\" = \"demo\",\n"
                                "\t.list =  {\n"
                                "\t\t[\n"
                                "\t\t\t\"0\":\"first\",\n"
                                "\t\t\t\"1\":\"second\"\n"
                                "\t\t]\n"
                                "\t}\n"
                                "}\n";

// Returns a fixed text when nothing is thrown, so a missing error shows up as a readable mismatch.
// Exceptions of other types pass through and fail the test.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const UtlException& e) {
        return e.getMessage();
    }
    return "(no error)";
}

// The null parent makes the node a root owned by the caller. Its name opens the saved file and the
// path of each reference, as in "tree.target".
std::unique_ptr<DtaScriptVariable> freeNode(const char* name = "tree") {
    return std::make_unique<DtaScriptVariable>(nullptr, name);
}

// The saved text starts with the name of the new node, "tree", whatever root name the input has.
// Input and output can therefore be equal only if the input was saved from a node of that name.
std::string loadAndSave(ProjectTestFolder& folder, const std::string& text) {
    folder.write("in.txt", text);
    auto tree = freeNode();
    loadProject(folder.path("in.txt"), tree.get());
    saveProject(folder.path("out.txt"), tree.get());
    return folder.read("out.txt");
}

} // namespace

TEST(ParseTreeFiles, SavesTheProjectExampleAndLoadsItBack) {
    ProjectTestFolder folder;
    DtaScriptVariable& root = DtaGlobalProject::getInstance().getRoot();
    // The root belongs to a singleton shared by the whole process, so nodes left by earlier code
    // would appear in the saved text.
    root.clearNode();
    DtaScriptVariable* name = root.insertNode("name");
    name->setValue("demo");
    // Passing a node instead of text makes "main" a reference, which the writer shows as &ref.
    root.insertNode("main")->setValue(name);
    DtaScriptVariable* list = root.insertNode("list");
    list->pushItem("first");
    list->pushItem("second");
    saveProject(folder.path("a.t"), &root); // a three-letter name is text, not XML
    EXPECT_EQ(folder.read("a.t"), exampleText);

    auto loaded = freeNode();
    loadProject(folder.path("a.t"), loaded.get());
    EXPECT_STREQ(loaded->getNode("name")->getValue(), "demo");
    DtaScriptVariable* main = loaded->getNode("main");
    EXPECT_EQ(main->getReference(), nullptr); // a reference loads as its text
    EXPECT_STREQ(main->getValue(), "demo");
    ASSERT_EQ(loaded->getNode("list")->getArraySize(), 2);
    EXPECT_STREQ(loaded->getNode("list")->getArrayNodeFromKey("1")->getValue(), "second");

    // Loading without a node fills the project root; the file's root name is not used.
    root.clearNode();
    loadProject(folder.path("a.t"), nullptr);
    EXPECT_STREQ(root.getNode("main")->getValue(), "demo");
    // Leaves the shared root empty for whatever runs next in this process.
    root.clearNode();
}

TEST(ParseTreeFiles, ValuesOfAnyBytesAndLengthRoundTrip) {
    ProjectTestFolder folder;
    auto tree = freeNode();
    // Holds the characters that the writer escapes (quote, backslash, tab, form feed, newline,
    // carriage return, bell) and two bytes, 0x7f and 0xe9, that have to go through unchanged.
    const std::string awkward = "q\"b\\t\tf\fn\nr\rbell\a\x7f\xe9";
    tree->insertNode("awkward")->setValue(awkward);
    // A value this long would be cut or split by a reader or writer that works with a smaller
    // fixed buffer.
    const std::string longText(100000, 'x');
    tree->insertNode("long")->setValue(longText);
    // A node can hold a value and an array at once. The value is then written before the brace,
    // and a quote inside the key is escaped like one inside a value.
    DtaScriptVariable* both = tree->insertNode("both");
    both->setValue("v");
    both->addItem("k\"ey")->setValue("item");
    saveProject(folder.path("t.txt"), tree.get());
    const std::string text = folder.read("t.txt");
    EXPECT_NE(text.find("\"q\\\"b\\\\t\\tf\\fn\\nr\\rbell\\a\x7f\xe9\""), std::string::npos);
    EXPECT_NE(text.find(".both = \"v\" {\n\t\t[\n\t\t\t\"k\\\"ey\":\"item\"\n\t\t]\n\t}"), std::string::npos);

    auto loaded = freeNode();
    loadProject(folder.path("t.txt"), loaded.get());
    EXPECT_EQ(loaded->getNode("awkward")->getValueView(), awkward);
    EXPECT_EQ(loaded->getNode("long")->getValueView(), longText);
    EXPECT_STREQ(loaded->getNode("both")->getValue(), "v");
    EXPECT_STREQ(loaded->getNode("both")->getArrayNodeFromKey("k\"ey")->getValue(), "item");
    // Saving the loaded tree again must give the same bytes, which also covers order and layout
    // that the checks above do not look at.
    EXPECT_EQ(loadAndSave(folder, text), text);
}

TEST(ParseTreeFiles, SmallShapesOfNodes) {
    ProjectTestFolder folder;
    struct Case {
        const char* what;
        std::function<void(DtaScriptVariable&)> build;
        const char* text;
    };
    const Case cases[] = {
        {"value only", [](DtaScriptVariable& n) { n.setValue("v"); }, "\"tree\" = \"v\"\n"},
        {"nothing", [](DtaScriptVariable&) {}, "\"tree\" = \"\"\n"},
        {"emptied array is no array",
         [](DtaScriptVariable& n) {
             n.pushItem("x");
             // After the removal the node must be written as if it had never held an array, with
             // an empty value and no brackets.
             n.removeAllElements();
         },
         "\"tree\" = \"\"\n"},
        {"attribute then array",
         [](DtaScriptVariable& n) {
             n.insertNode("a");
             n.pushItem("i");
         },
         "\"tree\" =  {\n\t.a = \"\",\n\t[\n\t\t\"0\":\"i\"\n\t]\n}\n"},
        {"reference to a node without value",
         [](DtaScriptVariable& n) {
             DtaScriptVariable* target = n.insertNode("target");
             // The target has no value, so the reference ends after the path, without the second
             // '=' seen in exampleText.
             n.insertNode("r")->setValue(target);
         },
         "\"tree\" =  {\n\t.target = \"\",\n\t.r = &ref \"tree.target\"\n}\n"},
    };
    for (const Case& c : cases) {
        auto tree = freeNode();
        c.build(*tree);
        // The cases share one file name, so saving must replace the old content: the second text
        // is shorter than the first and would otherwise keep its tail.
        saveProject(folder.path("s.txt"), tree.get());
        EXPECT_EQ(folder.read("s.txt"), c.text) << c.what;
    }
}

TEST(ParseTreeFiles, LoaderAcceptsCommentsBareItemsAndEmptyArrays) {
    ProjectTestFolder folder;
    // The reader takes more than the writer produces. Comments may stand between tokens, an array
    // may be empty, and an item may lack a key, a value or both. The text after the last closing
    // brace must not cause an error.
    folder.write("in.txt",
                 "// saved by hand\n\"x\" = /* top */ {\n"
                 "\t.a = \"1\", // first\n"
                 "\t/* between */ .b = \"2\",\n"
                 "\t.empty = { [ ] },\n"
                 "\t.bare = { [ \"first\", \"second\" { .c = \"3\" }, { .d = \"4\" }, \"k\" : \"v\" ] }\n"
                 "} trailing text is not read");
    auto tree = freeNode();
    tree->insertNode("kept")->setValue("before"); // loading does not clear the node
    loadProject(folder.path("in.txt"), tree.get());
    EXPECT_STREQ(tree->getNode("kept")->getValue(), "before");
    EXPECT_STREQ(tree->getNode("a")->getValue(), "1");
    EXPECT_STREQ(tree->getNode("b")->getValue(), "2");
    EXPECT_EQ(tree->getNode("empty")->getArraySize(), 0);
    DtaScriptVariable* bare = tree->getNode("bare");
    ASSERT_EQ(bare->getArraySize(), 4);
    EXPECT_STREQ(bare->getArrayNodeFromPosition(0)->getValue(), "first");
    // An item without a key gets its position as its name, which matches the keys that pushItem
    // produces.
    EXPECT_STREQ(bare->getArrayNodeFromPosition(0)->getName(), "0");
    EXPECT_STREQ(bare->getArrayNodeFromPosition(1)->getValue(), "second");
    EXPECT_STREQ(bare->getArrayNodeFromPosition(1)->getNode("c")->getValue(), "3");
    // The third item is a bare brace block: it has attributes but no value, and still takes a
    // position of its own.
    EXPECT_STREQ(bare->getArrayNodeFromPosition(2)->getNode("d")->getValue(), "4");
    EXPECT_STREQ(bare->getArrayNodeFromKey("k")->getValue(), "v");
}

TEST(ParseTreeFiles, SyntaxErrorsNameTheirLine) {
    ProjectTestFolder folder;
    const std::pair<const char*, const char*> cases[] = {
        {"x = \"\"", "line 1, complete name of the parse tree to load is expected between double quotes"},
        {"\"x\" \"\"", "line 1, '=' expected"},
        {"\"x\" =\n&rf \"a\"", "line 2, reference node should be announced by '&ref'"},
        {"\"x\" = &ref a", "line 1, reference node expected between double quotes"},
        {"\"x\" = &ref \"a\" = b", "line 1, syntax error: value expected between double quotes"},
        {"\"x\" = {\n.1 = \"\"}", "line 2, attribute name expected"},
        {"\"x\" = { .a \"\" }", "line 1, syntax error, '=' expected"},
        {"\"x\" = { .a = \"\" .b = \"\" }", "line 1, syntax error, '}' expected"},
        {"\"x\" = { [ \"0\":\"a\" \"1\":\"b\" ] }", "line 1, syntax error, ']' expected"},
        {"\"x\" = { a }", "line 1, syntax error"},
        {"\"x\" = { .a = \"broken\nstring\" }", "line 1, syntax error, '}' expected"},
        {"\"x\" = { .a = \"open /* comment", "line 1, syntax error, '}' expected"},
        {"\"x\" = { .a = \"\", /* unclosed", "line 1, syntax error"},
    };
    for (const auto& [text, message] : cases) {
        folder.write("bad.txt", text);
        // A new tree for each row, because a failed load may leave nodes behind.
        auto tree = freeNode();
        EXPECT_EQ(messageOf([&] { loadProject(folder.path("bad.txt"), tree.get()); }), message) << text;
    }
}

TEST(ParseTreeFiles, DamagedFileKeepsWhatWasRead) {
    ProjectTestFolder folder;
    auto tree = freeNode();
    for (int i = 0; i < 50; ++i)
        tree->insertNode("a" + std::to_string(i))->pushItem(std::to_string(i));
    saveProject(folder.path("whole.txt"), tree.get());
    const std::string text = folder.read("whole.txt");
    // The last cut drops the three bytes "\n}\n", so the attributes are complete and just the
    // closing brace of the root is missing.
    for (std::size_t cut : {text.size() / 3, text.size() / 2, text.size() - 3}) {
        folder.write("cut.txt", text.substr(0, cut));
        auto loaded = freeNode();
        const std::string message = messageOf([&] { loadProject(folder.path("cut.txt"), loaded.get()); });
        // rfind with position 0 can match at the start alone, so this tests that the message
        // begins with "line ".
        EXPECT_EQ(message.rfind("line ", 0), 0u) << message;
        // Attributes read before the damage stay in the node although the load throws.
        EXPECT_GT(loaded->getAttributeCount(), 0);
    }
}

TEST(ParseTreeFiles, DeepTreesRoundTrip) {
    ProjectTestFolder folder;
    auto tree = freeNode();
    DtaScriptVariable* node = tree.get();
    // Written with one tab per level on opening and closing lines, 2000 levels already make about
    // four million tabs. The deeper tree below is therefore built as text without indentation,
    // whose size grows in step with the depth.
    for (int i = 0; i < 2000; ++i)
        node = node->insertNode("a");
    node->setValue("bottom");
    saveProject(folder.path("deep.txt"), tree.get());
    auto loaded = freeNode();
    loadProject(folder.path("deep.txt"), loaded.get());
    node = loaded.get();
    // The test for null ends the walk at the first missing level, so the assertion below reports
    // it instead of the loop calling through a null pointer.
    for (int i = 0; i < 2000 && node; ++i)
        node = node->getNode("a");
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->getValue(), "bottom");

    // Any depth is read, far beyond what a recursive reader's stack holds.
    constexpr int depth = 50000;
    std::string nested = "\"x\" = ";
    for (int i = 0; i < depth; ++i)
        nested += "{.a=";
    nested += "\"bottom\"";
    for (int i = 0; i < depth; ++i)
        nested += '}';
    folder.write("nested.txt", nested);
    // This tree is also destroyed at the end of the test, so freeing nodes has to cope with the
    // same depth as reading them.
    auto deep = freeNode();
    loadProject(folder.path("nested.txt"), deep.get());
    node = deep.get();
    for (int i = 0; i < depth && node; ++i)
        node = node->getNode("a");
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->getValue(), "bottom");
}

TEST(ParseTreeFiles, SaveFailuresAreReported) {
    ProjectTestFolder folder;
    auto tree = freeNode();
    tree->setValue("some text");
    EXPECT_EQ(messageOf([&] { saveProject(folder.path("t.txt"), nullptr); }),
              "cannot save an empty node to a file");
    // Nothing creates the folder "missing", and saveProject is expected to fail rather than make
    // it.
    const std::string noDirectory = folder.path("missing/t.txt");
    EXPECT_EQ(messageOf([&] { saveProject(noDirectory, tree.get()); }),
              "unable to open file \"" + noDirectory + "\" for writing");
    // On Linux this device opens normally and refuses writes with "no space left", so the failure
    // comes after a successful open. The number in the message is the same as for the EIO below,
    // so it does not carry the system's error code.
    EXPECT_EQ(messageOf([&] { saveProject("/dev/full", tree.get()); }),
              "error [32] has occurred while saving bytes into file \"/dev/full\"");
    // A close that fails (a network disk refusing the last bytes) is no success either.
    {
        // The block limits the life of the injected failure, so that it ends before the test
        // folder is cleaned up.
        platform::ScopedFailure failure(platform::SystemCall::close, EIO);
        EXPECT_EQ(messageOf([&] { saveProject(folder.path("t.txt"), tree.get()); }),
                  "error [32] has occurred while saving bytes into file \"" + folder.path("t.txt") + "\"");
    }
}

TEST(ParseTreeFiles, LoadFindsFilesAlongIncludePathsAndRefusesXML) {
    ProjectTestFolder folder;
    folder.write("lib/tree.txt", "\"x\" = \"found\"");
    folder.write("tree.xml", "<x/>");
    auto tree = freeNode();
    // With no include path set, the name is relative to the working directory, where it does not
    // exist.
    EXPECT_EQ(messageOf([&] { loadProject("lib/tree.txt", tree.get()); }),
              "unable to open file \"lib/tree.txt\" for reading");
    UtlIncludePaths::setIncludePaths({folder.path("") + "/"});
    loadProject("lib/tree.txt", tree.get());
    // Include paths are static, so they are emptied again before the next checks and tests.
    UtlIncludePaths::setIncludePaths({});
    EXPECT_STREQ(tree->getValue(), "found");
    // The file exists, so this refusal is about the format and not about a failed open.
    EXPECT_EQ(messageOf([&] { loadProject(folder.path("tree.xml"), tree.get()); }),
              "loadProject() isn't able to load yet a parse tree previously saved to XML");
    // A directory has to be reported like a file that cannot be opened, not read as an empty one.
    EXPECT_EQ(messageOf([&] { loadProject(folder.path(""), tree.get()); }),
              "unable to open file \"" + folder.path("") + "\" for reading");
}

TEST(ParseTreeFiles, SavesXMLWithItemsBeforeAttributes) {
    ProjectTestFolder folder;
    auto tree = freeNode("project");
    DtaScriptVariable* name = tree->insertNode("name");
    name->setValue("demo <&> \"quoted\"");
    tree->insertNode("main")->setValue(name);
    DtaScriptVariable* list = tree->insertNode("list");
    list->pushItem("first");
    list->pushItem("second")->insertNode("extra");
    list->insertNode("size")->setValue("2");
    // Added after the attributes on purpose: the expected text still has it first, as items come
    // before attributes at each level.
    tree->pushItem("top item");
    saveProject(folder.path("tree.xml"), tree.get());
    // A node without a value gets no __VALUE, and a reference gets the path of its target alone,
    // without the target's value. An element closes itself unless it has children, which is why
    // the second item has a separate end tag.
    EXPECT_EQ(folder.read("tree.xml"), "<project>\n"
                                       "\t<__ARRAY_ENTRY __KEY=\"0\" __VALUE=\"top item\" />\n"
                                       "\t<name __VALUE=\"demo &lt;&amp;&gt; &quot;quoted&quot;\" />\n"
                                       "\t<main __REFERENCE=\"project.name\" />\n"
                                       "\t<list>\n"
                                       "\t\t<__ARRAY_ENTRY __KEY=\"0\" __VALUE=\"first\" />\n"
                                       "\t\t<__ARRAY_ENTRY __KEY=\"1\" __VALUE=\"second\">\n"
                                       "\t\t\t<extra />\n"
                                       "\t\t</__ARRAY_ENTRY>\n"
                                       "\t\t<size __VALUE=\"2\" />\n"
                                       "\t</list>\n"
                                       "</project>\n");
    // A full disk under the XML writer too.
    std::filesystem::create_symlink("/dev/full", folder.path("full.xml"));
    // The link gives the full device a name ending in .xml, which selects the XML writer. The
    // message must name the link, not its target.
    EXPECT_EQ(messageOf([&] { saveProject(folder.path("full.xml"), tree.get()); }),
              "error [32] has occurred while saving bytes into file \"" + folder.path("full.xml") + "\"");
}
