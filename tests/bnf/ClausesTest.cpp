/*
 * Exercises rules and the calls that invoke them: binding of results, constants, overloads,
 * templates, parameters, recursion limits, recorded areas, tracing, step hooks, ignore modes and
 * parameter propagation. Clauses are assembled by hand, linked to calls through setClause, and run
 * by match on the input that start sets up. The tests then look at the return code, the input
 * position, the copied output and the variables left behind. A match moves the position on, so two
 * matches in a row without a new start continue on the same input.
 */
#include "MatcherFixture.h"

#include "UtlException.h"
#include "bnf/Clauses.h"
#include "bnf/TokenReaders.h"
#include "commands/GrfFunction.h"

namespace qftest {
namespace {

class ClausesTest : public MatcherTest {
protected:
    BNFClause& rule(const std::string& name, int returnType = NO_CLAUSE_RETURN_TYPE,
                    std::vector<std::string> names = {}, std::vector<int> types = {}) {
        rules_.push_back(std::make_unique<BNFClause>(&grammar, nullptr, name, "", false, names, types));
        rules_.back()->setReturnType(returnType);
        return *rules_.back();
    }
    std::unique_ptr<BNFClauseCall> call(BNFClause& clause, const std::string& variable = {},
                                        const std::string& enclosing = "", int enclosingType = 0) {
        auto c = std::make_unique<BNFClauseCall>(&grammar, nullptr, false, false);
        c->setClause(&clause);
        // Without a variable the call only matches and binds nothing; the enclosing name and type
        // matter when the result goes to the return variable of a surrounding rule.
        if (!variable.empty()) c->setVariableToAssign(V(variable), false, enclosing, enclosingType);
        return c;
    }

    std::vector<std::unique_ptr<BNFClause>> rules_;
};

TEST_F(ClausesTest, ACallBindsWhatTheRuleMatchedAndRestoresBeforeTheSkip) {
    BNFClause& word = rule("word");
    word.add(rep(1, -1, range('a', 'z')));
    start("  abc 1", IGNORE_BLANKS);
    EXPECT_EQ(match(*call(word, "w")), BNF_MATCH);
    EXPECT_EQ(text("w"), "abc");
    // Two blanks and three letters bring the position to 5; the blanks are skipped before the rule
    // and stay out of the bound text.
    EXPECT_EQ(at(), 5);
    EXPECT_EQ(match(*call(word, "w")), BNF_NO_MATCH);
    // The second call skips the blank at 5 and meets '1'. On failure the position returns to 5,
    // before the skip, and not to 6.
    EXPECT_EQ(at(), 5);
    EXPECT_EQ(word.toString(), "word ::= ['a'..'z']+;");
}

TEST_F(ClausesTest, ReturnTypesDecideTheBinding) {
    // list ::= [item:list]+ ; item : value ::= 'a'..'z':item
    BNFClause& item = rule("item", VALUE_CLAUSE_RETURN_TYPE);
    auto letter = range('a', 'z');
    // A rule returns its value by assigning to a variable that bears its own name, with the rule's
    // name and return type given as the enclosing ones.
    letter->setVariableToAssign(V("item"), false, "item", VALUE_CLAUSE_RETURN_TYPE);
    item.add(std::move(letter));
    BNFClause& list = rule("list", LIST_CLAUSE_RETURN_TYPE);
    // Each item call returns one letter, which is appended to the list, so "abc" yields three
    // entries that the outer call stores in letters.
    list.add(rep(1, -1, call(item, "list", "list", LIST_CLAUSE_RETURN_TYPE)));
    start("abc");
    EXPECT_EQ(match(*call(list, "letters")), BNF_MATCH);
    DtaScriptVariable* letters = root.getNode("letters");
    ASSERT_NE(letters, nullptr);
    ASSERT_EQ(letters->getArraySize(), 3);
    EXPECT_EQ(letters->getArrayNodeFromPosition(2)->getValueView(), "c");
    EXPECT_EQ(list.getSignature(), "list : list");
}

TEST_F(ClausesTest, ConstantsRefuseAndTakeEverythingBack) {
    BNFClause& word = rule("word");
    word.add(rep(1, -1, range('a', 'z', true)));
    auto keyword = call(word);
    keyword->setConstants({"begin"});
    start("BEGIN", IGNORE_NONE, true);
    // The rule itself accepts "BEGIN", but the call compares it with "begin" by case and refuses
    // it, so the text already copied has to be withdrawn.
    EXPECT_EQ(match(*keyword), BNF_NO_MATCH);
    EXPECT_EQ(copied(), "");
    // The last argument makes the comparison with the constants ignore case. There is no new
    // start, so this match also shows that the refusal put the position back to 0; the copy keeps
    // the capitals of the input.
    auto folded = std::make_unique<BNFClauseCall>(&grammar, nullptr, false, true);
    folded->setClause(&word);
    folded->setConstants({"begin"});
    EXPECT_EQ(match(*folded), BNF_MATCH);
    EXPECT_EQ(copied(), "BEGIN");
}

TEST_F(ClausesTest, OverloadsAndSuper) {
    BNFClause& r = rule("r");
    r.add(ch('1'));
    auto second = std::make_unique<BNFClause>(&grammar, nullptr, "r", "", false, std::vector<std::string>{},
                                              std::vector<int>{});
    second->add(ch('2'));
    r.addOverload(std::move(second));
    auto third = std::make_unique<BNFClause>(&grammar, nullptr, "r", "", false, std::vector<std::string>{},
                                             std::vector<int>{});
    third->add(ch('3'));
    r.addOverload(std::move(third));
    // Depth 0 runs the overload added last, which reads '3'; each further level goes back one,
    // down to the first body, which reads '1' at depth 2.
    for (auto [depth, input] : {std::pair{0, "3"}, {1, "2"}, {2, "1"}}) {
        start(input);
        auto c = call(r);
        c->setSuperDepth(depth);
        EXPECT_EQ(match(*c), BNF_MATCH) << depth;
    }
    auto tooDeep = call(r);
    // Three bodies cover depths 0 to 2, so depth 3 finds none and has to raise an error instead of
    // a plain mismatch.
    tooDeep->setSuperDepth(3);
    try {
        match(*tooDeep);
        FAIL() << "no error";
    } catch (const UtlException& error) {
        EXPECT_EQ(error.getMessage(),
                  "'#super' has failed: no overloaded non-terminal found for 'super::super::r'");
    }
}

TEST_F(ClausesTest, TemplatesResolveByKey) {
    BNFClause& main = rule("t");
    main.add(ch('0'));
    BNFClause& a = *rules_.emplace_back(std::make_unique<BNFClause>(
        &grammar, nullptr, "t", "a", false, std::vector<std::string>{}, std::vector<int>{}));
    a.add(ch('a'));
    a.registerTemplateInstantiation(&main);
    BNFClause& generic = *rules_.emplace_back(std::make_unique<BNFClause>(
        &grammar, nullptr, "t", "T", true, std::vector<std::string>{}, std::vector<int>{}));
    auto key = std::make_unique<BNFReadText>(&grammar, nullptr, false, false);
    // The generic rule reads the text of its own key, so the call with key "b" below matches the
    // input "b".
    key->setText(E(V("T")));
    generic.add(std::move(key));
    generic.registerTemplateInstantiation(&main);
    EXPECT_EQ(main.getInstantiatedClause("a"), &a);
    // No instantiation is registered for "b", so the generic one serves; "a" finds its exact match
    // first.
    EXPECT_EQ(main.getInstantiatedClause("b"), &generic);
    EXPECT_EQ(main.getInstantiatedClause(""), &main);
    start("b");
    auto c = call(main);
    c->setTemplateKey(C("b"));
    EXPECT_EQ(match(*c), BNF_MATCH);
    EXPECT_EQ(at(), 1);
    EXPECT_EQ(a.getSignature(), "t<\"a\">");
}

TEST_F(ClausesTest, ParametersByValueAndByNode) {
    BNFClause& r = rule("r", NO_CLAUSE_RETURN_TYPE, {"v", "n"}, {PARAMETER_VALUE, PARAMETER_NODE});
    auto readV = std::make_unique<BNFReadText>(&grammar, nullptr, false, false);
    readV->setText(E(V("v")));
    // v holds "x", which is read from the input, and n stands for the caller's node, so assigning
    // n.seen inside the rule shows up as target.seen outside.
    readV->setVariableToAssign(V("n.seen"), false, "r", 0);
    r.add(std::move(readV));
    EXPECT_EQ(r.getSignature(), "r(v : value, n : node)");
    start("xy");
    auto c = call(r);
    c->addArgument(C("x"));
    c->addArgument(E(V("target")));
    EXPECT_EQ(match(*c), BNF_MATCH);
    EXPECT_EQ(text("target.seen"), "x");
    auto bad = call(r);
    bad->addArgument(C("y"));
    // A constant is no tree node, so it cannot serve for the node parameter and the call throws.
    bad->addArgument(C("text"));
    EXPECT_THROW(match(*bad), UtlException);
    auto missing = call(r);
    missing->addArgument(C("y"));
    EXPECT_THROW(match(*missing), UtlException);
}

TEST_F(ClausesTest, AReferenceParameterLeftAloneIsNoCycle) {
    BNFClause& r = rule("r", NO_CLAUSE_RETURN_TYPE, {"p"}, {PARAMETER_REFERENCE});
    r.add(ch('a'));
    insertCmd(script, "x", C("kept"));
    // The script has to run first, so that x exists with its value when the call passes it by
    // reference.
    run();
    start("a");
    auto c = call(r);
    c->addArgument(E(V("x")));
    EXPECT_EQ(match(*c), BNF_MATCH);
    // The rule never assigns p, so handing the reference back must leave x as it was and not link
    // it to itself.
    EXPECT_EQ(text("x"), "kept");
}

TEST_F(ClausesTest, DeepRecursionStopsAtTheLimit) {
    BNFClause& r = rule("r");
    r.add(alt(seq(ch('('), call(r)), ch('x')));
    // Every '(' enters r once more without ever reaching an 'x', so only the depth limit ends the
    // descent.
    start(std::string(5000, '('));
    try {
        match(*call(r));
        FAIL() << "no error";
    } catch (const UtlException& error) {
        EXPECT_EQ(error.getMessage().rfind("stack overflow!", 0), 0u) << error.getMessage();
    }
    // The same rule must work again after the error, which requires the unwound calls to have
    // given back their levels.
    start("((x");
    EXPECT_EQ(match(*call(r)), BNF_MATCH);

    // With the counter out of the way, the native stack still bounds the depth.
    int limit = GrfFunction::maxCallDepth;
    GrfFunction::maxCallDepth = 1 << 30;
    start(std::string(100000, '('));
    EXPECT_THROW(match(*call(r)), UtlException);
    GrfFunction::maxCallDepth = limit;
    // Zero shows that each call left by an exception has also reduced the depth.
    EXPECT_EQ(GrfFunction::callDepth, 0);
}

TEST_F(ClausesTest, AreasOfSucceedingRulesOnly) {
    BNFClause& letter = rule("letter");
    letter.add(range('a', 'z'));
    BNFClause& word = rule("word");
    word.add(rep(1, -1, call(letter)));
    word.add(ch(';'));
    // Both letters match before '!' fails the word, so their areas are already recorded and must
    // be removed together with the word.
    start("ab!");
    parse().recordAreas = true;
    EXPECT_EQ(match(*call(word)), BNF_NO_MATCH);
    EXPECT_TRUE(parse().areas.empty());
    start("ab;");
    parse().recordAreas = true;
    EXPECT_EQ(match(*call(word)), BNF_MATCH);
    ASSERT_EQ(parse().areas.size(), 3u);
    // The word's area comes first, ahead of its letters. Its size is 2 for the two letter areas
    // that follow, while the text it covers runs from 0 to 3.
    EXPECT_EQ(parse().areas[0].size, 2);
    EXPECT_EQ(parse().areas[0].end, 3);
    EXPECT_EQ(parse().areas[2].begin, 1);
    DtaScriptVariable stored(nullptr, "stored");
    storeMatchingAreas(stored, {&word, &letter}, parse());
    EXPECT_EQ(stored.getNode("rules")->getArraySize(), 2);
    DtaScriptVariable* areas = stored.getNode("areas");
    // The areas are 0 to 3, 0 to 1 and 1 to 2, so the four offsets 0, 1, 2 and 3 each begin or end
    // one.
    ASSERT_EQ(areas->getArraySize(), 4);
    DtaScriptVariable* first = areas->getArrayNodeFromKey("0")->getNode("begin");
    ASSERT_NE(first, nullptr);
    // Under a begin offset the areas are keyed by their end: from 0, the word ends at 3 and the
    // first letter at 1.
    EXPECT_EQ(first->getArrayNodeFromKey("3")->getArrayNodeFromPosition(0)->getValueView(), "word");
    EXPECT_EQ(first->getArrayNodeFromKey("1")->getArrayNodeFromPosition(0)->getValueView(), "letter");
}

} // namespace
} // namespace qftest

namespace qftest {
namespace {

class ClauseTraceTest : public MatcherTest {};

TEST_F(ClauseTraceTest, TraceShowsEveryCallInAndOut) {
    BNFClause inner(&grammar, nullptr, "inner", "", false, {}, {});
    inner.add(ch('a'));
    BNFClause outer(&grammar, nullptr, "outer", "", false, {}, {});
    auto call = std::make_unique<BNFClauseCall>(&grammar, nullptr, false, false);
    call->setClause(&inner);
    outer.add(std::move(call));
    BNFClauseCall top(&grammar, nullptr, false, false);
    top.setClause(&outer);
    grammar.trace = true;
    start("ab");
    testing::internal::CaptureStdout();
    EXPECT_EQ(match(top), BNF_MATCH);
    // The first match consumed 'a', so this one starts at 1 and fails on 'b', which produces the
    // fail lines of the trace.
    EXPECT_EQ(match(top), BNF_NO_MATCH);
    std::string traced = testing::internal::GetCapturedStdout();
    for (const char* line : {"IN 'outer' [0]", " IN 'inner' [0]", " OUT OK 'inner' [1]", "OUT OK 'outer' [1]",
                             "IN 'outer' [1]", " OUT fail 'inner'", "OUT fail 'outer'"}) {
        EXPECT_NE(traced.find(line), std::string::npos) << line << " in\n" << traced;
    }
    // inner is one level deep and gets one leading blank; two before OUT would mean that the depth
    // was not brought back after a call.
    EXPECT_EQ(traced.find("  OUT"), std::string::npos) << traced;
    grammar.trace = false;
}

} // namespace
} // namespace qftest

#include "bnf/StepHooks.h"

namespace qftest {
namespace {

class StepHooksTest : public MatcherTest {};

TEST_F(StepHooksTest, HooksRunAroundEveryCall) {
    BNFStepintoHook into(&grammar, nullptr);
    into.addParameter("sig", PARAMETER_VALUE);
    into.addParameter("frame", PARAMETER_NODE);
    into.setImplemented();
    // The last argument makes the assignment append, so the log keeps the order in which the hooks
    // ran.
    setCmd(into, "this.log", concat(C("+"), E(V("sig"))), true);
    BNFStepoutHook out(&grammar, nullptr);
    out.addParameter("sig", PARAMETER_VALUE);
    out.addParameter("frame", PARAMETER_NODE);
    out.addParameter("ok", PARAMETER_VALUE);
    out.setImplemented();
    setCmd(out, "this.log", concat(concat(C("-"), E(V("sig"))), E(V("ok"))), true);
    // Constructing a hook is enough to register it with the grammar.
    EXPECT_EQ(grammar.stepintoHook, &into);

    BNFClause r(&grammar, nullptr, "r", "", false, {}, {});
    r.add(ch('a'));
    BNFClauseCall call(&grammar, nullptr, false, false);
    call.setClause(&r);
    start("ab");
    EXPECT_EQ(match(call), BNF_MATCH);
    EXPECT_EQ(match(call), BNF_NO_MATCH);
    // The first match logs "+r" and "-rtrue"; the second logs "+r" and "-r", since ok adds no text
    // on failure.
    EXPECT_EQ(text("log"), "+r-rtrue+r-r");
}

} // namespace
} // namespace qftest

namespace qftest {
namespace {

class OwnModeTest : public MatcherTest {};

TEST_F(OwnModeTest, ARuleWithItsOwnModeRefusedByConstantsLeavesNoCopy) {
    BNFClause word(&grammar, nullptr, "word", "", false, {}, {});
    word.setIgnoreMode(IGNORE_NONE, nullptr);
    word.add(rep(1, -1, range('a', 'z')));
    BNFClauseCall keyword(&grammar, nullptr, false, false);
    keyword.setClause(&word);
    keyword.setConstants({"if"});
    start("else", IGNORE_BLANKS, true);
    // The word reads "else" in its own mode, then the call refuses it because "if" is the only
    // constant; position and copied output must both go back.
    EXPECT_EQ(match(keyword), BNF_NO_MATCH);
    EXPECT_EQ(at(), 0);
    EXPECT_EQ(copied(), "");
    // No skip before a rule with a mode of its own.
    start(" if", IGNORE_BLANKS, true);
    EXPECT_EQ(match(keyword), BNF_NO_MATCH);
}

} // namespace
} // namespace qftest

namespace qftest {
namespace {

class PropagatedTest : public MatcherTest {};

TEST_F(PropagatedTest, PropagatedParametersComeFromTheCallersScope) {
    BNFClause r(&grammar, nullptr, "r", "", false, {}, {});
    auto letter = ch('a');
    letter->setVariableToAssign(V("ctx.seen"), false, "r", 0);
    r.add(std::move(letter));
    EXPECT_TRUE(r.propagateParameters(*E(V("sig")), "sig", {"ctx"}, {PARAMETER_NODE}));
    // Propagation has added ctx to the rule's own parameters, although it was constructed with
    // none.
    EXPECT_EQ(r.getSignature(), "r(ctx : node)");
    EXPECT_FALSE(r.propagateParameters(*C(""), "sig", {"ctx", "more"}, {PARAMETER_NODE, PARAMETER_VALUE}));
    insertCmd(script, "ctx");
    run();
    BNFClauseCall call(&grammar, nullptr, false, false);
    call.setClause(&r);
    start("a");
    // The call passes no argument, so ctx is taken by name from the caller's scope, and the rule's
    // assignment lands in the node the script inserted.
    EXPECT_EQ(match(call), BNF_MATCH);
    EXPECT_EQ(text("ctx.seen"), "a");

    BNFClause two(&grammar, nullptr, "two", "", false, {"a", "b"}, {PARAMETER_VALUE, PARAMETER_VALUE});
    try {
        // two already declares a and b, while only a is propagated; b would remain without a
        // value, so an error is raised.
        two.propagateParameters(*C("yes"), "sig", {"a"}, {PARAMETER_VALUE});
        FAIL() << "no error";
    } catch (const UtlException& error) {
        EXPECT_EQ(error.getMessage(),
                  "while propagating parameters on non terminals, not enough parameters assigned to "
                  "sig='two(a : value, b : value)'");
    }
}

} // namespace
} // namespace qftest
