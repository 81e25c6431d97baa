/*
 * Evaluates operator expressions built by hand and compares the resulting text, with "true" for
 * true and an empty text for false. Arithmetic is done on doubles or on 32-bit ints, depending on
 * the operator around it, and several tests show where the two forms differ. Others cover
 * short-circuit evaluation, the script text produced by toString(), and code of a target language,
 * which can be copied and printed but refuses to be evaluated.
 */
#include "ScriptFixture.h"

#include <climits>

#include "UtlException.h"

using namespace qftest;

namespace {

class Operators : public ScriptTest {};

ExprPtr shift(char op, ExprPtr a, ExprPtr b) {
    return std::make_unique<ExprScriptShift>(op, std::move(a), std::move(b));
}
// Compares as text, byte by byte, so "10" is less than "9".
ExprPtr cmp(char op, ExprPtr a, ExprPtr b) {
    return std::make_unique<ExprScriptComparison>(op, std::move(a), std::move(b));
}
// Compares as numbers, so "10" is not less than "9", and "2.0" equals "2" under the operator 's'.
ExprPtr ncmp(char op, ExprPtr a, ExprPtr b) {
    return std::make_unique<ExprScriptNumericComparison>(op, std::move(a), std::move(b));
}
ExprPtr boolean(char op, ExprPtr a, ExprPtr b) {
    return std::make_unique<ExprScriptBoolean>(op, std::move(a), std::move(b));
}

} // namespace

TEST_F(Operators, ArithmeticTextAndIntForms) {
    struct Case {
        ExprPtr expression;
        const char* expected;
    };
    // In ints 7 / 2 * 2 is 3 * 2 = 6, where doubles would give 7, and 1.5 + 1.5 under % becomes 1
    // + 1 = 2. A shift by 33 counts as 33 - 32 = 1. The bitwise not forces int evaluation for the
    // wrapping cases: INT_MAX + 1 wraps to INT_MIN, whose complement is 2147483647, and 65536 *
    // 65536 wraps to 0, whose complement is -1.
    Case cases[] = {
        {concat(C("10"), C("5")), "105"},
        {arith('+', C("10"), C("5")), "15"},
        {arith('/', C("7"), C("2")), "3.5"},
        {arith('%', C("7"), C("3")), "1"},
        {arith('+', C("0.1"), C("0.2")), "0.3"},
        // Under a shift the whole subtree is evaluated in ints.
        {shift('<', arith('*', arith('/', C("7"), C("2")), C("2")), C("0")), "6"},
        {arith('%', arith('+', C("1.5"), C("1.5")), C("5")), "2"},
        {shift('<', C("1"), C("33")), "2"},
        {shift('>', C("-8"), C("1")), "-4"},
        {std::make_unique<ExprScriptBitwiseNot>(C("5")), "-6"},
        {std::make_unique<ExprScriptUnaryMinus>(C("abc")), "0"},
        // Ints wrap in 32 bits instead of overflowing.
        {std::make_unique<ExprScriptBitwiseNot>(arith('+', C(INT_MAX), C("1"))), "2147483647"},
        {std::make_unique<ExprScriptBitwiseNot>(arith('/', C(INT_MIN), C("-1"))), "2147483647"},
        {std::make_unique<ExprScriptBitwiseNot>(arith('*', C("65536"), C("65536"))), "-1"},
    };
    for (auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression->toString();
}

// An int division by zero is undefined in C++, so the divisor has to be checked first. The shift
// in the second case is there only to force the int form of the division.
TEST_F(Operators, IntegerDivisionByZeroIsACatchableError) {
    EXPECT_THROW(eval(arith('%', C("7"), C("0"))), UtlException);
    EXPECT_THROW(eval(shift('<', arith('/', C("7"), C("0")), C("0"))), UtlException);
    // The double form follows the floating-point rules.
    EXPECT_EQ(eval(arith('/', C("1"), C("0"))), "inf");
}

TEST_F(Operators, ComparisonsAndBooleans) {
    struct Case {
        ExprPtr expression;
        const char* expected;
    };
    // The byte 0xe9 is 233 when unsigned and sorts after "a"; as a signed char it would be
    // negative and sort before it. Exclusive or is true only when exactly one side is non-empty.
    Case cases[] = {
        {cmp('<', C("abc"), C("abd")), "true"},
        {cmp('<', C("10"), C("9")), "true"},
        {ncmp('<', C("10"), C("9")), ""},
        {cmp('<', C("a"), C("\xe9")), "true"}, // unsigned bytes
        {cmp('i', C("b"), C("b")), "true"},
        {cmp('!', C("b"), C("b")), ""},
        {ncmp('s', C("2.0"), C("2")), "true"},
        {boolean('^', C("x"), C("")), "true"},
        {boolean('^', C("x"), C("y")), ""},
        {boolean('&', C("x"), C("y")), "true"},
        {boolean('|', C(""), C("")), ""},
        {std::make_unique<ExprScriptTernaryOperator>(C(""), C("a"), C("b")), "b"},
        {std::make_unique<ExprScriptInSet>(C("b"), std::set<std::string>{"a", "b"}), "true"},
        {std::make_unique<ExprScriptInSet>(C("c"), std::set<std::string>{"a", "b"}), ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression->toString();
}

TEST_F(Operators, ShortCircuitsEvaluateOnlyWhatIsNeeded) {
    // A position outside an array throws when evaluated.
    root.insertNode("arr");
    // Builds a new expression per use, since each one is moved into its operator.
    auto boom = [] { return E(V("arr#[5]")); };
    // Shows first that the operand does throw; otherwise the checks below would prove nothing.
    EXPECT_THROW(eval(boom()), UtlException);
    EXPECT_EQ(eval(boolean('&', C(""), boom())), "");
    EXPECT_EQ(eval(boolean('|', C("x"), boom())), "true");
    // Exclusive or can't be decided from one side, so the second operand is evaluated and throws.
    EXPECT_THROW(eval(boolean('^', C("x"), boom())), UtlException);
    EXPECT_EQ(eval(std::make_unique<ExprScriptTernaryOperator>(C("x"), C("a"), boom())), "a");
}

TEST_F(Operators, ConcatenationFlattensAndKeepsOrder) {
    // Joining two chains of two gives one list of four operands, not a list of two nested chains.
    ExprScriptConcatenation chain(concat(C("a"), C("b")), concat(C("c"), C("d")));
    EXPECT_EQ(chain.getOperands().size(), 4u);
    EXPECT_EQ(eval(chain), "abcd");
    EXPECT_EQ(chain.toString(), "\"a\" + \"b\" + \"c\" + \"d\"");
}

TEST_F(Operators, ScriptTexts) {
    EXPECT_EQ(ExprScriptConstant(std::string("\t\"\\")).toString(), "\"\\t\\\"\\\\\"");
    // Unlike a C literal for generated code, the apostrophe is escaped and a NUL kept.
    EXPECT_EQ(ExprScriptConstant(std::string("a'\0\a", 4)).toString(), std::string("\"a\\'\0\\a\"", 8));
    EXPECT_EQ(ExprScriptConstant(false).getConstant(), "");
    // A nested operand with the same operator is merged without parentheses, while a different
    // operator keeps them.
    EXPECT_EQ(boolean('&', boolean('&', C("a"), C("b")), boolean('|', C("c"), C("d")))->toString(),
              "\"a\" && \"b\" && (\"c\" || \"d\")");
    EXPECT_EQ(V("a.b[k].c")->toString(), "a.b[\"k\"].c");
    EXPECT_EQ(V("a#back")->toString(), "a#back");
    auto x = V("a");
    // The position is an expression of its own, printed in brackets after the #.
    x->setPosition(E(V("x")));
    EXPECT_EQ(x->toString(), "a#[x]");
    EXPECT_EQ(V("a.b[k].c")->clone()->toString(), "a.b[\"k\"].c");
    EXPECT_EQ(V("a")->clone()->toString(), "a");
}

TEST_F(Operators, TargetLanguageCodeIsKeptForTranslationAndNeverRuns) {
    struct Case {
        ExprPtr code;
        const char* refusal;
    };
    Case cases[] = {
        {std::make_unique<ExprScriptAlien>("f(1)", "java"),
         "internal error: it is forbidden to execute an alien expression"},
        {std::make_unique<ExprScriptAlienVariable>("this.x", "java"),
         "internal error: an alien variable expression shouldn't be executed in Quarnefold!"},
    };
    for (const Case& c : cases) {
        ExprPtr copy = c.code->clone();
        EXPECT_EQ(copy->toString(), c.code->toString());
        std::string out;
        // The copy must refuse just like the original, whichever way the value is asked for.
        for (const ExprScriptExpression* e : {c.code.get(), copy.get()}) {
            EXPECT_THROW(e->getValue(root), UtlException);
            EXPECT_THROW(e->getIntValue(root), UtlException);
            try {
                e->appendValue(root, out);
                // Unlike FAIL(), this doesn't leave the test, so the remaining cases are still
                // checked.
                ADD_FAILURE() << "no error";
            } catch (const UtlException& error) {
                EXPECT_EQ(error.getMessage(), c.refusal);
            }
        }
        // The refusal has to come before anything is appended to the output.
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(ExprScriptAlien("f(1)", "java").toString(), "f(1)");
    EXPECT_EQ(ExprScriptAlienVariable("this.x", "c++").getLanguage(), "c++");
}
