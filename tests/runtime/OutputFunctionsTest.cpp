/*
 * Exercises the KXRuntime functions that write, insert, overwrite and measure text in the current
 * output stream. Output installs a stream, the static functions change it, and the tests read its
 * content and cursor back from the stream object. Much of the checking concerns positions: the
 * output cursor, the named floating locations and the line and column counts have to stay right
 * when text before them grows or shrinks. A nested stream with an owner shows which functions look
 * beyond the current stream.
 */
#include "KXRuntime.h"
#include "core/context/KXExecutionContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace Quarnefold;

namespace {

// An output stream installed as the current output, holding `text` with the
// output location at its end.
struct Output {
    // The stream is declared before scope, so it is constructed first and outlives the switch that
    // holds its address. The initial text is written directly to the stream, without going through
    // KXRuntime.
    explicit Output(std::string_view text = "") : scope(&stream) { stream.writeString(text); }
    std::string text() const { return stream.getText(); }
    int at() const { return stream.getOutputLocation(); }
    UtlTextStream stream;
    KXOutputStreamSwitch scope;
};

// Returns the message of a raised UtlException, or a marker text when nothing was raised, so a
// missing error fails the comparison.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const UtlException& e) {
        return e.getMessage();
    }
    return "<no error>";
}

} // namespace

TEST(OutputFunctions, WritesKeepEveryByteAndOnceTextsOnce) {
    Output out;
    KXRuntime::writeText(std::string("a\0b", 3));
    KXRuntime::writeText("c");
    KXRuntime::writeBinaryData("de", 1);
    // A negative size writes nothing.
    KXRuntime::writeBinaryData("zz", -1);
    EXPECT_EQ(out.text(), std::string("a\0bcd", 5));
    // Unlike writeText, this function ends the text at the NUL: it writes "x" and remembers it, so
    // the second call adds nothing and the content grows by one byte.
    KXRuntime::writeTextOnce(std::string("x\0y", 3));
    KXRuntime::writeTextOnce("x");
    EXPECT_EQ(out.text(), std::string("a\0bcdx", 6));
    // A text inserted once is not written again, and the other way round.
    KXRuntime::insertTextOnce(0, "head");
    KXRuntime::writeTextOnce("head");
    EXPECT_EQ(out.text(), std::string("heada\0bcdx", 10));
}

TEST(OutputFunctions, HexadecimalBytes) {
    Output out("<");
    // Each pair of digits gives one byte, in either case: 4a is 'J' and 4B is 'K'.
    KXRuntime::writeBytes("4a4B");
    KXRuntime::writeBytes("");
    EXPECT_EQ(out.text(), "<JK");
    EXPECT_EQ(messageOf([] { KXRuntime::writeBytes("abc"); }),
              "writeBytes(\"abc\"): a binary content cannot have an odd length");
    // The leading 4A is valid, but nothing of a refused text is written, as the unchanged content
    // below shows.
    EXPECT_EQ(messageOf([] { KXRuntime::writeBytes("4Azz"); }),
              "writeBytes(...): about the binary content, invalid hexadecimal digit encountered");
    EXPECT_EQ(out.text(), "<JK");
}

TEST(OutputFunctions, OutputLocation) {
    Output out("abc");
    KXRuntime::setOutputLocation(1);
    EXPECT_EQ(KXRuntime::getOutputLocation(), 1);
    KXRuntime::setOutputLocation(10);
    // Locations outside the content are ignored and the cursor stays at 1, except that -1 stands
    // for the end.
    KXRuntime::setOutputLocation(-2);
    EXPECT_EQ(out.at(), 1);
    KXRuntime::setOutputLocation(-1);
    EXPECT_EQ(out.at(), 3);
}

// The cursor and a floating location differ when text is inserted exactly where they stand: the
// cursor stays before the new text, while a floating location moves behind it. At 3 the cursor
// remains 3, but a floating location at 5 becomes 7 after two bytes inserted at 5.
TEST(OutputFunctions, InsertionMovesWhatLiesAfterIt) {
    Output out("abc");
    KXRuntime::insertText(0, "x");
    EXPECT_EQ(out.at(), 4);
    KXRuntime::setOutputLocation(3);
    KXRuntime::insertText(3, "y");
    EXPECT_EQ(out.text(), "xabyc");
    // Text inserted exactly at the cursor lies after it.
    EXPECT_EQ(out.at(), 3);

    // A floating location at 5 moves with two bytes inserted at 5 or before.
    for (const auto& [at, expected] : {std::pair{5, 7}, std::pair{2, 7}, std::pair{6, 5}}) {
        Output floating("0123456789");
        KXRuntime::setFloatingLocation("f", 5);
        KXRuntime::insertText(at, "..");
        EXPECT_EQ(KXRuntime::getFloatingLocation("f"), expected) << at;
    }
}

TEST(OutputFunctions, RefusedInsertionsNameTextAndPosition) {
    Output out("abc");
    // The message gives the refused position and the content size, here 3, and shows the text
    // escaped.
    EXPECT_EQ(messageOf([] { KXRuntime::insertText(-1, "a\tb"); }),
              "unable to insert \"a\\tb\" at position -1/3");
    EXPECT_EQ(messageOf([] { KXRuntime::insertText(4, "x"); }), "unable to insert \"x\" at position 4/3");
    EXPECT_EQ(messageOf([] { KXRuntime::overwritePortion(9, "X", 1); }),
              "unable to overwrite \"X\" at position 9/3");
    KXRuntime::insertTextOnce(0, "x");
    KXRuntime::insertTextOnce(0, "x");
    EXPECT_EQ(out.text(), "xabc");
    // Already inserted or not, a location outside the content is an error.
    EXPECT_EQ(messageOf([] { KXRuntime::insertTextOnce(99, "x"); }),
              "unable to insert \"x\" at position 99/4");
}

// The size is limited to what follows the location, and a negative size replaces nothing. A cursor
// behind the portion shifts by the difference in length: replacing three bytes by "X" moves it
// from 6 to 4. With "gh" put in at 6 the cursor stays at 6, before the added text.
TEST(OutputFunctions, OverwritingAPortion) {
    struct Case {
        int location;
        std::string text;
        int size;
        std::string expected;
        int at;
    };
    const Case cases[] = {
        {1, "XY", 2, "aXYdef", 6},  {3, "X", 3, "abcX", 4},      {3, "", 10, "abc", 3},
        {1, "Z", -5, "aZbcdef", 7}, {6, "gh", 0, "abcdefgh", 6}, {0, "", 6, "", 0},
    };
    for (const Case& c : cases) {
        Output out("abcdef");
        KXRuntime::overwritePortion(c.location, c.text, c.size);
        EXPECT_EQ(out.text(), c.expected) << c.location << " " << c.size;
        EXPECT_EQ(out.at(), c.at) << c.location << " " << c.size;
        EXPECT_LE(out.at(), out.stream.getSize());
    }
}

// The inner stream has the outer one as owner and is the current output. Looking up a position
// concerns the inner stream alone, while an existence test can include the owner, and inserting or
// removing by name reaches the stream that holds the name.
TEST(OutputFunctions, FloatingLocationsOfAnOwningStream) {
    Output outer("head:");
    KXRuntime::newFloatingLocation("decl");
    UtlTextStream inner;
    inner.setOwner(&outer.stream);
    KXOutputStreamSwitch nested(&inner);
    KXRuntime::writeText("body");
    KXRuntime::setFloatingLocation("mine", 2);
    EXPECT_FALSE(KXRuntime::existFloatingLocation("decl", false));
    EXPECT_TRUE(KXRuntime::existFloatingLocation("decl", true));
    EXPECT_FALSE(KXRuntime::existFloatingLocation("none", true));
    EXPECT_EQ(KXRuntime::getFloatingLocation("mine"), 2);
    // A name held by the owner gets a different message from a name that exists nowhere.
    EXPECT_EQ(messageOf([] { KXRuntime::getFloatingLocation("decl"); }),
              "the floating area 'decl' was put in a precedent markup area, but not in this one.");
    EXPECT_EQ(messageOf([] { KXRuntime::getFloatingLocation("none"); }),
              "the floating area 'none' doesn't exist.");
    EXPECT_EQ(messageOf([] { KXRuntime::insertTextToFloatingLocation("none", "x"); }),
              "the floating location 'none' doesn't exist");
    // The insertion goes into the stream that holds the name.
    KXRuntime::insertTextToFloatingLocation("decl", "int a;");
    KXRuntime::insertTextOnceToFloatingLocation("decl", "int b;");
    KXRuntime::insertTextOnceToFloatingLocation("decl", "int b;");
    // "decl" starts at 5, after "head:". Each insertion of six bytes pushes it on, to 11 and then
    // 17, so successive texts keep their order; the repeated "int b;" is skipped.
    EXPECT_EQ(outer.text(), "head:int a;int b;");
    EXPECT_EQ(inner.getText(), "body");
    // Removal returns the last position of the location, or -1 when the name is no longer known.
    EXPECT_EQ(KXRuntime::removeFloatingLocation("decl"), 17);
    EXPECT_EQ(KXRuntime::removeFloatingLocation("decl"), -1);
}

// The list is completed, not rebuilt: an unrelated key survives, an existing key gets the new
// position, and a new key is appended, so "b" lands at index 2.
TEST(OutputFunctions, AllFloatingLocationsListsTheOutput) {
    Output out("abcdef");
    KXRuntime::setFloatingLocation("b", 4);
    KXRuntime::setFloatingLocation("a", 1);
    DtaScriptVariable list(nullptr, "list");
    list.addItem("kept")->setValue("k");
    list.addItem("a")->setValue("old");
    KXRuntime::allFloatingLocations(&list);
    ASSERT_EQ(list.getArraySize(), 3);
    EXPECT_EQ(list.getArrayNodeFromKey("kept")->getValueView(), "k");
    EXPECT_EQ(list.getArrayNodeFromKey("a")->getValueView(), "1");
    EXPECT_EQ(list.getArrayNodeFromKey("b")->getValueView(), "4");
    EXPECT_EQ(list.getArrayNodeFromPosition(2)->getValueView(), "4");
}

TEST(OutputFunctions, IndentationAndSize) {
    Output out("hello");
    KXRuntime::incrementIndentLevel(1);
    // A negative increment is ignored, leaving the single tab.
    KXRuntime::incrementIndentLevel(-3);
    EXPECT_EQ(out.stream.getIndentation(), "\t");
    EXPECT_TRUE(KXRuntime::decrementIndentLevel(1));
    // With no level left to remove, the answer is false.
    EXPECT_FALSE(KXRuntime::decrementIndentLevel(1));
    KXRuntime::incrementIndentLevel(2);
    // An argument of -1 drops both remaining levels at once and also answers false.
    EXPECT_FALSE(KXRuntime::decrementIndentLevel(-1));
    EXPECT_EQ(out.stream.getIndentation(), "");
    // The stream can only be shortened: its own size, 5, is refused like a larger or negative one,
    // without an error.
    for (int refused : {-1, 5, 10}) {
        KXRuntime::resizeOutputStream(refused);
        EXPECT_EQ(out.text(), "hello") << refused;
    }
    // The cut also pulls the cursor back from 5 to the new end, 2.
    KXRuntime::resizeOutputStream(2);
    EXPECT_EQ(out.text(), "he");
    EXPECT_EQ(out.at(), 2);
}

TEST(OutputFunctions, IndentTextAcceptsCppAndJavaOnly) {
    Output out("class A {\nint a;\n};\n");
    EXPECT_EQ(messageOf([] { KXRuntime::indentText("pascal"); }),
              "function 'indentText(<mode>)' works on C++ and JAVA only at the present time, so 'pascal' is "
              "refused");
    EXPECT_TRUE(KXRuntime::indentText("C++"));
    EXPECT_EQ(out.text(), "class A {\n\tint a;\n};\n");
    // The text was already indented by the call before, and the result is false this time.
    EXPECT_FALSE(KXRuntime::indentText("Java"));
}

TEST(OutputFunctions, WhatWasWrittenLast) {
    Output out("ab\ncde");
    EXPECT_EQ(KXRuntime::getLastWrittenChars(2), "de");
    EXPECT_EQ(KXRuntime::getLastWrittenChars(99), "ab\ncde");
    EXPECT_EQ(KXRuntime::getLastWrittenChars(0), "");
    // The last text is one byte longer than the content and must compare unequal, not reach before
    // its start. The empty text matches.
    for (const auto& [text, expected] :
         {std::pair{"cde", true}, std::pair{"", true}, std::pair{"ab\ncde", true}, std::pair{"xde", false},
          std::pair{"-ab\ncde", false}})
        EXPECT_EQ(KXRuntime::equalLastWrittenChars(text), expected) << text;
    KXRuntime::setOutputLocation(2);
    // The comparison ends at the cursor, not at the end of the content, so at 2 the bytes "ab" are
    // the last ones.
    EXPECT_TRUE(KXRuntime::equalLastWrittenChars("ab"));
}

TEST(OutputFunctions, LineAndColumnFollowEveryChange) {
    Output out("ab\ncde");
    EXPECT_EQ(KXRuntime::countOutputLines(), 2);
    EXPECT_EQ(KXRuntime::countOutputCols(), 4);
    KXRuntime::setOutputLocation(1);
    EXPECT_EQ(KXRuntime::countOutputLines(), 1);
    EXPECT_EQ(KXRuntime::countOutputCols(), 2);
    KXRuntime::setOutputLocation(-1);
    EXPECT_EQ(KXRuntime::countOutputLines(), 2);
    // Newlines inserted before the last answer are counted.
    KXRuntime::insertText(0, "\n\n");
    EXPECT_EQ(KXRuntime::countOutputLines(), 4);
    EXPECT_EQ(KXRuntime::countOutputCols(), 4);
    KXRuntime::insertText(6, "xy");
    // The insertion falls inside the cursor's line, which starts at 5; the cursor is now at 10, so
    // the column is 10 - 5 + 1 = 6.
    EXPECT_EQ(KXRuntime::countOutputCols(), 6);
    KXRuntime::overwritePortion(0, "", 5);
    EXPECT_EQ(out.text(), "cxyde");
    EXPECT_EQ(KXRuntime::countOutputLines(), 1);
    EXPECT_EQ(KXRuntime::countOutputCols(), 6);
    out.stream.setFileName("out.txt");
    EXPECT_EQ(KXRuntime::getOutputFilename(), "out.txt");
}

TEST(OutputFunctions, MarkupKeyAndValueComeFromTheProject) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    project.setMarkupKey("key");
    project.setMarkupValue("value");
    EXPECT_EQ(KXRuntime::getMarkupKey(), "key");
    EXPECT_EQ(KXRuntime::getMarkupValue(), "value");
    // The project object is shared and outlives the test, so the values are cleared for the tests
    // that follow.
    project.setMarkupKey("");
    project.setMarkupValue("");
}

// The missing stream has to be noticed before the arguments are examined: "zz" is not valid
// hexadecimal, yet writeBytes must report the stream. Both overloads of writeText are covered, and
// the socket functions have their own wording.
TEST(OutputFunctions, WithoutAnOutputStreamEveryFunctionRaises) {
    KXOutputStreamSwitch none(nullptr);
    DtaScriptVariable list(nullptr, "list");
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"'writeText()' needs a current output stream", [] { KXRuntime::writeText(std::string("x")); }},
        {"'writeText()' needs a current output stream", [] { KXRuntime::writeText("x"); }},
        {"'writeBytes()' needs a current output stream", [] { KXRuntime::writeBytes("zz"); }},
        {"'insertText()' needs a current output stream", [] { KXRuntime::insertText(0, "x"); }},
        {"'insertTextToFloatingLocation()' needs a current output stream",
         [] { KXRuntime::insertTextToFloatingLocation("f", "x"); }},
        {"'overwritePortion()' needs a current output stream",
         [] { KXRuntime::overwritePortion(0, "x", 1); }},
        {"'getOutputLocation()' needs a current output stream", [] { KXRuntime::getOutputLocation(); }},
        {"'countOutputLines()' needs a current output stream", [] { KXRuntime::countOutputLines(); }},
        {"'allFloatingLocations()' needs a current output stream",
         [&] { KXRuntime::allFloatingLocations(&list); }},
        {"'equalLastWrittenChars()' needs a current output stream",
         [] { KXRuntime::equalLastWrittenChars(""); }},
        {"'decrementIndentLevel()' needs a current output stream",
         [] { KXRuntime::decrementIndentLevel(1); }},
        {"no output stream to attach to a socket", [] { KXRuntime::attachOutputToSocket(3); }},
        {"no output stream to detach from a socket", [] { KXRuntime::detachOutputFromSocket(3); }},
        {"no output stream to flush to a socket", [] { KXRuntime::flushOutputToSocket(3); }},
    };
    for (const auto& [message, call] : calls)
        EXPECT_EQ(messageOf(call), message);
}
