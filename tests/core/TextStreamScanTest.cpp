/*
 * Exercises the reading side of UtlTextStream on short in-memory fixtures, checking the result,
 * the extracted text and often the input location. The location matters as much as the result,
 * because callers try one reader after another and rely on where a refused one leaves the stream.
 * Larger groups of inputs are tables of cases, with a fresh stream for each row so that no
 * position carries over. The last tests feed a stream through its end-of-input callback, using
 * static state in Feeder that has to be installed anew for each stream.
 */
#include "UtlException.h"
#include "core/stream/UtlTextStream.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Quarnefold;

namespace {

// Answers the chunks of a fixture one call at a time, as a socket would.
struct Feeder {
    // The callback gets only the stream and an int, so the pending chunks and the call count are
    // static. One script is active at a time: installing another replaces it, even for a stream
    // that still has feed as its callback.
    static inline std::vector<std::string> chunks;
    static inline int calls = 0;
    static void feed(UtlTextStream& stream, int) {
        // Counted before the empty check, so a call that has nothing to deliver is counted too.
        // The test of the final read depends on this.
        ++calls;
        // Returning without appending is how the end is signalled: the stream has not grown, and
        // the reader reports -1.
        if (chunks.empty()) return;
        // The chunk is erased only after appendData has returned, since the pointer passed in
        // refers to the front string's own storage.
        stream.appendData(chunks.front().data(), static_cast<int>(chunks.front().size()));
        chunks.erase(chunks.begin());
    }
    static void install(UtlTextStream& stream, std::vector<std::string> pieces) {
        chunks = std::move(pieces);
        calls = 0;
        // The second argument is handed back to feed, which ignores it, so its value has no effect
        // here.
        stream.setEndOfInputCallback(&feed, 7);
    }
};

} // namespace

TEST(TextStreamScan, SingleBytes) {
    UtlTextStream stream(std::string_view("a\xe9", 2));
    // Nothing has been read at location 0, so there is no byte to step back over.
    EXPECT_FALSE(stream.goBack());
    EXPECT_EQ(stream.peekChar(), 'a');
    EXPECT_EQ(stream.readChar(), 'a');
    // Bytes come back unsigned, here 233. A sign-extended char would give -23, and a 0xff byte
    // could not be told from the -1 that marks the end.
    EXPECT_EQ(stream.readChar(), 0xe9);
    EXPECT_EQ(stream.readChar(), -1);
    EXPECT_EQ(stream.peekChar(), -1);
    EXPECT_EQ(stream.getInputLocation(), 2);
    // Reads at the end do not advance, so the step goes from 2 to 1. That leaves one byte before
    // the cursor, and the request for five below is cut to "a".
    EXPECT_TRUE(stream.goBack());
    std::string last;
    EXPECT_TRUE(stream.getLastReadChars(5, last));
    EXPECT_EQ(last, "a");
    EXPECT_FALSE(stream.getLastReadChars(-1, last));
}

TEST(TextStreamScan, ReadCharsStopsAppendingAtNulButConsumesAll) {
    // The explicit length is needed: built from a plain char pointer, the view would end at the
    // NUL, after "ab".
    UtlTextStream stream(std::string_view("ab\0cd", 5));
    std::string text = "x";
    // Four bytes are consumed (a, b, NUL, c), but appending ends at the NUL, so "c" is lost to the
    // caller. The text is added to what the string already held.
    EXPECT_TRUE(stream.readChars(4, text));
    EXPECT_EQ(text, "xab");
    EXPECT_EQ(stream.getInputLocation(), 4);
    // Only one byte is left for a request of three: the call fails and still moves to the end.
    EXPECT_FALSE(stream.readChars(3, text));
    EXPECT_EQ(stream.getInputLocation(), 5);
}

TEST(TextStreamScan, Skippers) {
    // The location is a field of its own because it does not follow from the result: skipBlanks
    // returns false at the end of the input after having moved there, while a refused skipComment
    // stays at 0.
    struct Case {
        const char* text;
        bool (UtlTextStream::*skip)();
        bool result;
        int location;
    };
    const Case cases[] = {
        {" \t\r\n\x01x", &UtlTextStream::skipBlanks, true, 5},
        {"  \n ", &UtlTextStream::skipBlanks, false, 4},
        {" \t\nx", &UtlTextStream::skipSpaces, true, 2},
        {" \t\x01\r\n", &UtlTextStream::skipLineBlanks, true, 3},
        {"// c\nx", &UtlTextStream::skipComment, true, 5},
        {"//\nnext", &UtlTextStream::skipComment, true, 3},
        {"// to the end", &UtlTextStream::skipComment, true, 13},
        {"/* a **/x", &UtlTextStream::skipComment, true, 8},
        {"/*/ x", &UtlTextStream::skipComment, false, 0},
        {"/* never closed", &UtlTextStream::skipComment, false, 0},
        {"/ x", &UtlTextStream::skipComment, false, 0},
        {"//! doc\n", &UtlTextStream::skipCommentExceptDoxygen, false, 0},
        {"/*! doc */", &UtlTextStream::skipCommentExceptDoxygen, false, 0},
        {"// c\n", &UtlTextStream::skipCommentExceptDoxygen, true, 5},
        {" /* a */ // b\n  x", &UtlTextStream::skipEmptyCpp, true, 16},
        {" /* open", &UtlTextStream::skipEmptyCpp, true, 1},
        {" // b\n  ", &UtlTextStream::skipEmptyCpp, false, 8},
        {" //! doc\n", &UtlTextStream::skipEmptyCppExceptDoxygen, true, 1},
        {" <!-- a --->  <b>", &UtlTextStream::skipEmptyHTML, true, 14},
        {" <x", &UtlTextStream::skipEmptyHTML, true, 1},
        {" <!-- open", &UtlTextStream::skipEmptyHTML, false, 10},
        {" -- c\n -- d\nx", &UtlTextStream::skipEmptyAda, true, 12},
        {" -- no newline", &UtlTextStream::skipEmptyAda, false, 14},
        {"% a\n%b\n x", &UtlTextStream::skipEmptyLaTeX, true, 7},
        {" % a", &UtlTextStream::skipEmptyLaTeX, false, 0},
    };
    for (const Case& c : cases) {
        UtlTextStream stream(c.text);
        // The parentheses around the member pointer access are required, since a call binds
        // tighter than the .* operator.
        EXPECT_EQ((stream.*c.skip)(), c.result) << c.text;
        EXPECT_EQ(stream.getInputLocation(), c.location) << c.text;
    }
}

TEST(TextStreamScan, WordsAndIdentifiers) {
    UtlTextStream stream("caf\xe9_1 x");
    std::string word;
    // A word accepts bytes above 0x7f as well as letters, digits and underscores.
    EXPECT_TRUE(stream.readWord(word));
    EXPECT_EQ(word, "caf\xe9_1");

    UtlTextStream ascii("caf\xe9");
    std::string identifier = "unchanged";
    // An identifier is ASCII only, so it ends before the 0xe9 byte, which the next readIdentifier
    // then refuses.
    EXPECT_TRUE(ascii.readIdentifier(identifier));
    EXPECT_EQ(identifier, "caf");
    identifier = "unchanged";
    // A refused readIdentifier leaves its argument alone, whereas a refused readWord clears it, as
    // the last check on this stream shows.
    EXPECT_FALSE(ascii.readIdentifier(identifier));
    EXPECT_EQ(identifier, "unchanged");
    EXPECT_TRUE(ascii.readWord(word));
    EXPECT_EQ(word, "\xe9");
    EXPECT_FALSE(ascii.readWord(word));
    EXPECT_EQ(word, "");

    UtlTextStream digits("9abc");
    EXPECT_FALSE(digits.readIdentifier(identifier));
    EXPECT_EQ(digits.getInputLocation(), 0);

    UtlTextStream keyword("insertx insert");
    // The match has to end where the identifier ends. "insert" is merely a prefix of "insertx", so
    // it is refused and nothing is consumed.
    EXPECT_FALSE(keyword.readIfEqualToIdentifier("insert"));
    EXPECT_EQ(keyword.getInputLocation(), 0);
    EXPECT_TRUE(keyword.readIfEqualToIdentifier("insertx"));
}

TEST(TextStreamScan, Integers) {
    struct Case {
        const char* text;
        bool result;
        int value;
        int location;
    };
    // Out-of-range numbers are clamped to the int limits and still succeed, with every digit
    // consumed: 11 characters, or 12 with the sign. A minus without a digit is given back, and a
    // leading plus is not accepted. The smallest int is written as a subtraction because
    // 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"42;", true, 42, 2},
        {"-17x", true, -17, 3},
        {"-x", false, 0, 0},
        {"+1", false, 0, 0},
        {"99999999999", true, 2147483647, 11},
        {"-99999999999", true, -2147483647 - 1, 12},
    };
    for (const Case& c : cases) {
        UtlTextStream stream(c.text);
        int value = 0;
        EXPECT_EQ(stream.readInt(value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(stream.getInputLocation(), c.location) << c.text;
    }
    UtlTextStream hex("fFz");
    std::uint32_t value = 0;
    EXPECT_TRUE(hex.readHexadecimal(value));
    EXPECT_EQ(value, 0xffu);
    UtlTextStream wrap("1FFFFFFFF");
    // Overflow is not a failure here: nine digits make a 33-bit number, and the call returns true
    // with all 32 bits set.
    EXPECT_TRUE(wrap.readHexadecimal(value));
    EXPECT_EQ(value, 0xffffffffu);
}

TEST(TextStreamScan, Doubles) {
    struct Case {
        const char* text;
        bool result;
        double value;
        int location;
    };
    // At least one digit has to come before the point. An exponent is taken only with digits, so
    // "2e " and "1e+" stop at 1. A point directly followed by another is left alone, which keeps
    // "1..5" readable as a range. Unlike readInt, a leading plus is accepted, and an overflowing
    // value becomes infinity.
    const Case cases[] = {
        {"3.14e-2x", true, 0.0314, 7}, {"2e ", true, 2, 1},          {"-.5", false, 0, 0},
        {".5", false, 0, 0},           {"5.", true, 5, 2},           {"1..5", true, 1, 1},
        {"+7E+1;", true, 70, 5},       {"1e+", true, 1, 1},          {"0x10", true, 0, 1},
        {"inf", false, 0, 0},          {"1e999", true, HUGE_VAL, 5},
    };
    for (const Case& c : cases) {
        UtlTextStream stream(c.text);
        double value = 0;
        EXPECT_EQ(stream.readDouble(value), c.result) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(stream.getInputLocation(), c.location) << c.text;
    }
}

TEST(TextStreamScan, StringLiterals) {
    struct Case {
        const char* text;
        bool result;
        std::string value;
        int location;
    };
    // Locations count source characters, so the quoted \101 ends at 6 though it yields one byte.
    // That escape is octal, 65 or 'A'. In \0x414 the value 0x414 is reduced to 0x14, and in \08
    // the octal part ends before the 8, giving a NUL and then '8'. A raw newline or a missing
    // closing quote refuses the whole literal and leaves the location at 0.
    const Case cases[] = {
        {R"("\101"x)", true, "A", 6},
        {R"("\0x41")", true, "A", 7},
        {R"("\0x414")", true, "\x14", 8}, // any number of digits, low byte kept
        {R"("\0")", true, std::string(1, '\0'), 4},
        {R"("\08")", true,
         std::string("\0"
                     "8",
                     2),
         5},
        {R"("a\tb\"\\")", true, "a\tb\"\\", 10},
        {R"("\u41")", true, "A", 6},
        {R"("\uz")", false, "", 0},
        {"\"a\nb\"", false, "", 0},
        {"\"open", false, "", 0},
        {"x\"", false, "", 0},
    };
    for (const Case& c : cases) {
        UtlTextStream stream(c.text);
        std::string value;
        EXPECT_EQ(stream.readString(value), c.result) << c.text;
        // The string is compared only on success; what a refused literal leaves in it is not
        // pinned down here.
        if (c.result) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(stream.getInputLocation(), c.location) << c.text;
    }
}

TEST(TextStreamScan, StringLimitIsAParseError) {
    std::string text = "\n\"" + std::string(32760, 'a') + "\"";
    UtlTextStream fits(text);
    std::string value;
    fits.readChar();
    EXPECT_TRUE(fits.readString(value));
    EXPECT_EQ(value.size(), 32760u);

    UtlTextStream tooLong("\n\"" + std::string(32761, 'a') + "\"");
    tooLong.readChar();
    try {
        tooLong.readString(value);
        // Reached only if no exception was thrown; a literal that is too long must not come back
        // as a plain false.
        FAIL();
    } catch (const UtlException& e) {
        EXPECT_STREQ(e.what(), "line 2, cannot define a string of more than 32760 characters");
    }
}

TEST(TextStreamScan, PythonAdaAndCharLiterals) {
    std::string value;
    // Two quotes with no third are an empty string, not the start of a triple-quoted one.
    UtlTextStream empty("'' x");
    EXPECT_TRUE(empty.readPythonString(value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(empty.peekChar(), ' ');

    // Inside triple quotes, newlines and runs of one or two quotes are text; only three in a row
    // close the string.
    UtlTextStream triple("'''a\n'b'' '''!");
    EXPECT_TRUE(triple.readPythonString(value));
    EXPECT_EQ(value, "a\n'b'' ");
    EXPECT_EQ(triple.peekChar(), '!');

    UtlTextStream mixed("\"it's\"");
    EXPECT_TRUE(mixed.readPythonString(value));
    EXPECT_EQ(value, "it's");

    UtlTextStream broken("'a\nb'");
    EXPECT_FALSE(broken.readPythonString(value));
    EXPECT_EQ(broken.getInputLocation(), 0);

    // A doubled quote stands for one quote. Of the three at the end, the first two give a quote
    // and the third closes the string.
    UtlTextStream ada("\"say \"\"hi\"\"\";");
    EXPECT_TRUE(ada.readAdaString(value));
    EXPECT_EQ(value, "say \"hi\"");
    EXPECT_EQ(ada.peekChar(), ';');

    struct Case {
        const char* text;
        bool result;
        int value;
    };
    const Case chars[] = {{"'a'", true, 'a'},     {"'''", true, '\''},          {R"('\n')", true, 10},
                          {R"('\u')", true, 'u'}, {R"('\0x141')", true, 0x141}, {"'ab'", false, 0},
                          {"'a", false, 0}};
    for (const Case& c : chars) {
        UtlTextStream stream(c.text);
        int v = 0;
        EXPECT_EQ(stream.readCChar(v), c.result) << c.text;
        if (c.result) {
            EXPECT_EQ(v, c.value) << c.text;
        } else {
            EXPECT_EQ(stream.getInputLocation(), 0) << c.text;
        }
    }

    UtlTextStream either(R"('\0x141')");
    // Stored in a string, the same literal is cut to its low byte: 0x141 becomes 0x41, 'A'.
    EXPECT_TRUE(either.readStringOrCChar(value));
    EXPECT_EQ(value, "A");
}

TEST(TextStreamScan, Lines) {
    UtlTextStream stream("one\r\ntwo\n\r\nthree");
    std::string line;
    EXPECT_TRUE(stream.readLine(line));
    EXPECT_EQ(line, "one");
    EXPECT_EQ(stream.getInputLocation(), 5);
    EXPECT_TRUE(stream.readLine(line));
    EXPECT_EQ(line, "two");
    EXPECT_EQ(stream.getInputLocation(), 10); // the CR after the LF goes too
    // The CR of this pair went with the previous line, so the remaining LF at 10 ends an empty
    // line.
    EXPECT_TRUE(stream.readLine(line));
    EXPECT_EQ(line, "");
    // Text without a line end still counts as a line; false is returned only when nothing is left.
    EXPECT_TRUE(stream.readLine(line));
    EXPECT_EQ(line, "three");
    EXPECT_FALSE(stream.readLine(line));
    EXPECT_EQ(line, "");
}

TEST(TextStreamScan, UpToChars) {
    std::string text;
    UtlTextStream stream("abc;def");
    EXPECT_TRUE(stream.readUptoChar(';', text));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(stream.peekChar(), ';');
    EXPECT_FALSE(stream.readUptoChar('!', text));
    EXPECT_EQ(stream.getInputLocation(), 3);

    UtlTextStream nul(std::string_view("ab\0c;", 5));
    // The search passes the NUL to find the semicolon, but the text handed back ends at the NUL.
    EXPECT_TRUE(nul.readUptoChar(';', text));
    EXPECT_EQ(text, "ab");

    UtlTextStream any("key = value, next");
    // The nearest character of the set wins, not the first one listed: '=' at 4 comes before ','.
    EXPECT_TRUE(any.readUptoJustOneChar(",=", text));
    EXPECT_EQ(text, "key ");
    EXPECT_EQ(any.peekChar(), '=');
    UtlTextStream none("abc");
    EXPECT_FALSE(none.readUptoJustOneChar(",", text));
    EXPECT_EQ(none.getInputLocation(), 0);
}

TEST(TextStreamScan, MatchersAndSearches) {
    UtlTextStream stream("INSERT into");
    EXPECT_TRUE(stream.readIfEqualTo(""));
    EXPECT_FALSE(stream.readIfEqualTo("INSERTED"));
    EXPECT_EQ(stream.getInputLocation(), 0);
    EXPECT_TRUE(stream.readIfEqualToIgnoreCase("insert"));
    EXPECT_FALSE(stream.readIfEqualToChar('x'));
    EXPECT_TRUE(stream.readIfEqualToChar(' '));

    UtlTextStream search("aaab--ab");
    // The match starts at 1, inside the failed attempt at 0, so the search may not resume after
    // the mismatch. Success leaves the location behind the match, at 4.
    EXPECT_TRUE(search.findString("aab"));
    EXPECT_EQ(search.getInputLocation(), 4);
    EXPECT_FALSE(search.findString("zz"));
    EXPECT_EQ(search.getInputLocation(), 4);
    EXPECT_TRUE(search.findString(""));

    UtlTextStream before("xxabcd");
    EXPECT_TRUE(before.findStringBefore("abcd", 3)); // starts below 3, ends beyond it
    EXPECT_EQ(before.getInputLocation(), 6);
    UtlTextStream late("xxxabc");
    // The match would start at 3, and the limit itself is excluded.
    EXPECT_FALSE(late.findStringBefore("abc", 3));
    EXPECT_EQ(late.getInputLocation(), 0);
    UtlTextStream here("abc");
    EXPECT_TRUE(here.findStringBefore("abc", -5)); // the input location is always tried
}

TEST(TextStreamScan, EndOfInputCallbackFeedsScanners) {
    UtlTextStream stream;
    Feeder::install(stream, {"ab", "c\n", "de"});
    std::string line;
    EXPECT_TRUE(stream.readLine(line));
    EXPECT_EQ(line, "abc");
    EXPECT_EQ(stream.readChar(), 'd');
    EXPECT_EQ(stream.peekChar(), 'e');
    EXPECT_EQ(stream.readChar(), 'e');
    int before = Feeder::calls;
    EXPECT_EQ(stream.readChar(), -1);
    EXPECT_EQ(Feeder::calls, before + 1); // asked once, then the end

    UtlTextStream search;
    Feeder::install(search, {"xx-", "-y", "z"});
    // The match is spread over three chunks, so the search has to keep asking for data while a
    // partial match is pending.
    EXPECT_TRUE(search.findString("--yz"));
    EXPECT_EQ(search.getInputLocation(), 6);
}

TEST(TextStreamScan, NoCallbackWhileCutAndBytesAppendAtTheEnd) {
    UtlTextStream stream("0123456789");
    stream.setInputLocation(2);
    Feeder::install(stream, {"AB"});
    // The cut hides "56789" without discarding it. While it lasts, reaching the end at 5 must not
    // call the feeder, as appended bytes would have to go where the hidden tail is.
    UtlTextStreamBounds bounds = stream.resize(5);
    stream.setInputLocation(5);
    EXPECT_EQ(stream.readChar(), -1);
    EXPECT_EQ(Feeder::calls, 0);
    stream.restoreSize(bounds);
    EXPECT_EQ(stream.getText(), "0123456789");
    stream.setInputLocation(10);
    // With the full size back, the callback works again. Its bytes go to the end of the content,
    // and the output location stays at 0.
    EXPECT_EQ(stream.readChar(), 'A');
    EXPECT_EQ(stream.getText(), "0123456789AB");
    EXPECT_EQ(stream.getOutputLocation(), 0);
}

TEST(TextStreamScan, ReadLineOnlyPeeksForTheCarriageReturn) {
    UtlTextStream stream;
    // The split falls between the LF and the CR, so the CR has not arrived when the line is
    // complete.
    Feeder::install(stream, {"line\n", "\rnext"});
    std::string line;
    EXPECT_TRUE(stream.readLine(line));
    EXPECT_EQ(line, "line");
    EXPECT_EQ(Feeder::calls, 1); // no wait for a byte after the LF
}
