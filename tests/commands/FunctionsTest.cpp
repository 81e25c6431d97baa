/*
 * Defines script functions as command trees, calls them through expression nodes, and checks
 * results, side effects on the caller's variables and error messages. Parameters are passed by
 * value, node or reference, and each kind has its own effect on the caller. Templates, finally
 * blocks and C++ functions bound as builtin rows are covered as well. A function has to be marked
 * as implemented before it is called, and the static call depth has to return to zero even when a
 * call fails.
 */
#include "ScriptFixture.h"

#include "UtlException.h"

#include <pthread.h>

using namespace qftest;

namespace {

class Functions : public ScriptTest {
protected:
    // Adds a plain function to script, with an empty template key and the generic flag off. The
    // caller fills in the body through the returned reference, which also lets the body contain
    // calls to the function itself.
    GrfFunction& function(const std::string& name,
                          std::initializer_list<std::pair<const char*, int>> parameters) {
        GrfFunction* f = script.addFunction(name, "", false);
        for (auto& [n, type] : parameters)
            f->addParameter(n, type);
        // Without this mark a call fails with "hasn't been implemented", whatever the body holds.
        f->setImplemented();
        return *f;
    }
    // Takes over the arguments, so every call needs freshly built expressions.
    static std::unique_ptr<ExprScriptFunction> call(GrfFunction& f, std::vector<ExprPtr> arguments) {
        auto c = std::make_unique<ExprScriptFunction>(&f);
        for (auto& a : arguments)
            c->addParameter(std::move(a));
        return c;
    }
    // Moves the argument in, because an initializer list would have to copy the pointer.
    static std::vector<ExprPtr> args(ExprPtr a) {
        std::vector<ExprPtr> v;
        v.push_back(std::move(a));
        return v;
    }
};

// Plain C++ functions whose signatures alone decide the arity, the parameter kinds and the result
// type of their builtin rows.
struct Fns {
    static std::string left(const std::string& s, int n) { return s.substr(0, static_cast<size_t>(n)); }
    static int twice(int n) { return 2 * n; }
    static double third(double x) { return x / 3; }
    static bool isEmpty(const std::string& s) { return s.empty(); }
    // The -1 makes a missing node, which arrives as null, distinguishable from an empty array.
    static int size(DtaScriptVariable* node) { return node ? node->getArraySize() : -1; }
    static std::string join(std::string_view a, std::string_view b) {
        return std::string(a) + "|" + std::string(b);
    }
    // Changes its argument as a side effect. The long text forces new storage, so a view still
    // pointing at the old value would show up in the result.
    static std::string overwrite(DtaScriptVariable& node) {
        node.setValue("overwritten, and long enough to leave the inline storage");
        return "new";
    }
};

// Runs f and returns the text of its UtlException. The fallback text makes a missing error
// readable in a failed comparison; other exception types pass through.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (UtlException& e) {
        return e.getMessage();
    }
    return "<no error>";
}

} // namespace

TEST_F(Functions, RecursionWithValueParameters) {
    // function fib(n) { if $n < 2$ return n; return $fib(n - 1) + fib(n - 2)$; }
    GrfFunction& fib = function("fib", {{"n", PARAMETER_VALUE}});
    auto& test = add<GrfIfThenElse>(fib);
    // The comparison must be numeric: as text "15" sorts before "2", and fib(15) would return 15
    // at once.
    test.setCondition(numLess(E(V("n")), C("2")));
    auto early = std::make_unique<GrfReturn>("fib");
    early->setExpression(E(V("n")));
    test.setThenCommand(std::move(early));
    // The second call reads n after the first one has returned, so each call needs its own copy of
    // the value.
    add<GrfReturn>(fib, "fib")
        .setExpression(arith('+', call(fib, args(arith('-', E(V("n")), C("1")))),
                             call(fib, args(arith('-', E(V("n")), C("2"))))));
    EXPECT_EQ(eval(call(fib, args(C("15")))), "610");
    EXPECT_EQ(GrfFunction::callDepth, 0);
}

TEST_F(Functions, ParameterKinds) {
    // function f(v : value, n : node, r : reference)
    GrfFunction& f =
        function("f", {{"v", PARAMETER_VALUE}, {"n", PARAMETER_NODE}, {"r", PARAMETER_REFERENCE}});
    // Writes to the callee's copy only, so the caller's value stays "kept".
    setCmd(f, "v", C("changed"));
    // The caller passes fresh, which doesn't exist yet. The node parameter creates it, and the
    // assignment ends up in fresh.made.
    setCmd(f, "n.made", C("by f"));
    // Repoints the caller's variable itself: pointer leads to start before the call and to other
    // afterwards, while start keeps "S".
    auto& re = add<GrfReference>(f);
    re.setVariable(V("r"));
    re.setReferencedVariable(V("this.other"));
    insertCmd(script, "value", C("kept"));
    insertCmd(script, "other", C("O"));
    insertCmd(script, "start", C("S"));
    insertCmd(script, "pointer");
    auto& bind = add<GrfReference>(script);
    bind.setVariable(V("pointer"));
    bind.setReferencedVariable(V("start"));
    std::vector<ExprPtr> a;
    a.push_back(E(V("value")));
    a.push_back(E(V("fresh")));
    a.push_back(E(V("pointer")));
    add<GrfNop>(script, call(f, std::move(a)));
    run();
    EXPECT_EQ(text("value"), "kept");
    EXPECT_EQ(text("fresh.made"), "by f");
    EXPECT_EQ(text("pointer"), "O");
    EXPECT_EQ(text("start"), "S");
    EXPECT_EQ(f.getSignature(), "f(v : value, n : node, r : reference)");
}

// The local mine dies with the call. If the new target were handed back as in ParameterKinds, x
// would refer to a deleted node, so it has to keep its old value.
TEST_F(Functions, AReferenceRepointedToACalleeLocalLeavesTheCaller) {
    GrfFunction& f = function("f", {{"r", PARAMETER_REFERENCE}});
    insertCmd(f, "mine", C("local"));
    auto& re = add<GrfReference>(f);
    re.setVariable(V("r"));
    re.setReferencedVariable(V("mine"));
    insertCmd(script, "x", C("X"));
    add<GrfNop>(script, call(f, args(E(V("x")))));
    run();
    EXPECT_EQ(text("x"), "X");
}

TEST_F(Functions, CallDepthLimit) {
    // function down(n) { if $0 < n$ down($n - 1$); }
    GrfFunction& down = function("down", {{"n", PARAMETER_VALUE}});
    auto& test = add<GrfIfThenElse>(down);
    test.setCondition(numLess(C("0"), E(V("n"))));
    test.setThenCommand(std::make_unique<GrfNop>(call(down, args(arith('-', E(V("n")), C("1"))))));
    // down(999) nests 1000 calls, for n from 999 to 0, which just fits the limit of 1000.
    // down(1000) needs one more and fails.
    EXPECT_NO_THROW(eval(call(down, args(C("999")))));
    EXPECT_EQ(messageOf([&] { eval(call(down, args(C("1000")))); }),
              "stack overflow! You may increase the stack reserved for function calls with option '-stack'.");
    // The error has to unwind the counter too, or later calls would start with less depth
    // available.
    EXPECT_EQ(GrfFunction::callDepth, 0);
    EXPECT_NO_THROW(eval(call(down, args(C("10")))));
}

TEST_F(Functions, UnimplementedFunctionsAndTemplateKeys) {
    GrfFunction* declared = script.addFunction("g", "", false);
    declared->addParameter("a", PARAMETER_VALUE);
    declared->addParameter("b", PARAMETER_NODE);
    // One argument is passed for two parameters, yet the missing implementation is what gets
    // reported.
    EXPECT_EQ(messageOf([&] { eval(call(*declared, args(C("1")))); }),
              "function 'g(a : value, b : node)' hasn't been implemented");

    // function t<T>() { return T; } and t<"int">() { return "explicit"; }
    GrfFunction* generic = script.addFunction("t", "T", true);
    generic->setImplemented();
    add<GrfReturn>(*generic, "t").setExpression(E(V("T")));
    GrfFunction* keyed = script.addFunction("t", "int", false);
    keyed->setImplemented();
    add<GrfReturn>(*keyed, "t").setExpression(C("explicit"));
    // Adding instantiations has also created the template under the empty key. This local hides
    // the fixture's root node for the rest of the test.
    GrfFunction* root = script.getFunction("t", "", false);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getGenericInstantiation(), generic);
    // The generic form is kept apart from the keyed ones. A call with the key "T" therefore goes
    // through it like "double" does and returns its own key.
    EXPECT_EQ(root->getInstantiations().count("T"), 0u);
    auto templateCall = [&](const char* key) {
        auto c = std::make_unique<ExprScriptFunction>(root);
        c->setTemplateKey(C(key));
        return eval(c);
    };
    EXPECT_EQ(templateCall("int"), "explicit");
    EXPECT_EQ(templateCall("double"), "double");
    EXPECT_EQ(templateCall("T"), "T");
    EXPECT_EQ(generic->getSignature(), "t<T>");
    EXPECT_EQ(keyed->getSignature(), "t<\"int\">");

    // Only the key "k" exists and there is no generic form to fall back on.
    GrfFunction* lone = script.addFunction("u", "k", false);
    lone->setImplemented();
    auto c = std::make_unique<ExprScriptFunction>(script.getFunction("u", "", false));
    c->setTemplateKey(C("other"));
    EXPECT_EQ(messageOf([&] { eval(c); }), "template function 'u<\"other\">' hasn't been implemented");

    // A generic instantiation declared in an inner block that dies leaves the
    // template without one.
    GrfFunction* outer = script.addFunction("v", "k", false);
    {
        // With script as its parent, the inner block adds its generic form to the template v that
        // already exists there.
        GrfBlock inner(&script);
        inner.addFunction("v", "T", true);
        EXPECT_NE(script.getFunction("v", "", false)->getGenericInstantiation(), nullptr);
    }
    EXPECT_EQ(script.getFunction("v", "", false)->getGenericInstantiation(), nullptr);
    EXPECT_EQ(outer->getTemplateFunction(), script.getFunction("v", "", false));
}

TEST_F(Functions, FinallyRunsOnReturnAndErrorButNotOnExit) {
    struct Case {
        const char* ending;
        const char* expected;
    };
    for (Case c : {Case{"return", "done"}, Case{"error", "done"}, Case{"exit", "<none>"}}) {
        GrfBlock block;
        GrfFunction* f = block.addFunction("f", "", false);
        f->setImplemented();
        // Copied into a string so that == compares texts and not pointers.
        std::string ending = c.ending;
        if (ending == "return")
            add<GrfReturn>(*f, "f");
        else if (ending == "error")
            add<GrfAlienInstruction>(*f, "c", 1, "x");
        else
            add<GrfExit>(*f).setExpression(C("1"));
        auto finally = std::make_unique<GrfBlock>(f);
        // Written through this, so the mark outlives the function's own variables.
        setCmd(*finally, "this.finally", C("done"));
        f->setFinallyBlock(std::move(finally));
        // Removes the mark of the previous round, which would otherwise make the exit case read
        // "done".
        root.removeAttribute("finally");
        // Some endings leave by an exception. It is dropped here because only the mark left by the
        // finally block counts.
        try {
            eval(call(*f, {}));
        } catch (std::exception&) {
        }
        EXPECT_EQ(text("finally"), c.expected) << ending;
    }
}

TEST_F(Functions, BuiltinRowsFollowTheSignature) {
    // The rows take their types from the C++ signatures: left(string, int) gives arity 2 and a
    // string result, and a DtaScriptVariable pointer gives a node parameter.
    static const Builtin rows[] = {
        Quarnefold::function<&Fns::left>("leftString"),   Quarnefold::function<&Fns::twice>("twice"),
        Quarnefold::function<&Fns::third>("third"),       Quarnefold::function<&Fns::isEmpty>("isEmpty"),
        Quarnefold::function<&Fns::size>("getArraySize"),
    };
    EXPECT_EQ(rows[0].arity, 2);
    EXPECT_EQ(rows[0].resultType, CPP_RESULT_STRING);
    EXPECT_EQ(rows[3].resultType, CPP_RESULT_BOOL);
    EXPECT_EQ(rows[4].parameterTypes[0], PARAMETER_NODE);
    auto callRow = [&](const Builtin& row, std::vector<ExprPtr> a) {
        auto c = std::make_unique<ExprScriptFunction>(row);
        for (auto& e : a)
            c->addParameter(std::move(e));
        return c;
    };
    std::vector<ExprPtr> a;
    a.push_back(C("abcdef"));
    a.push_back(C("3"));
    EXPECT_EQ(eval(callRow(rows[0], std::move(a))), "abc");
    EXPECT_EQ(callRow(rows[1], args(C("21")))->getIntValue(root), 42);
    // A double result reads as its formatted text: 1/3 is not rounded away.
    EXPECT_EQ(eval(callRow(rows[2], args(C("1")))), "0.33333333333333331");
    EXPECT_EQ(eval(callRow(rows[2], args(C("3")))), "1");
    EXPECT_EQ(eval(callRow(rows[3], args(C("")))), "true");
    EXPECT_FALSE(callRow(rows[3], args(C("x")))->getBooleanValue(root));
    root.insertNode("l")->pushItem("a");
    EXPECT_EQ(eval(callRow(rows[4], args(E(V("l"))))), "1");
    // Unlike the node parameter of a script function, the missing variable reaches size() as null.
    EXPECT_EQ(eval(callRow(rows[4], args(E(V("nothing"))))), "-1");
    EXPECT_EQ(rows[1].counter, 1);

    // A borrowed view is copied before a later argument runs code.
    static const Builtin joinRow = Quarnefold::function<&Fns::join>("join");
    static const Builtin overwriteRow = Quarnefold::function<&Fns::overwrite>("overwrite");
    root.insertNode("x")->setValue("old");
    std::vector<ExprPtr> pair;
    pair.push_back(E(V("x")));
    // Evaluated after x has been read as the first argument, and replaces the value of x. Only a
    // copy made beforehand still yields "old".
    pair.push_back(callRow(overwriteRow, args(E(V("x")))));
    EXPECT_EQ(eval(callRow(joinRow, std::move(pair))), "old|new");
    // Texts built for two arguments each keep their own.
    root.insertNode("y")->setValue("ab");
    // Both arguments are temporary texts passed as views. One shared buffer would make the second
    // overwrite the first.
    std::vector<ExprPtr> built;
    built.push_back(concat(E(V("y")), C("1")));
    built.push_back(concat(C("2"), E(V("y"))));
    EXPECT_EQ(eval(callRow(joinRow, std::move(built))), "ab1|2ab");
}

TEST_F(Functions, AThousandNestedCallsFitInAJavaThreadStackAndDeeperOnesFailCleanly) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sanitizer frames are larger";
#endif
    GrfFunction& down = function("down", {{"n", PARAMETER_VALUE}});
    auto& test = add<GrfIfThenElse>(down);
    test.setCondition(numLess(C("0"), E(V("n"))));
    test.setThenCommand(std::make_unique<GrfNop>(call(down, args(arith('-', E(V("n")), C("1"))))));
    // Evaluates down(n) on a thread with a 1 MB stack and returns "ok" or the error message.
    auto runIn1MB = [&](const char* n) {
        struct Job {
            ScriptTest* test;
            std::unique_ptr<ExprScriptFunction> call;
            DtaScriptVariable* root;
            std::string outcome;
        } job{this, call(down, args(C(n))), &root, ""};
        // Captures nothing, so that it converts to the plain function pointer pthread_create()
        // takes; everything it needs comes through p.
        auto body = [](void* p) -> void* {
            auto* j = static_cast<Job*>(p);
            DtaThisNodeScope scope(j->root);
            // An exception can't cross into the joining thread, and one leaving the thread's start
            // function would end the process, so its message is stored instead.
            try {
                j->call->getValue(*j->root);
                j->outcome = "ok";
            } catch (UtlException& e) {
                j->outcome = e.getMessage();
            }
            return nullptr;
        };
        // A JVM gives its threads about 1 MB of stack.
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, 1024 * 1024);
        pthread_t worker;
        EXPECT_EQ(pthread_create(&worker, &attributes, body, &job), 0);
        // job lives on this stack frame, so the worker must have finished before outcome is read
        // and the frame goes away.
        pthread_join(worker, nullptr);
        pthread_attr_destroy(&attributes);
        return job.outcome;
    };
    EXPECT_EQ(runIn1MB("999"), "ok");
    // "-stack" may allow any depth: the native stack still bounds it.
    GrfFunction::maxCallDepth = 1000000;
    std::string deep = runIn1MB("100000");
    // Restored before the checks, since the limit is static and would carry over to other tests.
    GrfFunction::maxCallDepth = 1000;
    // rfind() with position 0 matches only at the start, which makes this a prefix test.
    EXPECT_EQ(deep.rfind("stack overflow!", 0), 0u);
    EXPECT_EQ(GrfFunction::callDepth, 0);
}

TEST_F(Functions, ALocalNamedLikeTheFunctionHidesItsResult) {
    // The parser declares the result as a local of the body.
    GrfFunction& plain = function("plain", {});
    plain.addLocalVariable("plain", PARAMETER_VALUE);
    setCmd(plain, "plain", C("result"));
    EXPECT_EQ(eval(call(plain, {})), "result");

    GrfFunction& hiding = function("hiding", {});
    hiding.addLocalVariable("hiding", PARAMETER_VALUE);
    // Declares a second local of the same name. The assignment goes to that one, and the declared
    // result stays empty.
    localCmd(hiding, "hiding", C("local"));
    EXPECT_EQ(eval(call(hiding, {})), "");
}
