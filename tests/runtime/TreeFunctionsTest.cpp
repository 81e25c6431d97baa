/*
 * Calls the tree functions of KXRuntime directly on nodes built in the test: array edits, removal,
 * tree comparison, counting, searches over keys, and iterators. fill creates items whose value is
 * "v" plus the key, and keys prints the array order, so an edit can be checked against one string.
 * Two rules run through the tests: a reference passed to an array function acts on the array it
 * refers to, and a removed node stays readable while something still holds it. Refused operations
 * throw UtlException with an exact message, whereas missing nodes mostly give a neutral answer.
 */
#include <climits>
#include <string>
#include <vector>

#include "KXRuntime.h"
#include "core/node/DtaArrayContainer.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"

#include <gtest/gtest.h>

using namespace Quarnefold;

namespace {

// The keys of the node's array in array order, joined with ','.
std::string keys(DtaScriptVariable& node) {
    std::string text;
    DtaArrayContainer* array = node.getArray();
    // Kept apart from the empty string, which stands for an array that exists but has no items.
    // Several tests depend on this difference.
    if (array == nullptr) return "<no array>";
    for (int i = 0; i < array->size(); ++i) {
        if (i) text += ',';
        text += array->at(i)->getNameView();
    }
    return text;
}

// The value differs from the key, so an edit that moved keys without their values would be
// noticed.
void fill(DtaScriptVariable& node, std::initializer_list<const char*> itemKeys) {
    for (const char* key : itemKeys)
        node.addItem(key)->setValue(std::string("v") + key);
}

} // namespace

// On null the edits return 0, the yes/no questions answer false except isEmpty, which answers
// true, and the searches give -1. equalTrees is not in this list because it throws.
TEST(TreeFunctions, MissingNodesAreIgnoredOrAnsweredAsNothing) {
    EXPECT_EQ(KXRuntime::clearVariable(nullptr), 0);
    EXPECT_EQ(KXRuntime::insertElementAt(nullptr, "k", 0), 0);
    EXPECT_EQ(KXRuntime::invertArray(nullptr), 0);
    EXPECT_EQ(KXRuntime::removeAllElements(nullptr), 0);
    EXPECT_EQ(KXRuntime::removeElement(nullptr, "k"), 0);
    EXPECT_EQ(KXRuntime::removeFirstElement(nullptr), 0);
    EXPECT_EQ(KXRuntime::removeLastElement(nullptr), 0);
    EXPECT_EQ(KXRuntime::removeRecursive(nullptr, "a"), 0);
    EXPECT_EQ(KXRuntime::removeVariable(nullptr), 0);
    EXPECT_EQ(KXRuntime::sortArray(nullptr), 0);
    EXPECT_FALSE(KXRuntime::existVariable(nullptr));
    EXPECT_FALSE(KXRuntime::findElement("k", nullptr));
    EXPECT_EQ(KXRuntime::getArraySize(nullptr), 0);
    EXPECT_TRUE(KXRuntime::isEmpty(nullptr));
    DtaScriptVariable list(nullptr, "list");
    // A missing source gives -1, so it can be told from a node that simply has no attributes.
    EXPECT_EQ(KXRuntime::getVariableAttributes(nullptr, &list), -1);
    EXPECT_EQ(KXRuntime::findFirstSubstringIntoKeys("", nullptr), -1);
    EXPECT_EQ(KXRuntime::findNextSubstringIntoKeys("", nullptr, -1), -1);
    EXPECT_FALSE(KXRuntime::createIterator(&list, nullptr));
    // Both nodes exist here; the answer is false because the source holds no iterator.
    EXPECT_FALSE(KXRuntime::duplicateIterator(&list, &list));
}

TEST(TreeFunctions, ArrayEditsInPlace) {
    using Edit = void (*)(DtaScriptVariable*);
    // The lambdas capture nothing, so they convert to a plain function pointer.
    struct Case {
        const char* what;
        Edit edit;
        const char* expected;
    };
    // Inserting accepts positions from 0 up to the size: with four items, 4 appends, while 9 and
    // -1 change nothing. An existing key is neither moved nor duplicated. A key is read up to its
    // first NUL, so "c\0x" removes c.
    const Case cases[] = {
        {"remove b", [](DtaScriptVariable* n) { KXRuntime::removeElement(n, "b"); }, "a,c,d"},
        {"remove up to NUL",
         [](DtaScriptVariable* n) { KXRuntime::removeElement(n, std::string("c\0x", 3)); }, "a,b,d"},
        {"remove absent", [](DtaScriptVariable* n) { KXRuntime::removeElement(n, "z"); }, "a,b,c,d"},
        {"remove first", [](DtaScriptVariable* n) { KXRuntime::removeFirstElement(n); }, "b,c,d"},
        {"remove last", [](DtaScriptVariable* n) { KXRuntime::removeLastElement(n); }, "a,b,c"},
        {"remove all", [](DtaScriptVariable* n) { KXRuntime::removeAllElements(n); }, "<no array>"},
        {"invert", [](DtaScriptVariable* n) { KXRuntime::invertArray(n); }, "d,c,b,a"},
        {"insert at 1", [](DtaScriptVariable* n) { KXRuntime::insertElementAt(n, "x", 1); }, "a,x,b,c,d"},
        {"insert at size", [](DtaScriptVariable* n) { KXRuntime::insertElementAt(n, "x", 4); }, "a,b,c,d,x"},
        {"insert existing key", [](DtaScriptVariable* n) { KXRuntime::insertElementAt(n, "c", 0); },
         "a,b,c,d"},
        {"insert beyond size", [](DtaScriptVariable* n) { KXRuntime::insertElementAt(n, "x", 9); },
         "a,b,c,d"},
        {"insert negative", [](DtaScriptVariable* n) { KXRuntime::insertElementAt(n, "x", -1); }, "a,b,c,d"},
    };
    for (const Case& c : cases) {
        // A fresh node for each row keeps one edit from affecting the next.
        DtaScriptVariable node(nullptr, "node");
        fill(node, {"a", "b", "c", "d"});
        c.edit(&node);
        EXPECT_EQ(keys(node), c.expected) << c.what;
    }

    DtaScriptVariable node(nullptr, "node");
    fill(node, {"delta", "alpha", "Charlie", "bravo"});
    KXRuntime::sortArray(&node);
    EXPECT_EQ(keys(node), "Charlie,alpha,bravo,delta"); // bytes: upper case first
    // Sorting must leave the lookup by key intact and each value with its item.
    EXPECT_EQ(node.getArrayNodeFromKey("alpha")->getValueView(), "valpha");
}

// The edits go through the alias, but the result is read from the list itself, which proves that
// the reference was followed. Removing b and then the last item, c, leaves a.
TEST(TreeFunctions, ArrayEditsFollowReferences) {
    DtaScriptVariable root(nullptr, "project");
    DtaScriptVariable* list = root.insertNode("list");
    fill(*list, {"a", "b", "c"});
    DtaScriptVariable* alias = root.insertNode("alias");
    alias->setValue(list);

    EXPECT_EQ(KXRuntime::getArraySize(alias), 3);
    EXPECT_TRUE(KXRuntime::findElement("b", alias));
    EXPECT_FALSE(KXRuntime::findElement("z", alias));
    EXPECT_FALSE(KXRuntime::isEmpty(alias));
    KXRuntime::removeElement(alias, "b");
    KXRuntime::removeLastElement(alias);
    EXPECT_EQ(keys(*list), "a");

    // An emptied array is still an array, but an empty one.
    KXRuntime::removeFirstElement(alias);
    EXPECT_EQ(keys(*list), "");
    EXPECT_TRUE(KXRuntime::isEmpty(alias));
    EXPECT_EQ(KXRuntime::findFirstSubstringIntoKeys("", list), -1);
}

TEST(TreeFunctions, ClearAndRemoveRecursive) {
    DtaScriptVariable root(nullptr, "project");
    // The tag is placed as an attribute of x, of its child and of an array item, so the removal
    // has to descend into attributes and items alike.
    DtaScriptVariable* x = root.insertNode("x");
    x->setValue("v");
    x->insertNode("tag")->setValue("1");
    DtaScriptVariable* child = x->insertNode("child");
    child->insertNode("tag");
    child->insertNode("keep");
    x->addItem("k")->insertNode("tag");

    // The 8 bytes are cut at the NUL, so the name searched for is "tag".
    KXRuntime::removeRecursive(x, std::string("tag\0junk", 8));
    EXPECT_EQ(x->getAttribute("tag"), nullptr);
    EXPECT_EQ(child->getAttribute("tag"), nullptr);
    EXPECT_NE(child->getAttribute("keep"), nullptr);
    EXPECT_EQ(x->getArrayNodeFromKey("k")->getAttribute("tag"), nullptr);

    // Clearing drops the array itself, so getArray gives null, unlike an array emptied item by
    // item.
    KXRuntime::clearVariable(x);
    EXPECT_EQ(x->getValue(), nullptr);
    EXPECT_EQ(x->getAttributeCount(), 0);
    EXPECT_EQ(x->getArray(), nullptr);
    EXPECT_EQ(root.getAttribute("x"), x); // the node itself stays
}

TEST(TreeFunctions, RemoveVariableRefusesTheRootLocalsAndScopes) {
    DtaScriptVariable root(nullptr, "project");
    // The frame has the root as its parent, and a name beginning with "##" marks it as a scope;
    // its attribute plays the local variable.
    DtaScriptVariable frame(&root, "##stack## function");
    DtaScriptVariable* local = frame.insertAttribute("counter");
    DtaScriptVariable* scope = root.insertNode("##scope");
    // A reference does not get around the ban on removing locals, and the message names the alias
    // that was passed, not the local behind it.
    DtaScriptVariable* refToLocal = root.insertNode("alias");
    refToLocal->setValue(local);

    struct Case {
        DtaScriptVariable* node;
        const char* message;
    };
    const Case cases[] = {
        {&root, "It is forbidden to remove the main tree or a local variable"},
        {local, "It is forbidden to remove a local variable: 'counter'"},
        {refToLocal, "It is forbidden to remove a local variable: 'alias'"},
        {&frame, "It is forbidden to remove a scope"},
        {scope, "It is forbidden to remove a scope"},
    };
    for (const Case& c : cases) {
        try {
            KXRuntime::removeVariable(c.node);
            // Reached only if nothing was thrown; it records the failure and lets the remaining
            // rows run.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const UtlException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The refusal comes before any change, so the scope is still attached.
    EXPECT_EQ(root.getAttribute("##scope"), scope);
}

// Removal works for an attribute as well as for an array item, and the item's neighbour stays in
// place.
TEST(TreeFunctions, RemoveVariableDetachesAttributesAndItems) {
    DtaScriptVariable root(nullptr, "project");
    DtaScriptVariable* a = root.insertNode("a");
    DtaScriptVariable* b = root.insertNode("b");
    fill(*b, {"x", "y"});
    KXRuntime::removeVariable(a);
    EXPECT_EQ(root.getAttribute("a"), nullptr);
    KXRuntime::removeVariable(b->getArrayNodeFromKey("x"));
    EXPECT_EQ(keys(*b), "y");
}

TEST(TreeFunctions, RemovedThisNodeLivesUntilReleased) {
    DtaScriptVariable root(nullptr, "project");
    DtaScriptVariable* current = root.insertNode("current");
    current->setValue("still here");
    DtaScriptVariable* item = root.insertNode("list")->addItem("k");
    item->setValue("held");
    // The pin must be matched by the unpin at the end of the test; between the two, the item can
    // be read even after its list is cleared.
    item->pin(); // a running statement holds it
    {
        // While this scope is open, current is the "this" node. Removing it detaches it from the
        // tree at once, but it remains readable through getThisNode(). The pointer is not used
        // after the closing brace, where that hold ends.
        DtaThisNodeScope scope(current);
        KXRuntime::removeVariable(current);
        EXPECT_EQ(root.getAttribute("current"), nullptr);
        EXPECT_TRUE(current->isRemoved());
        EXPECT_EQ(DtaNodeContext::getThisNode()->getValueView(), "still here");
    }
    KXRuntime::clearVariable(root.getAttribute("list"));
    EXPECT_TRUE(item->isRemoved());
    EXPECT_EQ(item->getValueView(), "held");
    item->unpin();
}

// A missing tree is an error and does not count as unequal. The message says which of the two
// parameters was absent.
TEST(TreeFunctions, EqualTreesNeedsBothTrees) {
    DtaScriptVariable a(nullptr, "a");
    DtaScriptVariable b(nullptr, "b");
    a.insertNode("x")->setValue("1");
    b.insertNode("x")->setValue("1");
    EXPECT_TRUE(KXRuntime::equalTrees(&a, &b));
    b.insertNode("x")->setValue("2");
    EXPECT_FALSE(KXRuntime::equalTrees(&a, &b));
    try {
        KXRuntime::equalTrees(nullptr, &b);
        ADD_FAILURE();
    } catch (const UtlException& e) {
        EXPECT_STREQ(e.what(), "the first tree parameter passed to the procedure 'equalTrees' doesn't exist");
    }
    try {
        KXRuntime::equalTrees(&a, nullptr);
        ADD_FAILURE();
    } catch (const UtlException& e) {
        EXPECT_STREQ(e.what(),
                     "the second tree parameter passed to the procedure 'equalTrees' doesn't exist");
    }
}

TEST(TreeFunctions, IncrementAndDecrement) {
    double value = 2.5;
    // The overload for a double changes the caller's variable and returns the new value.
    EXPECT_EQ(KXRuntime::increment(value), 3.5);
    EXPECT_EQ(value, 3.5);
    EXPECT_EQ(KXRuntime::decrement(value), 2.5);

    DtaScriptVariable node(nullptr, "n");
    node.setValue("3");
    EXPECT_EQ(KXRuntime::increment(&node), 4);
    // Whole results are written without a decimal part, so 3 becomes "4" and not "4.0".
    EXPECT_EQ(node.getValueView(), "4");
    node.setValue("2.5");
    EXPECT_EQ(KXRuntime::increment(&node), 3.5);
    EXPECT_EQ(node.getValueView(), "3.5");
    DtaScriptVariable empty(nullptr, "e");
    // A node without a value counts as 0.
    EXPECT_EQ(KXRuntime::decrement(&empty), -1);
    EXPECT_EQ(empty.getValueView(), "-1");
}

TEST(TreeFunctions, AttributesListedIntoAList) {
    DtaScriptVariable root(nullptr, "project");
    root.insertNode("c");
    DtaScriptVariable* x = root.insertNode("x");
    x->insertNode("a")->setValue("text");
    x->insertNode("b")->setValue(root.getAttribute("c"));
    DtaScriptVariable* list = root.insertNode("list");
    list->addItem("old")->setValue("kept");
    // This key is also an attribute of x, to show that an existing item keeps its value and its
    // place.
    list->addItem("a")->setValue("untouched");

    // The result counts the attributes of x, including a, for which no item had to be added.
    EXPECT_EQ(KXRuntime::getVariableAttributes(x, list), 2);
    EXPECT_EQ(keys(*list), "old,a,b");
    EXPECT_EQ(list->getArrayNodeFromKey("old")->getValueView(), "kept");
    EXPECT_EQ(list->getArrayNodeFromKey("a")->getValueView(), "untouched");
    // For an attribute that is a reference, the new item holds the path of the node it refers to.
    EXPECT_EQ(list->getArrayNodeFromKey("b")->getValueView(), "project.c");
}

// The next search begins after the given index, so "a" from 0 gives 1 and "ta" from 1 skips beta
// and finds delta at 3. A negative start such as -5 searches from the first key. With INT_MAX,
// adding 1 to the start would overflow, yet the answer has to be -1.
TEST(TreeFunctions, SubstringSearchesOverKeys) {
    DtaScriptVariable node(nullptr, "n");
    fill(node, {"alpha", "beta", "gamma", "delta"});
    struct Case {
        const char* substring;
        int from; // INT_MIN: the first search
        int expected;
    };
    const Case cases[] = {
        {"", INT_MIN, 0}, {"ta", INT_MIN, 1}, {"mm", INT_MIN, 2}, {"zz", INT_MIN, -1},
        {"a", -5, 0},     {"a", 0, 1},        {"ta", 1, 3},       {"lp", 0, -1},
        {"", 3, -1},      {"", 2, 3},         {"a", INT_MAX, -1}, {"", 4, -1},
    };
    for (const Case& c : cases) {
        int found = c.from == INT_MIN ? KXRuntime::findFirstSubstringIntoKeys(c.substring, &node)
                                      : KXRuntime::findNextSubstringIntoKeys(c.substring, &node, c.from);
        EXPECT_EQ(found, c.expected) << c.substring << " from " << c.from;
    }
    // The substring ends at its first NUL.
    EXPECT_EQ(KXRuntime::findFirstSubstringIntoKeys(std::string("mm\0x", 4), &node), 2);
    // An empty substring is in every key, but without an array there is no key to match.
    DtaScriptVariable bare(nullptr, "bare");
    EXPECT_EQ(KXRuntime::findFirstSubstringIntoKeys("", &bare), -1);
}

TEST(TreeFunctions, IteratorsWalkAndOutliveTheirArray) {
    DtaScriptVariable root(nullptr, "project");
    DtaScriptVariable* list = root.insertNode("list");
    fill(*list, {"a", "b", "c"});
    DtaScriptVariable* it = root.insertNode("it");
    it->setValue("previous");

    // A failed creation leaves the old value of the target alone.
    EXPECT_FALSE(KXRuntime::createIterator(it, root.insertNode("noArray")));
    EXPECT_EQ(it->getValueView(), "previous");

    ASSERT_TRUE(KXRuntime::createIterator(it, list));
    EXPECT_EQ(it->getValueKind(), ITERATOR_VALUE);
    // Kept so that the original's position can be checked after the copy has moved.
    DtaArrayIterator* walk = it->getIterator();
    EXPECT_EQ(walk->key(), "a");
    EXPECT_EQ(it->getValueView(), "va"); // reads the current item

    DtaScriptVariable* copy = root.insertNode("copy");
    // The copy starts at the same item but has a position of its own: stepping it to b leaves the
    // original on a.
    ASSERT_TRUE(KXRuntime::duplicateIterator(it, copy));
    EXPECT_TRUE(copy->getIterator()->next());
    EXPECT_EQ(copy->getIterator()->key(), "b");
    EXPECT_EQ(walk->key(), "a");
    EXPECT_EQ(copy->getIterator()->getIndex(), 1);
    EXPECT_EQ(walk->getIndex(), 0);

    // The list goes while both walk it: both stand at their end and stay there.
    KXRuntime::removeVariable(list);
    for (DtaScriptVariable* holder : {it, copy}) {
        DtaArrayIterator* iterator = holder->getIterator();
        EXPECT_TRUE(iterator->end());
        EXPECT_FALSE(iterator->next());
        // Asked twice, since a step at the end must not change anything or touch the array that is
        // gone.
        EXPECT_FALSE(iterator->next());
        EXPECT_EQ(iterator->key(), "");
        EXPECT_EQ(holder->getValue(), nullptr);
    }

    DtaScriptVariable* reversed = root.insertNode("reversed");
    DtaScriptVariable* other = root.insertNode("other");
    fill(*other, {"x", "y", "z"});
    ASSERT_TRUE(KXRuntime::createReverseIterator(reversed, other));
    EXPECT_EQ(reversed->getIterator()->key(), "z");
    // The index counts along the walk and not along the array, so a reverse iterator begins at 0
    // on the last item, z.
    EXPECT_EQ(reversed->getIterator()->getIndex(), 0);
    EXPECT_TRUE(reversed->getIterator()->next());
    EXPECT_EQ(reversed->getIterator()->key(), "y");

    // An emptied array still takes an iterator, at its end at once; a
    // deleted one does not.
    for (int i = 0; i < 3; ++i)
        KXRuntime::removeLastElement(other);
    // This replaces the iterator that "it" still held on the removed list.
    ASSERT_TRUE(KXRuntime::createIterator(it, other));
    EXPECT_TRUE(it->getIterator()->end());
    KXRuntime::removeAllElements(other);
    EXPECT_FALSE(KXRuntime::createIterator(it, other));
}
