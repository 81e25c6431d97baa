/*
 * Checks what is skipped in front of a token under each ignore mode, and how modes are named in
 * scripts. Most tests set a mode with start() and call skipEmptyChars() on the parse state
 * directly, with no matcher in between. Others run a grammar rule as the ignore clause, or cut the
 * input between two skips. The mode reader is tested without the fixture, on a script stream and a
 * lookup function that maps keys to clauses.
 */
#include "MatcherFixture.h"

#include "UtlException.h"

namespace qftest {
namespace {

using IgnoreModesTest = MatcherTest;

TEST_F(IgnoreModesTest, WhatEachModeSkips) {
    struct Case {
        int mode;
        const char* input;
        int location;
    } cases[] = {
        {IGNORE_NONE, "  x", 0},
        {IGNORE_BLANKS, " \t\r\n x", 5},
        {IGNORE_SPACES, " \t\nx", 2},
        {IGNORE_CPP, " // c\n /* d */ x", 15},
        {IGNORE_CPP, " /* open", 1},
        {IGNORE_JAVA, "/**/x", 4},
        {IGNORE_HTML, " <!-- c --> x", 12},
        {IGNORE_ADA, " -- c\n x", 7},
        {IGNORE_LATEX, " %c\nx", 0},
        {IGNORE_LATEX, "%a\n%b\nx", 6},
        {IGNORE_CPP_EXCEPT_DOXYGEN, " /*! d */ x", 1},
        {IGNORE_CPP_EXCEPT_DOXYGEN, " /* c */ x", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        start(c.input, c.mode);
        // The answer is -1 whether or not something was skipped, as implicit copying is off in
        // these cases.
        EXPECT_EQ(parse().skipEmptyChars(root), -1);
        EXPECT_EQ(at(), c.location);
    }
}

TEST_F(IgnoreModesTest, ImplicitCopyCopiesTheSkippedText) {
    start("  x", IGNORE_BLANKS, true);
    // Text already in the output shows that the skipped blanks are added behind it.
    output->writeString("ab");
    EXPECT_EQ(parse().skipEmptyChars(root), 2);
    EXPECT_EQ(copied(), "ab  ");
}

TEST_F(IgnoreModesTest, ModeWordsAndTexts) {
    std::size_t length = 0;
    // "C++" is a prefix of this word, so the longer name has to win. The length counts the word
    // without the closing parenthesis, which lets a caller go on right behind it.
    EXPECT_EQ(ignoreModeFromWord("C++/Doxygen)", length), IGNORE_CPP_EXCEPT_DOXYGEN);
    EXPECT_EQ(length, 11u);
    EXPECT_EQ(ignoreModeFromWord("C++)", length), IGNORE_CPP);
    // XML and HTML share one mode, whose text is always "HTML", so the written word is not kept.
    EXPECT_EQ(ignoreModeFromWord("XML", length), IGNORE_HTML);
    EXPECT_EQ(ignoreModeFromWord("\"name\"", length), IGNORE_UNDEFINED);
    EXPECT_EQ(ignoreModeToString(IGNORE_HTML), "HTML");
    EXPECT_EQ(ignoreModeToString(IGNORE_NONE), "");
    // These two values have no word of their own, and asking for one is an error.
    EXPECT_THROW(ignoreModeToString(IGNORE_CLAUSE), UtlException);
    EXPECT_THROW(ignoreModeToString(IGNORE_UNDEFINED), UtlException);
}

TEST_F(IgnoreModesTest, AnIgnoreClauseRunsWithoutSkippingItself) {
    // The clause skips one '#' then looks at the mode it runs under.
    auto clause = rep(0, -1, ch('#'));
    // The clause reads both '#', which brings the literal to 'x'. While the clause runs, the mode
    // must be off: its own literals would otherwise skip first and call the clause again without
    // end.
    start("##x", IGNORE_CLAUSE);
    parse().ignoreClause = clause.get();
    EXPECT_EQ(match(*ch('x')), BNF_MATCH);
    EXPECT_EQ(parse().ignoreMode, IGNORE_CLAUSE);

    auto throwing = ch('#', false, true);
    start("x", IGNORE_CLAUSE);
    parse().ignoreClause = throwing.get();
    EXPECT_THROW(parse().skipEmptyChars(root), UtlException);
    // The mode is switched for the clause and must come back even when the clause leaves by an
    // exception.
    EXPECT_EQ(parse().ignoreMode, IGNORE_CLAUSE);
}

} // namespace
} // namespace qftest

namespace qftest {
namespace {

TEST_F(IgnoreModesTest, ARememberedSkipIsForgottenWhenTheInputIsCut) {
    start(" /* c */x", IGNORE_CPP, true);
    parse().skipEmptyChars(root);
    EXPECT_EQ(at(), 8);
    input->setInputLocation(0);
    parse().skipEmptyChars(root);
    EXPECT_EQ(at(), 8);
    // Both skips were copied, remembered or not.
    EXPECT_EQ(copied(), " /* c */ /* c */");
    input->setInputLocation(0);
    // Cut to four bytes, the comment is no longer closed, so only the blank is skipped. Using the
    // remembered skip would put the position at 8, beyond the new end.
    UtlTextStreamBounds cut = input->resize(4);
    parse().skipEmptyChars(root);
    EXPECT_EQ(at(), 1);
    input->restoreSize(cut);
}

} // namespace
} // namespace qftest

#include "bnf/IgnoreModeReader.h"

namespace qftest {
namespace {

TEST(IgnoreModeReaderTest, ModesAndClausesAsWritten) {
    BNFGrammarState grammar;
    // The two literals are never matched; they serve as distinct addresses, so that the test can
    // tell which clause the lookup returned.
    BNFCharLitteral named(&grammar, nullptr, '#', false, false);
    BNFCharLitteral unnamed(&grammar, nullptr, '%', false, false);
    // A quoted name is looked up as "#ignore[name]", and a missing parenthesis falls back to the
    // plain "#ignore" key.
    BNFIgnoreClauseLookup lookup = [&](const std::string& key) -> GrfCommand* {
        if (key == "#ignore[comments]") return &named;
        if (key == "#ignore") return &unnamed;
        return nullptr;
    };
    struct Case {
        const char* text;
        int mode;
        const GrfCommand* clause;
    } cases[] = {
        {"(C++/Doxygen) x", IGNORE_CPP_EXCEPT_DOXYGEN, nullptr},
        {"( XML ) x", IGNORE_HTML, nullptr},
        {" (\"comments\")", IGNORE_CLAUSE, &named},
        {" ::= x", IGNORE_CLAUSE, &unnamed},
    };
    for (const Case& c : cases) {
        UtlTextStream script{std::string_view(c.text)};
        GrfCommand* clause = nullptr;
        EXPECT_EQ(parseIgnoreMode(script, lookup, clause), c.mode) << c.text;
        EXPECT_EQ(clause, c.clause) << c.text;
    }
    for (auto [text, message] : {std::pair{"(spaces", "')' or correct mode expected by clause '#ignore'"},
                                 {"(\"\")", "the ignore clause '#empty' doesn't exist"},
                                 {"(words)", "the ignore clause '#empty' doesn't exist"}}) {
        UtlTextStream script{std::string_view(text)};
        GrfCommand* clause = nullptr;
        try {
            parseIgnoreMode(script, lookup, clause);
            // Unlike FAIL(), this does not return from the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << text;
        } catch (const UtlException& error) {
            EXPECT_NE(error.getMessage().find(message), std::string::npos) << error.getMessage();
        }
    }
}

} // namespace
} // namespace qftest
