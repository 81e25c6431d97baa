/*
 * Pins down the edge behaviour of KXRuntime's text functions: which positions, lengths and counts
 * they accept, what comes back when these are out of range, and which inputs throw UtlException.
 * Several tests are tables that a short loop compares with the expected values. Positions count
 * from 0, lengths are in bytes, and a search without a match gives -1. One test changes the shared
 * static UtlTextStream::endOfLine and puts it back afterwards, and the last one sets a time limit
 * for long texts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>

#include "KXRuntime.h"
#include "core/stream/UtlTextStream.h"

using Quarnefold::KXRuntime;
using Quarnefold::UtlException;

namespace {

// With the 6 bytes of "abcdef", coreString(t, 1, 2) drops one byte on the left and two on the
// right, giving "bcd"; dropping 2 and 4 leaves nothing. The INT_MAX rows matter because adding the
// two counts as int would overflow. rsubString(t, 2) drops the last two bytes, but a count of 0
// gives an empty text and not the whole one.
TEST(StringExtraction, PositionsAndLengthsOnAbcdef) {
    const std::string t = "abcdef";
    struct Case {
        // The calls run while the table is being built, so a row that throws ends the test before
        // the first comparison.
        std::string actual;
        const char* expected;
    } cases[] = {
        {KXRuntime::charAt(t, 2), "c"},
        {KXRuntime::charAt(t, 6), ""},
        {KXRuntime::charAt(t, -1), ""},
        {KXRuntime::leftString(t, 3), "abc"},
        {KXRuntime::leftString(t, 10), "abcdef"},
        {KXRuntime::leftString(t, -1), ""},
        {KXRuntime::rightString(t, 2), "ef"},
        {KXRuntime::rightString(t, 10), "abcdef"},
        {KXRuntime::rightString(t, -1), ""},
        {KXRuntime::midString(t, 1, 3), "bcd"},
        {KXRuntime::midString(t, 4, 10), "ef"},
        {KXRuntime::midString(t, 6, 1), ""},
        {KXRuntime::midString(t, 1, 0), ""},
        {KXRuntime::midString(t, -1, 2), ""},
        {KXRuntime::subString(t, 4), "ef"},
        {KXRuntime::subString(t, 0), "abcdef"},
        {KXRuntime::subString(t, 6), ""},
        {KXRuntime::subString(t, 60), ""},
        {KXRuntime::rsubString(t, 2), "abcd"},
        {KXRuntime::rsubString(t, 0), ""},
        {KXRuntime::rsubString(t, 6), ""},
        {KXRuntime::rsubString(t, -2), ""},
        {KXRuntime::coreString(t, 1, 2), "bcd"},
        {KXRuntime::coreString(t, 1, 0), "bcdef"},
        {KXRuntime::coreString(t, 2, 4), ""},
        {KXRuntime::coreString(t, -1, 1), ""},
        {KXRuntime::coreString(t, 1, INT_MAX), ""},
        {KXRuntime::coreString(t, INT_MAX, INT_MAX), ""},
    };
    int row = 0;
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << "row " << row++;
    EXPECT_EQ(KXRuntime::lengthString(t), 6);
    // The explicit length keeps the NUL inside the text; the length counts it, where a C string
    // would end after "a".
    EXPECT_EQ(KXRuntime::lengthString(std::string("a\0b", 3)), 3);
}

// A position past the end gives an empty text, but a negative one throws, unlike in leftString or
// midString, which answer "" to a negative argument.
TEST(StringExtraction, SubStringRefusesANegativePosition) {
    EXPECT_THROW(KXRuntime::subString("abc", -1), UtlException);
}

// The start of findNextString is inclusive, so "b" from 1 is found at 1, and it has to be below
// the length: even an empty text is not found from 6. Occurrences are counted with overlap: "aa"
// lies in "aaaa" at 0, 1 and 2, which makes 3. An empty text counts once per gap, so "abc" gives
// 4.
TEST(StringSearch, FindsOnAbcabc) {
    const std::string t = "abcabc";
    struct Case {
        int actual;
        int expected;
    } cases[] = {
        {KXRuntime::findString(t, "a"), 0},
        {KXRuntime::findString(t, "b"), 1},
        {KXRuntime::findString(t, "cab"), 2},
        {KXRuntime::findString(t, "x"), -1},
        {KXRuntime::findString(t, ""), 0},
        {KXRuntime::findLastString(t, "b"), 4},
        {KXRuntime::findLastString(t, "abcabcd"), -1},
        {KXRuntime::findLastString(t, ""), -1},
        {KXRuntime::findNextString(t, "b", 2), 4},
        {KXRuntime::findNextString(t, "b", 1), 1},
        {KXRuntime::findNextString(t, "b", 5), -1},
        {KXRuntime::findNextString(t, "b", -1), -1},
        {KXRuntime::findNextString(t, "", 3), 3},
        {KXRuntime::findNextString(t, "", 6), -1},
        {KXRuntime::findFirstChar(t, "cb"), 1},
        {KXRuntime::findFirstChar(t, "xyz"), -1},
        {KXRuntime::findFirstChar(t, ""), -1},
        {KXRuntime::countStringOccurences("aaaa", "aa"), 3},
        {KXRuntime::countStringOccurences("abc", ""), 4},
        {KXRuntime::countStringOccurences("", ""), 1},
        {KXRuntime::countStringOccurences(t, "bc"), 2},
        {KXRuntime::countStringOccurences(t, "x"), 0},
    };
    int row = 0;
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << "row " << row++;
}

TEST(StringComparison, PrefixSuffixAndCase) {
    EXPECT_TRUE(KXRuntime::startString("abc", "ab"));
    EXPECT_TRUE(KXRuntime::startString("abc", ""));
    EXPECT_FALSE(KXRuntime::startString("ab", "abc"));
    EXPECT_TRUE(KXRuntime::endString("abc", "bc"));
    EXPECT_FALSE(KXRuntime::endString("bc", "abc"));
    EXPECT_TRUE(KXRuntime::equalsIgnoreCase("Hello", "hELLO"));
    EXPECT_FALSE(KXRuntime::equalsIgnoreCase("Hello", "Hell"));
    // Bytes from 128 up have no case here: e-acute and E-acute differ.
    EXPECT_FALSE(KXRuntime::equalsIgnoreCase("\xe9", "\xc9"));
    // Equal high bytes still match while the letter beside them is folded.
    EXPECT_TRUE(KXRuntime::equalsIgnoreCase("\xe9Z", "\xe9z"));
    // '@' and '`' sit next to the letters but are not letters.
    EXPECT_FALSE(KXRuntime::equalsIgnoreCase("@[", "`{"));
    // '@' and '[' are the neighbours of 'A' and 'Z', so a range that is off by one at either end
    // would change them here.
    EXPECT_EQ(KXRuntime::toLowerString("AbZ@[\xc9"), "abz@[\xc9");
    EXPECT_EQ(KXRuntime::toUpperString("aBz`{\xe9"), "ABZ`{\xe9");
}

TEST(StringBuilding, SpacesAndRepetition) {
    // The number is the width to reach, not the count of spaces to add: "ab" needs three more for
    // 5. A text that is already wide enough is neither cut nor changed.
    EXPECT_EQ(KXRuntime::completeLeftSpaces("ab", 5), "   ab");
    EXPECT_EQ(KXRuntime::completeLeftSpaces("ab", 1), "ab");
    EXPECT_EQ(KXRuntime::completeLeftSpaces("ab", -3), "ab");
    EXPECT_EQ(KXRuntime::completeRightSpaces("ab", 4), "ab  ");
    EXPECT_EQ(KXRuntime::completeRightSpaces("ab", 2), "ab");
    EXPECT_EQ(KXRuntime::repeatString("ab", 3), "ababab");
    EXPECT_EQ(KXRuntime::repeatString("ab", 0), "");
    EXPECT_EQ(KXRuntime::repeatString("ab", -2), "");
    // Zero bytes repeated INT_MAX times are still zero bytes, so this must not be refused like the
    // oversized request below.
    EXPECT_EQ(KXRuntime::repeatString("", INT_MAX), "");
    // More than a text value can hold is refused before anything is allocated.
    EXPECT_THROW(KXRuntime::repeatString("ab", INT_MAX), UtlException);
}

// In "aaa" the match at 0 uses up two bytes and the single "a" left over cannot match, hence "ba".
// An empty old text leaves the input as it is.
TEST(StringBuilding, ReplaceScansLeftToRightWithoutOverlap) {
    struct Case {
        const char* oldText;
        const char* newText;
        const char* text;
        const char* expected;
    } cases[] = {
        {"aa", "b", "aaaa", "bb"},    {"aa", "b", "aaa", "ba"}, {"", "x", "abc", "abc"},
        {"a", "aa", "aaa", "aaaaaa"}, // inserted text is not scanned again
        {"ab", "", "xabyab", "xy"},   {"q", "z", "abc", "abc"}, {"abc", "X", "abc", "X"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KXRuntime::replaceString(c.oldText, c.newText, c.text), c.expected) << c.text;
    }
}

// A tab adds tabSize - column % tabSize spaces: in "a\tb" it stands at column 1 and adds 3, in
// "abcd\tx" at column 4 and adds a full 4. A newline sets the column back to 0. A tab size of 0 or
// less leaves the tabs in place.
TEST(StringBuilding, TabulationsReachTheNextMultipleOfTheTabSize) {
    struct Case {
        const char* text;
        int tabSize;
        const char* expected;
    } cases[] = {
        {"a\tb", 4, "a   b"},
        {"\n\t", 4, "\n    "},
        {"\t", 4, "    "},
        {"abcd\tx", 4, "abcd    x"},
        {"ab\t\tx", 4, "ab      x"},
        {"x\r\ty", 4, "x\r  y"}, // a carriage return is an ordinary column
        {"abc\n\tx\ty", 3, "abc\n   x  y"},
        {"a\tb", 1, "a b"},
        {"a\tb", 0, "a\tb"},
        {"a\tb", -4, "a\tb"},
        {"no tab", 4, "no tab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KXRuntime::replaceTabulations(c.text, c.tabSize), c.expected) << c.text << "/" << c.tabSize;
    }
}

// The trim functions edit the string in place and return the number of bytes removed: "  x\t"
// loses two in front and one behind, so 3.
TEST(StringTrim, RemovesControlBytesAndSpacesOnly) {
    std::string s = "  x\t";
    EXPECT_EQ(KXRuntime::trim(s), 3);
    EXPECT_EQ(s, "x");
    s = "\x01\n a b \x1f";
    EXPECT_EQ(KXRuntime::trimLeft(s), 3);
    EXPECT_EQ(s, "a b \x1f");
    EXPECT_EQ(KXRuntime::trimRight(s), 2);
    EXPECT_EQ(s, "a b");
    // NUL and bytes from 128 up stay.
    s = std::string(" \0x\xa0 ", 5);
    EXPECT_EQ(KXRuntime::trim(s), 2);
    EXPECT_EQ(s, std::string("\0x\xa0", 3));
    s = "    ";
    EXPECT_EQ(KXRuntime::trim(s), 4);
    EXPECT_EQ(s, "");
}

// The first byte must be a letter or an underscore, and digits may follow. A letter test that
// depends on the locale could let 0xe9 through, which these rows forbid.
TEST(StringClasses, IsIdentifierIsAsciiOnly) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"_a1", true}, {"a", true},    {"_", true},    {"Zz_9", true},       {"1a", false},
        {"", false},   {"a-b", false}, {"a b", false}, {"\xe9t\xe9", false}, {"a\xe9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KXRuntime::isIdentifier(c.text), c.expected) << c.text;
}

TEST(StringClasses, EndlFollowsTheStreamsEndOfLine) {
    // The end of line is static and shared with other tests in the process, so it has to be
    // restored. The checks below do not stop the test when they fail, so the last line is still
    // reached.
    const std::string saved = Quarnefold::UtlTextStream::endOfLine;
    EXPECT_EQ(KXRuntime::endl(), "\r\n"); // DOS until a script says otherwise
    Quarnefold::UtlTextStream::endOfLine = "\n";
    EXPECT_EQ(KXRuntime::endl(), "\n");
    Quarnefold::UtlTextStream::endOfLine = saved;
}

// Quadratic rebuilding would take minutes here; one pass takes milliseconds.
TEST(StringBuilding, LongTextsTakeLinearTime) {
    std::string text;
    for (int i = 0; i < 400000; ++i)
        text += "ab\t";
    auto start = std::chrono::steady_clock::now();
    std::string replaced = KXRuntime::replaceString("a", "xyz", text);
    // Each "ab\t" starts at a multiple of 4 and fills exactly four columns, so 400000 groups give
    // 1600000 bytes.
    std::string expanded = KXRuntime::replaceTabulations(text, 4);
    int count = KXRuntime::countStringOccurences(text, "b");
    std::string html = KXRuntime::composeHTMLLikeString(replaced);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Replacing "a" by "xyz" adds two bytes in each of the 400000 groups.
    EXPECT_EQ(replaced.size(), text.size() + 800000);
    EXPECT_EQ(expanded.size(), 1600000u);
    EXPECT_EQ(count, 400000);
    EXPECT_EQ(html.size(), replaced.size());
    EXPECT_LT(seconds, 5.0);
}

} // namespace
