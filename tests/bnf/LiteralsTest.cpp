/*
 * Covers the matchers that read the input themselves: characters, ranges and strings. Each is
 * checked for its result, the variable it binds, the text it copies and the position it leaves. A
 * literal that ignores case binds and copies its own lower-case spelling, while a range binds the
 * byte that was read. The later tests cover binding to lists, the errors raised by #continue and
 * the text form of each matcher.
 */
#include "MatcherFixture.h"

#include "UtlException.h"

namespace qftest {
namespace {

using LiteralsTest = MatcherTest;

TEST_F(LiteralsTest, CharacterLiteralsFoldOnlyLetters) {
    // Folding must be limited to letters: '[' and '{' differ by the same bit as 'A' and 'a', so
    // clearing that bit blindly would make them match.
    struct Case {
        int literal;
        bool noCase;
        const char* input;
        int code;
        const char* bound;
    } cases[] = {
        {'a', true, "A", BNF_MATCH, "a"},         {'A', true, "a", BNF_MATCH, "a"},
        {'A', true, "A", BNF_MATCH, "a"},         {'a', false, "A", BNF_NO_MATCH, "<none>"},
        {'1', true, "1", BNF_MATCH, "1"},         {'[', true, "{", BNF_NO_MATCH, "<none>"},
        {'a', false, "", BNF_NO_MATCH, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.literal)) + " at " + c.input);
        start(c.input, IGNORE_NONE, true);
        root.removeAttribute("x");
        auto literal = ch(c.literal, c.noCase);
        literal->setVariableToAssign(V("x"), false, "rule", NO_CLAUSE_RETURN_TYPE);
        EXPECT_EQ(match(*literal), c.code);
        EXPECT_EQ(text("x"), c.bound);
        EXPECT_EQ(copied(), c.code == BNF_MATCH ? c.bound : "");
        EXPECT_EQ(at(), c.code == BNF_MATCH ? 1 : 0);
    }
}

TEST_F(LiteralsTest, RangesCompareBytesUnsigned) {
    start("\xe9x");
    // As a signed char the byte 0xe9 is -23 and would fall below the lower bound; as an unsigned
    // one it is 233 and lies inside.
    auto high = range(0x80, 0xff);
    high->setConstants({"\xe9"});
    high->setVariableToAssign(V("c"), false, "rule", NO_CLAUSE_RETURN_TYPE);
    EXPECT_EQ(match(*high), BNF_MATCH);
    EXPECT_EQ(text("c"), "\xe9");

    // Folded ranges bind the byte as read; only the first byte of a constant counts.
    start("Q");
    auto letters = range('a', 'z', true);
    letters->setVariableToAssign(V("c"), false, "rule", NO_CLAUSE_RETURN_TYPE);
    EXPECT_EQ(match(*letters), BNF_MATCH);
    EXPECT_EQ(text("c"), "Q");
    auto firstBytes = range('a', 'z');
    // "yes" admits 'y' through its first byte. 'z' is inside the range but begins no constant, so
    // it fails.
    firstBytes->setConstants({"x", "yes"});
    for (auto [input, code] : {std::pair{"x", BNF_MATCH}, {"y", BNF_MATCH}, {"z", BNF_NO_MATCH}}) {
        start(input);
        EXPECT_EQ(match(*firstBytes), code) << input;
    }
    start("5");
    EXPECT_EQ(match(*range('0', '9', true)), BNF_MATCH);
    // Digits have no case, so the flag is dropped when the range is built.
    EXPECT_EQ(range('0', '9', true)->isNoCase(), false);
}

TEST_F(LiteralsTest, StringsBindTheirOwnText) {
    start("BEGIN end", IGNORE_NONE, true);
    auto begin = str("Begin", true);
    begin->setVariableToAssign(V("w"), false, "rule", NO_CLAUSE_RETURN_TYPE);
    EXPECT_EQ(match(*begin), BNF_MATCH);
    // Neither the input "BEGIN" nor the spelling "Begin" given to the literal is bound, but the
    // lower-case form.
    EXPECT_EQ(text("w"), "begin");
    EXPECT_EQ(copied(), "begin");
    EXPECT_FALSE(str("123", true)->isNoCase());
    EXPECT_EQ(begin->toString(), "\"begin\":w");
}

TEST_F(LiteralsTest, FailureTakesBackTheSkipAndItsCopy) {
    start("   ;", IGNORE_BLANKS, true);
    // Three blanks are skipped and copied before 'x' fails on ';', and both effects are undone.
    EXPECT_EQ(match(*ch('x')), BNF_NO_MATCH);
    EXPECT_EQ(at(), 0);
    EXPECT_EQ(copied(), "");
    EXPECT_EQ(match(*ch(';')), BNF_MATCH);
    // The second literal starts at 0 again, and the blanks appear once, not twice.
    EXPECT_EQ(copied(), "   ;");
}

TEST_F(LiteralsTest, BindingsAppendOrPushToTheListRule) {
    start("aaa");
    auto pushed = ch('a');
    // The variable has the name of its rule and the rule returns a list, so each match pushes an
    // item. The second literal also sits in a list rule, but its variable has another name and the
    // flag true appends text instead.
    pushed->setVariableToAssign(V("list"), false, "list", LIST_CLAUSE_RETURN_TYPE);
    auto appended = ch('a');
    appended->setVariableToAssign(V("text"), true, "rule", LIST_CLAUSE_RETURN_TYPE);
    EXPECT_EQ(match(*pushed), BNF_MATCH);
    EXPECT_EQ(match(*pushed), BNF_MATCH);
    EXPECT_EQ(match(*appended), BNF_MATCH);
    DtaScriptVariable* list = root.getNode("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getArraySize(), 2);
    EXPECT_EQ(text("text"), "a");
    EXPECT_EQ(appended->toString(), "'a':+text");
}

TEST_F(LiteralsTest, ContinueRaisesTheParseError) {
    start("abc,");
    auto semicolon = ch(';', false, true);
    try {
        match(*semicolon);
        FAIL() << "no error";
    } catch (const UtlException& error) {
        EXPECT_EQ(error.getMessage(),
                  "the BNF token '#continue ';'' doesn't match 'abc' and the following characters");
    }
    // An empty input leaves no characters to quote, so the error has a different wording.
    start("");
    try {
        match(*str("end", false, true));
        FAIL() << "no error";
    } catch (const UtlException& error) {
        // The quotes around the string token carry a backslash in the message itself.
        EXPECT_EQ(error.getMessage(), "BNF token '#continue \\\"end\\\"' can't match the end of file");
    }
}

TEST_F(LiteralsTest, LiteralTexts) {
    EXPECT_EQ(ch('\n')->toString(), "'\\n'");
    EXPECT_EQ(ch('\'')->toString(), "'\\''");
    // The text form does not show that the range ignores case.
    EXPECT_EQ(range('a', 'z', true)->toString(), "'a'..'z'");
    auto r = range('A', 'Z');
    // The second constant starts with a quote, which has to be escaped in the text form.
    r->setConstants({"X", "\"y"});
    EXPECT_EQ(r->toString(), "'A'..'Z':{\"X\", \"\\\"y\"}");
    EXPECT_EQ(ch('x', false, true)->toString(), "#continue 'x'");
}

} // namespace
} // namespace qftest
