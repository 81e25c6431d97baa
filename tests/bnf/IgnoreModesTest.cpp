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
        EXPECT_EQ(parse().skipEmptyChars(root), -1);
        EXPECT_EQ(at(), c.location);
    }
}

TEST_F(IgnoreModesTest, ImplicitCopyCopiesTheSkippedText) {
    start("  x", IGNORE_BLANKS, true);
    output->writeString("ab");
    EXPECT_EQ(parse().skipEmptyChars(root), 2);
    EXPECT_EQ(copied(), "ab  ");
}

TEST_F(IgnoreModesTest, ModeWordsAndTexts) {
    std::size_t length = 0;
    EXPECT_EQ(ignoreModeFromWord("C++/Doxygen)", length), IGNORE_CPP_EXCEPT_DOXYGEN);
    EXPECT_EQ(length, 11u);
    EXPECT_EQ(ignoreModeFromWord("C++)", length), IGNORE_CPP);
    EXPECT_EQ(ignoreModeFromWord("XML", length), IGNORE_HTML);
    EXPECT_EQ(ignoreModeFromWord("\"name\"", length), IGNORE_UNDEFINED);
    EXPECT_EQ(ignoreModeToString(IGNORE_HTML), "HTML");
    EXPECT_EQ(ignoreModeToString(IGNORE_NONE), "");
    EXPECT_THROW(ignoreModeToString(IGNORE_CLAUSE), UtlException);
    EXPECT_THROW(ignoreModeToString(IGNORE_UNDEFINED), UtlException);
}

TEST_F(IgnoreModesTest, AnIgnoreClauseRunsWithoutSkippingItself) {
    // The clause skips one '#' then looks at the mode it runs under.
    auto clause = rep(0, -1, ch('#'));
    start("##x", IGNORE_CLAUSE);
    parse().ignoreClause = clause.get();
    EXPECT_EQ(match(*ch('x')), BNF_MATCH);
    EXPECT_EQ(parse().ignoreMode, IGNORE_CLAUSE);

    auto throwing = ch('#', false, true);
    start("x", IGNORE_CLAUSE);
    parse().ignoreClause = throwing.get();
    EXPECT_THROW(parse().skipEmptyChars(root), UtlException);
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
    UtlTextStreamBounds cut = input->resize(4);
    parse().skipEmptyChars(root);
    EXPECT_EQ(at(), 1);
    input->restoreSize(cut);
}

} // namespace
} // namespace qftest
