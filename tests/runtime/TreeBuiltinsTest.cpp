/*
 * Exercises the tree builtins as a script sees them, through their table rows and the expression
 * classes and not by direct calls. rowOf finds a row by name, call wraps it in a function
 * expression with its parameters, and ask evaluates that at once, while foreach loops and
 * procedures are added to the script and take effect on run(). The fixture starts every test with
 * a node "list" holding the items a, b and c with the values va, vb and vc, and a node "out" for
 * results. A true answer turns into the text "true" and a false one into an empty text, which
 * explains the gaps in the expected strings.
 */
#include <span>
#include <string>
#include <string_view>

#include "UtlException.h"
#include "commands/ScriptFixture.h"
#include "runtime/TreeTables.h"

using namespace qftest;

namespace {

// Returns a reference into the table itself. An unknown name throws, so a renamed row fails the
// test with its name in the message.
const Builtin& rowOf(std::span<const Builtin> table, std::string_view name) {
    for (const Builtin& row : table)
        if (name == row.name) return row;
    throw std::runtime_error("no row " + std::string(name));
}

// Parameters are added in list order: {"it", "list"} makes "it" the first one.
std::unique_ptr<ExprScriptFunction> call(std::string_view name,
                                         std::initializer_list<const char*> variables) {
    auto function = std::make_unique<ExprScriptFunction>(rowOf(treeFunctions(), name));
    for (const char* variable : variables)
        function->addParameter(V(variable));
    return function;
}

// Takes over the raw pointers it is given, which is why callers pass release(). The elements of an
// initializer_list are const, so unique pointers could not be moved out of one.
ExprPtr join(std::initializer_list<ExprScriptExpression*> parts) {
    ExprPtr text = C("");
    // Starting from an empty text lets the loop treat the first part like the others, and the
    // chain grows to the right in the order given.
    for (ExprScriptExpression* part : parts)
        text = concat(std::move(text), ExprPtr(part));
    return text;
}

class TreeBuiltins : public ScriptTest {
protected:
    TreeBuiltins() {
        DtaScriptVariable* list = root.insertNode("list");
        for (const char* key : {"a", "b", "c"})
            list->addItem(key)->setValue(std::string("v") + key);
        root.insertNode("out");
    }
    // The loop belongs to the script; the reference lets a test hang commands into its body before
    // run().
    GrfForeach& foreachOverList() {
        auto& loop = add<GrfForeach>(script, &script);
        loop.setIndexVariable(V("i"));
        loop.setContainerVariable(V("list"));
        return loop;
    }
    std::string ask(std::string_view name, std::initializer_list<const char*> variables) {
        return eval(call(name, variables));
    }
    // Returns the message of the error so that a table can compare it; "<no error>" makes a call
    // that went through fail the comparison.
    std::string errorOf(std::string_view name, const char* variable) {
        try {
            ask(name, {variable});
        } catch (const UtlException& e) {
            return e.what();
        }
        return "<no error>";
    }
};

} // namespace

// Each turn writes key, index, first and last. Only a is first and only c is last, so b gives
// "b:1::|" with both answers empty.
TEST_F(TreeBuiltins, QueriesOnTheIndexOfAForeach) {
    auto& loop = foreachOverList();
    setCmd(loop, "out",
           join({call("key", {"i"}).release(), C(":").release(), call("index", {"i"}).release(),
                 C(":").release(), call("first", {"i"}).release(), C(":").release(),
                 call("last", {"i"}).release(), C("|").release()}),
           true);
    run();
    EXPECT_EQ(text("out"), "a:0:true:|b:1::|c:2::true|");
}

// On the first turn the key is a, and next moves the shared iterator to b and answers true. The
// loop's own step then goes on to c, where next finds nothing more and answers with an empty text.
// So b never gets a turn of its own.
TEST_F(TreeBuiltins, NextInsideTheLoopMovesTheLoopAndStopsAtTheEnd) {
    auto& loop = foreachOverList();
    setCmd(loop, "out",
           join({call("key", {"i"}).release(), C("=").release(), call("next", {"i"}).release(),
                 C(";").release()}),
           true);
    run();
    EXPECT_EQ(text("out"), "a=true;c=;");
}

TEST_F(TreeBuiltins, QueriesOnSomethingElseThanAnIterator) {
    DtaIteratorSlot empty;
    // Declares "j" as an iterator attribute whose slot holds no iterator, which leads to another
    // message than an undeclared variable or a plain value does.
    root.insertIteratorAttribute("j", &empty);
    root.insertNode("plain")->setValue("x");
    struct Case {
        const char* function;
        const char* variable;
        const char* message;
    };
    // The wording depends on the function: first, key and last speak of an index, while index,
    // next and prec speak of an iterator. The type in the closing hint varies too, with "Prec" and
    // "Next" for the two that move. The comparison is exact, line break included.
    const Case cases[] = {
        {"first", "nope", "'first(nope)' has no sense: 'nope' isn't declared as an index"},
        {"key", "plain", "'key(plain)' has no sense: 'plain' isn't declared as an index"},
        {"index", "nope", "'index(nope)' has no sense: 'nope' isn't declared as an iterator"},
        {"next", "nope", "'next(nope)' has no sense: 'nope' isn't declared as an iterator"},
        {"last", "j",
         "'last(j)' can't work here: 'j' is a reference to an index\nif 'j' is a function parameter, write "
         "'j : "
         "index' in the prototype"},
        {"index", "j",
         "'index(j)' can't work here: 'j' is a reference to an iterator\nif 'j' is a function parameter, "
         "write "
         "'j : index' in the prototype"},
        {"prec", "j",
         "'prec(j)' can't work here: 'j' is a reference to an iterator\nif 'j' is a function parameter, "
         "write "
         "'j : Prec' in the prototype"},
        {"next", "j",
         "'next(j)' can't work here: 'j' is a reference to an iterator\nif 'j' is a function parameter, "
         "write "
         "'j : Next' in the prototype"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.function, c.variable), c.message);
}

TEST_F(TreeBuiltins, ExplicitIteratorsMoveIndependently) {
    root.insertNode("noArray");
    root.insertNode("it")->setValue("previous");
    // Without an array there is nothing to walk: the answer is false and the variable keeps its
    // old value.
    EXPECT_EQ(ask("createIterator", {"it", "noArray"}), "");
    EXPECT_EQ(text("it"), "previous");

    EXPECT_EQ(ask("createIterator", {"it", "list"}), "true");
    EXPECT_EQ(ask("key", {"it"}) + ask("first", {"it"}), "atrue");
    // "copy" was not inserted before, so the call has to create it.
    EXPECT_EQ(ask("duplicateIterator", {"it", "copy"}), "true");
    EXPECT_EQ(ask("next", {"copy"}), "true");
    EXPECT_EQ(ask("key", {"copy"}) + ask("index", {"copy"}), "b1");
    EXPECT_EQ(ask("key", {"it"}) + ask("index", {"it"}), "a0");
    // The first prec goes from b back to a; the second finds nothing before a, answers false and
    // leaves the iterator where it is.
    EXPECT_EQ(ask("prec", {"copy"}) + ask("prec", {"copy"}), "true");
    EXPECT_EQ(ask("key", {"copy"}), "a");

    EXPECT_EQ(ask("createReverseIterator", {"back", "list"}), "true");
    // For a reverse iterator, last follows the direction of the walk: it is false on c, where the
    // walk begins, and true on a two steps later.
    EXPECT_EQ(ask("key", {"back"}) + ask("last", {"back"}), "c");
    ask("next", {"back"});
    ask("next", {"back"});
    EXPECT_EQ(ask("key", {"back"}) + ask("last", {"back"}), "atrue");
}

// The target stands on x of another array when it is overwritten. It must move to the source's
// array without writing to x.
TEST_F(TreeBuiltins, DuplicatingOntoAnIteratorReplacesIt) {
    DtaScriptVariable* other = root.insertNode("other");
    other->addItem("x")->setValue("vx");
    ask("createIterator", {"it", "list"});
    ask("createIterator", {"target", "other"});
    EXPECT_EQ(ask("duplicateIterator", {"it", "target"}), "true");
    EXPECT_EQ(ask("key", {"target"}), "a");
    // The item the target stood on is left alone.
    EXPECT_EQ(other->getArrayNodeFromKey("x")->getValueView(), "vx");
    EXPECT_EQ(ask("duplicateIterator", {"list", "target"}), ""); // no iterator in the source
}

TEST_F(TreeBuiltins, MissingVariablesAreNotCreatedByTheTests) {
    // This switch is static, so it affects the whole process and is turned off again before the
    // checks.
    DtaScriptVariable::setVarExistWarning(true);
    testing::internal::CaptureStdout();
    std::string exists = ask("existVariable", {"ghostOfExistVariable"});
    std::string silent = testing::internal::GetCapturedStdout();
    // A second capture keeps the output of existVariable, which must be silent, apart from that of
    // the two functions that warn.
    testing::internal::CaptureStdout();
    std::string answers = ask("isEmpty", {"ghostOfIsEmpty"}) + ask("getArraySize", {"ghostOfIsEmpty"});
    std::string warned = testing::internal::GetCapturedStdout();
    DtaScriptVariable::setVarExistWarning(false);

    EXPECT_EQ(exists, "");
    EXPECT_EQ(silent, "");
    EXPECT_EQ(answers, "true0");
    EXPECT_NE(warned.find("warning: variable 'ghostOfIsEmpty' doesn't exist yet"), std::string::npos)
        << warned;
    // Asking about a variable must not bring it into being, with or without a warning.
    EXPECT_EQ(root.getAttribute("ghostOfExistVariable"), nullptr);
    EXPECT_EQ(root.getAttribute("ghostOfIsEmpty"), nullptr);
    EXPECT_EQ(ask("existVariable", {"list"}), "true");
    for (const char* key : {"b", "z"}) {
        // findElement takes a constant key before the node, so it is built by hand: call() accepts
        // only variable names.
        auto find = std::make_unique<ExprScriptFunction>(rowOf(treeFunctions(), "findElement"));
        find->addParameter(C(key));
        find->addParameter(V("list"));
        EXPECT_EQ(eval(find), *key == 'b' ? "true" : "");
    }
}

// increment and decrement create a missing variable and count from 0, hence 1 and -1.
// getVariableAttributes creates its list, too.
TEST_F(TreeBuiltins, FunctionsAndProceduresThatCreateTheirNode) {
    EXPECT_EQ(ask("increment", {"counter"}), "1");
    EXPECT_EQ(ask("increment", {"counter"}), "2");
    root.insertNode("half")->setValue("2.5");
    EXPECT_EQ(ask("increment", {"half"}), "3.5");
    EXPECT_EQ(ask("decrement", {"fresh"}), "-1");

    root.insertNode("x")->insertNode("a");
    EXPECT_EQ(ask("getVariableAttributes", {"x", "names"}), "1");
    EXPECT_EQ(root.getAttribute("names")->getArraySize(), 1);

    // The two procedures differ on a missing variable: sortArray creates it, invertArray leaves it
    // absent.
    auto& sort = add<GrfPredefinedProcedure>(script, rowOf(treeProcedures(), "sortArray"));
    sort.addParameter(V("created"));
    auto& invert = add<GrfPredefinedProcedure>(script, rowOf(treeProcedures(), "invertArray"));
    invert.addParameter(V("notCreated"));
    run();
    EXPECT_NE(root.getAttribute("created"), nullptr);
    EXPECT_EQ(root.getAttribute("notCreated"), nullptr);
}

// The value and the attributes of x move into a new child y, which ends up as the only attribute
// of x.
TEST_F(TreeBuiltins, SlideNodeContentBelowItself) {
    DtaScriptVariable* x = root.insertNode("x");
    x->setValue("v");
    x->insertNode("a")->setValue("1");
    auto& slide = add<GrfPredefinedProcedure>(script, rowOf(treeProcedures(), "slideNodeContent"));
    slide.addParameter(V("x"));
    slide.addParameter(V("y"));
    run();
    EXPECT_EQ(x->getValue(), nullptr);
    ASSERT_EQ(x->getAttributeCount(), 1);
    EXPECT_EQ(text("x.y"), "v");
    EXPECT_EQ(text("x.y.a"), "1");
}

TEST_F(TreeBuiltins, RemovingAReferenceRemovesWhatItRefersTo) {
    DtaScriptVariable* target = root.insertNode("target");
    root.insertNode("alias")->setValue(target);
    auto& remove = add<GrfPredefinedProcedure>(script, rowOf(treeProcedures(), "removeVariable"));
    remove.addParameter(V("alias"));
    run();
    EXPECT_EQ(root.getAttribute("target"), nullptr);
    // Asserted, not just expected, because the next line dereferences the node.
    ASSERT_NE(root.getAttribute("alias"), nullptr);
    EXPECT_EQ(root.getAttribute("alias")->getValue(), nullptr);
}

TEST_F(TreeBuiltins, RowShapes) {
    const Builtin& findElement = rowOf(treeFunctions(), "findElement");
    // Counted from 0, so the node is the second parameter and the key comes first.
    EXPECT_EQ(findElement.thisPosition, 1);
    EXPECT_EQ(findElement.resultType, CPP_RESULT_BOOL);
    EXPECT_EQ(rowOf(treeFunctions(), "first").parameterTypes[0], PARAMETER_ITERATOR);
    EXPECT_EQ(rowOf(treeFunctions(), "increment").resultType, CPP_RESULT_DOUBLE);
    EXPECT_EQ(rowOf(treeFunctions(), "findNextSubstringIntoKeys").arity, 3);
    EXPECT_EQ(rowOf(treeProcedures(), "insertElementAt").arity, 3);
    EXPECT_EQ(rowOf(treeProcedures(), "removeVariable").resultType, CPP_RESULT_UNKNOWN);
    // The table sizes are fixed here, so adding or dropping a builtin means changing these numbers
    // as well.
    EXPECT_EQ(treeFunctions().size(), 19u);
    EXPECT_EQ(treeProcedures().size(), 14u);
}
