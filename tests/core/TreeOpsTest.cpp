/*
 * Checks the operations that rework whole subtrees of DtaScriptVariable: deep copy and merge
 * through setAll, appending arrays, comparing, removing, sliding content one level down and moving
 * it from one tree to another. The tests build small trees from roots without a parent, run an
 * operation and then check values, attribute order, array keys and, where a move must be told from
 * a copy, node addresses. Where notifications matter, a RecordingListener writes into a log vector
 * that is declared before the tree, so the log still exists while the nodes are destroyed.
 */
#include "UtlException.h"
#include "core/node/DtaScriptVariable.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/NodeTestSupport.h"

using namespace Quarnefold;

namespace {

// Keeps the order in which getAttributes yields the entries, so a comparison with this list checks
// the order of the attributes as well as their names.
std::vector<std::string> attributeNames(const DtaScriptVariable& n) {
    std::vector<std::string> names;
    for (const DtaAttributeEntry& e : n.getAttributes())
        names.emplace_back(NameTable::text(e.name));
    return names;
}

} // namespace

TEST(TreeOps, SetAllCopiesDeeplyAndKeepsReferenceTargets) {
    DtaScriptVariable root(nullptr, "root"), target(nullptr, "target");
    DtaScriptVariable* s = root.insertNode("s");
    s->setValue("sv");
    s->insertNode("a")->setValue(5);
    s->insertNode("r")->setValue(&target);
    // Inserting "a" again gives back the node that already holds 5. It thus ends up with a value
    // and an array item that has a subtree of its own, and the copy must carry over both.
    s->insertNode("a")->pushItem("x")->insertNode("deep")->setValue("d");
    DtaScriptVariable* d = root.insertNode("d");
    // Old content that has to disappear: with false as its second argument setAll replaces, so
    // "old" is missing from the names expected below.
    d->insertNode("old");
    d->setAll(s, false);
    EXPECT_STREQ(d->getValue(), "sv");
    EXPECT_EQ(attributeNames(*d), (std::vector<std::string>{"a", "r"}));
    EXPECT_EQ(d->getNode("a")->getIntValue(), 5);
    // A reference is copied as a reference to the same target, not as the target's value.
    EXPECT_EQ(d->getAttribute("r")->getReference(), &target);
    EXPECT_STREQ(d->getNode("a")->getArrayNodeFromKey("0")->getNode("deep")->getValue(), "d");
    EXPECT_TRUE(d->equalTrees(s));
    // Changing the copy must make the two trees differ. If the node below the array item were
    // shared instead of duplicated, both sides would change together and still compare equal.
    d->getNode("a")->getArrayNodeFromKey("0")->getNode("deep")->setValue("changed");
    EXPECT_FALSE(d->equalTrees(s));
}

TEST(TreeOps, MergeKeepsWhatTheSourceLacks) {
    DtaScriptVariable s(nullptr, "s"), d(nullptr, "d"), target(nullptr, "t");
    s.insertNode("a")->setValue("1");
    s.insertNode("b")->setValue("2");
    s.insertNode("c")->setValue(&target);
    d.setValue("keep");
    d.insertNode("a")->setValue("x");
    d.insertNode("c")->setValue("3");
    // With true, setAll merges. The source has no value, so "keep" survives; "a" is overwritten in
    // place, "c" turns from text into a reference, and "b", which d lacks, goes to the end. That
    // gives the order a, c, b.
    d.setAll(&s, true);
    EXPECT_STREQ(d.getValue(), "keep");
    EXPECT_EQ(attributeNames(d), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_STREQ(d.getNode("a")->getValue(), "1");
    EXPECT_EQ(d.getAttribute("c")->getReference(), &target);
}

TEST(TreeOps, CopiesOntoThemselvesOrTheirParts) {
    // setall a = a.child: the source lives inside the node being cleared.
    DtaScriptVariable a(nullptr, "a");
    DtaScriptVariable* child = a.insertNode("child");
    child->setValue("cv");
    child->insertNode("g")->setValue("gv");
    a.insertNode("other");
    // The source goes away together with the old content of a, so its value and children must be
    // secured before a is cleared. Afterwards a holds "cv" and "g", while "child" and "other" are
    // gone.
    a.setAll(child, false);
    EXPECT_STREQ(a.getValue(), "cv");
    EXPECT_EQ(attributeNames(a), (std::vector<std::string>{"g"}));

    // setall a.child = a: the destination lives inside the source.
    DtaScriptVariable b(nullptr, "b");
    b.setValue("bv");
    b.insertNode("x")->setValue("1");
    DtaScriptVariable* inner = b.insertNode("child");
    // The copy must show b as it was before the call. The new "child" inside inner is therefore
    // empty; following the growing tree instead would copy the copy again without end.
    inner->setAll(&b, false);
    EXPECT_STREQ(inner->getValue(), "bv");
    EXPECT_EQ(attributeNames(*inner), (std::vector<std::string>{"x", "child"}));
    EXPECT_EQ(inner->getNode("child")->getAttributeCount(), 0);

    // appendArray onto itself doubles once.
    DtaScriptVariable l(nullptr, "l");
    l.pushItem("p");
    l.pushItem("q");
    // The list grows while it is its own source, so the number of items to copy must be settled
    // first: p, q becomes p, q, p, q. Copied items keep their keys, which is why position 3
    // answers to key "1" and not "3".
    l.appendArray(&l);
    ASSERT_EQ(l.getArraySize(), 4);
    EXPECT_STREQ(l.getArrayNodeFromPosition(3)->getValue(), "q");
    EXPECT_EQ(l.getArrayNodeFromPosition(3)->getNameView(), "1");
}

TEST(TreeOps, CopiedReferencesCannotLoop) {
    // ref s.x = d.x; merge d = s;  leaves d.x as it was
    DtaScriptVariable s(nullptr, "s"), d(nullptr, "d");
    DtaScriptVariable* dx = d.insertNode("x");
    dx->setValue("dv");
    s.insertNode("x")->setValue(dx);
    // Copying s.x onto d.x would make d.x refer to itself. The merge skips this reference without
    // an error, and the old text stays.
    d.setAll(&s, true);
    EXPECT_STREQ(dx->getValue(), "dv");
    EXPECT_EQ(dx->getValueKind(), STRING_VALUE);

    // A longer loop is refused: d.y -> s.y' -> d.y.
    DtaScriptVariable* dy = d.insertNode("y");
    DtaScriptVariable* hop = s.insertNode("hop");
    hop->setValue(dy);
    s.insertNode("y")->setValue(hop);
    // Unlike the direct self-reference above, which is passed over, a loop through a second node
    // ends the merge with an exception.
    EXPECT_THROW(d.setAll(&s, true), UtlException);
}

TEST(TreeOps, AppendArrayCopiesReferencedValues) {
    std::vector<std::string> log; // outlives the listener
    DtaScriptVariable target(nullptr, "t"), s(nullptr, "s"), d(nullptr, "d");
    target.setValue("tv");
    // This item holds only a reference. appendArray stores the text of the target in the new item,
    // whereas setAll in the tests above keeps references as they are.
    s.createArrayItem("k")->setValue(&target);
    s.createArrayItem("m")->insertNode("sub")->setValue("sv");
    d.pushItem("first");
    d.addListener(new RecordingListener(log, "d"));
    d.appendArray(&s);
    // Two items were appended but one event is expected: listeners hear of the append as a whole,
    // not of each item.
    EXPECT_EQ(log, (std::vector<std::string>{"d arrayHasChanged"}));
    ASSERT_EQ(d.getArraySize(), 3);
    EXPECT_EQ(d.getArrayNodeFromKey("k")->getValueKind(), STRING_VALUE);
    EXPECT_STREQ(d.getArrayNodeFromKey("k")->getValue(), "tv");
    EXPECT_STREQ(d.getArrayNodeFromKey("m")->getNode("sub")->getValue(), "sv");
}

TEST(TreeOps, EqualTrees) {
    DtaScriptVariable a(nullptr, "a"), b(nullptr, "b");
    a.insertNode("x")->setValue("1");
    a.insertNode("y")->setValue(2);
    b.insertNode("y")->setValue("2");
    b.insertNode("x")->setValue("1");
    EXPECT_TRUE(a.equalTrees(&b)); // order and number-or-text do not matter
    // Leaves a with an array that has lost its last item. It must count as having no array at all,
    // because b never had one.
    a.pushItem("");
    a.removeFirstElement();
    EXPECT_TRUE(a.equalTrees(&b));
    EXPECT_EQ(a.getOwnArray(), nullptr); // the empty array went on the way
    b.pushItem("");
    // The number of items counts: one against none differs, one against one is equal, and a
    // changed item value makes them differ again.
    EXPECT_FALSE(a.equalTrees(&b));
    a.pushItem("");
    EXPECT_TRUE(a.equalTrees(&b));
    a.getArrayNodeFromKey("0")->setValue("v");
    EXPECT_FALSE(a.equalTrees(&b));
}

TEST(TreeOps, RemovalsNotifyAroundTheDeletion) {
    std::vector<std::string> log;
    DtaScriptVariable n(nullptr, "n");
    DtaScriptVariable* a = n.insertNode("a");
    DtaScriptVariable* item = n.pushItem("");
    n.addListener(new RecordingListener(log, "n"));
    // removeNode takes array items as well as attributes. The event tells which it was:
    // arrayHasChanged for the item, removeAttribute(a) for the attribute.
    n.removeNode(item);
    n.removeNode(a);
    DtaScriptVariable stranger(nullptr, "s");
    // A node that is not a child of n and a name that does not exist are both ignored, without an
    // exception and without an entry in the log.
    n.removeNode(&stranger);
    n.removeAttribute("missing");
    EXPECT_EQ(log, (std::vector<std::string>{"n arrayHasChanged", "n removeAttribute(a)"}));
    EXPECT_EQ(n.getAttributeCount(), 0);
    EXPECT_EQ(n.getArraySize(), 0);
}

TEST(TreeOps, RemoveRecursiveAndClearNode) {
    std::vector<std::string> log;
    DtaScriptVariable n(nullptr, "n");
    n.insertNode("tmp");
    n.insertNode("a")->insertNode("tmp");
    n.getNode("a")->insertNode("keep");
    n.pushItem("")->insertNode("tmp")->insertNode("tmp");
    // Matching attributes go from n itself, from its attribute "a" and from its array item. The
    // "tmp" below the item contains another "tmp", so the walk must not enter a node it has
    // already deleted.
    n.removeRecursive("tmp");
    EXPECT_EQ(attributeNames(n), (std::vector<std::string>{"a"}));
    EXPECT_EQ(attributeNames(*n.getNode("a")), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(n.getArrayNodeFromKey("0")->getAttributeCount(), 0);

    n.setValue("v");
    n.addListener(new RecordingListener(log, "n"));
    // The array is reported first and the rest as a single clearContent. The attribute "a"
    // vanishes without a removeAttribute event of its own, so a listener that tracks attributes
    // must handle clearContent too.
    n.clearNode();
    EXPECT_EQ(log, (std::vector<std::string>{"n arrayHasChanged", "n clearContent"}));
    EXPECT_EQ(n.getValue(), nullptr);
    EXPECT_EQ(n.getAttributeCount(), 0);
    EXPECT_EQ(n.getOwnArray(), nullptr);
}

TEST(TreeOps, SlideNodeContentMovesChildrenDown) {
    DtaScriptVariable root(nullptr, "root");
    DtaScriptVariable* x = root.insertNode("x");
    x->setValue("v");
    DtaScriptVariable* a = x->insertNode("a");
    DtaScriptVariable* b = x->insertNode("b");
    b->setValue(a); // a reference between moved nodes survives
    x->pushItem("item");
    // The callback receives x and returns the node that is to take over its content. Here that
    // node is created inside x, so it must be kept apart from the content being moved; x ends with
    // "y" as its only attribute.
    x->slideNodeContent([](DtaScriptVariable& self) { return self.insertNode("y"); });
    EXPECT_EQ(x->getValue(), nullptr);
    EXPECT_EQ(attributeNames(*x), (std::vector<std::string>{"y"}));
    DtaScriptVariable* y = x->getNode("y");
    EXPECT_STREQ(y->getValue(), "v");
    EXPECT_EQ(y->getAttribute("a"), a); // the same nodes, moved
    // The parent pointer has to follow the move, otherwise a would still count as a child of x.
    EXPECT_EQ(a->getParent(), y);
    EXPECT_EQ(b->getReference(), a);
    EXPECT_STREQ(y->getArrayNodeFromKey("0")->getValue(), "item");
    EXPECT_EQ(y->getCompleteName(), "root.x.y");
}

// Listeners belong to the node, not to its content: a slide leaves them
// there, and they die with the node.
TEST(TreeOps, ListenersStayWithTheNodeWhoseContentSlides) {
    // Declared outside the block because the listener writes its last entries when root is
    // destroyed at the closing brace.
    std::vector<std::string> log;
    {
        DtaScriptVariable root(nullptr, "root");
        DtaScriptVariable* x = root.insertNode("x");
        x->setValue("v");
        x->pushItem("item");
        // The node takes over the listener created here, so the test does not delete it.
        x->addListener(new RecordingListener(log, "x"));
        x->slideNodeContent([](DtaScriptVariable& self) { return self.insertNode("y"); });
        // Drops whatever the slide itself reported, so that only the two assignments below are
        // counted.
        log.clear();
        x->setValue("w");
        x->getNode("y")->setValue("z");
        // Setting y leaves no entry: y took over the value and the array of x, but not its
        // listener.
        EXPECT_EQ(log, (std::vector<std::string>{"x setValue(w)"}));
        log.clear();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"x onDelete", "x deleted"}));
}

TEST(TreeOps, FailedSlidePutsTheContentBack) {
    DtaScriptVariable x(nullptr, "x");
    x.setValue("v");
    DtaScriptVariable* a = x.insertNode("a");
    x.pushItem("i");
    // The callback fails after it has already added a node to x. That node must be discarded, the
    // value, attribute and array restored, and the exception passed on. The return type is spelled
    // out because a body that only throws would otherwise be deduced as void.
    EXPECT_THROW(x.slideNodeContent([](DtaScriptVariable& self) -> DtaScriptVariable* {
        self.insertNode("half made");
        throw UtlException("Array index is out of bounds");
    }),
                 UtlException);
    EXPECT_STREQ(x.getValue(), "v");
    EXPECT_EQ(attributeNames(x), (std::vector<std::string>{"a"}));
    EXPECT_EQ(x.getAttribute("a"), a);
    EXPECT_EQ(x.getArraySize(), 1);

    // A destination that is not a child of its parent (a root) is refused.
    DtaScriptVariable loose(nullptr, "loose");
    try {
        x.slideNodeContent([&](DtaScriptVariable&) { return &loose; });
        FAIL();
    } catch (const UtlException& e) {
        EXPECT_STREQ(e.what(),
                     "internal error: unable to slide a node content because destination node isn't "
                     "attached to its parent properly");
    }
    // The refusal restores the content as well, and with the same node: the address is compared,
    // so a rebuilt copy would not pass.
    EXPECT_EQ(x.getAttribute("a"), a);
}

namespace {

/// The items of a list as "key=value" and the answer of a key lookup for each
/// key given, so that a move and a copy can be compared.
std::vector<std::string> listState(DtaScriptVariable& list, const std::vector<std::string>& keys) {
    std::vector<std::string> state;
    DtaArrayContainer* array = list.getOwnArray();
    // A list without an own array contributes no items here, but the key lookups below still run
    // and answer "none".
    for (int i = 0; array && i < array->size(); ++i) {
        DtaScriptVariable* item = array->at(i);
        // Each item needs a text value, since a null pointer cannot be appended to a std::string.
        // An item whose parent was not updated by a move gets a suffix and so shows up as a
        // difference.
        state.push_back(std::string(item->getNameView()) + "=" + item->getValue() +
                        (item->getParent() == &list ? "" : " (wrong parent)"));
    }
    for (const std::string& key : keys) {
        DtaScriptVariable* found = list.getArrayNodeFromKey(key);
        state.push_back(key + "->" + (found ? found->getValue() : "none"));
    }
    return state;
}

// Creates one item per key, repeated keys included, and numbers the values through the list. Keys
// 0, x, 0 with prefix "d" give 0=d0, x=d1, 0=d2, so the value found by a lookup tells which of
// several items with one key answered.
void fill(DtaScriptVariable& list, const std::vector<std::string>& keys, const std::string& prefix,
          bool lookUp) {
    int n = 0;
    for (const std::string& key : keys)
        list.createArrayItem(key)->setValue(prefix + std::to_string(n++));
    // A lookup on 12 items or more makes shared keys answer their last item.
    if (lookUp) list.getArrayNodeFromKey("none");
}

} // namespace

TEST(TreeOps, MovingListItemsOutOfADyingFrameAnswersAsTheirCopyWould) {
    const std::vector<std::string> twelveZeros(12, "0");
    const std::vector<std::string> positions{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    // The two lists hold the item keys of either side. The flags say whether a lookup takes place
    // before the move, because that changes the answers of long lists with shared keys.
    struct Case {
        std::vector<std::string> destination, source;
        bool destinationLooked, sourceLooked;
    } cases[] = {
        {{"0"}, twelveZeros, false, false}, // the right-recursive list: shared keys
        {{}, {"a", "b"}, false, false},
        {{"0", "1"}, {"0", "1", "2"}, false, false},
        {{"0", "1"}, {"2", "3", "4"}, false, false}, // still positions
        {positions, twelveZeros, true, true},        // both answer the last of a key
        {{"x"}, twelveZeros, false, true},           // only the source does
        {{"0", "x", "0"}, {"x", "0"}, false, false}, // more items where they go
    };
    // Every case is built twice with equal content. One pair goes through moveFrom, the other
    // through appendArray, whose result serves as the expected one, so no lists need to be written
    // out.
    for (const Case& c : cases) {
        std::vector<std::string> keys{"0", "1", "2", "x", "a"};
        DtaScriptVariable caller(nullptr, "##stack## clause 'a'"), callee(nullptr, "##stack## clause 'b'");
        DtaScriptVariable copyCaller(nullptr, "##stack## clause 'a'"),
            copyCallee(nullptr, "##stack## clause 'b'");
        DtaScriptVariable* destination = caller.insertAttribute("a");
        DtaScriptVariable* copy = copyCaller.insertAttribute("a");
        destination->setValue("kept");
        destination->insertAttribute("own")->setValue("o");
        copy->setValue("kept");
        copy->insertAttribute("own")->setValue("o");
        fill(*destination, c.destination, "d", c.destinationLooked);
        fill(*copy, c.destination, "d", c.destinationLooked);
        DtaScriptVariable* source = callee.insertAttribute("b");
        DtaScriptVariable* copySource = copyCallee.insertAttribute("b");
        fill(*source, c.source, "s", c.sourceLooked);
        fill(*copySource, c.source, "s", c.sourceLooked);
        // An attribute of the source must not come along when only its items are appended; the
        // names checked below contain just "own".
        source->insertAttribute("dropped");

        // With true, the source's items are added behind those of the destination, whose value and
        // attributes stay. The test stops here if the move is refused, as the comparisons would
        // then mean nothing.
        ASSERT_TRUE(destination->moveFrom(*source, true));
        copy->appendArray(copySource);
        // Fetched again by name and not through the older pointer, so the checks look at whichever
        // node stands there after the move.
        DtaScriptVariable* moved = caller.getAttribute("a");
        // In the first case this compares thirteen items that all have key 0: d0, followed by s0
        // to s11.
        EXPECT_EQ(listState(*moved, keys), listState(*copy, keys)) << c.destination.size();
        EXPECT_STREQ(moved->getValue(), "kept");
        EXPECT_EQ(attributeNames(*moved), (std::vector<std::string>{"own"}));
        EXPECT_EQ(moved->getNode("own")->getParent(), moved);
        // A key entered afterwards is found as in the copy.
        moved->createArrayItem("0")->setValue("late");
        copy->createArrayItem("0")->setValue("late");
        EXPECT_EQ(listState(*moved, keys), listState(*copy, keys)) << c.destination.size();
    }
}

TEST(TreeOps, AMovedSubtreeIsLookedAtAgainWhereItChanged) {
    DtaScriptVariable outside(nullptr, "outside");
    DtaScriptVariable first(nullptr, "##stack## clause 'a'"), second(nullptr, "##stack## clause 'b'"),
        third(nullptr, "##stack## clause 'c'");
    DtaScriptVariable* source = first.insertAttribute("a");
    DtaScriptVariable* inner = source->insertNode("x")->insertNode("y");
    DtaScriptVariable* middle = second.insertAttribute("b");
    // With false, the attributes of the source pass to middle. The unchanged address of inner
    // shows that the nodes themselves were taken over.
    ASSERT_TRUE(middle->moveFrom(*source, false));
    ASSERT_EQ(middle->getNode("x")->getNode("y"), inner);
    // Moved once, the subtree is marked; a reference made into it since, or a
    // pin, must still keep the next move from taking it.
    DtaScriptVariable* last = third.insertAttribute("c");
    DtaScriptVariable* referrer = outside.insertNode("r");
    referrer->setValue(inner);
    // A reference from outside points into the subtree, so the move is refused with false. The
    // content stays with middle, as the successful move at the end shows.
    EXPECT_FALSE(last->moveFrom(*middle, false));
    // Removes the first obstacle, so that the pin alone must cause the next refusal.
    referrer->clearValue();
    inner->pin();
    EXPECT_FALSE(last->moveFrom(*middle, false));
    inner->unpin();
    // With the reference cleared and the pin undone, the same move works: a refusal has no lasting
    // effect.
    ASSERT_TRUE(last->moveFrom(*middle, false));
    EXPECT_EQ(last->getNode("x")->getNode("y"), inner);
}
