#include "core/DtaScriptVariable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/NodeTestSupport.h"

using namespace Quarnefold;

namespace {

std::vector<std::string> keys(DtaScriptVariable& node) {
    std::vector<std::string> result;
    if (DtaArrayContainer* array = node.getArray()) {
        for (DtaScriptVariable* item : *array)
            result.emplace_back(item->getNameView());
    }
    return result;
}

std::vector<std::string> keysOf(const std::vector<DtaScriptVariable*>& items) {
    std::vector<std::string> result;
    for (DtaScriptVariable* item : items)
        result.emplace_back(item->getNameView());
    return result;
}

} // namespace

TEST(Array, PushCreateAndLookup) {
    DtaScriptVariable n(nullptr, "n");
    EXPECT_EQ(n.getArray(), nullptr);
    EXPECT_EQ(n.getArraySize(), 0);
    n.pushItem("a");
    n.pushItem("");
    n.createArrayItem("k")->setValue("kv");
    EXPECT_EQ(keys(n), (std::vector<std::string>{"0", "1", "k"}));
    EXPECT_STREQ(n.getArrayNodeFromKey("0")->getValue(), "a");
    EXPECT_EQ(n.getArrayNodeFromKey("1")->getValue(), nullptr);
    EXPECT_STREQ(n.getArrayNodeFromKey("k")->getValue(), "kv");
    EXPECT_EQ(n.getArrayNodeFromKey("01"), nullptr);
    EXPECT_EQ(n.getArrayNodeFromKey("never seen anywhere"), nullptr);
    EXPECT_EQ(n.getArrayNodeFromPosition(2)->getNameView(), "k");
    EXPECT_EQ(n.getArrayNodeFromPosition(3), nullptr);
    EXPECT_EQ(n.getArrayNodeFromPosition(-1), nullptr);
    EXPECT_EQ(n.addItem("k"), n.getArrayNodeFromKey("k"));
    EXPECT_EQ(n.addItem(7)->getNameView(), "7");

    // Lookups follow references; so does addItem, while createArrayItem and
    // pushItem work on the node itself.
    DtaScriptVariable r(nullptr, "r");
    r.setValue(&n);
    EXPECT_EQ(r.getArraySize(), 4);
    EXPECT_EQ(r.getArrayNodeFromKey("k"), n.getArrayNodeFromKey("k"));
    EXPECT_EQ(r.addItem("new")->getParent(), &n);
    EXPECT_EQ(r.pushItem("own")->getParent(), &r);
    EXPECT_EQ(r.getArraySize(), 5); // the referenced array
}

TEST(Array, DuplicateKeysAnswerFirstUntilTheIndexIsBuiltThenLast) {
    DtaScriptVariable n(nullptr, "n");
    for (int i = 0; i < 3; ++i)
        n.pushItem("");
    n.removeElement("1");
    DtaScriptVariable* firstTwo = n.getArrayNodeFromKey("2");
    DtaScriptVariable* secondTwo = n.pushItem("dup"); // keyed by the count: a second "2"
    EXPECT_EQ(secondTwo->getNameView(), "2");
    EXPECT_EQ(n.getArrayNodeFromKey("2"), firstTwo);
    while (n.getArraySize() < 12)
        n.createArrayItem("x" + std::to_string(n.getArraySize()));
    EXPECT_EQ(n.getArrayNodeFromKey("2"), secondTwo);

    // Removing one duplicate leaves the other one found.
    n.removeNode(secondTwo);
    EXPECT_EQ(n.getArrayNodeFromKey("2"), firstTwo);
}

TEST(Array, SurvivorOfASharedKeyIsFoundAfterRemoval) {
    for (int size : {3, 20}) {
        DtaScriptVariable n(nullptr, "n");
        for (int i = 0; i < size; ++i)
            n.createArrayItem("k" + std::to_string(i));
        DtaScriptVariable* a = n.createArrayItem("dup");
        DtaScriptVariable* b = n.createArrayItem("dup");
        n.getSortedArray(); // builds the index: last entered wins
        EXPECT_EQ(n.getArrayNodeFromKey("dup"), b);
        n.removeElement("dup"); // the first one
        EXPECT_EQ(n.getArrayNodeFromKey("dup"), b) << size;
        EXPECT_EQ(n.getSortedArray()->at("dup"), b);
        n.createArrayItem("dup2");
        n.removeNode(b);
        EXPECT_EQ(n.getArrayNodeFromKey("dup"), nullptr);
        EXPECT_EQ(n.getSortedArray()->count("dup"), 0u);
        (void)a;
    }
}

TEST(Array, LookupOfKeysAppendedAfterTheIndex) {
    DtaScriptVariable n(nullptr, "n");
    for (int i = 0; i < 12; ++i)
        n.createArrayItem("k" + std::to_string(i));
    EXPECT_NE(n.getArrayNodeFromKey("k5"), nullptr);
    DtaScriptVariable* later = n.createArrayItem("late");
    EXPECT_EQ(n.getArrayNodeFromKey("late"), later);
}

TEST(Array, InsertElementAt) {
    DtaScriptVariable n(nullptr, "n");
    EXPECT_EQ(n.insertElementAt("", 1), nullptr);
    EXPECT_NE(n.insertElementAt("", 0), nullptr);
    n.createArrayItem("1");
    n.createArrayItem("3");
    EXPECT_EQ(n.insertElementAt("1", 0), nullptr);
    EXPECT_EQ(keys(n), (std::vector<std::string>{"0", "1", "3"}));
    EXPECT_EQ(n.insertElementAt("", 1)->getNameView(), "4");  // 3 is taken
    EXPECT_EQ(n.insertElementAt("z", 4)->getNameView(), "z"); // at the size: appends
    EXPECT_EQ(n.insertElementAt("y", 6), nullptr);
    EXPECT_EQ(n.insertElementAt("y", -1), nullptr);
    EXPECT_EQ(keys(n), (std::vector<std::string>{"0", "4", "1", "3", "z"}));
    EXPECT_EQ(n.getArrayNodeFromKey("4")->getNameView(), "4");
    EXPECT_EQ(n.getArrayNodeFromKey("1"), n.getArrayNodeFromPosition(2));
}

TEST(Array, RemovalsAndNotifications) {
    std::vector<std::string> log;
    DtaScriptVariable n(nullptr, "n");
    n.addListener(new RecordingListener(log, "n"));
    n.removeFirstElement();
    n.removeLastElement();
    n.removeElement("x");
    EXPECT_TRUE(log.empty());
    for (int i = 0; i < 5; ++i)
        n.pushItem(std::to_string(i));
    log.clear();
    n.removeFirstElement();
    n.removeLastElement();
    n.removeElement("2");
    EXPECT_EQ(keys(n), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(log.size(), 3u);
    EXPECT_STREQ(n.getArrayNodeFromKey("3")->getValue(), "3");
    n.removeFirstElement();
    n.removeFirstElement();
    EXPECT_NE(n.getArray(), nullptr); // an emptied array is still an array
    EXPECT_EQ(n.getArraySize(), 0);
    log.clear();
    n.removeAllElements();
    EXPECT_EQ(n.getArray(), nullptr);
    n.clearArray();
    EXPECT_EQ(log.size(), 2u); // both notify even without array
}

TEST(Array, QueueOfPushesAndFrontRemovalsKeepsKeys) {
    DtaScriptVariable n(nullptr, "n");
    for (int i = 0; i < 1000; ++i) {
        n.pushItem("v");
        if (i % 3 == 0) n.removeFirstElement();
    }
    // Keys are the counts at push time: duplicates appear once the front moves.
    int size = n.getArraySize();
    EXPECT_EQ(size, 666);
    for (int i = 0; i < size; ++i)
        EXPECT_EQ(n.getArrayNodeFromPosition(i)->getParent(), &n);
    std::string lastKey(n.getArrayNodeFromPosition(size - 1)->getNameView());
    EXPECT_NE(n.getArrayNodeFromKey(lastKey), nullptr);
}

TEST(Array, InvertAndSort) {
    DtaScriptVariable n(nullptr, "n");
    for (const char* k : {"b", "B", "a"})
        n.createArrayItem(k);
    DtaScriptVariable* b = n.getArrayNodeFromKey("b");
    n.invertArray();
    EXPECT_EQ(keys(n), (std::vector<std::string>{"a", "B", "b"}));
    EXPECT_EQ(n.getArrayNodeFromKey("b"), b);
    n.sortArray();
    EXPECT_EQ(keys(n), (std::vector<std::string>{"B", "a", "b"}));

    // Decimal keys sort as texts; the sort is stable and keeps duplicates.
    DtaScriptVariable d(nullptr, "d");
    for (int i = 0; i < 12; ++i)
        d.pushItem(std::to_string(i));
    d.createArrayItem("1")->setValue("second 1");
    d.sortArray();
    EXPECT_EQ(keys(d),
              (std::vector<std::string>{"0", "1", "1", "10", "11", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_STREQ(d.getArrayNodeFromPosition(2)->getValue(), "second 1");
    EXPECT_STREQ(d.getArrayNodeFromKey("10")->getValue(), "10");
    EXPECT_STREQ(d.getArrayNodeFromKey("2")->getValue(), "2");
}

TEST(Array, SortedViews) {
    DtaScriptVariable n(nullptr, "n");
    for (const char* k : {"b", "B", "a"})
        n.createArrayItem(k);
    n.getArrayNodeFromKey("b")->setValue("x");
    n.getArrayNodeFromKey("a")->setValue("Y");
    EXPECT_EQ(keysOf(*n.getSortedNoCaseArray()), (std::vector<std::string>{"a", "B", "b"}));
    EXPECT_EQ(keysOf(*n.getSortedArrayByValue()), (std::vector<std::string>{"B", "a", "b"}));
    EXPECT_EQ(keysOf(*n.getSortedNoCaseArrayByValue()), (std::vector<std::string>{"B", "b", "a"}));
    DtaSortedIndex* sorted = n.getSortedArray();
    ASSERT_NE(sorted, nullptr);
    std::vector<std::string> order;
    for (auto& [key, item] : *sorted)
        order.emplace_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "a", "b"}));
    DtaScriptVariable empty(nullptr, "e");
    EXPECT_EQ(empty.getSortedNoCaseArray(), nullptr);
    EXPECT_EQ(empty.getSortedArray(), nullptr);
}

TEST(Array, SetArrayReplacesTheItems) {
    DtaScriptVariable n(nullptr, "n");
    n.createArrayItem("old");
    n.setArray({"x", "", "z"});
    EXPECT_EQ(keys(n), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_STREQ(n.getArrayNodeFromKey("2")->getValue(), "z");
    EXPECT_EQ(n.getArrayNodeFromKey("1")->getValue(), nullptr);
}

TEST(Array, ManyAttributesStayInOrderAndAreFound) {
    DtaScriptVariable n(nullptr, "n");
    for (int i = 0; i < 40; ++i)
        n.insertNode("a" + std::to_string(i))->setValue(i);
    n.removeAttribute("a3");
    EXPECT_EQ(n.getAttributeCount(), 39);
    EXPECT_EQ(n.getNode("a3"), nullptr);
    EXPECT_EQ(n.getNode("a39")->getIntValue(), 39);
    EXPECT_EQ(n.getAttributes()[3].node->getNameView(), "a4");
}
