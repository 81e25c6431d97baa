/*
 * Runs small matcher trees, built by hand with helpers such as alt, seq and rep, against short
 * inputs. A case first calls start(), which sets the input, the ignore mode and implicit copying;
 * match() then runs a rule and returns its code. After that at() gives the input position and
 * copied() the output, so a test can tell a failure that took everything back from one that did
 * not. A second match() without a new start() goes on from the state the first one left. The rules
 * hold raw pointers to the shared grammar.
 */
#include "MatcherFixture.h"

#include "UtlException.h"

namespace qftest {
namespace {

using CompositesTest = MatcherTest;

TEST_F(CompositesTest, AlternativesStartEachBranchAtTheSameInputAndOutput) {
    // The first branch copies "a" before failing; the second must not copy it again.
    start("ab", IGNORE_NONE, true);
    // The repetition reads 'a' at 0 and stops at 'b', one short of its two. Unless the input goes
    // back to 0 before the second branch, "ab" would be compared with "b" and fail.
    auto rule = alt(rep(2, 2, ch('a')), str("ab"));
    EXPECT_EQ(match(*rule), BNF_MATCH);
    EXPECT_EQ(copied(), "ab");
    EXPECT_EQ(at(), 2);
    EXPECT_EQ(rule->toString(), "['a']2 | \"ab\"");

    start("ax");
    // Here the first branch reads 'a' and fails on 'x'; the second is then tried against 'a' at 0,
    // not against 'x' at 1. With no branch left, the input must stand where the alternative began.
    auto none = alt(seq(ch('a'), ch('b')), ch('b'));
    EXPECT_EQ(match(*none), BNF_NO_MATCH);
    EXPECT_EQ(at(), 0);
}

TEST_F(CompositesTest, RepetitionBounds) {
    // A max of -1 means no upper bound, and location is where the input must stand after the
    // match. For 2..3 on "aaaa" the loop stops at 3 although a fourth 'a' follows. For 2..3 on "a"
    // it fails and stays at 1, so going back to 0 is left to the enclosing rule.
    struct Case {
        int min;
        int max;
        const char* input;
        int code;
        int location;
    } cases[] = {
        {0, -1, "b", BNF_MATCH, 0},   {1, -1, "b", BNF_NO_MATCH, 0}, {2, 3, "aaaa", BNF_MATCH, 3},
        {2, 3, "a", BNF_NO_MATCH, 1}, {0, 1, "aa", BNF_MATCH, 1},    {3, 3, "aaa", BNF_MATCH, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " at " + c.input);
        start(c.input);
        auto r = rep(c.min, c.max, ch('a'));
        EXPECT_EQ(match(*r), c.code);
        // A failed repetition stops after its last complete iteration.
        EXPECT_EQ(at(), c.location);
    }
    // The three common bounds have a sign of their own; others are written as min..max, with '*'
    // for a missing maximum.
    EXPECT_EQ(rep(0, -1, ch('a'))->toString(), "['a']*");
    EXPECT_EQ(rep(1, -1, ch('a'))->toString(), "['a']+");
    EXPECT_EQ(rep(0, 1, ch('a'))->toString(), "['a']?");
    EXPECT_EQ(rep(2, -1, ch('a'))->toString(), "['a']2..*");
    EXPECT_EQ(rep(2, 5, ch('a'), ch('b'))->toString(), "['a' 'b']2..5");
}

TEST_F(CompositesTest, RepetitionsThatMatchNothingEnd) {
    for (const char* input : {"", "b", "aab"}) {
        start(input);
        // The inner repetition succeeds without reading once no 'a' is left, so an outer loop that
        // counted on a failure to stop would never end. The same holds for the end-of-input rule
        // below when it matches: it consumes nothing and would match again at the same place.
        EXPECT_EQ(match(*rep(0, -1, rep(0, -1, ch('a')))), BNF_MATCH) << input;
        EXPECT_EQ(match(*rep(0, -1, eof())), BNF_MATCH) << input;
    }
}

TEST_F(CompositesTest, BreakEndsTheInnermostRepetition) {
    start("aaa");
    // Without the break the loop would read all three letters and stop at 3.
    EXPECT_EQ(match(*rep(0, -1, ch('a'), brk())), BNF_MATCH);
    EXPECT_EQ(at(), 1);
    start("aaa");
    // The outer loop does not go on to the second 'a' either: the input stands at 1, not at 3.
    EXPECT_EQ(match(*rep(0, -1, rep(1, 1, ch('a'), brk()))), BNF_MATCH);
    EXPECT_EQ(at(), 1);
    start("aaa");
    // A break does not waive the minimum: one 'a' was read where three iterations are required.
    EXPECT_EQ(match(*rep(3, 3, ch('a'), brk())), BNF_NO_MATCH);
}

TEST_F(CompositesTest, RepetitionBindsAndChecksItsWholeText) {
    start("  abc;", IGNORE_BLANKS);
    auto word = rep(1, -1, range('a', 'z'));
    word->setVariableToAssign(V("w"), false, "rule", NO_CLAUSE_RETURN_TYPE);
    // The blanks in front are skipped before the first letter and stay out of the bound text,
    // which is "abc" and not "  abc".
    EXPECT_EQ(match(*word), BNF_MATCH);
    EXPECT_EQ(text("w"), "abc");

    start("abd");
    auto keyword = rep(1, -1, range('a', 'z'));
    keyword->setConstants({"abc"});
    // Each letter is in range and the loop itself succeeds, but the constants are compared with
    // the whole text "abd". This failure goes back to 0, unlike a repetition that misses its
    // minimum.
    EXPECT_EQ(match(*keyword), BNF_NO_MATCH);
    EXPECT_EQ(at(), 0);
}

TEST_F(CompositesTest, RatchetForbidsGoingBack) {
    start("ab");
    // After 'a' the ratchet is set at 1. 'x' then fails on 'b', and the sequence would have to
    // return to 0, behind the ratchet, so it raises an error instead of answering no match.
    auto rule = seq(ch('a'), std::make_unique<BNFRatchet>(&grammar, nullptr), ch('x'));
    try {
        match(*rule);
        FAIL() << "no error";
    } catch (const UtlException& error) {
        EXPECT_NE(error.getMessage().find("#ratchet position reached"), std::string::npos)
            << error.getMessage();
    }
    // Every run starts without a ratchet.
    start("ab");
    EXPECT_EQ(parse().ratchetPosition, -1);
    // The failed 'x' branch goes back to 0 before 'a' is tried. A ratchet left at 1 by the run
    // above would turn this into an error.
    EXPECT_EQ(match(*alt(ch('x'), ch('a'))), BNF_MATCH);
}

TEST_F(CompositesTest, AndOrJunction) {
    struct Case {
        const char* input;
        int code;
        int location;
    } cases[] = {{"b", BNF_MATCH, 1}, {"a", BNF_MATCH, 1}, {"ab", BNF_MATCH, 2}, {" x", BNF_NO_MATCH, 0}};
    for (const Case& c : cases) {
        start(c.input, IGNORE_BLANKS);
        auto junction = std::make_unique<BNFAndOrJunction>(&grammar, nullptr, false);
        junction->setLeftMember(ch('a'));
        junction->add(ch('b'));
        // One side is enough, and when both are there they are read in order, so "ab" ends at 2.
        // For " x" neither side matches and the skipped blank is given back.
        EXPECT_EQ(match(*junction), c.code) << c.input;
        EXPECT_EQ(at(), c.location) << c.input;
    }
    start("x");
    auto strict = std::make_unique<BNFAndOrJunction>(&grammar, nullptr, true);
    strict->setLeftMember(ch('a'));
    strict->add(ch('b'));
    EXPECT_EQ(strict->toString(), "#continue 'a' &| 'b'");
    // With the last constructor argument true, the case that answered no match above raises an
    // error.
    EXPECT_THROW(match(*strict), UtlException);
}

TEST_F(CompositesTest, ScanWindow) {
    // The left member, a run of letters, sets the window; the right member is then matched against
    // that text alone, from its start. The helper takes ownership of the right member.
    auto window = [&](std::unique_ptr<GrfCommand> right) {
        auto w = std::make_unique<BNFScanWindow>(&grammar, nullptr, false);
        w->setLeftMember(rep(1, -1, range('a', 'z')));
        w->add(std::move(right));
        return w;
    };
    start("abc;");
    EXPECT_EQ(match(*window(str("ab"))), BNF_MATCH);
    // The input ends behind the window, at 3, although the right member read no further than 2.
    EXPECT_EQ(at(), 3);
    start("abc;");
    // The window over "abc;" ends before the semicolon, so the right member can't see the last
    // character it needs. The failure must give back both the position and the full input size of
    // 4.
    EXPECT_EQ(match(*window(str("abc;"))), BNF_NO_MATCH);
    EXPECT_EQ(at(), 0);
    EXPECT_EQ(input->getSize(), 4);
    EXPECT_EQ(window(str("ab"))->toString(), "[['a'..'z']+] |> [\"ab\"]");

    // An error inside the window must not leave the rest of the input hidden.
    start("abc;");
    auto failing = std::make_unique<BNFScanWindow>(&grammar, nullptr, false);
    failing->setLeftMember(rep(1, -1, range('a', 'z')));
    // The last argument makes this literal raise an error when it fails, so the window is left by
    // an exception and not by a return code.
    failing->add(str("zz", false, true));
    EXPECT_THROW(match(*failing), UtlException);
    EXPECT_EQ(input->getSize(), 4);
    EXPECT_FALSE(input->isCut());
}

TEST_F(CompositesTest, NegationNeverConsumes) {
    for (auto [input, code] : {std::pair{";", BNF_NO_MATCH}, {"x", BNF_MATCH}, {" ;", BNF_NO_MATCH}}) {
        // Implicit copying is on and " ;" makes the negated element skip a blank, so a negation
        // that kept its trial run would show up in at() or copied(). Position and output must be
        // unchanged for a match as well as for a failure.
        start(input, IGNORE_BLANKS, true);
        auto negation = std::make_unique<BNFNot>(&grammar, nullptr, false);
        negation->add(ch(';'));
        EXPECT_EQ(match(*negation), code) << input;
        EXPECT_EQ(at(), 0);
        EXPECT_EQ(copied(), "");
        EXPECT_EQ(negation->toString(), "!';'");
    }
}

TEST_F(CompositesTest, EmptyMatchesOnlyTheRealEnd) {
    // The length is given because a plain "\0" literal would make an empty string. The input holds
    // one byte of value zero, which must not pass for the end.
    start(std::string("\0", 1));
    EXPECT_EQ(match(*eof()), BNF_NO_MATCH);
    EXPECT_EQ(at(), 0);
    start("x  ", IGNORE_BLANKS);
    // From 1 on only ignorable blanks remain, and they count as the end of the input.
    input->setInputLocation(1);
    EXPECT_EQ(match(*eof()), BNF_MATCH);
    start("  x", IGNORE_BLANKS);
    EXPECT_EQ(match(*eof()), BNF_NO_MATCH);
    // The two blanks were skipped to look for the end; finding 'x' there gives them back.
    EXPECT_EQ(at(), 0);
}

TEST_F(CompositesTest, IgnoreScopeSwitchesTheModeForItsElements) {
    start("a  b");
    auto spaced = std::make_unique<BNFIgnore>(&grammar, nullptr, IGNORE_BLANKS, nullptr);
    spaced->add(ch('a'));
    spaced->add(ch('b'));
    // 'b' stands at 3, behind two blanks, and is reached only because the scope skips blanks. The
    // run's own mode must be back afterwards.
    EXPECT_EQ(match(*spaced), BNF_MATCH);
    EXPECT_EQ(parse().ignoreMode, IGNORE_NONE);
    EXPECT_EQ(spaced->toString(), "#ignore(blanks) 'a' 'b'");
    auto none = std::make_unique<BNFIgnore>(&grammar, nullptr, IGNORE_NONE, nullptr);
    EXPECT_EQ(none->toString(), "#!ignore");
}

TEST_F(CompositesTest, FailuresDropTheAreasOfTheAttempt) {
    start("ab");
    parse().recordAreas = true;
    int outer = parse().openArea(nullptr);
    // The checkpoint is taken after the outer area is opened and before the inner one, so
    // rewinding drops the inner area and keeps the outer.
    BNFCheckpoint attempt(parse());
    int inner = parse().openArea(nullptr);
    input->setInputLocation(1);
    parse().validateArea(inner);
    attempt.rewindUnchecked();
    // The rewind moved the input from 1 back to 0, so the outer area closes where it opened, with
    // size 0.
    parse().validateArea(outer);
    ASSERT_EQ(parse().areas.size(), 1u);
    EXPECT_EQ(parse().areas[0].size, 0);
    EXPECT_EQ(at(), 0);
}

TEST_F(CompositesTest, ARunStartsFromTheGrammarAndPutsTheOuterRunBack) {
    start("x", IGNORE_CPP, true);
    // These changes belong to the running state alone. The nested run must take its mode from what
    // start() gave the grammar, not from here.
    parse().ignoreMode = IGNORE_BLANKS;
    parse().ratchetPosition = 4;
    BNFParseState* outer = grammar.run();
    {
        // The block limits the life of the nested run: its destructor makes the outer state
        // current again, with the values it had.
        BNFParseRun inner(grammar);
        EXPECT_EQ(grammar.run()->ignoreMode, IGNORE_CPP);
        EXPECT_EQ(grammar.run()->ratchetPosition, -1);
        EXPECT_TRUE(grammar.run()->implicitCopy);
    }
    EXPECT_EQ(grammar.run(), outer);
    EXPECT_EQ(outer->ignoreMode, IGNORE_BLANKS);
}

} // namespace
} // namespace qftest

namespace qftest {
namespace {

using TransformationModeTest = MatcherTest;

TEST_F(TransformationModeTest, CopyingSwitchedForABlock) {
    start("ab", IGNORE_NONE, false);
    auto copying = std::make_unique<BNFTransformationMode>(&grammar, nullptr, true);
    copying->add(ch('a'));
    copying->add(ch('x'));
    // 'a' matches and is copied before 'x' fails on 'b'. The failure must undo the position, the
    // copied "a" and the switched flag together.
    EXPECT_EQ(match(*copying), BNF_NO_MATCH);
    EXPECT_EQ(at(), 0);
    EXPECT_EQ(copied(), "");
    EXPECT_FALSE(parse().implicitCopy);
    EXPECT_EQ(copying->toString(), "#implicitCopy 'a' 'x'");

    // Every copied piece goes through the function.
    auto argument = std::make_unique<ExprScriptConstant>();
    // The pointer is taken before the constant moves into the call expression, which owns it from
    // then on. The copy function holds raw pointers to both, so call must outlive the match.
    ExprScriptConstant* piece = argument.get();
    ExprPtr call = concat(concat(C("<"), std::move(argument)), C(">"));
    auto through =
        std::make_unique<BNFTransformationMode>(&grammar, nullptr, true, BNFCopyFunction{call.get(), piece});
    through->add(ch('a'));
    through->add(ch('b'));
    // Each literal is copied by a call of its own, which gives "<a><b>" and not "<ab>".
    EXPECT_EQ(match(*through), BNF_MATCH);
    EXPECT_EQ(copied(), "<a><b>");
}

} // namespace
} // namespace qftest

namespace qftest {
namespace {

using ByteSetTest = MatcherTest;

TEST_F(ByteSetTest, FoldedAlternativesMatchAsTheirBranchesWould) {
    for (int mode : {IGNORE_NONE, IGNORE_BLANKS}) {
        SCOPED_TRACE(mode);
        // The loop stops at '1', at 4, and as the input has no blanks both modes must give the
        // same result.
        start("ab_c1", mode, true);
        auto word = rep(1, -1, alt(range('a', 'z'), ch('_')));
        word->setVariableToAssign(V("w"), false, "rule", NO_CLAUSE_RETURN_TYPE);
        EXPECT_EQ(match(*word), BNF_MATCH);
        EXPECT_EQ(text("w"), "ab_c");
        EXPECT_EQ(copied(), "ab_c");
        EXPECT_EQ(at(), 4);
    }
    start("a b;", IGNORE_BLANKS, true);
    auto spaced = rep(1, -1, alt(range('a', 'z'), ch('_')));
    spaced->setVariableToAssign(V("w"), false, "rule", NO_CLAUSE_RETURN_TYPE);
    EXPECT_EQ(match(*spaced), BNF_MATCH);
    // The blank between two iterations is part of the bound text, while a blank in front of the
    // first would not be.
    EXPECT_EQ(text("w"), "a b");
    // A folded literal copies its own lower case, so it is never folded.
    start("A", IGNORE_NONE, true);
    EXPECT_EQ(match(*alt(ch('a', true), ch('b'))), BNF_MATCH);
    EXPECT_EQ(copied(), "a");
    // Bounds, failure positions and the ratchet hold on the fast path too.
    start("aaa!");
    // Three letters are read where four are required, so the input stays at 3.
    EXPECT_EQ(match(*rep(4, 5, alt(ch('a'), ch('b')))), BNF_NO_MATCH);
    EXPECT_EQ(at(), 3);
    start("ab");
    auto ratcheted = seq(ch('a'), std::make_unique<BNFRatchet>(&grammar, nullptr), alt(ch('x'), ch('y')));
    // Both letters fail on 'b' at 1, and going back to 0 would cross the ratchet.
    EXPECT_THROW(match(*ratcheted), UtlException);
}

} // namespace
} // namespace qftest
