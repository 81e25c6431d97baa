/*
 * Checks the directives that advance through the input in steps. A jump tries its target at
 * successive positions until it matches, and a complement consumes a step where its operand fails.
 * A next-step directive inside the operand decides how long that step is. Each test starts a run,
 * matches a directive and compares the bound variables, the final location and sometimes the
 * copied output.
 */
#include "MatcherFixture.h"

#include "bnf/Steppers.h"

namespace qftest {
namespace {

class SteppersTest : public MatcherTest {
protected:
    std::unique_ptr<BNFFindToken> jump(std::unique_ptr<GrfCommand> target) {
        auto j = std::make_unique<BNFFindToken>(&grammar, nullptr, false);
        j->add(std::move(target));
        return j;
    }
    std::unique_ptr<BNFComplementary> complement(std::unique_ptr<GrfCommand> operand) {
        auto c = std::make_unique<BNFComplementary>(&grammar, nullptr, false);
        c->add(std::move(operand));
        c->setVariableToAssign(V("t"), false, "rule", NO_CLAUSE_RETURN_TYPE);
        return c;
    }
};

TEST_F(SteppersTest, JumpBindsTheWholeMatchTheSkippedTextAndTheToken) {
    start(" ab;end;", IGNORE_BLANKS, true);
    auto j = jump(str("end"));
    j->setVariableToAssign(V("whole"), false, "rule", NO_CLAUSE_RETURN_TYPE);
    j->setBeforeVariableToAssign(V("before"), false, "rule", NO_CLAUSE_RETURN_TYPE);
    j->setTokenVariableToAssign(V("token"), false, "rule", NO_CLAUSE_RETURN_TYPE);
    EXPECT_EQ(match(*j), BNF_MATCH);
    // The input has a blank at 0, the skipped text at 1 to 3 and the token at 4 to 6. The leading
    // blank is copied to the output but belongs to none of the three variables.
    EXPECT_EQ(at(), 7);
    EXPECT_EQ(text("whole"), "ab;end");
    EXPECT_EQ(text("before"), "ab;");
    EXPECT_EQ(text("token"), "end");
    EXPECT_EQ(copied(), " ab;end");
    EXPECT_EQ(j->toString(), "->(:before-:token)\"end\":whole");
}

TEST_F(SteppersTest, JumpThatFindsNothingPutsEverythingBack) {
    start("abcdef", IGNORE_NONE, true);
    EXPECT_EQ(match(*jump(ch('z'))), BNF_NO_MATCH);
    // The jump has tried positions throughout the input by now, so both the location and the
    // implicit copy must be undone.
    EXPECT_EQ(at(), 0);
    EXPECT_EQ(copied(), "");
}

TEST_F(SteppersTest, JumpBoundsCountTheSteps) {
    for (auto [input, code] : {std::pair{"x", BNF_NO_MATCH},
                               {"ax", BNF_NO_MATCH},
                               {"aax", BNF_MATCH},
                               {"aaax", BNF_MATCH},
                               {"aaaax", BNF_NO_MATCH}}) {
        start(input);
        auto j = jump(ch('x'));
        // The bounds count the steps taken before the target: "ax" offers one, too few, and
        // "aaaax" would need four, too many.
        j->setBoundaries(BNFMultiplicityBoundaries(2, 3));
        EXPECT_EQ(match(*j), code) << input;
        EXPECT_EQ(j->toString(), "->2..3'x'");
    }
}

TEST_F(SteppersTest, JumpToARepetitionAdvancesWordByWord) {
    start("ab cd end.");
    auto words = rep(1, -1, range('a', 'z'));
    // The text of the whole repetition must equal the constant, so "ab" and "cd" are refused and
    // the match runs from 6 to 9.
    words->setConstants({"end"});
    EXPECT_EQ(match(*jump(std::move(words))), BNF_MATCH);
    EXPECT_EQ(at(), 9);
}

TEST_F(SteppersTest, ComplementConsumesOneStep) {
    auto notX = complement(ch('x'));
    start("ab");
    EXPECT_EQ(match(*notX), BNF_MATCH);
    EXPECT_EQ(text("t"), "a");
    start("xb");
    EXPECT_EQ(match(*notX), BNF_NO_MATCH);
    // At the end of the input the operand fails too, but there is no character left to consume, so
    // the complement does not match.
    start("");
    EXPECT_EQ(match(*notX), BNF_NO_MATCH);
    EXPECT_EQ(notX->toString(), "~'x':t");
}

TEST_F(SteppersTest, NextStepWidensTheStep) {
    // The operand reads two bytes, records the step, then fails.
    auto c = std::make_unique<BNFComplementary>(&grammar, nullptr, false);
    c->setVariableToAssign(V("t"), false, "rule", NO_CLAUSE_RETURN_TYPE);
    // The sequence reads 'a' and 'b', the next step records location 2 for the enclosing
    // complement, and '!' then fails on 'c'. The failure makes the complement match, and it
    // consumes up to 2 instead of a single character.
    c->add(seq(ch('a'), ch('b'), std::make_unique<BNFNextStep>(&grammar, nullptr, c.get()), ch('!')));
    start("abc");
    EXPECT_EQ(match(*c), BNF_MATCH);
    EXPECT_EQ(text("t"), "ab");
    EXPECT_EQ(at(), 2);
    // The recorded step must not outlive the match, or a later complement could find it.
    EXPECT_TRUE(parse().nextSteps.empty());
}

} // namespace
} // namespace qftest
