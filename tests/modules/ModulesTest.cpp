// External modules: the C and C++ test modules are built against the public
// header alone and loaded from the current directory, as `#use` loads them.
#include <gtest/gtest.h>

#include <unistd.h>

#include "UtlException.h"
#include "commands/ExprScriptFunction.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfFunction.h"
#include "commands/VariableStatements.h"
#include "core/files/IncludePaths.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "modules/DynFunction.h"
#include "modules/DynPackage.h"
#include "parser/DtaScript.h"

namespace Quarnefold {
namespace {

// The expression owns its constant and is moved into a call, so each argument has to be made anew.
ExprPtr text(const char* t) {
    return std::make_unique<ExprScriptConstant>(t);
}
ExprPtr var(const char* name) {
    return std::make_unique<ExprScriptVariable>(name);
}

// Evaluates a module function through the same expression class that scripts use, and returns its
// result as text. Variable arguments are looked up from the visibility node. The fold adds the
// parameters from left to right, moving each one into the expression. A name the package does not
// declare raises here, before any expression exists.
template <class... A>
std::string call(DynPackage& package, const char* function, DtaScriptVariable& visibility, A... arguments) {
    DynFunction* f = package.getFunction(function);
    if (f == nullptr) throw UtlException(std::string("no function ") + function);
    ExprScriptFunction expression(f);
    (expression.addParameter(std::move(arguments)), ...);
    return expression.getValue(visibility);
}

// Turns an exception into its message so that a test can compare it as text. A run that raises
// nothing gives "no failure", which then differs from the expected message. Exceptions not derived
// from std::exception pass through.
std::string failure(const std::function<void()>& run) {
    try {
        run();
    } catch (std::exception& e) {
        return e.what();
    }
    return "no failure";
}

// Packages and their variables outlive a single test, because addPackage hands back the one
// already loaded. Tests therefore compare counters with a value read beforehand, and a test that
// drops the scope of cppmod gives it back at its end.
class ModulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DtaGlobalProject::getInstance();
        // The modules and the relative include path used below are found from this directory, so
        // it must be set before the first load.
        ASSERT_EQ(chdir(QF_TEST_MODULES), 0);
    }

    // The block of the first `#use`: its script functions are what the module
    // can call back.
    static GrfBlock& scope() {
        // Built once, on the first call, and not deleted here, so the pointer kept by the package
        // stays valid between tests. Dropping the scope detaches the block from the package but
        // leaves its functions intact for the next addPackage.
        static GrfBlock* block = [] {
            auto* b = new GrfBlock(nullptr);
            // function inner(v) { inner = cppmod::releases(); }
            GrfFunction* inner = b->addFunction("inner", "", false);
            inner->addParameter("v", PARAMETER_VALUE);
            inner->setImplemented();
            // A script function returns what is assigned to the variable bearing its own name, so
            // this assignment is the function's return.
            auto set = std::make_unique<GrfSetAssignment>();
            set->setVariable(std::make_unique<ExprScriptVariable>("inner"));
            // This addPackage loads cppmod with the new block as its scope. It must come before
            // the getPackage lookup for relay, which only finds a package that is already loaded.
            set->setValue(std::make_unique<ExprScriptFunction>(
                DynPackage::addPackage("cppmod", b)->getFunction("releases")));
            inner->add(std::move(set));
            // function relay(v) { relay = cppmod::touchHeld(v); }
            GrfFunction* relay = b->addFunction("relay", "", false);
            relay->addParameter("v", PARAMETER_VALUE);
            relay->setImplemented();
            auto touch = std::make_unique<ExprScriptFunction>(
                DynPackage::getPackage("cppmod")->getFunction("touchHeld"));
            touch->addParameter(var("v"));
            auto relaySet = std::make_unique<GrfSetAssignment>();
            relaySet->setVariable(std::make_unique<ExprScriptVariable>("relay"));
            relaySet->setValue(std::move(touch));
            relay->add(std::move(relaySet));
            // function echo(v) { echo = v; }
            GrfFunction* echo = b->addFunction("echo", "", false);
            echo->addParameter("v", PARAMETER_VALUE);
            echo->setImplemented();
            auto copy = std::make_unique<GrfSetAssignment>();
            copy->setVariable(std::make_unique<ExprScriptVariable>("echo"));
            copy->setValue(var("v"));
            echo->add(std::move(copy));
            return b;
        }();
        return *block;
    }

    // The fixture is constructed anew for each test, so nodes created below this root do not carry
    // over, unlike the state of the packages.
    DtaScriptVariable tree{nullptr, "tree"};
};

TEST_F(ModulesTest, LoadsOnceAndKeepsTheDeclarations) {
    DynPackage* first = DynPackage::addPackage("cmod", nullptr);
    ASSERT_NE(first, nullptr);
    // A second load must return the same object, since expressions and tests keep pointers to the
    // package and its functions.
    EXPECT_EQ(DynPackage::addPackage("cmod", nullptr), first);
    EXPECT_EQ(DynPackage::getPackage("cmod"), first);
    EXPECT_NE(first->getFunction("five"), nullptr);
    EXPECT_EQ(first->getFunction("missing"), nullptr);
    EXPECT_EQ(first->getFunction("five")->getModuleFileName(), "cmodqf.dll");
    EXPECT_EQ(first->getFunction("fill")->getParameterType(0), PARAMETER_NODE);

    EXPECT_EQ(failure([] { DynPackage::addPackage("nosuch", nullptr); }),
              "unable to load library 'nosuchqf_d.dll'");
    // A failed load must leave no entry behind, or a later lookup would find a package without a
    // library.
    EXPECT_EQ(DynPackage::getPackage("nosuch"), nullptr);
}

TEST_F(ModulesTest, RegistrationFailures) {
    // The C library exports "time", the module does not: the initialisation fails.
    EXPECT_EQ(failure([] { DynPackage::addPackage("badmod", nullptr); }),
              "ellipsis exception while initializing the module badmodqf: is the interpreter's version the "
              "same as the module?");
    EXPECT_EQ(DynPackage::getPackage("badmod"), nullptr);

    DynPackage& cmod = *DynPackage::addPackage("cmod", nullptr);
    // The lookup has to stay within the module's own symbols: a search of the whole process would
    // find the C library's time and accept it.
    EXPECT_EQ(failure([&] { cmod.createFunction("time"); }),
              "the module 'cmod' doesn't export the function 'cmod::time'");
    // A duplicate is refused and the first declaration survives, as the next check shows.
    EXPECT_EQ(failure([&] { cmod.createFunction("hello"); }), "function 'cmod::hello' already exists");
    EXPECT_NE(cmod.getFunction("hello"), nullptr);
}

TEST_F(ModulesTest, OnlyTheDebugFormIsSearchedAlongTheIncludePaths) {
    EXPECT_EQ(failure([] { DynPackage::addPackage("dbgmod", nullptr); }),
              "unable to load library 'dbgmodqf_d.dll'");
    // The path list is global. It is put back straight after the load, before the assertion can
    // leave the test, so later tests see the original list.
    auto saved = UtlIncludePaths::getIncludePaths();
    UtlIncludePaths::setIncludePaths({"include/"});
    DynPackage* package = DynPackage::addPackage("dbgmod", nullptr);
    UtlIncludePaths::setIncludePaths(saved);
    ASSERT_NE(package, nullptr);
    // The include path is already restored here: it matters for the load, not for later calls.
    EXPECT_EQ(call(*package, "hello", tree), "hello from dbgmod");
}

TEST_F(ModulesTest, ArgumentsAndResults) {
    DynPackage& cmod = *DynPackage::addPackage("cmod", nullptr);
    EXPECT_EQ(call(cmod, "hello", tree), "hello from cmod");
    EXPECT_EQ(call(cmod, "describe", tree, text("")), "[]");
    EXPECT_EQ(call(cmod, "describe", tree, text("abc")), "[abc]");
    // `null` gives a null pointer; a variable without value an empty text.
    EXPECT_EQ(call(cmod, "describe", tree, var("null")), "null");
    EXPECT_EQ(call(cmod, "describe", tree, var("unset")), "[]");
    // The null in the third place arrives as a null pointer, shown as "~", and the arguments after
    // it keep their positions.
    EXPECT_EQ(call(cmod, "five", tree, text("a"), text("b"), var("null"), text("d"), text("e")), "a,b,~,d,e");
    EXPECT_EQ(call(cmod, "nothing", tree), "");
    EXPECT_EQ(call(cmod, "numbers", tree), "2");
    EXPECT_EQ(call(cmod, "measure", tree, text("abcdef")), "6");

    // Other tests bump the same counter, so its starting value depends on what ran before; only
    // the step of one is fixed.
    int before = cmod.getVariable("counter")->getIntValue();
    EXPECT_EQ(call(cmod, "bump", tree), std::to_string(before + 1));
    EXPECT_EQ(cmod.getVariable("counter")->getIntValue(), before + 1);
    EXPECT_EQ(cmod.getVariable("nothing"), nullptr);
}

TEST_F(ModulesTest, NodeParametersAndTheTree) {
    DynPackage& cmod = *DynPackage::addPackage("cmod", nullptr);
    // x does not exist yet: the call creates it.
    EXPECT_EQ(call(cmod, "fill", tree, var("x")), "0=zero;1=~;k=kay;k none none");
    DtaScriptVariable* x = tree.getNode("x");
    ASSERT_NE(x, nullptr);
    EXPECT_STREQ(x->getValue(), "filled");
    EXPECT_EQ(x->getNode("count")->getIntValue(), 42);
    // The three items are those listed in the result above, with the keys 0, 1 and k; the child
    // named count is not among them.
    EXPECT_EQ(x->getArraySize(), 3);
}

TEST_F(ModulesTest, ErrorsCarryTheModuleFrame) {
    DynPackage& cmod = *DynPackage::addPackage("cmod", nullptr);
    try {
        call(cmod, "fail", tree, text("the module says no"));
        // FAIL leaves the test at once, so a call that returns normally cannot pass unnoticed.
        FAIL() << "no failure";
    } catch (UtlException& e) {
        EXPECT_EQ(e.getMessage(), "the module says no");
        // The message stays as the module raised it; the library and function names are added to
        // the trace only.
        EXPECT_NE(e.getTraceStack().find("cmodqf.dll"), std::string::npos) << e.getTraceStack();
        EXPECT_NE(e.getTraceStack().find("fail"), std::string::npos);
    }
}

TEST_F(ModulesTest, ExternalValuesFromCAndCpp) {
    DynPackage& cmod = *DynPackage::addPackage("cmod", nullptr);
    EXPECT_EQ(call(cmod, "attach", tree, var("c")), "attached");
    DtaScriptVariable* c = tree.getNode("c");
    EXPECT_STREQ(c->getValue(), "c external");
    // The text "c external" holds no number, so 7 and 7.5 show that the external value answers
    // each kind of read itself.
    EXPECT_EQ(c->getIntValue(), 7);
    EXPECT_EQ(c->getDoubleValue(), 7.5);
    // The count runs on across tests. Overwriting the node with text must release its external
    // value exactly once, hence the comparison with one more.
    int released = std::stoi(call(cmod, "releases", tree));
    c->setValue("text");
    EXPECT_EQ(call(cmod, "releases", tree), std::to_string(released + 1));

    DynPackage& cpp = *DynPackage::addPackage("cppmod", &scope());
    EXPECT_EQ(call(cpp, "wrap", tree, var("w"), text("3")), "");
    DtaScriptVariable* w = tree.getNode("w");
    EXPECT_STREQ(w->getValue(), "value 3");
    EXPECT_EQ(w->getDoubleValue(), 3.5);
    // A node that refers to it holds no external value of its own.
    tree.insertNode("r")->setValue(w);
    QF4dl::Interpreter* table = cpp.getInterpreter();
    // A node handle of the table is the address of the script variable under an opaque type, so
    // the casts convert nothing. The reference r gives null, while the node it refers to gives the
    // value.
    EXPECT_EQ(table->getExternalValue(reinterpret_cast<QF4dl::Node*>(tree.getAttribute("r"))), nullptr);
    EXPECT_NE(table->getExternalValue(reinterpret_cast<QF4dl::Node*>(w)), nullptr);
    // Read again because cppmod keeps its own count, separate from the one of cmod used above.
    released = std::stoi(call(cpp, "releases", tree));
    // Setting the value the node holds already releases nothing.
    QF4dl::Node* wn = reinterpret_cast<QF4dl::Node*>(w);
    // Releasing the old value before comparing it with the new one would destroy the very value
    // being set, and the text read below would come from freed memory.
    table->setExternalValue(wn, table->getExternalValue(wn));
    EXPECT_EQ(call(cpp, "releases", tree), std::to_string(released));
    EXPECT_STREQ(w->getValue(), "value 3");
    // Clearing the node ends its ownership too, so the count rises by one.
    w->clearNode();
    EXPECT_EQ(call(cpp, "releases", tree), std::to_string(released + 1));
}

TEST_F(ModulesTest, ModuleCallsBackScriptFunctionsThatCallIt) {
    DynPackage& cpp = *DynPackage::addPackage("cppmod", &scope());
    // around -> inner (a script function) -> cppmod::releases: the inner call
    // has its own context and result, and the outer ones come back.
    std::string count = call(cpp, "releases", tree);
    // inner ignores its argument and returns the release count; around then appends its own
    // argument in brackets. With a count of 3 the result is "3<x>", which a nested call
    // overwriting the outer arguments or result would spoil.
    EXPECT_EQ(call(cpp, "around", tree, text("inner"), text("x")), count + "<x>");
    EXPECT_EQ(call(cpp, "around", tree, text("echo"), text("y")), "y<y>");
    // The context belongs to a running call, so none may remain once the outermost call has
    // returned.
    EXPECT_EQ(cpp.getInterpreter()->context, nullptr);

    DtaScriptVariable* items = tree.insertNode("items");
    items->pushItem("a");
    items->pushItem("b");
    items->setValue("the value");
    // The same node serves both kinds of parameter: a node parameter sees its two items, a value
    // parameter receives its text.
    EXPECT_EQ(call(cpp, "callWithNode", tree, text("getArraySize"), var("items")), "2");
    EXPECT_EQ(call(cpp, "callWithNode", tree, text("echo"), var("items")), "the value");
}

TEST_F(ModulesTest, AHandleInUseIsNeitherReusedNorFreed) {
    DynPackage& cpp = *DynPackage::addPackage("cppmod", &scope());
    // relay calls back into the module while the handle that started relay is still in use. The
    // message arrives as the result of the call, so no exception leaves it.
    EXPECT_EQ(call(cpp, "holdAndCall", tree, text("relay"), text("x")),
              "Quarnefold's function 'relay' is already running through this handle; create another one to "
              "call it again");
}

TEST_F(ModulesTest, MisuseOfTheTableRaises) {
    DynPackage& cpp = *DynPackage::addPackage("cppmod", &scope());
    const std::pair<const char*, const char*> cases[] = {
        {"nullnode", "null node passed to the interpreter's entry 'getValue'"},
        {"nullargument", "null node passed to the interpreter's entry 'callInterpreterFunction1'"},
        {"arity", "Quarnefold's function 'lengthString' doesn't require two parameters"},
        {"noarguments", "Quarnefold's function 'lengthString' requires parameters"},
        {"textfornode",
         "Quarnefold's function 'getArraySize' requires a node parameter, which isn't passed as one"},
        {"refused", "Quarnefold's function 'parseFreeQuiet' can't be called from a module"},
        {"foreign", "a C++ failure"},
        {"ellipsis", "an ellipsis exception has occurred in cppmodqf.dll, function misuse"},
    };
    // As failure catches only std::exception, the ellipsis case also shows that the error reaching
    // the caller derives from that class.
    for (auto& [which, message] : cases)
        EXPECT_EQ(failure([&] { call(cpp, "misuse", tree, text(which)); }), message) << which;
    // A selector that matches no misuse returns normally, so the failures above come from the
    // chosen cases and not from calling misuse itself.
    EXPECT_EQ(call(cpp, "misuse", tree, text("unknown")), "null");
}

// The entries called as a module calls them, on nodes of the test's tree.
TEST_F(ModulesTest, TableEntries) {
    DynPackage& cpp = *DynPackage::addPackage("cppmod", &scope());
    QF4dl::Interpreter* t = cpp.getInterpreter();
    auto n = [](DtaScriptVariable* node) { return reinterpret_cast<QF4dl::Node*>(node); };

    // False is the empty text and not "false", which lets a result be tested for truth by being
    // non-empty.
    EXPECT_STREQ(t->returnBoolean(t, false), "");
    EXPECT_STREQ(t->returnBoolean(t, true), "true");
    EXPECT_STREQ(t->returnDouble(t, 2.0), "2");
    EXPECT_STREQ(t->returnInt(t, -3), "-3");
    EXPECT_STREQ(t->returnString(t, nullptr), "");
    EXPECT_EQ(t->returnBuffer, std::string_view(""));

    DtaScriptVariable* plain = tree.insertNode("plain");
    const char* untouched[2] = {"x", "y"};
    // With no items the count is 0 and the caller's array must stay untouched, so a module may
    // read only as many entries as the returned count.
    EXPECT_EQ(t->getArrayKeys(n(plain), untouched), 0);
    EXPECT_STREQ(untouched[0], "x");
    EXPECT_EQ(t->getItemKey(n(plain), 0), nullptr);
    EXPECT_EQ(t->getItemFromKey(n(plain), "a"), nullptr);
    // A node without a value reads as null through the table, so a module must check before using
    // the text.
    EXPECT_EQ(t->getValue(n(plain)), nullptr);

    DtaScriptVariable* list = tree.insertNode("list");
    for (const char* v : {"a", "b", "c"})
        t->pushItem(n(list), v);
    // An empty text pushes an item that counts and has a key but reads as null. Keys start at 0,
    // so the fourth item has the key "3".
    QF4dl::Node* fourth = t->pushItem(n(list), "");
    EXPECT_STREQ(t->getItemKey(n(list), 3), "3");
    EXPECT_EQ(t->getValue(fourth), nullptr);
    EXPECT_EQ(t->getArraySize(n(list)), 4);
    // With four items the valid positions are 0 to 3; one past the end and a negative position
    // both give null instead of raising.
    EXPECT_EQ(t->getItemFromPosition(n(list), 4), nullptr);
    EXPECT_EQ(t->getItemFromPosition(n(list), -1), nullptr);

    t->setDoubleValue(n(plain), 1.5);
    EXPECT_STREQ(t->getValue(n(plain)), "1.5");
    // False is stored as an empty value, so it reads back as null, just like a node that was never
    // set.
    t->setBooleanValue(n(plain), false);
    EXPECT_EQ(t->getValue(n(plain)), nullptr);
    // The integer read takes the leading digits, 12, and stops at the letter; the truth test needs
    // only a non-empty text.
    t->setValue(n(plain), "12abc");
    EXPECT_EQ(t->getIntValue(n(plain)), 12);
    EXPECT_TRUE(t->getBooleanValue(n(plain)));
    t->setValue(n(plain), nullptr);
    EXPECT_FALSE(t->getBooleanValue(n(plain)));

    // This node has no parent to delete it, so the test owns it. After clearNode the pointer a no
    // longer refers to a live child and may only be forgotten.
    QF4dl::Node* free = t->createNode("free");
    QF4dl::Node* a = t->insertNode(free, "a");
    EXPECT_EQ(t->getNode(free, "a"), a);
    t->clearNode(free);
    EXPECT_EQ(t->getNode(free, "a"), nullptr);
    // The cast back to the real type is needed for the variable's destructor to run.
    delete reinterpret_cast<DtaScriptVariable*>(free);

    QF4dl::Node* v = t->createVariable(t->package, "v");
    EXPECT_EQ(n(cpp.getVariable("v")), v);
    // Creating a variable that exists returns the same node, so repeated declarations keep earlier
    // pointers valid.
    EXPECT_EQ(t->createVariable(t->package, "v"), v);

    // Each result buffer holds the last call with as many arguments.
    QF4dl::Function* length = t->createInterpreterFunction(t, "lengthString");
    QF4dl::InterpreterArgument four{true, {"four"}};
    QF4dl::InterpreterArgument ten{true, {"0123456789"}};
    const char* first = t->callInterpreterFunction1(t, length, four);
    EXPECT_STREQ(first, "4");
    t->callInterpreterFunction1(t, length, ten);
    // first was not assigned again, yet it reads "10", because the second call with one argument
    // reused the buffer. A caller that needs the earlier "4" has to copy it before calling again.
    EXPECT_STREQ(first, "10");
    t->releaseInterpreterFunction(length);
    // Null is accepted both for releasing and for calling; the call then yields null.
    t->releaseInterpreterFunction(nullptr);
    EXPECT_EQ(t->callInterpreterFunction0(t, nullptr), nullptr);

    // A handle on a script function dies with the scope it was found in.
    QF4dl::Function* echo = t->createInterpreterFunction(t, "echo");
    ASSERT_NE(echo, nullptr);
    EXPECT_STREQ(t->callInterpreterFunction1(t, echo, four), "four");
    // The handle still exists but its function counts as destroyed, so calling it must raise
    // instead of running the function.
    DynPackage::dropScope(scope());
    EXPECT_EQ(failure([&] { t->callInterpreterFunction1(t, echo, four); }),
              "Quarnefold's function 'echo' has been destroyed with the script that declared it");
    // The handle itself outlives the function and still has to be released.
    t->releaseInterpreterFunction(echo);
    // The package is shared by the whole suite, so the scope dropped above is attached again for
    // the tests that follow.
    DynPackage::addPackage("cppmod", &scope());
}

TEST_F(ModulesTest, ModuleVariablesAreVariablePaths) {
    DynPackage& cmod = *DynPackage::addPackage("cmod", nullptr);
    call(cmod, "bump", tree);
    ExprScriptVariable counter("counter", &cmod);
    // The path reads the package's own node; the tree passed as visibility has no variable of that
    // name.
    EXPECT_EQ(counter.getValue(tree), cmod.getVariable("counter")->getValue());
    // cmod::counter.unit = "calls"
    ExprScriptVariable path("counter", &cmod);
    path.addStep("unit");
    GrfSetAssignment set;
    set.setValue(text("calls"));
    // The assignment takes ownership of its target, so a second expression is built and path stays
    // available for reading the value back.
    auto unit = std::make_unique<ExprScriptVariable>("counter", &cmod);
    unit->addStep("unit");
    set.setVariable(std::move(unit));
    set.execute(tree);
    EXPECT_EQ(path.getValue(tree), "calls");
    EXPECT_STREQ(cmod.getVariable("counter")->getNode("unit")->getValue(), "calls");
    // Written back as the script wrote it, and copied whole.
    EXPECT_EQ(path.toString(), "cmod::counter.unit");
    // The clone must carry the package and the added step: without the package it would look for
    // counter in the tree.
    std::unique_ptr<ExprScriptExpression> copy = path.clone();
    EXPECT_EQ(copy->toString(), "cmod::counter.unit");
    EXPECT_EQ(copy->getValue(tree), "calls");
}

// The scope of a parsed script: the module calls its functions back, and
// loses them when the script dies.
TEST_F(ModulesTest, ScriptFunctionsOfAParsedScope) {
    DynPackage& cpp = *DynPackage::addPackage("cppmod", &scope());
    // The fixture's block is detached first, so that the package has no scope when the parsed
    // block is offered.
    DynPackage::dropScope(scope());
    {
        DtaScript script(nullptr, nullptr);
        UtlTextStream source{std::string_view("function twice(v) { return v + v; }")};
        script.parseStream(source);
        // The library is not loaded again: the same package comes back and takes the parsed block
        // as its scope.
        EXPECT_EQ(DynPackage::addPackage("cppmod", &script.getBlock()), &cpp);
        EXPECT_EQ(call(cpp, "around", tree, text("twice"), text("ab")), "abab<ab>");
        // This must run before the closing brace destroys the script, or the package would keep a
        // pointer to a dead block.
        DynPackage::dropScopesOf(script);
    }
    EXPECT_EQ(cpp.getScope(), nullptr);
    EXPECT_EQ(failure([&] { call(cpp, "around", tree, text("twice"), text("ab")); }), "no such function");
    // Attaches the fixture's block again, since later tests call its functions through this
    // package.
    DynPackage::addPackage("cppmod", &scope());
}

TEST_F(ModulesTest, AScopeThatDiesIsDroppedAndReplaced) {
    DynPackage& cpp = *DynPackage::addPackage("cppmod", &scope());
    DtaScriptVariable* items = tree.insertNode("items");
    items->setValue("v");
    DynPackage::dropScope(scope());
    EXPECT_EQ(cpp.getScope(), nullptr);
    // Without a scope, predefined functions still resolve; script ones do not.
    EXPECT_EQ(call(cpp, "callWithNode", tree, text("getArraySize"), var("items")), "0");
    EXPECT_EQ(call(cpp, "callWithNode", tree, text("echo"), var("items")), "missing");
    // The next `#use` gives the package its scope.
    EXPECT_EQ(DynPackage::addPackage("cppmod", &scope()), &cpp);
    EXPECT_EQ(cpp.getScope(), &scope());
    // echo is found again by name, which shows that the block kept its functions while it was
    // detached.
    EXPECT_EQ(call(cpp, "callWithNode", tree, text("echo"), var("items")), "v");
}

} // namespace
} // namespace Quarnefold
