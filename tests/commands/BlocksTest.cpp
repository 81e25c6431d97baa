/*
 * Checks script blocks and the commands and expressions run in them: declarations and scopes,
 * moving commands, path evaluation, quiet bodies and coverage. Most tests add commands to the
 * fixture's script, run it against root and read the results back as text. Some replace functions
 * of the Language object to observe or fake what it does. They save the old function first and put
 * it back at the end, because language() gives a reference and the replacement would otherwise
 * remain after the test.
 */
#include "ScriptFixture.h"

#include "UtlException.h"
#include "commands/Language.h"

using namespace qftest;

namespace {
class Blocks : public ScriptTest {};
} // namespace

TEST_F(Blocks, DeclarationsAndTheirScopes) {
    auto& inner = add<GrfBlock>(script, &script);
    EXPECT_NE(script.addFunction("f", "", false), nullptr);
    // A function name visible from an enclosing block cannot be declared again, and lookup from
    // the inner block finds the outer function. Variables differ: below, the inner block declares
    // its own x, which hides the outer one.
    EXPECT_EQ(inner.addFunction("f", "", false), nullptr);
    EXPECT_EQ(inner.getFunction("f", "", false), script.getFunction("f", "", false));
    EXPECT_TRUE(script.addLocalVariable("x", PARAMETER_NODE));
    EXPECT_EQ(inner.getVariableType("x"), PARAMETER_NODE);
    EXPECT_TRUE(inner.addLocalVariable("x", PARAMETER_VALUE));
    EXPECT_EQ(inner.getVariableType("x"), PARAMETER_VALUE);
    // Known in a block without any declaration, whereas other undeclared names give -1.
    EXPECT_EQ(inner.getVariableType("this"), PARAMETER_NODE);
    EXPECT_EQ(inner.getVariableType("undeclared"), -1);
    // A function does not see the names declared around it.
    GrfFunction* f = script.getFunction("f", "", false);
    f->addParameter("p", PARAMETER_ITERATOR);
    EXPECT_EQ(f->getVariableType("p"), PARAMETER_ITERATOR);
    EXPECT_EQ(f->getVariableType("x"), -1);
    EXPECT_FALSE(f->addParameter("p", PARAMETER_VALUE));
    // The duplicate was refused, so the function still has one parameter and index 1 is out of
    // range.
    EXPECT_EQ(f->getParameterType(1), -1);
}

TEST_F(Blocks, MovingAndRemovingCommands) {
    GrfBlock source, target;
    GrfCommand* a = &add<GrfNop>(source, C("a"));
    GrfCommand* b = &add<GrfNop>(source, C("b"));
    GrfCommand* c = &add<GrfNop>(source, C("c"));
    source.moveCommandsTo(target);
    EXPECT_EQ(source.getCommandCount(), 0);
    ASSERT_EQ(target.getCommandCount(), 3);
    // Moving reverses the order: a, b, c in the source become c, b, a in the target. Each command
    // also gets the target as its new parent.
    EXPECT_EQ(target.getCommand(0), c);
    EXPECT_EQ(target.getCommand(2), a);
    EXPECT_EQ(b->getParent(), &target);
    EXPECT_TRUE(target.removeCommand(b));
    EXPECT_FALSE(target.removeCommand(b));
    EXPECT_EQ(target.getCommandCount(), 2);
}

TEST_F(Blocks, AScriptThatExtendsItselfRunsTheNewCommands) {
    // Appends a command to its own block while that block is executing. The block must look at its
    // command count again after each command; a count taken at the start would miss the new one.
    struct Extend : GrfCommand {
        int executeInternal(DtaScriptVariable&) override {
            GrfBlock* block = getParent();
            setCmd(*block, "this.added", C("ran"));
            return 0;
        }
    };
    add<Extend>(script);
    run();
    EXPECT_EQ(text("added"), "ran");
}

TEST_F(Blocks, EvaluatedNamesGoThroughTheParserAndAreCached) {
    // Static so that the lambda below can change it without a capture.
    static int parses = 0;
    Language& l = language();
    auto saved = l.parseVariableExpression;
    l.parseVariableExpression = [](const std::string& text) {
        ++parses;
        return V(text);
    };
    root.insertNode("a")->insertNode("b")->setValue("found");
    for (int i = 0; i < 3; ++i) {
        // Each round builds a new expression, so a cache inside the expression object would not
        // help. The count of 1 shows that the parsed form of "a.b" is kept beyond a single
        // expression.
        auto path = std::make_unique<ExprScriptVariable>("");
        path->setEvaluatedExpression(concat(C("a"), C(".b")));
        EXPECT_EQ(eval(path), "found");
    }
    EXPECT_EQ(parses, 1);
    l.parseVariableExpression = saved;
}

TEST_F(Blocks, PositionsParentAndRoot) {
    DtaScriptVariable* a = root.insertNode("a");
    a->pushItem("zero");
    a->pushItem("one");
    a->insertNode("b")->insertNode("c");
    EXPECT_EQ(text("a#front"), "zero");
    EXPECT_EQ(text("a#back"), "one");
    EXPECT_EQ(getExistingVariableNoWarning(root, *V("a.b.c#parent")), a->getNode("b"));
    EXPECT_EQ(getExistingVariableNoWarning(root, *V("a.b.c#root")), &root);
    try {
        // Two items were pushed, so the valid positions are 0 and 1.
        text("a#[3]");
        FAIL();
    } catch (UtlException& e) {
        EXPECT_EQ(e.getMessage(), "Array index is out of bounds on variable 'a#[\"3\"]': \"3\"");
    }
    // A top-level local stays itself: its parent is a frame.
    auto& inner = add<GrfBlock>(script, &script);
    localCmd(inner, "x", C("local"));
    setCmd(inner, "this.up", E(V("x#parent")));
    run();
    EXPECT_EQ(text("up"), "local");
}

TEST_F(Blocks, AClonedPathKeepsEveryStepAndIsIndependent) {
    root.insertNode("a")->addItem("k")->insertNode("b")->pushItem("first");
    std::unique_ptr<ExprScriptExpression> copy;
    {
        // a["k"].b#[0]
        ExprScriptVariable path("a");
        path.setKey(C("k"));
        path.addStep("b").setPosition(C("0"));
        EXPECT_EQ(path.getValue(root), "first");
        // The original path is destroyed at the end of this block, so the evaluation after it
        // proves that the clone shares nothing with it.
        copy = path.clone();
        EXPECT_EQ(copy->toString(), path.toString());
    }
    EXPECT_EQ(copy->getValue(root), "first");
}

TEST_F(Blocks, QuietCapturesIntoAVariableOrDiscards) {
    Language& l = language();
    auto saved = l.runQuiet;
    l.runQuiet = [](const BodyRunner& body, std::string& captured) {
        // The code of the body is handed back, so an interruption raised inside a quiet body still
        // reaches the caller.
        int code = body();
        captured = "captured";
        return code;
    };
    insertCmd(script, "out");
    auto& into = add<GrfQuiet>(script, &script);
    into.setVariable(V("out"));
    auto& discard = add<GrfQuiet>(script, &script);
    add<GrfBreak>(discard);
    // The second quiet has no variable, so its text is dropped, but the break inside it must still
    // come out of the run.
    EXPECT_EQ(run(), INTERRUPTION_BREAK);
    EXPECT_EQ(text("out"), "captured");

    // A separate block in which the variable is never inserted: quiet must throw instead of
    // creating it.
    GrfBlock undeclared;
    auto& missing = add<GrfQuiet>(undeclared, &undeclared);
    missing.setVariable(V("nowhere"));
    try {
        undeclared.execute(root);
        FAIL();
    } catch (UtlException& e) {
        EXPECT_EQ(e.getMessage(),
                  "runtime error: variable 'nowhere' should have been declared before using it in the "
                  "'quiet' statement modifier");
    }
    l.runQuiet = saved;
}

TEST_F(Blocks, WriteTextRecordsCoverageBeforeWriting) {
    static std::string written;
    Language& l = language();
    auto savedWrite = l.writeText;
    auto savedLocation = l.outputLocation;
    l.writeText = [](std::string_view text) { written += text; };
    // Reports the amount written so far, which ties the recorded location to the moment it is
    // asked for.
    l.outputLocation = [] { return static_cast<int>(written.size()); };
    DtaScriptVariable* coverage = root.insertNode("coverage");
    coverage->setValue(100);
    auto& w = add<GrfWriteText>(script, C("abc"));
    // Takes the address of the pointer, so the local variable must outlive the runs.
    w.setCoverageSlot(&coverage);
    w.setSourceLocation("t.qft", 7);
    run();
    run();
    EXPECT_EQ(written, "abcabc");
    EXPECT_EQ(text("coverage#[1]"), "W");
    EXPECT_EQ(text("coverage[1].script"), "7");
    // The node's own value, 100, is the base. Before the second write 3 characters are out, so the
    // entry holds 100 + 3 = 103; recording after the write would give 106.
    EXPECT_EQ(text("coverage[1].output"), "103");
    l.writeText = savedWrite;
    l.outputLocation = savedLocation;
}
