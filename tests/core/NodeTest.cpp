/*
 * Checks DtaScriptVariable through its public calls: values and their conversion, references,
 * iterators and external values, then names, listeners, destruction, pinning and the current
 * "this" node. Reads such as getValue follow references to the final node, while setValue and
 * concatenateValue change the node they are called on, and several cases turn on that difference.
 * Nodes are mostly plain locals, so declaration order decides which one dies first and what its
 * listeners can still log.
 */
#include "UtlException.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/NodeTestSupport.h"

using namespace Quarnefold;

// Stops the build when a node outgrows 80 bytes. Every attribute and every array item is such an
// object, and the deep tree below holds a million of them.
static_assert(sizeof(DtaScriptVariable) <= 80);

TEST(Node, TextValuesAndConversions) {
    DtaScriptVariable n(nullptr, "n");
    EXPECT_EQ(n.getValue(), nullptr);
    EXPECT_FALSE(n.getBooleanValue());

    n.setValue("12.5abc");
    EXPECT_STREQ(n.getValue(), "12.5abc");
    EXPECT_EQ(n.getValueLength(), 7);
    // Conversion reads the leading number and ignores what follows it: "12.5abc" gives 12.5 as a
    // double and 12 as an int.
    EXPECT_DOUBLE_EQ(n.getDoubleValue(), 12.5);
    EXPECT_EQ(n.getIntValue(), 12);
    EXPECT_TRUE(n.getBooleanValue());

    n.setValue("");
    // Empty text is stored as no value at all, so getValue returns null rather than "". Setting
    // false below ends in the same state.
    EXPECT_EQ(n.getValueKind(), NO_VALUE);
    EXPECT_EQ(n.getValue(), nullptr);

    n.setValue(true);
    EXPECT_STREQ(n.getValue(), "true");
    n.setValue(false);
    EXPECT_EQ(n.getValueKind(), NO_VALUE);
    n.setValue(42);
    EXPECT_EQ(n.getValueKind(), STRING_VALUE);
    EXPECT_EQ(n.getIntValue(), 42);
    EXPECT_STREQ(n.getValue(), "42");
    // Spelled as a subtraction because 2147483648 does not fit a 32-bit int: the plain literal
    // would have a wider type and no longer match the int overload exactly.
    n.setValue(-2147483647 - 1);
    EXPECT_STREQ(n.getValue(), "-2147483648");
    n.setValue(3.0);
    EXPECT_STREQ(n.getValue(), "3");

    // A value ends at its first NUL byte.
    n.setValue(std::string_view("ab\0cd", 5));
    EXPECT_EQ(n.getValueView(), "ab");
}

TEST(Node, NumbersIgnoreHexInfinityAndSaturate) {
    struct Case {
        const char* text;
        double asDouble;
        // The int is parsed from the text by itself, not cut down from the double: "-7.5e1x" is
        // -75 as a double but -7 as an int, and "1e999" overflows to HUGE_VAL yet gives 1. Results
        // outside the int range are clamped, so "99999999999" becomes 2147483647.
        int asInt;
    } cases[] = {
        {"0x10", 0, 0},
        {"inf", 0, 0},
        {"nan", 0, 0},
        {"  -7.5e1x", -75, -7},
        {"99999999999", 99999999999.0, 2147483647},
        {"-99999999999", -99999999999.0, -2147483647 - 1},
        {"+3", 3, 3},
        {".5", 0.5, 0},
        {"1e999", HUGE_VAL, 1},
    };
    DtaScriptVariable n(nullptr, "n");
    for (const Case& c : cases) {
        n.setValue(c.text);
        EXPECT_EQ(n.getDoubleValue(), c.asDouble) << c.text;
        EXPECT_EQ(n.getIntValue(), c.asInt) << c.text;
    }
}

TEST(Node, LongTextsAndAppendsInPlace) {
    DtaScriptVariable n(nullptr, "n");
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        n.concatenateValue("abc");
        expected += "abc";
    }
    EXPECT_EQ(n.getValueView(), expected);
    // Appending a node's own text to itself.
    n.setValue("xy");
    // The argument points into the storage that is being appended to, so its bytes must stay
    // readable even if the append has to grow or move that storage.
    n.concatenateValue(n.getValue());
    EXPECT_STREQ(n.getValue(), "xyxy");
    n.setValue(std::string(100, 'q'));
    n.concatenateValue(n.getValueView());
    EXPECT_EQ(n.getValueView(), std::string(200, 'q'));
    // Re-setting a shorter text, and a text taken from the node itself.
    n.setValue(n.getValueView().substr(150));
    EXPECT_EQ(n.getValueView(), std::string(50, 'q'));
    // A short text taken from a big one of the same node.
    std::string big(10000, 'b');
    // Bytes 9000 to 9029 are 'c' and all others 'b', so copying from a wrong offset shows up as a
    // 'b'. Both slices taken below, of 30 and 5 bytes, lie inside that run while the node still
    // holds the big text.
    big.replace(9000, 30, std::string(30, 'c'));
    n.setValue(big);
    n.setValue(n.getValueView().substr(9000, 30));
    EXPECT_EQ(n.getValueView(), std::string(30, 'c'));
    n.setValue(big);
    n.setValue(n.getValueView().substr(9000, 5));
    EXPECT_EQ(n.getValueView(), "ccccc");
    n.setValue(7);
    n.concatenateValue("x");
    EXPECT_STREQ(n.getValue(), "7x");
}

TEST(Node, ReferencesFollowAndRefuseCycles) {
    DtaScriptVariable a(nullptr, "a"), b(nullptr, "b"), c(nullptr, "c");
    c.setValue("text");
    b.setValue(&c);
    a.setValue(&b);
    EXPECT_STREQ(a.getValue(), "text");
    EXPECT_EQ(a.getReference(), &b);
    EXPECT_EQ(a.getFinalNode(), &c);

    // Pointing c at a would close the ring a, b, c. The refusal must leave the old value in place,
    // which the next line checks.
    EXPECT_THROW(c.setValue(&a), UtlException);
    EXPECT_STREQ(c.getValue(), "text"); // unchanged
    try {
        c.setValue(&c);
        FAIL();
    } catch (const UtlException& e) {
        EXPECT_STREQ(e.what(), "DtaScriptVariable::setValue() cyclic reference");
    }

    // Concatenating onto a reference replaces it by the text.
    a.concatenateValue("x");
    EXPECT_EQ(a.getValueKind(), STRING_VALUE);
    EXPECT_STREQ(a.getValue(), "x");
    // Only direct referrers are listed: a pointed at b and never at c, so b is the single entry.
    EXPECT_EQ(c.getReferencedBy(), std::vector<DtaScriptVariable*>{&b});
}

TEST(Node, DeletedTargetLeavesReferrersWithoutValueAndTellsThem) {
    // Declared before the nodes so that it is destroyed after them: the listeners write "deleted"
    // here while their nodes are being torn down.
    std::vector<std::string> log;
    auto target = std::make_unique<DtaScriptVariable>(nullptr, "t");
    target->setValue("v");
    DtaScriptVariable r1(nullptr, "r1"), r2(nullptr, "r2"), r3(nullptr, "r3");
    for (DtaScriptVariable* r : {&r1, &r2, &r3}) {
        r->setValue(target.get());
        r->addListener(new RecordingListener(log, r->getName()));
    }
    log.clear();
    target.reset();
    for (DtaScriptVariable* r : {&r1, &r2, &r3})
        EXPECT_EQ(r->getValueKind(), NO_VALUE);
    // Sorted because the order in which the referrers are told is not part of what is tested, only
    // that each hears exactly one null value.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"r1 setValue(null)", "r2 setValue(null)", "r3 setValue(null)"}));
}

TEST(Node, IteratorLoopThroughItsArrayIsACycle) {
    // ref l["a"] = x; createIterator(x, l);
    DtaScriptVariable root(nullptr, "root");
    DtaScriptVariable* l = root.insertNode("l");
    DtaScriptVariable* x = root.insertNode("x");
    l->createArrayItem("a")->setValue(x);
    x->setIterator(new DtaListIterator(l->getArray()));
    // Resolving x leads through the iterator to l["a"], which refers back to x. Neither setter
    // refuses the loop when it is built, so it has to be caught while following.
    EXPECT_THROW(x->getValue(), UtlException);
    EXPECT_THROW(x->getFinalNode(), UtlException);
}

TEST(Node, CompleteNameDependsOnWhatTheNodeIs) {
    DtaScriptVariable project(nullptr, "project");
    DtaScriptVariable* a = project.insertNode("a");
    DtaScriptVariable* item = a->createArrayItem("k");
    EXPECT_EQ(project.getCompleteName(), "project");
    EXPECT_EQ(a->getCompleteName(), "project.a");
    EXPECT_EQ(item->getCompleteName(), "project.a[\"k\"]");
    // An item "k" next to an attribute k is still the item.
    a->insertNode("k");
    EXPECT_EQ(item->getCompleteName(), "project.a[\"k\"]");
    EXPECT_EQ(a->getNode("k")->getCompleteName(), "project.a.k");

    // The cast selects the C string form of the name; a null one is accepted and printed as a
    // placeholder.
    DtaScriptVariable unnamed(nullptr, static_cast<const char*>(nullptr));
    EXPECT_EQ(unnamed.getCompleteName(), "<unnamed>");
    // The constructor gets only a parent and a name, so being a frame, and of which kind, is read
    // from the name text. Complete names start anew at a frame: its local is "x", not "project.x".
    DtaScriptVariable frame(&project, "##stack## block");
    EXPECT_TRUE(frame.isFrame());
    EXPECT_EQ(frame.getFrameKind(), DtaFrameKind::Block);
    DtaScriptVariable* local = frame.insertAttribute("x");
    EXPECT_EQ(local->getCompleteName(), "x");
    EXPECT_EQ(local->createArrayItem("0")->getCompleteName(), "x[\"0\"]");
    EXPECT_TRUE(local->isLocal());
    EXPECT_FALSE(a->isLocal());
}

TEST(Node, ExternalValuesAreReleasedWhenDropped) {
    struct External : DtaExternalValueNode {
        int* released;
        explicit External(int* r) : released(r) {}
        const char* getValue() override { return "ext"; }
        int getValueLength() override { return 3; }
        double getDoubleValue() override { return 1.5; }
        bool getBooleanValue() override { return true; }
        int getIntValue() override { return 9; }
        ReleaseFunction getReleaseFunction() override {
            // The value lives on the test's stack, so releasing it only counts. The counter is
            // reached through the value because the lambda captures nothing.
            return [](DtaExternalValueNode* v) { ++*static_cast<External*>(v)->released; };
        }
    };
    int released = 0;
    External value(&released);
    DtaScriptVariable n(nullptr, "n"), r(nullptr, "r");
    n.setValue(&value);
    n.setValue(&value); // already held: nothing happens
    r.setValue(&n);
    EXPECT_EQ(r.getValueView(), "ext");
    EXPECT_EQ(r.getIntValue(), 9);
    EXPECT_EQ(n.getExternalValue(), &value);
    // The value calls follow r to n, but getExternalValue answers for the node itself, and r holds
    // only a reference.
    EXPECT_EQ(r.getExternalValue(), nullptr);
    n.setValue("plain");
    // One release, not two: setting the same value again above must not have dropped it.
    EXPECT_EQ(released, 1);
}

TEST(Node, ListenersHearChangesInOrderAndDie) {
    std::vector<std::string> log;
    {
        // n is declared after target and so dies before it. The other way round, the dying target
        // would leave n without a value and add a "setValue(null)" to the final log.
        DtaScriptVariable target(nullptr, "t"), n(nullptr, "n"), other(nullptr, "o");
        auto* first = new RecordingListener(log, "1");
        n.addListener(first);
        n.addListener(new RecordingListener(log, "2"));
        // A node that does not hold the listener must refuse without deleting it, as first is
        // still registered with n and used below.
        EXPECT_FALSE(other.removeListener(first));
        n.setValue("v");
        n.concatenateValue("w");
        n.setValue(&target);
        n.insertAttribute("a");
        n.pushItem("x");
        EXPECT_EQ(log, (std::vector<std::string>{"1 setValue(v)", "2 setValue(v)", "1 concatenate(w)",
                                                 "2 concatenate(w)", "1 setReference(t)", "2 setReference(t)",
                                                 "1 addAttribute(a)", "2 addAttribute(a)",
                                                 "1 arrayHasChanged", "2 arrayHasChanged"}));
        log.clear();
        EXPECT_TRUE(n.removeListener(first));
        // Removal also deletes the listener, so first must not be touched from here on.
        EXPECT_EQ(log, (std::vector<std::string>{"1 deleted"}));
        log.clear();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"2 onDelete", "2 deleted"}));
}

TEST(Node, MillionLevelsDeepTreeIsDestroyedWithoutRecursion) {
    auto root = std::make_unique<DtaScriptVariable>(nullptr, "root");
    DtaScriptVariable* node = root.get();
    NameId child = NameTable::intern("child");
    // Odd steps add an attribute and even steps an array item, so teardown has to pass through
    // both kinds of child in turn. One nested destructor call per level would exhaust the stack.
    for (int i = 0; i < 1000000; ++i)
        node = i % 2 ? node->insertNode(child) : node->pushItem("");
    DtaScriptVariable* other = root->insertNode("other");
    // Referrer and target die in the same teardown, so the link between them must be undone
    // whichever goes first.
    other->setValue(node);  // a reference into the depth
    root->getNode("other"); // still fine
    root.reset();
    SUCCEED();
}

TEST(Node, PinnedNodeLeavesTheTreeAndLivesUntilReleased) {
    DtaScriptVariable root(nullptr, "root");
    DtaScriptVariable* a = root.insertNode("a");
    a->setValue("kept");
    DtaScriptVariable* deep = a->insertNode("b")->pushItem("deep");
    // The pins come after root and are therefore released before it at the end of the test.
    DtaNodePin pinA(a), pinDeep(deep);
    root.removeAttribute("a");
    EXPECT_EQ(root.getNode("a"), nullptr);
    EXPECT_TRUE(a->isRemoved());
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_STREQ(a->getValue(), "kept");
    a->setValue("write"); // harmless
    pinA.reset();         // frees a and its subtree, but deep is still pinned
    EXPECT_TRUE(deep->isRemoved());
    EXPECT_STREQ(deep->getValue(), "deep");
}

TEST(Node, ThisScopePinsAndRestores) {
    // Saved instead of assuming null, since the current node is shared state that may already be
    // set.
    DtaScriptVariable* before = DtaNodeContext::getThisNode();
    DtaScriptVariable root(nullptr, "root");
    DtaScriptVariable* a = root.insertNode("a");
    {
        DtaThisNodeScope scope(a);
        EXPECT_EQ(DtaNodeContext::getThisNode(), a);
        // The scope's own pin keeps a alive here; without it the current node would be dangling.
        root.removeNode(a);
        EXPECT_EQ(DtaNodeContext::getThisNode(), a);
        EXPECT_TRUE(a->isRemoved());
    }
    EXPECT_EQ(DtaNodeContext::getThisNode(), before);
}

TEST(Node, DoublesUseTheNumberText) {
    DtaScriptVariable n(nullptr, "n");
    // The sum is slightly above 0.3 in binary, and the number text rounds that away. Negative zero
    // loses its sign in the same conversion.
    n.setValue(0.1 + 0.2);
    EXPECT_STREQ(n.getValue(), "0.3");
    n.setValue(-0.0);
    EXPECT_STREQ(n.getValue(), "0");
    n.setValue(1e300);
    EXPECT_DOUBLE_EQ(n.getDoubleValue(), 1e300);
}
