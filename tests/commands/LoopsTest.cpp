/*
 * Runs loop commands over arrays under the fixture's root node and compares the text their bodies
 * append to an output variable. That text records which items were visited and in what order, so
 * sorting, removal during the walk, interruptions, cascading and recursion can be checked by one
 * string comparison. The bodies write to this.out, and a test that repeats its loop clears the
 * variable first. Select loops are driven by motifs, which are assembled here node by node.
 */
#include "ScriptFixture.h"

#include "UtlException.h"

using namespace qftest;

namespace {

// Does nothing for a missing node, which arrives as null, or for a node without a parent, which
// has nothing to be removed from.
void removeNode(DtaScriptVariable* node) {
    if (node != nullptr && node->getParent() != nullptr) node->getParent()->removeNode(node);
}
const Builtin removeRow = procedure<&removeNode>("removeVariable");

// The path is resolved each time the command runs, so "i" stands for the item of the current pass.
GrfPredefinedProcedure& removeCmd(GrfBlock& block, const std::string& path) {
    auto& p = add<GrfPredefinedProcedure>(block, removeRow);
    p.addParameter(E(V(path)));
    return p;
}

class Loops : public ScriptTest {
protected:
    // Keeps the order of the list given, which is the order an unsorted walk follows.
    void items(const std::string& list, std::initializer_list<std::pair<const char*, const char*>> keyed) {
        DtaScriptVariable* node = root.insertNode(list);
        for (auto& [key, value] : keyed)
            node->addItem(key)->setValue(value);
    }
    // Adds a loop with index i to the block. The caller appends the body to the returned command.
    GrfForeach& foreachOver(GrfBlock& block, const std::string& container) {
        auto& f = add<GrfForeach>(block, &block);
        f.setIndexVariable(V("i"));
        f.setContainerVariable(V(container));
        return f;
    }
};

} // namespace

TEST_F(Loops, OrdersOfTheWalk) {
    struct Case {
        bool sorted, noCase, byValue, reverse;
        const char* expected;
    };
    // The items are inserted as b=2, A=1, c=3. The unsorted walk gives 2 1 3, and sorting by key
    // visits A, b, c and gives 1 2 3. Reverse turns either order round.
    Case cases[] = {
        {false, false, false, false, "2 1 3 "}, {false, false, false, true, "3 1 2 "},
        {true, false, false, false, "1 2 3 "},  {true, false, false, true, "3 2 1 "},
        {true, true, false, false, "1 2 3 "},   {true, true, false, true, "3 2 1 "},
        {true, false, true, false, "1 2 3 "},   {true, false, true, true, "3 2 1 "},
    };
    items("list", {{"b", "2"}, {"A", "1"}, {"c", "3"}});
    for (const Case& c : cases) {
        GrfBlock block;
        // The rounds share root, so the output of the previous one has to be cleared.
        setCmd(block, "out", C(""));
        auto& f = foreachOver(block, "list");
        f.setSorted(c.sorted);
        f.setNoCase(c.noCase);
        f.setByValue(c.byValue);
        f.setReverse(c.reverse);
        // The final true appends to the variable instead of replacing its text.
        setCmd(f, "this.out", concat(E(V("i")), C(" ")), true);
        block.execute(root);
        EXPECT_EQ(text("out"), c.expected) << c.sorted << c.noCase << c.byValue << c.reverse;
    }
}

TEST_F(Loops, RemovalDuringTheWalk) {
    // Removing the current item goes on with the next survivor.
    items("a", {{"0", "x"}, {"1", "y"}, {"2", "z"}});
    auto& f1 = foreachOver(script, "a");
    setCmd(f1, "this.out1", E(V("i")), true);
    removeCmd(f1, "i");
    // After the removal i reads as empty, so each of the three passes adds just a dash.
    setCmd(f1, "this.gone", concat(E(V("i")), C("-")), true);
    // Removing the next item skips it.
    items("b", {{"0", "x"}, {"1", "y"}, {"2", "z"}});
    auto& f2 = foreachOver(script, "b");
    setCmd(f2, "this.out2", E(V("i")), true);
    // The first pass removes y while x is current. In the second pass b[1] is already gone, and
    // removeNode() ignores it.
    removeCmd(f2, "b[1]");
    // Deleting the container ends the walk.
    items("c", {{"0", "x"}, {"1", "y"}, {"2", "z"}});
    auto& f3 = foreachOver(script, "c");
    setCmd(f3, "this.out3", E(V("i")), true);
    removeCmd(f3, "c");
    // A sorted snapshot skips deleted items.
    items("d", {{"k2", "y"}, {"k1", "x"}, {"k3", "z"}});
    auto& f4 = foreachOver(script, "d");
    // This flag alone is enough for a sorted walk: k1 comes first and its pass deletes k2, so k3
    // follows and the text is "xz". In insertion order the text would begin with y.
    f4.setNoCase(true);
    setCmd(f4, "this.out4", E(V("i")), true);
    removeCmd(f4, "d[k2]");
    run();
    EXPECT_EQ(text("out1"), "xyz");
    EXPECT_EQ(text("gone"), "---");
    EXPECT_EQ(root.getNode("a")->getArraySize(), 0);
    EXPECT_EQ(text("out2"), "xz");
    EXPECT_EQ(text("out3"), "x");
    EXPECT_EQ(text("out4"), "xz");
}

TEST_F(Loops, InterruptionsAndEmptyContainers) {
    items("a", {{"0", "x"}, {"1", "y"}, {"2", "z"}});
    auto& f = foreachOver(script, "a");
    auto& skip = add<GrfIfThenElse>(f);
    skip.setCondition(std::make_unique<ExprScriptComparison>('=', E(V("i")), C("x")));
    // For x the rest of the body is skipped. y is appended, and the break then ends the walk
    // before z.
    skip.setThenCommand(std::make_unique<GrfContinue>());
    setCmd(f, "this.out", E(V("i")), true);
    add<GrfBreak>(f);
    // A missing container and an empty one both give no passes and no error.
    foreachOver(script, "missing");
    root.insertNode("empty");
    foreachOver(script, "empty");
    // The loop itself consumes break and continue, so the script ends with 0.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(text("out"), "y");

    GrfBlock returning;
    auto& r = foreachOver(returning, "a");
    add<GrfReturn>(r, "f");
    // A return isn't consumed by the loop. It is passed on to the caller, so that the commands
    // around the loop stop too.
    EXPECT_EQ(returning.execute(root), INTERRUPTION_RETURN);
}

TEST_F(Loops, CascadingDescendsAndStopsOnCycles) {
    DtaScriptVariable* tree = root.insertNode("tree");
    DtaScriptVariable* a = tree->addItem("a");
    a->setValue("a");
    // The nested node has the same name as the container, which is how the cascade finds the next
    // level.
    DtaScriptVariable* sub = a->insertNode("tree");
    sub->addItem("a1")->setValue("a1");
    tree->addItem("b")->setValue("b");
    // b's sub-array refers back to the container: no endless descent.
    tree->getArrayNodeFromKey("b")->insertNode("tree")->setValue(tree);
    // The modes place the nested items before or after the item that holds them: a1 a b or a a1 b.
    for (int mode : {CASCADING_FIRST, CASCADING_LAST}) {
        GrfBlock block;
        setCmd(block, "out", C(""));
        auto& f = foreachOver(block, "tree");
        f.setCascading(mode);
        setCmd(f, "this.out", concat(E(V("i")), C(" ")), true);
        block.execute(root);
        EXPECT_EQ(text("out"), mode == CASCADING_FIRST ? "a1 a b " : "a a1 b ") << mode;
    }
}

TEST_F(Loops, SelectOverMotifs) {
    DtaScriptVariable* a = root.insertNode("a");
    a->insertNode("x")->setValue("1");
    a->insertNode("y")->setValue("2");
    DtaScriptVariable* item = a->addItem("k");
    item->insertNode("b")->setValue("3");
    item->insertNode("x")->setValue("4");
    a->insertNode("loop")->setValue(a); // a cycle for the ellipsis

    auto step = [](const char* name) { return std::make_unique<ExprScriptMotifStep>(name); };
    // Builds a motif chain from its parts. head owns the chain and last points to its tail, which
    // setNext() moves on by returning the part just added. The list must not be empty, as its
    // first name becomes the head.
    auto path = [&](std::initializer_list<const char*> names) {
        std::unique_ptr<ExprScriptMotifPath> head = step(*names.begin());
        ExprScriptMotifPath* last = head.get();
        for (auto it = names.begin() + 1; it != names.end(); ++it) {
            std::string n = *it;
            if (n == "[]")
                last = &last->setNext(std::make_unique<ExprScriptMotifArray>());
            else if (n == "[k]")
                last = &last->setNext(std::make_unique<ExprScriptMotifArray>(C("k")));
            else if (n == "...")
                last = &last->setNext(std::make_unique<ExprScriptMotifEllipsis>());
            else
                last = &last->setNext(step(*it));
        }
        return head;
    };
    // The constructor takes only the first operand; the second is added afterwards.
    auto both = [&](char op, std::unique_ptr<ExprScriptMotif> l, std::unique_ptr<ExprScriptMotif> r) {
        auto b = std::make_unique<ExprScriptMotifBoolean>(op, std::move(l));
        b->addOperand(std::move(r));
        return b;
    };
    struct Case {
        std::unique_ptr<ExprScriptMotif> motif;
        const char* expected;
    };
    // With & the items of both sides come out only if both sides match, so a.x & a.z gives
    // nothing. With + the sides follow in the order written: y before x gives 21.
    Case cases[] = {
        {path({"a", "x"}), "1"},
        {path({"a", "*"}), "12"},
        {path({"a", "[]", "b"}), "3"},
        {path({"a", "[k]", "x"}), "4"},
        // a.x is reached once more through the reference back to a.
        {path({"a", "...", "x"}), "14"},
        {path({"nothing", "x"}), ""},
        {both('&', path({"a", "x"}), path({"a", "y"})), "12"},
        {both('&', path({"a", "x"}), path({"a", "z"})), ""},
        {both('|', path({"a", "z"}), path({"a", "y"})), "2"},
        {both('+', path({"a", "y"}), path({"a", "x"})), "21"},
    };
    for (Case& c : cases) {
        GrfBlock block;
        setCmd(block, "out", C(""));
        auto& s = add<GrfSelect>(block, &block);
        s.setIndexVariable(V("i"));
        // Taken now because the motif is moved away on the next line and the failure message still
        // needs its text.
        std::string motifText = c.motif->toString();
        s.setMotif(std::move(c.motif));
        setCmd(s, "this.out", E(V("i")), true);
        block.execute(root);
        EXPECT_EQ(text("out"), c.expected) << motifText;
    }
}

TEST_F(Loops, DoAndWhile) {
    setCmd(script, "n", C("0"));
    auto& w = add<GrfWhile>(script, &script);
    w.setCondition(numLess(E(V("n")), C("5")));
    setCmd(w, "n", arith('+', E(V("n")), C("1")));
    auto& d = add<GrfDo>(script, &script);
    // An empty text is false, so the body runs once before the condition ends the loop.
    d.setCondition(C(""));
    setCmd(d, "m", C("ran once"));
    run();
    EXPECT_EQ(text("n"), "5");
    EXPECT_EQ(text("m"), "ran once");
}

// Both calls execute the same GrfForeach object, so the position of the walk must belong to the
// execution and not to the command. If it were shared, the inner walk would leave the outer one at
// the end of the list after its first item.
TEST_F(Loops, ARecursiveCallKeepsTheOuterWalkOfTheSameForeach) {
    // function f(n) { foreach i in this.list { out += i; if $n < 1$ f(1); out += i; } }
    items("list", {{"0", "a"}, {"1", "b"}});
    GrfFunction* f = script.addFunction("f", "", false);
    f->addParameter("n", PARAMETER_VALUE);
    f->setImplemented();
    auto& loop = foreachOver(*f, "this.list");
    setCmd(loop, "this.out", E(V("i")), true);
    auto& test = add<GrfIfThenElse>(loop);
    // Only f(0) calls on; f(1) walks the list and returns. For each item the outer call writes the
    // letter, then the inner "aabb", then the same letter again.
    test.setCondition(numLess(E(V("n")), C("1")));
    auto inner = std::make_unique<ExprScriptFunction>(f);
    inner->addParameter(C("1"));
    test.setThenCommand(std::make_unique<GrfNop>(std::move(inner)));
    setCmd(loop, "this.out", E(V("i")), true);
    auto outer = std::make_unique<ExprScriptFunction>(f);
    outer->addParameter(C("0"));
    add<GrfNop>(script, std::move(outer));
    run();
    EXPECT_EQ(text("out"), "a"
                           "aabb"
                           "a"
                           "b"
                           "aabb"
                           "b");
}
