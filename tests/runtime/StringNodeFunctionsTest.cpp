#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KXRuntime.h"
#include "core/node/DtaScriptVariable.h"
#include "runtime/StringFunctions.h"

using Quarnefold::DtaScriptVariable;
using Quarnefold::KXRuntime;

namespace {

// getValue returns null for a node without a value, and a std::string must not be built from null.
std::string valueOf(const DtaScriptVariable& node) {
    const char* value = node.getValue();
    return value ? value : "<none>";
}

// "key=value" pairs of the node's array, in order.
std::vector<std::string> itemsOf(DtaScriptVariable& node) {
    std::vector<std::string> out;
    // A node without an array gives an empty list, the same as one whose array has no items.
    if (auto* array = node.getArray()) {
        for (DtaScriptVariable* item : *array)
            out.push_back(std::string(item->getNameView()) + "=" + valueOf(*item));
    }
    return out;
}

// Counts the values that the node is told of.
struct SetValueCounter : Quarnefold::DtaNodeListener {
    // Points at a counter in the test, which can then read the count without keeping hold of the
    // listener.
    int* count;
    explicit SetValueCounter(int* c) : count(c) {}
    void onSetValue(const char*) override { ++*count; }
    // The remaining events are ignored, so the count holds stores of a plain value and nothing
    // else.
    void onConcatenateValue(const char*) override {}
    void onSetReference(DtaScriptVariable*) override {}
    void onSetExternalValue(Quarnefold::DtaExternalValueNode*) override {}
    void onSetIterator(Quarnefold::DtaIteratorSlot*) override {}
    void onAddAttribute(DtaScriptVariable*) override {}
    void onRemoveAttribute(DtaScriptVariable*) override {}
    void onArrayHasChanged() override {}
    void onClearContent() override {}
    void onDelete() override {}
};

TEST(TrimNode, TrimsTheValueInPlaceAndStoresItBack) {
    struct Case {
        // This pointer type selects the overload that takes a node; the other one edits a
        // std::string.
        int (*trim)(DtaScriptVariable*);
        const char* before;
        int removed;
        const char* after;
    } cases[] = {
        {KXRuntime::trim, "  x\t", 3, "x"},
        {KXRuntime::trim, "   ", 3, "<none>"},
        {KXRuntime::trim, "", 0, "<none>"},
        {KXRuntime::trimLeft, " \nx y ", 2, "x y "},
        {KXRuntime::trimRight, " x y \r\n", 3, " x y"},
        {KXRuntime::trimRight, "x\xa0", 0, "x\xa0"},
    };
    for (const Case& c : cases) {
        DtaScriptVariable node(nullptr, "n");
        node.setValue(c.before);
        EXPECT_EQ(c.trim(&node), c.removed) << '"' << c.before << '"';
        EXPECT_EQ(valueOf(node), c.after) << '"' << c.before << '"';
    }
}

// A trim that removes nothing still writes the value back once, so code that listens to the node
// must expect a store without a change.
TEST(TrimNode, ListenersHearTheStoreEvenWhenNothingWasRemoved) {
    DtaScriptVariable node(nullptr, "n");
    node.setValue("x");
    int told = 0;
    // Added after the first setValue, so that store is not counted and told starts from 0.
    node.addListener(new SetValueCounter(&told));
    EXPECT_EQ(KXRuntime::trim(&node), 0);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(KXRuntime::trim(nullptr), 0);
}

// truncateAfterString returns the text up to and including the match and leaves the rest in the
// node; truncateBeforeString returns the text from the match on and leaves what stood before it.
// For "a=b=c" the first gives "a=" and keeps "b=c", the second gives "=b=c" and keeps "a". Without
// a match the result is empty and the value stays whole.
TEST(TruncateNode, CutsTheValueAtTheFirstOccurrence) {
    struct Case {
        std::string (*truncate)(DtaScriptVariable*, const std::string&);
        const char* value; // null: no value
        const char* searched;
        const char* result;
        const char* kept;
    } cases[] = {
        {KXRuntime::truncateAfterString, "key=value", "=", "key=", "value"},
        {KXRuntime::truncateBeforeString, "key=value", "=", "=value", "key"},
        {KXRuntime::truncateAfterString, "a=b=c", "=", "a=", "b=c"},
        {KXRuntime::truncateBeforeString, "a=b=c", "=", "=b=c", "a"},
        {KXRuntime::truncateAfterString, "key=", "=", "key=", "<none>"},
        {KXRuntime::truncateBeforeString, "=value", "=", "=value", "<none>"},
        {KXRuntime::truncateAfterString, "key=value", ":", "", "key=value"},
        {KXRuntime::truncateBeforeString, "key=value", ":", "", "key=value"},
        {KXRuntime::truncateAfterString, nullptr, "=", "", "<none>"},
        {KXRuntime::truncateBeforeString, nullptr, "=", "", "<none>"},
    };
    for (const Case& c : cases) {
        DtaScriptVariable node(nullptr, "n");
        // A null row skips the store, so the function meets a node that never had a value.
        if (c.value) node.setValue(c.value);
        EXPECT_EQ(c.truncate(&node, c.searched), c.result) << (c.value ? c.value : "null");
        EXPECT_EQ(valueOf(node), c.kept) << (c.value ? c.value : "null");
    }
    EXPECT_EQ(KXRuntime::truncateAfterString(nullptr, "="), "");
    EXPECT_EQ(KXRuntime::truncateBeforeString(nullptr, "="), "");
}

TEST(JoinStrings, JoinsItemValuesInArrayOrder) {
    DtaScriptVariable list(nullptr, "list");
    EXPECT_EQ(KXRuntime::joinStrings(&list, ", "), "");
    // The keys run from z down to x so that joining in key order would show: it would give "c, ,
    // a".
    list.createArrayItem("z")->setValue("a");
    list.createArrayItem("y"); // no value: its separator stays
    list.createArrayItem("x")->setValue("c");
    EXPECT_EQ(KXRuntime::joinStrings(&list, ", "), "a, , c");
    EXPECT_EQ(KXRuntime::joinStrings(&list, ""), "ac");
    // A reference is followed to the array it points at.
    DtaScriptVariable ref(nullptr, "ref");
    ref.setValue(&list);
    EXPECT_EQ(KXRuntime::joinStrings(&ref, "-"), "a--c");
    EXPECT_EQ(KXRuntime::joinStrings(nullptr, "-"), "");
}

TEST(CutString, MakesThePiecesTheArray) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> items;
    } cases[] = {
        {"a,b,,c", ",", {"0=a", "1=b", "2=<none>", "3=c"}},
        {"a,b,", ",", {"0=a", "1=b", "2=<none>"}},
        {"abc", ",", {"0=abc"}},
        {"", ",", {"0=<none>"}},
        {"a::b:c", "::", {"0=a", "1=b:c"}},
        {"a,b", "", {"0=a,b"}},
    };
    for (const Case& c : cases) {
        DtaScriptVariable list(nullptr, "list");
        // An earlier item shows that cutting replaces the array and does not append to it.
        list.createArrayItem("old")->setValue("gone");
        EXPECT_EQ(KXRuntime::cutString(c.text, c.separator, &list), 0);
        EXPECT_EQ(itemsOf(list), c.items) << c.text;
        // The keys are real keys: lookups find the pieces.
        EXPECT_EQ(list.getArrayNodeFromKey("0"), list.getArrayNodeFromPosition(0));
    }
    EXPECT_THROW(KXRuntime::cutString("a", ",", nullptr), Quarnefold::UtlException);
}

// "stale" must vanish, since the list is replaced as in the node form. Empty pieces are real empty
// strings here and not missing values.
TEST(CutString, TheListFormGivesTheSamePieces) {
    std::vector<std::string> pieces{"stale"};
    EXPECT_EQ(Quarnefold::cutString("a,b,,c", ",", pieces), 0);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "", "c"}));
    Quarnefold::cutString("", ",", pieces);
    EXPECT_EQ(pieces, std::vector<std::string>{""});
    // Unlike a node value, a piece keeps its NUL bytes.
    Quarnefold::cutString(std::string("a\0b;c", 5), ";", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{std::string("a\0b", 3), "c"}));
}

TEST(CutString, ALongTextIsCutInLinearTime) {
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "word ";
    DtaScriptVariable list(nullptr, "list");
    KXRuntime::cutString(text, " ", &list);
    // The 200000 separators make one piece more than their number; the last piece is empty because
    // the text ends with a space.
    EXPECT_EQ(list.getArraySize(), 200001);
    // Joining with the same separator undoes the cut, and the empty last piece brings back the
    // trailing space.
    EXPECT_EQ(KXRuntime::joinStrings(&list, " "), text);
}

} // namespace
