/*
 * Checks the item arrays and attribute lists of DtaScriptVariable: keys, order, lookup, sorting,
 * removal, notifications and the effect of references. A key is found by scanning the list until
 * an index has been built, which happens on a lookup with at least 12 items or through
 * getSortedArray(). The difference shows with duplicate keys, where the scan gives the first item
 * and the index the last one entered. The fixed cases pin down single rules, and a random test
 * then plays the same steps on a node and on a plain model and compares both after every step.
 */
#include "core/node/DtaScriptVariable.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/NodeTestSupport.h"

using namespace Quarnefold;

namespace {

// Gives the keys in list order, duplicates included, and an empty result for a node without an
// array.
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
    // Pushing an empty text makes an item whose value is null, not an empty string.
    EXPECT_EQ(n.getArrayNodeFromKey("1")->getValue(), nullptr);
    EXPECT_STREQ(n.getArrayNodeFromKey("k")->getValue(), "kv");
    // Keys are compared as texts, so "01" does not find the item "1".
    EXPECT_EQ(n.getArrayNodeFromKey("01"), nullptr);
    EXPECT_EQ(n.getArrayNodeFromKey("never seen anywhere"), nullptr);
    EXPECT_EQ(n.getArrayNodeFromPosition(2)->getNameView(), "k");
    EXPECT_EQ(n.getArrayNodeFromPosition(3), nullptr);
    EXPECT_EQ(n.getArrayNodeFromPosition(-1), nullptr);
    // addItem returns the item already stored under a key, where createArrayItem would add a
    // duplicate.
    EXPECT_EQ(n.addItem("k"), n.getArrayNodeFromKey("k"));
    // The number is used as a key, not as a position: the new item is the fourth, yet it is called
    // "7".
    EXPECT_EQ(n.addItem(7)->getNameView(), "7");

    // Lookups follow references; so does addItem, while createArrayItem and
    // pushItem work on the node itself.
    DtaScriptVariable r(nullptr, "r");
    r.setValue(&n);
    EXPECT_EQ(r.getArraySize(), 4);
    EXPECT_EQ(r.getArrayNodeFromKey("k"), n.getArrayNodeFromKey("k"));
    EXPECT_EQ(r.addItem("new")->getParent(), &n);
    EXPECT_EQ(r.pushItem("own")->getParent(), &r);
    // Four items plus "new". The item "own" sits in r's own array and is not counted.
    EXPECT_EQ(r.getArraySize(), 5); // the referenced array
}

TEST(Array, DuplicateKeysAnswerFirstUntilTheIndexIsBuiltThenLast) {
    DtaScriptVariable n(nullptr, "n");
    for (int i = 0; i < 3; ++i)
        n.pushItem("");
    // Leaves the keys 0 and 2. The count is now 2, so the next push takes the key 2 once more.
    n.removeElement("1");
    DtaScriptVariable* firstTwo = n.getArrayNodeFromKey("2");
    DtaScriptVariable* secondTwo = n.pushItem("dup"); // keyed by the count: a second "2"
    EXPECT_EQ(secondTwo->getNameView(), "2");
    EXPECT_EQ(n.getArrayNodeFromKey("2"), firstTwo);
    // Twelve items are enough for the next lookup to build the index, and the answer for "2"
    // changes from the first item to the last entered.
    while (n.getArraySize() < 12)
        n.createArrayItem("x" + std::to_string(n.getArraySize()));
    EXPECT_EQ(n.getArrayNodeFromKey("2"), secondTwo);

    // Removing one duplicate leaves the other one found.
    n.removeNode(secondTwo);
    EXPECT_EQ(n.getArrayNodeFromKey("2"), firstTwo);
}

TEST(Array, SurvivorOfASharedKeyIsFoundAfterRemoval) {
    // With 3 the list holds 5 items in the end, too few for a lookup to build the index by itself.
    // With 20 it holds 22.
    for (int size : {3, 20}) {
        DtaScriptVariable n(nullptr, "n");
        for (int i = 0; i < size; ++i)
            n.createArrayItem("k" + std::to_string(i));
        DtaScriptVariable* a = n.createArrayItem("dup");
        DtaScriptVariable* b = n.createArrayItem("dup");
        n.getSortedArray(); // builds the index: last entered wins
        EXPECT_EQ(n.getArrayNodeFromKey("dup"), b);
        // Removal by key takes the first match in the list, although a lookup answers with the
        // last one. The index entry for b must survive this.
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
    // This lookup builds the index. An item created afterwards has to be entered in it, or it
    // would not be found.
    EXPECT_NE(n.getArrayNodeFromKey("k5"), nullptr);
    DtaScriptVariable* later = n.createArrayItem("late");
    EXPECT_EQ(n.getArrayNodeFromKey("late"), later);
}

TEST(Array, InsertElementAt) {
    DtaScriptVariable n(nullptr, "n");
    // An empty key asks for a generated one. Positions from 0 up to the size are valid, so an
    // empty array accepts 0 and refuses 1.
    EXPECT_EQ(n.insertElementAt("", 1), nullptr);
    EXPECT_NE(n.insertElementAt("", 0), nullptr);
    n.createArrayItem("1");
    n.createArrayItem("3");
    // A key that is already present is refused, unlike with createArrayItem, and the list stays as
    // it was.
    EXPECT_EQ(n.insertElementAt("1", 0), nullptr);
    EXPECT_EQ(keys(n), (std::vector<std::string>{"0", "1", "3"}));
    // The generated key starts at the count, 3, and moves up to the first free number.
    EXPECT_EQ(n.insertElementAt("", 1)->getNameView(), "4");  // 3 is taken
    EXPECT_EQ(n.insertElementAt("z", 4)->getNameView(), "z"); // at the size: appends
    EXPECT_EQ(n.insertElementAt("y", 6), nullptr);
    EXPECT_EQ(n.insertElementAt("y", -1), nullptr);
    EXPECT_EQ(keys(n), (std::vector<std::string>{"0", "4", "1", "3", "z"}));
    EXPECT_EQ(n.getArrayNodeFromKey("4")->getNameView(), "4");
    // The insertion moved "1" from position 1 to 2, and lookup by key and by position must still
    // agree.
    EXPECT_EQ(n.getArrayNodeFromKey("1"), n.getArrayNodeFromPosition(2));
}

TEST(Array, RemovalsAndNotifications) {
    std::vector<std::string> log;
    DtaScriptVariable n(nullptr, "n");
    n.addListener(new RecordingListener(log, "n"));
    // Removals that find nothing to remove are not reported to listeners.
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
    // The remaining items keep their keys: "3" is now at position 1 and is still found under its
    // old key.
    EXPECT_STREQ(n.getArrayNodeFromKey("3")->getValue(), "3");
    n.removeFirstElement();
    n.removeFirstElement();
    EXPECT_NE(n.getArray(), nullptr); // an emptied array is still an array
    EXPECT_EQ(n.getArraySize(), 0);
    log.clear();
    n.removeAllElements();
    // Unlike removing the items one by one, this drops the array itself.
    EXPECT_EQ(n.getArray(), nullptr);
    n.clearArray();
    EXPECT_EQ(log.size(), 2u); // both notify even without array
}

TEST(Array, QueueOfPushesAndFrontRemovalsKeepsKeys) {
    DtaScriptVariable n(nullptr, "n");
    for (int i = 0; i < 1000; ++i) {
        // Step 3 pushes key 2 and then drops the front, leaving 1 and 2. Step 4 sees a count of 2
        // and pushes a second key 2.
        n.pushItem("v");
        if (i % 3 == 0) n.removeFirstElement();
    }
    // Keys are the counts at push time: duplicates appear once the front moves.
    int size = n.getArraySize();
    // The front is removed at steps 0, 3 and so on up to 999, which makes 334 removals out of 1000
    // pushes.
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
    // Kept to show that inverting moves the same node and does not replace it.
    DtaScriptVariable* b = n.getArrayNodeFromKey("b");
    n.invertArray();
    EXPECT_EQ(keys(n), (std::vector<std::string>{"a", "B", "b"}));
    EXPECT_EQ(n.getArrayNodeFromKey("b"), b);
    n.sortArray();
    // Sorting goes by character code, so capital letters come before small ones.
    EXPECT_EQ(keys(n), (std::vector<std::string>{"B", "a", "b"}));

    // Decimal keys sort as texts; the sort is stable and keeps duplicates.
    DtaScriptVariable d(nullptr, "d");
    for (int i = 0; i < 12; ++i)
        d.pushItem(std::to_string(i));
    d.createArrayItem("1")->setValue("second 1");
    d.sortArray();
    EXPECT_EQ(keys(d),
              (std::vector<std::string>{"0", "1", "1", "10", "11", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // The later "1" stays behind the earlier one, which only a stable sort guarantees.
    EXPECT_STREQ(d.getArrayNodeFromPosition(2)->getValue(), "second 1");
    // Key and position differ after the sort: "10" is at position 3 and "2" at position 5. Lookups
    // by key must not take the number for a position.
    EXPECT_STREQ(d.getArrayNodeFromKey("10")->getValue(), "10");
    EXPECT_STREQ(d.getArrayNodeFromKey("2")->getValue(), "2");
}

TEST(Array, SortedViews) {
    DtaScriptVariable n(nullptr, "n");
    for (const char* k : {"b", "B", "a"})
        n.createArrayItem(k);
    n.getArrayNodeFromKey("b")->setValue("x");
    n.getArrayNodeFromKey("a")->setValue("Y");
    // "b" was entered before "B" but comes after it, so keys that differ only in case do not
    // simply keep their entry order.
    EXPECT_EQ(keysOf(*n.getSortedNoCaseArray()), (std::vector<std::string>{"a", "B", "b"}));
    // B has no value and sorts first. "Y" comes before "x" by character code and after it when
    // case is ignored, which swaps a and b in the next check.
    EXPECT_EQ(keysOf(*n.getSortedArrayByValue()), (std::vector<std::string>{"B", "a", "b"}));
    EXPECT_EQ(keysOf(*n.getSortedNoCaseArrayByValue()), (std::vector<std::string>{"B", "b", "a"}));
    DtaSortedIndex* sorted = n.getSortedArray();
    ASSERT_NE(sorted, nullptr);
    std::vector<std::string> order;
    for (auto& [key, item] : *sorted)
        order.emplace_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "a", "b"}));
    // A node without an array gives null and not an empty view, so callers have to test for it.
    DtaScriptVariable empty(nullptr, "e");
    EXPECT_EQ(empty.getSortedNoCaseArray(), nullptr);
    EXPECT_EQ(empty.getSortedArray(), nullptr);
}

TEST(Array, SetArrayReplacesTheItems) {
    DtaScriptVariable n(nullptr, "n");
    n.createArrayItem("old");
    n.setArray({"x", "", "z"});
    // The old item is gone and the keys count from 0 again.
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
    // Attributes keep the order of insertion, so a4 moves up into the place of a3. In name order
    // a11 would be at this place.
    EXPECT_EQ(n.getAttributes()[3].node->getNameView(), "a4");
}

// The first attribute is held in the list itself; the second moves both into
// a block, and removals, copies and clearing work the same on either form.
TEST(Array, FirstAttributeInPlaceThenInABlock) {
    DtaScriptVariable n(nullptr, "n");
    EXPECT_EQ(n.getNode("kind"), nullptr);
    n.insertNode("kind")->setValue("object");
    EXPECT_EQ(n.getAttributeCount(), 1);
    EXPECT_STREQ(n.getNode("kind")->getValue(), "object");
    n.insertNode("b")->setValue(2);
    n.insertNode("c")->setValue(3);
    EXPECT_EQ(n.getAttributes()[0].node->getNameView(), "kind");
    n.removeAttribute("kind");
    n.removeAttribute("c");
    // Removing the first and the last of three leaves b, which has to move to the front.
    ASSERT_EQ(n.getAttributeCount(), 1);
    EXPECT_EQ(n.getAttributes()[0].node->getIntValue(), 2);

    DtaScriptVariable copy(nullptr, "copy");
    copy.insertNode("only")->setValue("x");
    copy.setAll(&n, false);
    EXPECT_TRUE(copy.equalTrees(&n));
    // The copy replaces what was there and does not merge with it, so the former attribute is
    // gone.
    EXPECT_EQ(copy.getNode("only"), nullptr);
    n.removeAttribute("b");
    EXPECT_EQ(n.getAttributeCount(), 0);
    EXPECT_EQ(n.getNode("b"), nullptr);
    // A list emptied by removals must accept attributes again.
    n.insertNode("again")->setValue("y");
    n.clearNode();
    EXPECT_EQ(n.getAttributeCount(), 0);
    copy.clearNode();
}

namespace {

/// The array as the language defines it: a list, plus a key index that
/// exists once built and in which the last entered item of a key wins.
struct ArrayModel {
    std::vector<std::pair<std::string, int>> items; // key, tag
    // Once set it stays set, even when the list shrinks below 12 items.
    bool indexBuilt = false;
    std::map<std::string, int> index;

    // Gives the tag of the item that answers to the key, or -1. Tags count up from 0, so -1 cannot
    // be a real one. A lookup can change the model, because it may build the index.
    int lookup(const std::string& key) {
        // The limit has to match the node's. If one side built its index earlier, the two would
        // disagree on duplicate keys.
        if (!indexBuilt && items.size() >= 12) {
            indexBuilt = true;
            for (auto& [k, tag] : items)
                index[k] = tag;
        }
        if (indexBuilt) {
            auto it = index.find(key);
            return it == index.end() ? -1 : it->second;
        }
        for (auto& [k, tag] : items)
            if (k == key) return tag;
        return -1;
    }
    void entered(const std::string& key, int tag) {
        if (indexBuilt) index[key] = tag;
    }
    void removeAt(std::size_t i) {
        // Copies the pair, because the element is erased on the next line while key and tag are
        // still needed.
        auto [key, tag] = items[i];
        items.erase(items.begin() + static_cast<long>(i));
        // Only the item that the index answers with affects it; removing another duplicate leaves
        // the entry alone. With tags 4, 7 and 9 under one key and 9 in the index, removing 9 makes
        // 7 the new answer.
        if (indexBuilt && index.count(key) && index[key] == tag) {
            int survivor = -1; // a survivor of the key stays found
            for (auto& [k, t] : items)
                if (k == key) survivor = t;
            if (survivor < 0)
                index.erase(key);
            else
                index[key] = survivor;
        }
    }
};

} // namespace

TEST(Array, BehavesLikeTheListWithItsKeyIndex) {
    // Fixed seeds make a failure repeatable, and the message of the lookup check gives the seed
    // and step.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        DtaScriptVariable n(nullptr, "n");
        ArrayModel model;
        int nextTag = 0;
        auto tagOf = [](DtaScriptVariable* item) { return item ? item->getIntValue() : -1; };
        auto anyKey = [&] {
            // Numbers are mixed in because pushed items are keyed by the count. Few different keys
            // make duplicates frequent.
            static const char* const words[] = {"a", "b", "c", "0", "1", "2", "3", "10", "11"};
            return std::string(words[random() % 9]);
        };
        for (int step = 0; step < 300; ++step) {
            int size = static_cast<int>(model.items.size());
            // Seven kinds of change and two chances in nine for a lookup, which is the default
            // branch.
            switch (random() % 9) {
            case 0: {
                int tag = nextTag++;
                std::string key = std::to_string(size);
                // The tag is stored as the item's value, so items with the same key can still be
                // told apart.
                n.pushItem(std::to_string(tag));
                model.items.emplace_back(key, tag);
                model.entered(key, tag);
                break;
            }
            case 1: {
                int tag = nextTag++;
                std::string key = anyKey();
                n.createArrayItem(key)->setValue(tag);
                model.items.emplace_back(key, tag);
                model.entered(key, tag);
                break;
            }
            case 2: {
                std::string key = random() % 2 ? anyKey() : std::string();
                // Reaches from 0 to size + 1, so that the one position past the valid range is
                // tried as well.
                int position = static_cast<int>(random() % static_cast<unsigned>(size + 2));
                bool exists = !key.empty() && model.lookup(key) >= 0;
                if (key.empty()) {
                    // Same rule as in the node: start at the count and go up until a key is free.
                    int k = size;
                    while (model.lookup(std::to_string(k)) >= 0)
                        ++k;
                    key = std::to_string(k);
                }
                DtaScriptVariable* item = n.insertElementAt(exists ? key : key, position);
                if (exists || position > size) {
                    EXPECT_EQ(item, nullptr);
                    // Leaves only the switch. The comparison below still runs and shows that a
                    // refused insertion changed nothing.
                    break;
                }
                ASSERT_NE(item, nullptr);
                int tag = nextTag++;
                item->setValue(tag);
                model.items.insert(model.items.begin() + position, {key, tag});
                model.entered(key, tag);
                break;
            }
            case 3: {
                std::string key = anyKey();
                n.removeElement(key);
                // Takes the first match in list order and not the one lookup() would give. Leaving
                // the loop at once also avoids going on after the erase.
                for (std::size_t i = 0; i < model.items.size(); ++i) {
                    if (model.items[i].first == key) {
                        model.removeAt(i);
                        break;
                    }
                }
                break;
            }
            case 4:
                // The model has no element to remove here, so an empty list skips the step on both
                // sides.
                if (size == 0) break;
                if (random() % 2) {
                    n.removeFirstElement();
                    model.removeAt(0);
                } else {
                    n.removeLastElement();
                    model.removeAt(model.items.size() - 1);
                }
                break;
            case 5:
                n.invertArray();
                // The index is left alone on purpose: after reordering, a key is still answered by
                // the item it was answered by before.
                std::reverse(model.items.begin(), model.items.end());
                break;
            case 6:
                n.sortArray();
                // The sort must be stable, or items with equal keys could swap tags and differ
                // from the node.
                std::stable_sort(model.items.begin(), model.items.end(),
                                 [](auto& a, auto& b) { return a.first < b.first; });
                break;
            default: {
                std::string key = anyKey();
                // Comparing tags and not mere presence shows that both sides choose the same item
                // among duplicates.
                ASSERT_EQ(tagOf(n.getArrayNodeFromKey(key)), model.lookup(key))
                    << "seed " << seed << " step " << step << " key " << key;
            }
            }
            // The whole list is compared after every step, by key and by tag. A failed assertion
            // ends the test, since the steps after it would only repeat the difference.
            ASSERT_EQ(n.getArraySize(), static_cast<int>(model.items.size()));
            for (int i = 0; i < n.getArraySize(); ++i) {
                ASSERT_EQ(n.getArrayNodeFromPosition(i)->getNameView(),
                          model.items[static_cast<std::size_t>(i)].first);
                ASSERT_EQ(tagOf(n.getArrayNodeFromPosition(i)),
                          model.items[static_cast<std::size_t>(i)].second);
            }
        }
    }
}

TEST(Array, SetArrayOnAReferenceFillsTheNodeItself) {
    DtaScriptVariable target(nullptr, "t"), r(nullptr, "r");
    target.pushItem("kept");
    r.setValue(&target);
    r.setArray({"x", "y"});
    // getOwnArray looks at r itself, while getArraySize and the key lookups would follow the
    // reference to target.
    ASSERT_NE(r.getOwnArray(), nullptr);
    EXPECT_EQ(r.getOwnArray()->size(), 2);
    EXPECT_STREQ(r.getOwnArray()->at(1)->getValue(), "y");
    EXPECT_EQ(target.getArraySize(), 1);
    EXPECT_STREQ(target.getArrayNodeFromKey("0")->getValue(), "kept");
}
