/*
 * Puts the array iterators through walks, removals, sorting, cloning and the death of their array.
 * List iterators follow the array order, map iterators the key order, and vector iterators a
 * snapshot of items; each has a reverse twin. List and map iterators stay usable while the array
 * changes: a removed current item leaves a gap with an empty key, and a destroyed array leaves its
 * iterators at their end. The last test checks these rules under random operations.
 */
#include "core/node/DtaScriptVariable.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Quarnefold;

namespace {

/// Walks with next() from where the iterator stands, collecting keys.
std::vector<std::string> walk(DtaArrayIterator& it) {
    std::vector<std::string> seen;
    // The loop takes a key before it moves, so the end has to be ruled out first. A gap left by a
    // removed item isn't the end and adds an empty key.
    if (it.end()) return seen;
    do
        seen.emplace_back(it.key());
    while (it.next());
    return seen;
}

// Values are the keys with a "v" in front, so sorting by value gives the same order as sorting by
// key.
void fill(DtaScriptVariable& n, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        n.createArrayItem(k)->setValue(std::string("v") + k);
}

} // namespace

TEST(Iterator, ForwardAndReverseWalks) {
    DtaScriptVariable n(nullptr, "n");
    fill(n, {"a", "b", "c"});
    DtaListIterator forward(n.getArray());
    EXPECT_EQ(forward.size(), 3);
    EXPECT_EQ(walk(forward), (std::vector<std::string>{"a", "b", "c"}));
    // The end is a position of its own, one past the last item: index 3 of 3, from which prec()
    // returns to "c".
    EXPECT_EQ(forward.getIndex(), 3);
    EXPECT_FALSE(forward.next()); // stays at its end
    EXPECT_EQ(forward.getIndex(), 3);
    EXPECT_EQ(forward.node(), nullptr);
    EXPECT_EQ(forward.key(), "");
    EXPECT_TRUE(forward.prec());
    EXPECT_EQ(forward.key(), "c");

    DtaReverseListIterator reverse(n.getArray());
    EXPECT_FALSE(reverse.prec());
    EXPECT_EQ(reverse.key(), "c");
    EXPECT_EQ(reverse.getIndex(), 0);
    EXPECT_EQ(walk(reverse), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(reverse.getIndex(), 3);

    DtaScriptVariable empty(nullptr, "e");
    // Adding and removing an item leaves an array without items, a different case from the null
    // array below.
    empty.pushItem("");
    empty.removeFirstElement();
    DtaListIterator onEmpty(empty.getArray());
    EXPECT_TRUE(onEmpty.end());
    EXPECT_FALSE(onEmpty.next());
    EXPECT_EQ(onEmpty.node(), nullptr);
    DtaListIterator onNothing(nullptr);
    EXPECT_TRUE(onNothing.end());
    EXPECT_EQ(onNothing.size(), 0);
}

TEST(Iterator, ItemFollowsReferencesNodeDoesNot) {
    DtaScriptVariable n(nullptr, "n"), target(nullptr, "t");
    n.createArrayItem("a")->setValue(&target);
    DtaListIterator it(n.getArray());
    EXPECT_EQ(it.node(), n.getArrayNodeFromKey("a"));
    EXPECT_EQ(it.item(), &target);
}

TEST(Iterator, SurvivesRemovalOfItsCurrentItem) {
    struct Case {
        const char* name;
        bool reverse;
        const char* removed; // removed while the iterator stands on "b"
        std::vector<std::string> rest;
    } cases[] = {
        {"forward, current", false, "b", {"", "c", "d"}}, {"forward, behind", false, "a", {"b", "c", "d"}},
        {"forward, ahead", false, "c", {"b", "d"}},       {"reverse, current", true, "c", {"", "b", "a"}},
        {"reverse, ahead", true, "b", {"c", "a"}},
    };
    for (const Case& c : cases) {
        DtaScriptVariable n(nullptr, "n");
        fill(n, {"a", "b", "c", "d"});
        std::unique_ptr<DtaArrayIterator> it;
        if (c.reverse)
            it = std::make_unique<DtaReverseListIterator>(n.getArray());
        else
            it = std::make_unique<DtaListIterator>(n.getArray());
        // One step puts the forward iterators on "b" and the reverse ones on "c". If that item
        // goes, the walk begins in the gap (""), and next() leads on to its neighbour.
        it->next();
        n.removeElement(c.removed);
        EXPECT_EQ(walk(*it), c.rest) << c.name;
    }
}

TEST(Iterator, SeesAppendsAndInsertionsAhead) {
    DtaScriptVariable n(nullptr, "n");
    fill(n, {"a", "b"});
    DtaListIterator it(n.getArray());
    it.next(); // on b
    // Gives front, a, b. With c appended, index 3 is the place before it, so mid is still ahead of
    // the iterator while front is behind.
    n.insertElementAt("front", 0);
    EXPECT_EQ(it.key(), "b");
    n.createArrayItem("c");
    n.insertElementAt("mid", 3); // before c
    EXPECT_EQ(walk(it), (std::vector<std::string>{"b", "mid", "c"}));
    EXPECT_EQ(it.size(), 5);
}

TEST(Iterator, SurvivesClearSortAndDeathOfItsArray) {
    DtaScriptVariable n(nullptr, "n");
    fill(n, {"c", "a", "b"});
    DtaListIterator it(n.getArray());
    it.next(); // on a
    // Sorting gives a, b, c and inverting c, b, a. The iterator moves along with its item, so "a"
    // is now last and the walk has one key.
    n.sortArray();
    EXPECT_EQ(it.key(), "a");
    n.invertArray();
    EXPECT_EQ(it.key(), "a");
    EXPECT_EQ(walk(it), (std::vector<std::string>{"a"}));

    DtaListIterator second(n.getArray());
    n.removeAllElements();
    EXPECT_TRUE(second.end());
    EXPECT_FALSE(second.next());
    EXPECT_EQ(second.node(), nullptr);

    // On the heap, so that the array can be destroyed while iterators on it are still in use.
    auto owner = std::make_unique<DtaScriptVariable>(nullptr, "o");
    fill(*owner, {"x"});
    DtaReverseListIterator dying(owner->getArray());
    DtaMapIterator map(owner->getArray());
    owner.reset();
    EXPECT_TRUE(dying.end());
    EXPECT_TRUE(map.end());
    EXPECT_EQ(dying.key(), "");
    EXPECT_FALSE(map.prec());
}

TEST(Iterator, IteratorVariableOwnsItsIteratorAndIsFoundUpwards) {
    DtaScriptVariable root(nullptr, "root");
    DtaScriptVariable* list = root.insertNode("list");
    fill(*list, {"a", "b"});
    DtaScriptVariable* var = root.insertNode("it");
    // The variable takes over the new iterator, and its value is that of the item the iterator
    // stands on.
    var->setIterator(new DtaListIterator(list->getArray()));
    EXPECT_EQ(var->getValueKind(), ITERATOR_VALUE);
    EXPECT_STREQ(var->getValue(), "va");
    var->getIterator()->next();
    EXPECT_STREQ(var->getValue(), "vb");
    DtaScriptVariable frame(&root, "##stack## block");
    // The search goes up from frame to root. list is there too, but holds no iterator, so it gives
    // null.
    EXPECT_EQ(frame.getIteratorVariable("it"), var);
    EXPECT_EQ(frame.getIteratorVariable("list"), nullptr);
    // Removing the current item leaves the variable without value.
    list->removeElement("b");
    EXPECT_EQ(var->getValue(), nullptr);

    // A borrowed slot stays the caller's.
    DtaListIterator borrowed(list->getArray());
    // The iterator is a local, so clearValue() must neither delete it nor reset the slot.
    DtaIteratorSlot slot{&borrowed};
    DtaScriptVariable* index = frame.insertIteratorAttribute(NameTable::intern("i"), &slot);
    EXPECT_EQ(index->getIteratorSlot(), &slot);
    index->clearValue();
    EXPECT_EQ(slot.iterator, &borrowed);
}

TEST(Iterator, SortedMapWalkIsLive) {
    DtaScriptVariable n(nullptr, "n");
    fill(n, {"b", "d", "a"});
    DtaMapIterator it(n.getArray());
    EXPECT_EQ(it.key(), "a");
    it.next(); // on b
    // c is added and b removed while the iterator stands on b; the walk starts in the gap and
    // still meets c, the next key in order.
    n.createArrayItem("c");
    n.removeElement("b");
    EXPECT_EQ(it.node(), nullptr);
    EXPECT_EQ(walk(it), (std::vector<std::string>{"", "c", "d"}));
    EXPECT_TRUE(it.prec());
    EXPECT_EQ(it.key(), "d");

    DtaReverseMapIterator back(n.getArray());
    EXPECT_FALSE(back.prec());
    EXPECT_EQ(walk(back), (std::vector<std::string>{"d", "c", "a"}));
    std::unique_ptr<DtaArrayIterator> copy(back.clone());
    EXPECT_TRUE(copy->end());
    EXPECT_EQ(copy->getIndex(), back.getIndex());
}

TEST(Iterator, SnapshotSkipsRemovedNodes) {
    DtaScriptVariable n(nullptr, "n");
    fill(n, {"a", "b", "c"});
    DtaVectorIterator it(*n.getSortedArrayByValue());
    // Both snapshots contain b when it is removed from the array, and the walks skip it.
    DtaReverseVectorIterator back(*n.getSortedArrayByValue());
    n.removeElement("b");
    EXPECT_EQ(walk(it), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(walk(back), (std::vector<std::string>{"c", "a"}));
    n.removeAllElements(); // the pinned items outlive their array
    DtaVectorIterator first(std::vector<DtaScriptVariable*>{});
    EXPECT_TRUE(first.end());
    DtaVectorIterator holes(std::vector<DtaScriptVariable*>{nullptr, &n, nullptr});
    EXPECT_EQ(walk(holes), (std::vector<std::string>{"n"}));
}

TEST(Iterator, CloneStandsOnTheSamePlace) {
    DtaScriptVariable n(nullptr, "n");
    fill(n, {"a", "b", "c"});
    DtaReverseListIterator it(n.getArray());
    it.next();
    std::unique_ptr<DtaArrayIterator> copy(it.clone());
    EXPECT_EQ(copy->key(), "b");
    EXPECT_EQ(copy->getIndex(), 1);
    n.removeElement("c");
    EXPECT_EQ(copy->key(), "b");
    EXPECT_EQ(walk(*copy), (std::vector<std::string>{"b", "a"}));
}

TEST(Iterator, LiveIteratorsStayOnItemsOfTheirArrayWhateverHappens) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        // A fixed seed makes a failing run repeatable.
        std::mt19937 random(seed);
        auto n = std::make_unique<DtaScriptVariable>(nullptr, "n");
        for (int i = 0; i < 6; ++i)
            n->pushItem("v");
        std::vector<std::unique_ptr<DtaArrayIterator>> iterators;
        for (int step = 0; step < 400; ++step) {
            DtaArrayContainer* array = n->getArray();
            switch (random() % 10) {
            case 0:
                iterators.emplace_back(new DtaListIterator(array));
                break;
            case 1:
                iterators.emplace_back(new DtaReverseListIterator(array));
                break;
            case 2:
                iterators.emplace_back(new DtaMapIterator(array));
                break;
            case 3:
                n->pushItem("v");
                break;
            case 4:
                // The + 1 allows insertion behind the last item and avoids a modulo by zero on an
                // empty array.
                n->insertElementAt("",
                                   static_cast<int>(random() % static_cast<unsigned>(n->getArraySize() + 1)));
                break;
            case 5:
                // A position equal to the size names no item; the lookup then gives null and
                // nothing is removed.
                if (DtaScriptVariable* item = n->getArrayNodeFromPosition(
                        static_cast<int>(random() % static_cast<unsigned>(n->getArraySize() + 1))))
                    n->removeNode(item);
                break;
            case 6:
                random() % 2 ? n->invertArray() : n->sortArray();
                break;
            case 7:
                if (random() % 8 == 0) n->removeAllElements();
                break;
            default:
                for (auto& it : iterators)
                    random() % 3 ? it->next() : it->prec();
            }
            // From this step on an iterator must not give a node: ASSERT_TRUE(n) below would catch
            // it. The checks run once more, then the break ends the steps.
            if (step == 300) n.reset(); // the array dies under its iterators
            for (auto& it : iterators) {
                DtaScriptVariable* current = it->node();
                if (!current) {
                    EXPECT_EQ(it->key(), "");
                    continue;
                }
                ASSERT_TRUE(n);
                // The invariant: a current node belongs to this array, and the key matches its
                // name.
                EXPECT_EQ(current->getParent(), n.get());
                EXPECT_EQ(it->key(), current->getNameView());
                EXPECT_LE(it->size(), n->getArraySize());
            }
            if (!n) break;
        }
        for (auto& it : iterators) {
            EXPECT_TRUE(it->end());
            EXPECT_FALSE(it->next());
        }
    }
}
