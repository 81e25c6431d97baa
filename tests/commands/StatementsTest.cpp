/*
 * Builds small scripts from statement commands, runs them on the fixture's root node and checks
 * the tree, the return code or the error message that results. Most scripts go into the fixture's
 * own block and start with run(), while error cases use a separate block that is executed inside
 * messageOf(). All blocks of one test work on the same root, so a later block sees the nodes that
 * earlier ones made. Paths starting with "this" lead from an inner block back to root, which is
 * how values from a block's frame are made visible to the checks.
 */
#include "ScriptFixture.h"

#include "UtlException.h"
#include "core/stream/UtlTextStream.h"

using namespace qftest;

namespace {

// Names the suite. GoogleTest makes a new object for each test, so root and script start out empty
// every time.
class Statements : public ScriptTest {};

// A built-in that removes a node from its tree, like removeVariable.
void removeNode(DtaScriptVariable* node) {
    // Removal goes through the parent, so null and a node without a parent are left alone.
    if (node != nullptr && node->getParent() != nullptr) node->getParent()->removeNode(node);
}
const Builtin removeRow = procedure<&removeNode>("removeVariable");

// The removal happens when the expression is evaluated. Used as the value of a statement, it can
// delete the very node that the statement is about to write.
std::unique_ptr<ExprScriptFunction> removeCall(const std::string& path) {
    auto call = std::make_unique<ExprScriptFunction>(removeRow);
    call->addParameter(E(V(path)));
    return call;
}

// The fallback text matches none of the expected messages, so a call that fails to throw also
// fails the comparison. Exceptions of other types pass through.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (UtlException& e) {
        return e.getMessage();
    }
    return "<no error>";
}

} // namespace

TEST_F(Statements, BlocksStopAtTheFirstInterruption) {
    EXPECT_EQ(run(), 0);
    setCmd(script, "a", C("1"));
    setCmd(script, "b", C("2"));
    add<GrfBreak>(script);
    setCmd(script, "c", C("3"));
    EXPECT_EQ(run(), INTERRUPTION_BREAK);
    EXPECT_EQ(text("b"), "2");
    EXPECT_EQ(text("c"), "<none>");
}

TEST_F(Statements, LocalsLiveInTheBlockFrame) {
    auto& inner = add<GrfBlock>(script, &script);
    localCmd(inner, "x", C("1"));
    // Copies the local to root, because x itself is gone from view once the inner block has ended.
    setCmd(inner, "this.seen", E(V("x")));
    // These checks come before run(): locals are registered while the script is built, not when it
    // is executed.
    EXPECT_FALSE(script.hasLocalVariables());
    EXPECT_TRUE(inner.hasLocalVariables());
    // Adding a name twice is refused and the first type stays in force.
    EXPECT_FALSE(inner.addLocalVariable("x", PARAMETER_NODE));
    EXPECT_EQ(inner.getLocalVariableType("x"), PARAMETER_VALUE);
    run();
    EXPECT_EQ(text("x"), "<none>");
    EXPECT_EQ(text("seen"), "1");
}

TEST_F(Statements, LocalClearsBeforeEachWriteAndDropsOnlyAReference) {
    insertCmd(script, "target", C("kept"));
    auto& inner = add<GrfBlock>(script, &script);
    localCmd(inner, "x", C("first"));
    insertCmd(inner, "x.sub", C("s"));
    // Declaring x again clears it before the write, so x.sub disappears and this.after reads an
    // empty text.
    localCmd(inner, "x", C("second"));
    setCmd(inner, "this.after", E(V("x.sub")));
    // From here x refers to target. The next local statement must only drop that link; clearing or
    // writing through it would destroy "kept".
    auto& r = add<GrfReference>(inner);
    r.setVariable(V("x"));
    r.setReferencedVariable(V("target"));
    localCmd(inner, "x", C("third"));
    setCmd(inner, "this.local", E(V("x")));
    run();
    EXPECT_EQ(text("after"), "");
    EXPECT_EQ(text("target"), "kept");
    EXPECT_EQ(text("local"), "third");
}

TEST_F(Statements, SetCreatesAMissingVariableAndConcatenates) {
    setCmd(script, "a.b", C("x"));
    setCmd(script, "a.b", C("y"), true);
    // Appending to a missing variable starts from an empty text, so c becomes "z".
    setCmd(script, "c", C("z"), true);
    // s = s + x appends in place.
    setCmd(script, "a.b", concat(E(V("a.b")), C("!")));
    // s += s + x doubles s first.
    auto& twice = add<GrfSetAssignment>(script);
    // With c at "z", the value is "z+", and appending it to c gives "zz+".
    twice.setVariable(V("c"));
    twice.setValue(concat(E(V("c")), C("+")));
    twice.setConcatenate(true);
    run();
    EXPECT_EQ(text("a.b"), "xy!");
    EXPECT_EQ(text("c"), "zz+");
}

TEST_F(Statements, NullIsNoTarget) {
    const char* statements[] = {"set", "insert", "pushItem", "ref"};
    for (const char* statement : statements) {
        GrfBlock block;
        std::string s = statement;
        if (s == "set")
            setCmd(block, "null", C("x"));
        else if (s == "insert")
            insertCmd(block, "null.a", C("x"));
        else if (s == "pushItem")
            pushCmd(block, "null", C("x"));
        else {
            // The referenced node has to exist, so that the error can only come from the null
            // target.
            insertCmd(block, "b");
            auto& r = add<GrfReference>(block);
            r.setVariable(V("null"));
            r.setReferencedVariable(V("b"));
        }
        EXPECT_NE(messageOf([&] { block.execute(root); }).find("runtime error"), std::string::npos) << s;
    }
}

TEST_F(Statements, PushItemRefSetallAndErrors) {
    pushCmd(script, "list", C("a"));
    // An empty item still takes a place and a key, which is why "d" ends up under key 3.
    pushCmd(script, "list", C(""));
    pushCmd(script, "list", C("c"));
    pushCmd(script, "list", C("d"));
    insertCmd(script, "src.x", C("1"));
    auto& all = add<GrfSetAll>(script);
    all.setVariable(V("copy"));
    all.setSourceVariable(V("src"));
    // A reference from a node to itself must change nothing: copy.x is still 1 afterwards.
    auto& self = add<GrfReference>(script);
    self.setVariable(V("copy"));
    self.setReferencedVariable(V("copy"));
    run();
    EXPECT_EQ(text("list#back"), "d");
    EXPECT_EQ(text("list[3]"), "d");
    EXPECT_EQ(text("list#[1]"), "");
    EXPECT_EQ(text("copy.x"), "1");

    GrfBlock missing;
    auto& r = add<GrfReference>(missing);
    r.setVariable(V("t"));
    r.setReferencedVariable(V("nowhere"));
    EXPECT_EQ(messageOf([&] { missing.execute(root); }),
              "runtime error: can't refer to a variable that doesn't exist, see 'ref project.t = nowhere;'");
    // The target is created before the referenced variable is looked up, so t remains after the
    // error.
    EXPECT_NE(text("t"), "<none>");
    GrfBlock merge;
    auto& m = add<GrfMerge>(merge);
    m.setVariable(V("copy"));
    m.setSourceVariable(V("nowhere"));
    EXPECT_EQ(messageOf([&] { merge.execute(root); }),
              "runtime error: variable 'nowhere' doesn't exist while merging all of it ('merge' command) to "
              "variable 'project.copy'");
}

TEST_F(Statements, ASecondLocalrefRepointsOnly) {
    insertCmd(script, "a", C("A"));
    insertCmd(script, "b", C("B"));
    auto& inner = add<GrfBlock>(script, &script);
    // Both rounds declare the same r in the same frame. The second points r at b and does not
    // write b into a, so the later set reaches only b.
    for (const char* target : {"a", "b"}) {
        auto& l = add<GrfLocalReference>(inner, &inner);
        l.setLocalVariable(V("r"), PARAMETER_REFERENCE);
        l.setReferencedVariable(V(target));
    }
    setCmd(inner, "r", C("changed"));
    run();
    EXPECT_EQ(text("a"), "A");
    EXPECT_EQ(text("b"), "changed");
}

TEST_F(Statements, AValueThatDeletesTheTargetLosesItsWrite) {
    insertCmd(script, "a.b", C("old"));
    // insert a.b = removeVariable(a.b): the target was found first.
    insertCmd(script, "a.b", removeCall("a.b"));
    // The target list is made before the value is evaluated. The value then removes it, and the
    // item is not pushed into a new list.
    pushCmd(script, "a.list", removeCall("a.list"));
    // The source contains the target here, since a.c is a child of a. The copy has to come to an
    // end in spite of that.
    auto& all = add<GrfSetAll>(script);
    all.setVariable(V("a.c"));
    all.setSourceVariable(V("a"));
    run();
    EXPECT_EQ(text("a.b"), "<none>");
    EXPECT_EQ(text("a.list"), "<none>");
}

TEST_F(Statements, ConstantTrees) {
    auto tree = std::make_unique<ExprScriptConstantTree>();
    tree->setValueExpression(C("top"));
    tree->addItem(C("i0"));
    tree->addItemWithKey(C("k"), C("ik"));
    auto sub = std::make_unique<ExprScriptConstantTree>();
    sub->addItem(C("deep"));
    tree->addItem(std::move(sub));
    // The leading "&" makes the attribute a reference and is not part of its name, so it is read
    // as t.ref and shows the value of other.
    tree->setAttribute("&ref", E(V("other")));
    tree->setAttribute("b", C("B"));
    tree->setAttribute("a", C("A"));
    // This has to run before the tree is inserted: a reference to a node that does not exist
    // raises an error, as the last block shows.
    insertCmd(script, "other", C("O"));
    insertCmd(script, "t", std::move(tree));
    run();
    EXPECT_EQ(text("t"), "top");
    EXPECT_EQ(text("t#[0]"), "i0");
    EXPECT_EQ(text("t[k]"), "ik");
    EXPECT_EQ(text("t#[2]#[0]"), "deep");
    EXPECT_EQ(text("t.ref"), "O");
    // The attributes were set as ref, b, a but are stored as a, b, ref.
    auto& attributes = root.getNode("t")->getAttributes();
    ASSERT_EQ(attributes.size(), 3);
    EXPECT_EQ(NameTable::text(attributes[0].name), "a");
    EXPECT_EQ(NameTable::text(attributes[1].name), "b");
    EXPECT_EQ(NameTable::text(attributes[2].name), "ref");

    auto broken = std::make_unique<ExprScriptConstantTree>();
    broken->setAttribute("&r", E(V("missing")));
    GrfBlock block;
    insertCmd(block, "u", std::move(broken));
    EXPECT_EQ(messageOf([&] { block.execute(root); }), "unknown reference node missing");
}

TEST_F(Statements, TryCatchStoresTheMessageAndLetsExitPass) {
    auto tryBlock = std::make_unique<GrfBlock>(&script);
    // Running this instruction raises an error, which is what sends control to the catch block.
    add<GrfAlienInstruction>(*tryBlock, "java", 3, "x();");
    auto catchBlock = std::make_unique<GrfBlock>(&script);
    setCmd(*catchBlock, "this.caught", E(V("e")));
    auto& t = add<GrfTryCatch>(script);
    t.setCatchVariable(V("e"));
    t.setTryBlock(std::move(tryBlock));
    t.setCatchBlock(std::move(catchBlock));
    run();
    const std::string expected =
        "Can't execute a source code written in a foreign language (java)!" + UtlTextStream::endOfLine;
    // A search from position 0 backwards can match only at the start, so this tests a prefix and
    // the message may go on after it.
    EXPECT_EQ(text("caught").rfind(expected, 0), 0u);
    EXPECT_EQ(text("e"), "<none>");

    GrfBlock exiting;
    auto exitBlock = std::make_unique<GrfBlock>(&exiting);
    add<GrfExit>(*exitBlock).setExpression(C("3"));
    auto& t2 = add<GrfTryCatch>(exiting);
    t2.setCatchVariable(V("e"));
    t2.setTryBlock(std::move(exitBlock));
    // The catch block is empty. If it took the exit, execute() would return normally and reach
    // FAIL().
    t2.setCatchBlock(std::make_unique<GrfBlock>(&exiting));
    try {
        exiting.execute(root);
        FAIL() << "exit was caught";
    } catch (UtlExitException& e) {
        EXPECT_EQ(e.getCode(), 3);
    }
}

TEST_F(Statements, SwitchLabels) {
    struct Case {
        const char* key;
        const char* ran;
    };
    // case abc; start a, ab, b; default.
    Case cases[] = {{"abc", "case"}, {"abx", "ab"}, {"axx", "a"}, {"bq", "b"}, {"zzz", "default"}};
    for (const Case& c : cases) {
        GrfBlock block;
        auto& sw = add<GrfSwitch>(block, &block);
        sw.setExpression(C(c.key));
        // An exact case is preferred to the start labels: "abc" also begins with "a" and "ab", yet
        // runs this part.
        sw.addCase("abc");
        setCmd(sw, "this.ran", C("case"));
        add<GrfBreak>(sw);
        sw.addStart("a");
        setCmd(sw, "this.ran", C("a"));
        add<GrfContinue>(sw); // ends only the switch
        sw.addStart("ab");
        setCmd(sw, "this.ran", C("ab"));
        add<GrfBreak>(sw);
        // This label has no commands of its own, so "bq" enters at the same command as the
        // default.
        sw.addStart("b");
        sw.setDefault();
        setCmd(sw, "this.ran", C("fallthrough"));
        setCmd(sw, "this.ran", E(V("this.ran")));
        // The break or continue is used up by the switch, so the block around it reports 0.
        EXPECT_EQ(block.execute(root), 0);
        std::string expected = c.ran;
        if (expected == "b" || expected == "default") expected = "fallthrough";
        EXPECT_EQ(text("ran"), expected) << c.key;
    }
    // The start scan stops at the first miss after a match.
    GrfBlock block;
    auto& sw = add<GrfSwitch>(block, &block);
    sw.setExpression(C("abx"));
    // For "abx" the label "a" matches and "aa" does not, which ends the scan. "ab" would match too
    // but is not reached.
    for (const char* label : {"a", "aa", "ab"}) {
        sw.addStart(label);
        setCmd(sw, "this.taken", C(label));
        add<GrfBreak>(sw);
    }
    block.execute(root);
    EXPECT_EQ(text("taken"), "a");
    // The same switch runs again with a value that no label fits, and without a default that is an
    // error.
    sw.setExpression(C("q"));
    EXPECT_EQ(messageOf([&] { block.execute(root); }), "switch internal error: unknown 'q' case encountered, "
                                                       "it lacks either a 'case' or a 'default' statement");
}
