/*
 * Exercises the KXRuntime functions that read, search and skip in the current input stream, mostly
 * by comparing both the returned text and the cursor position afterwards. A test installs a stream
 * through Input, calls the static functions, which take no stream argument, and then asks that
 * same stream where it stands. The cursor matters as much as the result, because an empty text can
 * mean failure, end of input or a consumed NUL. Table-driven tests build a fresh stream for each
 * case, while the others carry one cursor from call to call, so the order of their lines is
 * significant.
 */
#include "KXRuntime.h"
#include "core/context/KXExecutionContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Quarnefold;

namespace {

// An input text installed as the current input stream.
struct Input {
    // The stream is declared before scope, so it exists when scope takes its address and is
    // destroyed after scope. Swapping the two members would break both.
    explicit Input(std::string_view text, int location = 0) : stream(text), scope(&stream) {
        stream.setInputLocation(location);
    }
    int at() const { return stream.getInputLocation(); }
    UtlTextStream stream;
    KXInputStreamSwitch scope;
};

// Turns a raised UtlException into its message. A call that raises nothing yields a marker text,
// so a missing error shows up as a mismatch; other exception types pass through.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const UtlException& e) {
        return e.getMessage();
    }
    return "<no error>";
}

struct ReaderCase {
    std::string input;
    int start;
    std::string expected;
    int after;
};

// Checks the cursor besides the text, since a reader that finds nothing must also leave the input
// untouched: "-12a" from 0 gives "-12" and stops at 3, whereas "-x" gives "" and stays at 0.
void checkReader(const char* name, std::string (*reader)(), const std::vector<ReaderCase>& cases) {
    for (const ReaderCase& c : cases) {
        Input in(c.input, c.start);
        EXPECT_EQ(reader(), c.expected) << name << " on \"" << c.input << "\" at " << c.start;
        EXPECT_EQ(in.at(), c.after) << name << " on \"" << c.input << "\" at " << c.start;
    }
}

} // namespace

TEST(InputFunctions, SingleBytesPeekReadAndLookBack) {
    Input in("abc");
    EXPECT_EQ(KXRuntime::peekChar(), "a");
    EXPECT_EQ(KXRuntime::peekChar(), "a");
    EXPECT_EQ(KXRuntime::readChar(), "a");
    // Only one byte has been read, so a request for five is cut to that one.
    EXPECT_EQ(KXRuntime::getLastReadChars(5), "a");
    EXPECT_EQ(KXRuntime::getLastReadChars(-1), "");
    EXPECT_EQ(KXRuntime::getInputLocation(), 1);
    EXPECT_TRUE(KXRuntime::lookAhead("bc"));
    EXPECT_FALSE(KXRuntime::lookAhead("bx"));
    EXPECT_EQ(in.at(), 1);
    EXPECT_EQ(KXRuntime::readCharAsInt(), 'b');
    // Stepping back from 2 to 1 makes the 'b' just read available again. readChars then returns
    // the two bytes left instead of failing on a count of five.
    KXRuntime::goBack();
    EXPECT_EQ(KXRuntime::readChars(5), "bc");
    EXPECT_EQ(KXRuntime::readCharAsInt(), -1);
    EXPECT_EQ(KXRuntime::readChar(), "");
    EXPECT_EQ(KXRuntime::peekChar(), "");
    EXPECT_EQ(KXRuntime::readByte(), "");
}

TEST(InputFunctions, NulBytesGiveEmptyTextsButAreConsumed) {
    // The explicit length is needed because a view built from the bare literal would stop at the
    // leading NUL.
    Input in(std::string_view("\0a\0bc", 5));
    EXPECT_EQ(KXRuntime::peekChar(), "");
    EXPECT_EQ(KXRuntime::readChar(), "");
    EXPECT_EQ(in.at(), 1);
    // The text ends at the NUL, yet all three bytes are consumed.
    EXPECT_EQ(KXRuntime::readChars(3), "a");
    EXPECT_EQ(in.at(), 4);
    EXPECT_EQ(KXRuntime::readChars(-1), "");
    EXPECT_EQ(KXRuntime::readChars(0), "");
    EXPECT_EQ(in.at(), 4);
}

TEST(InputFunctions, BytesAsHexadecimalDigits) {
    Input in("ab\n");
    // readBytes is all or nothing: with three bytes left, asking for four returns nothing and does
    // not move, unlike readChars, which returns what is there.
    EXPECT_EQ(KXRuntime::readBytes(4), "");
    EXPECT_EQ(in.at(), 0);
    EXPECT_EQ(KXRuntime::readBytes(0), "");
    EXPECT_EQ(KXRuntime::readBytes(-2), "");
    EXPECT_EQ(KXRuntime::readBytes(2), "6162");
    EXPECT_EQ(KXRuntime::readByte(), "0A");
    // A byte with its high bit set must still give exactly two digits, with no sign extension.
    Input high("\xff");
    EXPECT_EQ(KXRuntime::readByte(), "FF");
}

TEST(InputFunctions, EndOfLine) {
    // A carriage return counts only when a newline follows it; alone it is left unread.
    checkReader("readEndOfLine", KXRuntime::readEndOfLine,
                {{"\r\nx", 0, "\r\n", 2},
                 {"\nx", 0, "\n", 1},
                 {"x", 0, "", 0},
                 {"\rx", 0, "", 0},
                 {"\r", 0, "", 0},
                 {"", 0, "", 0}});
}

TEST(InputFunctions, IntegersAndNumbers) {
    // The digits come back as written, leading zeros included, and a sign without a digit after it
    // is not consumed.
    checkReader(
        "readInteger", KXRuntime::readInteger,
        {{"-x", 0, "", 0}, {"-12a", 0, "-12", 3}, {"007;", 0, "007", 3}, {"x", 0, "", 0}, {"-", 0, "", 0}});
    // An exponent is taken only when it has a digit. "12E+" therefore gives "12" and stops at 2,
    // before the E, while "1E+5x" is read up to 4. A leading point needs a digit after it, but
    // "5." is complete.
    checkReader("readNumeric", KXRuntime::readNumeric,
                {{"+12.5e-3;", 0, "+12.5e-3", 8},
                 {"12e;", 0, "12", 2},
                 {"12e", 0, "12", 2},
                 {"12E+", 0, "12", 2},
                 {"1E+5x", 0, "1E+5", 4},
                 {"+.x", 0, "", 0},
                 {".x", 0, "", 0},
                 {"+x", 0, "", 0},
                 {"-.5", 0, "", 0},
                 {"5.;", 0, "5.", 2},
                 {".5e2", 0, ".5e2", 4},
                 {"+.5", 0, "+.5", 3},
                 {"+-3", 0, "+-3", 3},
                 {"-7.25", 0, "-7.25", 5},
                 {"42", 0, "42", 2}});
}

// The reader looks back over digits to decide whether the cursor is inside a word. In "ab12cd" at
// 4 the digits lead back to "ab", so "cd" is a continuation and is refused; in "+12cd" at 3 they
// lead back to '+', so "cd" is read.
TEST(InputFunctions, CompleteIdentifierDoesNotContinueAWord) {
    checkReader("readCompleteIdentifier", KXRuntime::readCompleteIdentifier,
                {{"ab12cd", 4, "", 4},
                 {"+12cd", 3, "cd", 5},
                 {"ab cd", 3, "cd", 5},
                 {"_cd", 1, "", 1},
                 {"x1", 1, "", 1},
                 {"12cd", 2, "cd", 4},
                 {"cd", 0, "cd", 2},
                 {"+12", 1, "", 1}});
}

TEST(InputFunctions, TokenReaders) {
    checkReader("readIdentifier", KXRuntime::readIdentifier, {{"ab_1-x", 0, "ab_1", 4}, {"1ab", 0, "", 0}});
    // The byte e9 lies outside ASCII and still belongs to the word.
    checkReader("readWord", KXRuntime::readWord, {{"caf\xe9s x", 0, "caf\xe9s", 5}, {" x", 0, "", 0}});
    // A multi-byte hexadecimal escape comes out low byte first: 0x4142 gives 42 then 41, hence
    // "BA". The NUL literal and the refused 'AB' both return "", and only the cursor, 4 against 0,
    // tells them apart.
    checkReader("readCChar", KXRuntime::readCChar,
                {{"'A'", 0, "A", 3},
                 {"'\\n'", 0, "\n", 4},
                 {"'\\0x4142'", 0, "BA", 9},
                 {"'\\0'", 0, "", 4},
                 {"'AB'", 0, "", 0},
                 {"A", 0, "", 0}});
}

TEST(InputFunctions, ConditionalReadsConsumeOnlyOnSuccess) {
    Input in("Insert into_x");
    EXPECT_FALSE(KXRuntime::readIfEqualTo("insert"));
    EXPECT_TRUE(KXRuntime::readIfEqualToIgnoreCase("INSERT"));
    EXPECT_EQ(in.at(), 6);
    EXPECT_TRUE(KXRuntime::skipSpaces());
    // The text matches, but "_x" follows, so "into" is not the whole identifier and the cursor
    // stays at 7.
    EXPECT_FALSE(KXRuntime::readIfEqualToIdentifier("into"));
    EXPECT_EQ(in.at(), 7);
    EXPECT_TRUE(KXRuntime::readIfEqualToIdentifier("into_x"));
    EXPECT_TRUE(KXRuntime::readIfEqualTo(""));
}

TEST(InputFunctions, SearchesAndReadsUpToACharacter) {
    Input in("abc;d,e");
    EXPECT_EQ(KXRuntime::readUptoJustOneChar(",;"), "abc");
    // The stop character itself is left unread, whereas readNextText below finds its text at 5 and
    // moves past it to 7.
    EXPECT_EQ(in.at(), 3);
    EXPECT_TRUE(KXRuntime::readNextText(",e"));
    EXPECT_EQ(in.at(), 7);
    KXRuntime::setInputLocation(0);
    EXPECT_FALSE(KXRuntime::readNextText("zz"));
    EXPECT_EQ(in.at(), 0);
    // Without a stop character in the rest of the input, nothing is returned, not the remaining
    // text.
    EXPECT_EQ(KXRuntime::readUptoJustOneChar("#"), "");
    EXPECT_EQ(in.at(), 0);
}

TEST(InputFunctions, InputLocationMovesOnlyWithinTheContent) {
    Input in("abc", 2);
    // The content has three bytes, so 0 to 3 are accepted, 3 being the end. Other values are
    // ignored without an error.
    for (int refused : {-1, 4, 1000}) {
        KXRuntime::setInputLocation(refused);
        EXPECT_EQ(in.at(), 2) << refused;
    }
    KXRuntime::setInputLocation(3);
    EXPECT_EQ(in.at(), 3);
    KXRuntime::setInputLocation(0);
    KXRuntime::goBack();
    EXPECT_EQ(in.at(), 0);
}

TEST(InputFunctions, SkippersTellWhetherABytesFollows) {
    struct SkipCase {
        const char* name;
        bool (*skip)();
        std::string input;
        bool expected;
        int after;
    };
    const SkipCase cases[] = {
        {"skipBlanks", KXRuntime::skipBlanks, " \t\r\n x", true, 5},
        {"skipBlanks", KXRuntime::skipBlanks, "   ", false, 3},
        {"skipSpaces", KXRuntime::skipSpaces, " \tx", true, 2},
        {"skipSpaces", KXRuntime::skipSpaces, "\nx", true, 0},
        {"skipEmptyCpp", KXRuntime::skipEmptyCpp, " /* a */ // b\n x", true, 15},
        {"skipEmptyCpp", KXRuntime::skipEmptyCpp, " /* open", true, 1},
        {"skipEmptyCpp", KXRuntime::skipEmptyCpp, " // end", false, 7},
        {"skipEmptyCppExceptDoxygen", KXRuntime::skipEmptyCppExceptDoxygen, " /*! doc */", true, 1},
        {"skipEmptyCppExceptDoxygen", KXRuntime::skipEmptyCppExceptDoxygen, "// a\n//! b", true, 5},
        {"skipEmptyHTML", KXRuntime::skipEmptyHTML, " <!-- c --> <p>", true, 12},
        {"skipEmptyHTML", KXRuntime::skipEmptyHTML, "<!-- open", false, 9},
        {"skipEmptyLaTeX", KXRuntime::skipEmptyLaTeX, "  %x", false, 0},
        {"skipEmptyLaTeX", KXRuntime::skipEmptyLaTeX, "%a\n%b\nc", true, 6},
    };
    for (const SkipCase& c : cases) {
        Input in(c.input);
        EXPECT_EQ(c.skip(), c.expected) << c.name << " on \"" << c.input << "\"";
        EXPECT_EQ(in.at(), c.after) << c.name << " on \"" << c.input << "\"";
    }
}

TEST(InputFunctions, LinesAndColumnsOfTheCursor) {
    Input in("ab\ncd\nef");
    in.stream.setFileName("dir/input.txt");
    EXPECT_EQ(KXRuntime::getInputFilename(), "dir/input.txt");
    const std::pair<int, std::pair<int, int>> positions[] = {
        {0, {1, 1}}, {4, {2, 2}}, {8, {3, 3}}, {2, {1, 3}}};
    for (const auto& [location, expected] : positions) {
        KXRuntime::setInputLocation(location);
        EXPECT_EQ(KXRuntime::countInputLines(), expected.first) << location;
        EXPECT_EQ(KXRuntime::countInputCols(), expected.second) << location;
    }
}

TEST(InputFunctions, NodeReadersStoreWhatTheyRead) {
    DtaScriptVariable node(nullptr, "x");
    {
        Input in("one\r\ntwo");
        EXPECT_TRUE(KXRuntime::readLine(&node));
        EXPECT_EQ(node.getValueView(), "one");
        // Both bytes of the line end are consumed but not stored. The last line needs no line end
        // to be read.
        EXPECT_EQ(in.at(), 5);
        EXPECT_TRUE(KXRuntime::readLine(&node));
        EXPECT_EQ(node.getValueView(), "two");
        // At the end nothing is read and the node is emptied.
        EXPECT_FALSE(KXRuntime::readLine(&node));
        EXPECT_EQ(node.getValueView(), "");
    }
    {
        Input in("\"a\\tb\" \"open");
        node.setValue("kept");
        EXPECT_TRUE(KXRuntime::readString(&node));
        EXPECT_EQ(node.getValueView(), "a\tb");
        KXRuntime::skipBlanks();
        // The second literal is never closed, so the node keeps its value and the cursor stays on
        // the opening quote at 7. readLine, in contrast, empties its node on failure.
        EXPECT_FALSE(KXRuntime::readString(&node));
        EXPECT_EQ(node.getValueView(), "a\tb");
        EXPECT_EQ(in.at(), 7);
    }
    {
        Input in("'it''s' \"say \"\"hi\"\"\"");
        EXPECT_TRUE(KXRuntime::readPythonString(&node));
        // The Python reader ends at the quote after "it", while the Ada reader below takes a
        // doubled quote as one quote inside the string. Location 8 is the opening quote of the
        // second literal.
        EXPECT_EQ(node.getValueView(), "it");
        KXRuntime::setInputLocation(8);
        EXPECT_TRUE(KXRuntime::readAdaString(&node));
        EXPECT_EQ(node.getValueView(), "say \"hi\"");
        EXPECT_FALSE(KXRuntime::readAdaString(&node));
        EXPECT_EQ(node.getValueView(), "say \"hi\"");
    }
}

// When no number can be read, the node's own value is converted instead of being kept: "abc"
// becomes "0" and "2.50" becomes "2.5". The overload that fills a double leaves it unchanged.
TEST(InputFunctions, FailedNumberRewritesTheNodeAsANumber) {
    DtaScriptVariable node(nullptr, "x");
    {
        Input in("x");
        node.setValue("abc");
        EXPECT_FALSE(KXRuntime::readNumber(&node));
        EXPECT_EQ(node.getValueView(), "0");
        node.setValue("2.50");
        EXPECT_FALSE(KXRuntime::readNumber(&node));
        EXPECT_EQ(node.getValueView(), "2.5");
    }
    Input in("-3.5e1;");
    EXPECT_TRUE(KXRuntime::readNumber(&node));
    EXPECT_EQ(node.getValueView(), "-35");
    EXPECT_EQ(in.at(), 6);
    double number = 7;
    EXPECT_FALSE(KXRuntime::readNumber(number));
    EXPECT_EQ(number, 7);
}

TEST(InputFunctions, ALongStringLiteralIsAnError) {
    // One character over the limit, so the longest accepted length is not exercised here.
    Input in("\"" + std::string(32761, 'a') + "\"");
    std::string text;
    EXPECT_NE(
        messageOf([&] { KXRuntime::readString(text); }).find("cannot define a string of more than 32760"),
        std::string::npos);
}

// A null current stream must be reported as an error naming the function called. The socket calls
// report the missing stream too, although no socket is opened here.
TEST(InputFunctions, WithoutAnInputStreamEveryFunctionRaises) {
    KXInputStreamSwitch none(nullptr);
    std::string text;
    double number = 0;
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"'readChar()' needs a current input stream", [] { KXRuntime::readChar(); }},
        {"'peekChar()' needs a current input stream", [] { KXRuntime::peekChar(); }},
        {"'countInputLines()' needs a current input stream", [] { KXRuntime::countInputLines(); }},
        {"'readEndOfLine()' needs a current input stream", [] { KXRuntime::readEndOfLine(); }},
        {"'readNumeric()' needs a current input stream", [] { KXRuntime::readNumeric(); }},
        {"'readCompleteIdentifier()' needs a current input stream",
         [] { KXRuntime::readCompleteIdentifier(); }},
        {"'readString()' needs a current input stream", [&] { KXRuntime::readString(text); }},
        {"'readNumber()' needs a current input stream", [&] { KXRuntime::readNumber(number); }},
        {"'skipEmptyCpp()' needs a current input stream", [] { KXRuntime::skipEmptyCpp(); }},
        {"'goBack()' needs a current input stream", [] { KXRuntime::goBack(); }},
        {"'setInputLocation()' needs a current input stream", [] { KXRuntime::setInputLocation(0); }},
        {"no input stream to attach to a socket", [] { KXRuntime::attachInputToSocket(3); }},
        {"no input stream to detach from a socket", [] { KXRuntime::detachInputFromSocket(3); }},
    };
    for (const auto& [message, call] : calls)
        EXPECT_EQ(messageOf(call), message);
}

TEST(InputFunctions, SearchGoesOnAcrossRefills) {
    // Bytes arrive in small pieces, the way a socket delivers them.
    static const char* pieces[] = {"ab", "cX", "Y", "Zde"};
    static int next = 0;
    // The counter is static because the callback captures nothing, so it must be reset for the
    // test to pass when run again in the same process.
    next = 0;
    Input in("");
    // The stream starts empty, and "XYZ" is spread over three pieces of "abcXYZde", so a partial
    // match has to survive two refills. Once the pieces run out the callback appends nothing,
    // which ends the input.
    in.stream.setEndOfInputCallback(
        [](UtlTextStream& stream, int) {
            if (next < 4) {
                const char* piece = pieces[next++];
                stream.appendData(piece, static_cast<int>(std::strlen(piece)));
            }
        },
        0);
    EXPECT_TRUE(KXRuntime::readNextText("XYZ"));
    EXPECT_EQ(in.at(), 6);
    EXPECT_EQ(KXRuntime::readNumeric(), "");
    EXPECT_EQ(KXRuntime::readChars(2), "de");
    EXPECT_EQ(KXRuntime::readChar(), "");
}
