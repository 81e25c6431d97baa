/*
 * Exercises a scanner that walks a text by a movable input location, with the text given as a
 * string or loaded from disk. Readers take one item at the location, hand it back through an out
 * parameter and return whether they succeeded, while the skip calls pass over blanks, comments or
 * lines. Several tests run one scanner through a single text, so an expectation depends on where
 * the calls before it left the location.
 */
#include <gtest/gtest.h>

#include "core/files/UtlFileScanner.h"
#include "platform/ScratchFolder.h"

using namespace Quarnefold;

namespace {

TEST(UtlFileScannerTest, PositionLineAndColumn) {
    UtlFileScanner scanner("ab\n\tcd\nef");
    scanner.setInputLocation(5); // on 'd'
    EXPECT_EQ(scanner.getLineNumber(), 2);
    EXPECT_EQ(scanner.getColumnNumber(), 3);
    std::string filler;
    ASSERT_TRUE(scanner.getColumnPadding(filler));
    // The tab is kept and 'c' turns into a blank, so text printed after this padding lines up
    // under 'd' whatever the tab width.
    EXPECT_EQ(filler, "\t ");
    EXPECT_EQ(scanner.getInputLocation(), 5);
    scanner.setInputLocation(1);
    EXPECT_EQ(scanner.getColumnNumber(), 2);
    // A location beyond the text is clamped to its length, 9, so one step back lands on the 'f' at
    // 8.
    scanner.setInputLocation(1000);
    EXPECT_EQ(scanner.readChar(), -1);
    scanner.goBack();
    EXPECT_EQ(scanner.readChar(), 'f');
}

TEST(UtlFileScannerTest, SkipLines) {
    UtlFileScanner scanner("one\r\ntwo\nthree\nfour");
    // The lines start at 0, 5, 9 and 15. Skipping 0 lines returns to the start of the current one,
    // and a negative count goes back from there.
    scanner.setInputLocation(11); // inside "three"
    EXPECT_EQ(scanner.skipLines(0), 0);
    EXPECT_EQ(scanner.getInputLocation(), 9);
    EXPECT_EQ(scanner.skipLines(-1), 0);
    EXPECT_EQ(scanner.getInputLocation(), 5);
    // Going back past the first line stops at 0 and still returns 0.
    EXPECT_EQ(scanner.skipLines(-5), 0);
    EXPECT_EQ(scanner.getInputLocation(), 0);
    EXPECT_EQ(scanner.skipLines(1), 0);
    EXPECT_EQ(scanner.getInputLocation(), 5);
    scanner.setInputLocation(11);
    EXPECT_EQ(scanner.skipLines(2), 1); // one line end left, then the end
    EXPECT_EQ(scanner.readChar(), -1);
    // The explicit length keeps the NUL in the text. It must not end the scan, and a lone carriage
    // return counts as a line end.
    UtlFileScanner nul(std::string("a\0\rb", 4));
    EXPECT_EQ(nul.skipLines(1), 0);
    EXPECT_EQ(nul.readChar(), 'b');
}

TEST(UtlFileScannerTest, BlanksAndComments) {
    UtlFileScanner scanner("  // line\n /* block */ x /* open");
    EXPECT_TRUE(scanner.skipEmptyCpp());
    EXPECT_EQ(scanner.readChar(), 'x');
    EXPECT_TRUE(scanner.skipBlanks());
    int before = scanner.getInputLocation();
    // The comment is never closed, so the skip fails and the location stays on its opening slash.
    EXPECT_FALSE(scanner.skipComment());
    EXPECT_EQ(scanner.getInputLocation(), before);
    UtlFileScanner empty("   ");
    EXPECT_FALSE(empty.skipEmptyCpp());
}

TEST(UtlFileScannerTest, WordsIdentifiersAndNumbers) {
    UtlFileScanner scanner("l'\xe9t\xe9^_1 id_2+ -42 x 99999999999 3.5e+2e 7e 12.");
    std::string text;
    ASSERT_TRUE(scanner.readWord(text));
    EXPECT_EQ(text, "l'\xe9t\xe9^_1");
    scanner.skipBlanks();
    ASSERT_TRUE(scanner.readIdentifier(text));
    EXPECT_EQ(text, "id_2");
    EXPECT_FALSE(scanner.readIdentifier(text));
    EXPECT_FALSE(scanner.readWord(text));
    EXPECT_TRUE(scanner.readIfEqualToChar('+'));
    scanner.skipBlanks();
    int value = 0;
    ASSERT_TRUE(scanner.readInt(value));
    EXPECT_EQ(value, -42);
    scanner.skipBlanks();
    int at = scanner.getInputLocation();
    EXPECT_FALSE(scanner.readInt(value));
    EXPECT_EQ(scanner.getInputLocation(), at);
    EXPECT_FALSE(scanner.readIfEqualToIdentifier("y"));
    EXPECT_TRUE(scanner.readIfEqualToIdentifier("x"));
    scanner.skipBlanks();
    ASSERT_TRUE(scanner.readInt(value));
    // The value saturates at the int maximum, yet all eleven digits are consumed, or the next
    // readDouble would not start at 3.5.
    EXPECT_EQ(value, 2147483647);
    scanner.skipBlanks();
    double number = 0;
    ASSERT_TRUE(scanner.readDouble(number));
    EXPECT_DOUBLE_EQ(number, 350.0);
    EXPECT_EQ(scanner.readChar(), 'e');
    scanner.skipBlanks();
    ASSERT_TRUE(scanner.readDouble(number));
    EXPECT_DOUBLE_EQ(number, 7.0);
    EXPECT_EQ(scanner.readChar(), 'e'); // an exponent mark without digits stays unread
    scanner.skipBlanks();
    ASSERT_TRUE(scanner.readDouble(number));
    EXPECT_DOUBLE_EQ(number, 12.0);
    EXPECT_FALSE(scanner.readInt(value)); // at the end
    EXPECT_EQ(scanner.readChar(), -1);
    std::int64_t big = 0;
    UtlFileScanner longs("-9223372036854775808 99999999999999999999");
    ASSERT_TRUE(longs.readLong(big));
    EXPECT_EQ(big, INT64_MIN);
    longs.skipBlanks();
    ASSERT_TRUE(longs.readLong(big));
    EXPECT_EQ(big, INT64_MAX);
}

TEST(UtlFileScannerTest, StringsDatesAndLines) {
    UtlFileScanner scanner("\"a\\tb\\\"c\\q\" \"open\n\"");
    std::string text;
    ASSERT_TRUE(scanner.readString(text));
    // An unknown escape such as \q yields the bare character.
    EXPECT_EQ(text, "a\tb\"cq");
    scanner.skipBlanks();
    int at = scanner.getInputLocation();
    // A raw line break inside the quotes makes the string invalid, and the location returns to the
    // opening quote.
    EXPECT_FALSE(scanner.readString(text));
    EXPECT_EQ(scanner.getInputLocation(), at);

    UtlScannedDate date;
    UtlFileScanner dates("5/1/2024 05/01/ 2024 today 5-1");
    ASSERT_TRUE(dates.readDate(date));
    EXPECT_EQ(date.day, 5);
    // Months count from 0, so the 1 in 5/1/2024 is stored as 0.
    EXPECT_EQ(date.month, 0);
    EXPECT_EQ(date.year, 2024);
    dates.skipBlanks();
    ASSERT_TRUE(dates.readDate(date));
    EXPECT_EQ(date.day, 5);
    EXPECT_EQ(date.year, 2024);
    dates.skipBlanks();
    ASSERT_TRUE(dates.readDate(date));
    // The word "today" is accepted as a date and leaves fields that add up to zero.
    EXPECT_EQ(date.day + date.month + date.year, 0);
    dates.skipBlanks();
    EXPECT_FALSE(dates.readDate(date));

    // Both \r\n and \n\r count as one line end, so no empty line appears between the words.
    UtlFileScanner lines("one\r\ntwo\n\rthree");
    ASSERT_TRUE(lines.readLine(text));
    EXPECT_EQ(text, "one");
    ASSERT_TRUE(lines.readLine(text));
    EXPECT_EQ(text, "two");
    ASSERT_TRUE(lines.readLine(text));
    EXPECT_EQ(text, "three");
    EXPECT_FALSE(lines.readLine(text));
}

TEST(UtlFileScannerTest, OpensDiskFilesOnly) {
    test::ScratchFolder scratch;
    UtlFileScanner scanner;
    ASSERT_TRUE(scanner.open(scratch.write("f", "content")));
    EXPECT_EQ(scanner.getText(), "content");
    EXPECT_FALSE(scanner.open(scratch.path("missing")));
    EXPECT_FALSE(scanner.open(scratch.root()));
    // The failed open leaves nothing to read, not even the text loaded before.
    EXPECT_EQ(scanner.readChar(), -1);
}

} // namespace
