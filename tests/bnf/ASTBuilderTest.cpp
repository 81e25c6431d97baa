/*
 * Checks the path from grammar rules to a syntax tree. Each test builds clauses by hand and, where
 * a tree is wanted, matches an input with area recording on, then passes the call table and the
 * parse state to buildAST. The call table says how often one rule may call another, which bears on
 * whether a callee becomes a list, an attribute or is folded into its caller. The match has to
 * come before buildAST, which works from the state the match leaves.
 */
#include "MatcherFixture.h"

#include "bnf/ASTBuilder.h"
#include "bnf/Clauses.h"

namespace qftest {
namespace {

class ASTBuilderTest : public MatcherTest {
protected:
    BNFClause& rule(const std::string& name) {
        rules_.push_back(std::make_unique<BNFClause>(&grammar, nullptr, name, "", false,
                                                     std::vector<std::string>{}, std::vector<int>{}));
        return *rules_.back();
    }
    std::unique_ptr<BNFClauseCall> call(BNFClause& clause) {
        auto c = std::make_unique<BNFClauseCall>(&grammar, nullptr, false, false);
        c->setClause(&clause);
        return c;
    }
    // Lists the rules created so far in the running test, in order of creation, so a table built
    // late in a test also covers the rules of its earlier parts.
    std::vector<const BNFClause*> all() const {
        std::vector<const BNFClause*> list;
        for (const auto& r : rules_)
            list.push_back(r.get());
        return list;
    }
    std::string counts(const BNFRuleCallTable& table, const std::string& rule, const std::string& callee) {
        // at() throws when the rule or callee is absent, so a call that was not collected fails
        // the test instead of reading as zero counts.
        const BNFCallCount& c = table.at(rule).at(callee);
        return std::to_string(c.min) + "," + std::to_string(c.max);
    }

    // Calls keep the address of their clause, and the tests hold references; owning each clause
    // through a pointer keeps both valid when the vector grows.
    std::vector<std::unique_ptr<BNFClause>> rules_;
};

TEST_F(ASTBuilderTest, CallsAreCountedFromTheGrammar) {
    BNFClause& a = rule("a");
    a.add(ch('a'));
    BNFClause& b = rule("b");
    b.add(ch('b'));
    BNFClause& star = rule("star");
    star.add(rep(0, -1, call(a)));
    BNFClause& optional = rule("optional");
    // The bounds of a sequence add up: 1 + 0 gives the minimum 1 and 1 + 1 the maximum 2.
    optional.add(seq(call(a), rep(0, 1, call(a))));
    BNFClause& either = rule("either");
    // Each branch counts as 1,1 here, although one match takes just one of them.
    either.add(alt(call(a), call(b)));
    BNFRuleCallTable table = collectRuleCalls(all());
    EXPECT_EQ(counts(table, "star", "a"), "0,-1");
    EXPECT_EQ(counts(table, "optional", "a"), "1,2");
    EXPECT_EQ(counts(table, "either", "a"), "1,1");
    EXPECT_EQ(counts(table, "either", "b"), "1,1");
    DtaScriptVariable target(nullptr, "target");
    writeRules(table, target);
    DtaScriptVariable* entry = target.getNode("rules")->getArrayNodeFromKey("star");
    ASSERT_NE(entry, nullptr);
    // The unbounded maximum, -1 in the table, is written as "*".
    EXPECT_EQ(entry->getNode("calls")->getArrayNodeFromKey("a")->getNode("max")->getValueView(), "*");
}

TEST_F(ASTBuilderTest, ListsAttributesAndLeaves) {
    BNFClause& item = rule("item");
    item.add(rep(1, -1, range('a', 'z')));
    BNFClause& items = rule("items");
    items.add(rep(0, -1, call(item), rep(0, -1, ch(' '))));
    start("ab cd ef");
    parse().recordAreas = true;
    ASSERT_EQ(match(*call(items)), BNF_MATCH);
    DtaScriptVariable tree(nullptr, "tree");
    buildAST(collectRuleCalls(all()), tree, parse(), *input);
    // items has a single callee, which repeats, so no node of its own appears and the three words
    // form an array named item directly under the tree.
    EXPECT_EQ(tree.getNode("items"), nullptr);
    DtaScriptVariable* list = tree.getNode("item");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getArraySize(), 3);
    EXPECT_EQ(list->getArrayNodeFromPosition(1)->getValueView(), "cd");

    BNFClause& type = rule("type");
    type.add(rep(1, -1, range('a', 'z')));
    BNFClause& name = rule("name");
    name.add(rep(1, -1, range('a', 'z')));
    BNFClause& decl = rule("decl");
    decl.add(seq(call(type), ch(' '), call(name)));
    start("int x");
    parse().recordAreas = true;
    ASSERT_EQ(match(*call(decl)), BNF_MATCH);
    DtaScriptVariable declared(nullptr, "declared");
    buildAST(collectRuleCalls(all()), declared, parse(), *input);
    EXPECT_EQ(text("missing"), "<none>");
    ASSERT_NE(declared.getNode("decl"), nullptr);
    EXPECT_EQ(declared.getNode("decl")->getNode("type")->getValueView(), "int");
    EXPECT_EQ(declared.getNode("decl")->getNode("name")->getValueView(), "x");

    // An entry rule that did not match builds nothing.
    start("1");
    // Recording is switched on again after each start, before the match that has to fill the
    // areas.
    parse().recordAreas = true;
    EXPECT_EQ(match(*call(decl)), BNF_NO_MATCH);
    DtaScriptVariable nothing(nullptr, "nothing");
    buildAST(collectRuleCalls(all()), nothing, parse(), *input);
    EXPECT_EQ(nothing.getNode("decl"), nullptr);
}

TEST_F(ASTBuilderTest, IgnoreClausesInsideALeafDoNotMakeItABranch) {
    BNFClause& skip = rule("#ignore");
    skip.add(rep(0, -1, ch('#')));
    BNFClause& name = rule("name");
    name.add(rep(1, -1, range('a', 'z')));
    BNFClause& decl = rule("decl");
    decl.add(seq(call(name), ch(';')));
    // The '#' is skipped between two letters of name, so an ignore area falls inside what has to
    // stay a leaf.
    start("ab#c;", IGNORE_CLAUSE);
    parse().ignoreClause = &skip;
    parse().recordAreas = true;
    ASSERT_EQ(match(*call(decl)), BNF_MATCH);
    bool ignored = false;
    for (const BNFMatchingArea& area : parse().areas)
        ignored = ignored || area.ignoreClause;
    EXPECT_TRUE(ignored);
    DtaScriptVariable tree(nullptr, "tree");
    buildAST(collectRuleCalls({&name, &decl}), tree, parse(), *input);
    // decl's only callee is built in place, so decl holds the leaf's text.
    ASSERT_NE(tree.getNode("decl"), nullptr);
    EXPECT_EQ(tree.getNode("decl")->getValueView(), "ab#c");
}

} // namespace
} // namespace qftest
