/*
 * Builds small node trees, derives one type per attribute name from them and compares the XML
 * description. describe() does this in memory through extractTypes and saveToXML; saveProjectTypes
 * does it for the root of the global project and writes a file. After an extraction, the static
 * getType gives access to the counts behind the percentages. Below the root, names whose nodes
 * have no children come out as XML attributes, the others as nested elements.
 */
#include "core/project/DtaProjectType.h"
#include "UtlException.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlXMLStream.h"

#include "ProjectTestFolder.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace Quarnefold;
using Quarnefold::testing::ProjectTestFolder;

namespace {

std::string describe(DtaScriptVariable& root) {
    std::ostringstream text;
    UtlXMLStream out(text);
    // saveToXML notes here the types it is inside of, to stop at cycles; finding the set empty
    // afterwards shows that the entries were taken out again.
    std::set<std::string> beingWritten;
    DtaProjectType::saveToXML(out, DtaProjectType::extractTypes(root), beingWritten);
    EXPECT_TRUE(beingWritten.empty());
    return text.str();
}

} // namespace

TEST(DtaProjectType, AttributesOfItemsGoUnderArrayType) {
    DtaScriptVariable root(nullptr, "project");
    root.insertNode("name")->setValue("demo");
    DtaScriptVariable* classes = root.insertNode("classes");
    // Items are merged into one __ARRAY_TYPE: name is in both of the 2 items, hence compulsory.
    classes->pushItem("")->insertNode("name")->setValue("A");
    classes->pushItem("")->insertNode("name")->setValue("B");
    EXPECT_EQ(describe(root), "<project name=\"compulsory\">\n"
                              "\t<classes>\n"
                              "\t\t<__ARRAY_TYPE name=\"compulsory\">\n"
                              "\t\t</__ARRAY_TYPE>\n"
                              "\t</classes>\n"
                              "</project>\n");
    DtaProjectType* name = DtaProjectType::getType("name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getNodeCount(), 3); // one type for every attribute so named
    EXPECT_EQ(DtaProjectType::getType("classes")->getArrayItemCount(), 2);
    EXPECT_EQ(DtaProjectType::getType("absent"), nullptr);
}

TEST(DtaProjectType, FrequenciesAndNestedTypes) {
    DtaScriptVariable root(nullptr, "project");
    DtaScriptVariable* list = root.insertNode("list");
    // Gives 4 t nodes, 1 with rare (25%), and 3 u nodes, 2 with often: 66.6 is cut to 66. Always
    // is in 3 of 3, so compulsory.
    for (int i = 0; i < 4; ++i) {
        DtaScriptVariable* item = list->pushItem("");
        DtaScriptVariable* t = item->insertNode("t");
        if (i == 0) t->insertNode("rare");
        if (i < 3) {
            DtaScriptVariable* u = item->insertNode("u");
            if (i < 2) u->insertNode("often");
            u->insertNode("Always"); // written through the stream's name normalisation
        }
    }
    EXPECT_EQ(describe(root), "<project>\n"
                              "\t<list>\n"
                              "\t\t<__ARRAY_TYPE>\n"
                              "\t\t\t<t rare=\"optional[25%]\">\n"
                              "\t\t\t</t>\n"
                              "\t\t\t<u always=\"compulsory\" often=\"optional[66%]\">\n"
                              "\t\t\t</u>\n"
                              "\t\t</__ARRAY_TYPE>\n"
                              "\t</list>\n"
                              "</project>\n");
}

TEST(DtaProjectType, RecursiveShapesAndBackReferencesEnd) {
    DtaScriptVariable root(nullptr, "project");
    // The three nodes share the type a, so a contains itself. The inner a is left out while a is
    // being written, yet the count below is still 3.
    root.insertNode("a")->insertNode("a")->insertNode("a")->setValue("leaf");
    DtaScriptVariable* list = root.insertNode("list");
    // The reference closes a loop in the tree; owner is described as a plain attribute and not
    // followed.
    list->addItem("x")->insertNode("owner")->setValue(list); // ref list["x"].owner = list
    EXPECT_EQ(describe(root), "<project>\n"
                              "\t<a>\n"
                              "\t</a>\n"
                              "\t<list>\n"
                              "\t\t<__ARRAY_TYPE owner=\"compulsory\">\n"
                              "\t\t</__ARRAY_TYPE>\n"
                              "\t</list>\n"
                              "</project>\n");
    EXPECT_EQ(DtaProjectType::getType("a")->getNodeCount(), 3);
    EXPECT_EQ(DtaProjectType::getType("list")->getArrayItemCount(), 1);
}

TEST(DtaProjectType, DeepTreesAreDescribedWithoutRecursion) {
    DtaScriptVariable root(nullptr, "project");
    DtaScriptVariable* node = &root;
    // One stack frame per level could exhaust the stack at this depth. Starting with "even" at 0,
    // the 100000 nodes split into 50000 of each name.
    for (int i = 0; i < 100000; ++i)
        node = node->insertNode(i % 2 ? "odd" : "even");
    describe(root);
    EXPECT_EQ(DtaProjectType::getType("odd")->getNodeCount(), 50000);
}

TEST(DtaProjectType, SaveProjectTypesChecksTheFile) {
    ProjectTestFolder folder;
    DtaScriptVariable& root = DtaGlobalProject::getInstance().getRoot();
    root.clearNode();
    root.insertNode("x")->setValue("1");
    saveProjectTypes(folder.path("types.xml"));
    EXPECT_EQ(folder.read("types.xml"), "<project x=\"compulsory\">\n</project>\n");
    root.clearNode();
    saveProjectTypes(folder.path("types.xml"));
    EXPECT_EQ(folder.read("types.xml"), "<project>\n</project>\n"); // nothing to describe, still an element

    // Turns the exception into text, so a call that wrongly succeeds shows up as a readable
    // mismatch.
    auto failure = [](const std::string& file) {
        try {
            saveProjectTypes(file);
        } catch (const UtlException& e) {
            return e.getMessage();
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(failure(folder.path("none/types.xml")),
              "unable to open file \"" + folder.path("none/types.xml") + "\" for writing");
    // /dev/full opens normally and refuses writes for lack of space, which leads to the second
    // message rather than the first.
    EXPECT_EQ(failure("/dev/full"), "error [32] has occurred while saving bytes into file \"/dev/full\"");
}
