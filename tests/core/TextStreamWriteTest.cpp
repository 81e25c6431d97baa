/*
 * Checks the writing side of UtlTextStream by comparing the whole content after each kind of
 * write, along with the cursors that must follow it. Output location, insert mode and indentation
 * level are state of the stream, so tests set them before writing. Floating locations are named
 * positions that shift with edits and can pass from one stream to another that becomes its owner.
 * The closing tests write a stream's own bytes back into it, where growth or overlap could spoil
 * the source.
 */
#include "core/stream/UtlTextStream.h"

#include "core/context/ShortCuts.h"

#include <gtest/gtest.h>

using namespace Quarnefold;

namespace {

// Each piece is a separate writeString call, because indentation depends on whether the previous
// call ended a line.
std::string written(std::initializer_list<std::string_view> pieces, int indent = 0, bool insert = false) {
    UtlTextStream stream;
    stream.incrementIndentLevel(indent);
    stream.setInsertMode(insert);
    for (std::string_view piece : pieces)
        stream.writeString(piece);
    return stream.getText();
}

} // namespace

TEST(TextStreamWrite, EmptyStreamAllocatesNothing) {
    UtlTextStream stream;
    EXPECT_EQ(stream.getCapacity(), 0);
    EXPECT_EQ(stream.getSize(), 0);
    stream.writeString("x");
    // The first write reserves more than the single byte needs, but stays below 4096.
    EXPECT_GT(stream.getCapacity(), 1);
    EXPECT_LT(stream.getCapacity(), 4096);
}

TEST(TextStreamWrite, OverwriteAndInsertModes) {
    UtlTextStream stream("abcdef");
    stream.setOutputLocation(2);
    stream.writeString("XY");
    EXPECT_EQ(stream.getText(), "abXYef");
    EXPECT_EQ(stream.getOutputLocation(), 4);
    // Overwriting runs past the old end: from 4, "12" replaces "ef" and "3" extends the content.
    stream.writeString("123");
    EXPECT_EQ(stream.getText(), "abXY123");

    UtlTextStream insert("tail");
    insert.setFloatingLocation("start", 0);
    insert.setFloatingLocation("end", 4);
    insert.setInsertMode(true);
    // A floating location equal to the insertion point moves with the text behind it: "start" goes
    // from 0 to 5.
    insert.writeString("head-");
    EXPECT_EQ(insert.getText(), "head-tail");
    EXPECT_EQ(insert.getOutputLocation(), 5);
    UtlTextStream* holder = nullptr;
    EXPECT_EQ(insert.getFloatingLocation("start", holder), 5);
    EXPECT_EQ(insert.getFloatingLocation("end", holder), 9);
}

TEST(TextStreamWrite, Indentation) {
    EXPECT_EQ(written({"a\nb\n", "c"}, 2), "\t\ta\n\t\tb\n\t\tc");
    EXPECT_EQ(written({"a\n\nb"}, 1), "\ta\n\t\n\tb"); // blank lines inside one write are indented
    EXPECT_EQ(written({"x", "y"}, 1), "\txy");
    EXPECT_EQ(written({"a\n", "\t", "b"}, 2), "\t\ta\n\t\t\tb"); // a written tab is text of the line
    EXPECT_EQ(written({"a\nb"}, 1, true), "\ta\n\tb");

    UtlTextStream stream;
    stream.incrementIndentLevel(2);
    stream.writeString("x\n");
    // A tab written by writeChar at a line start counts towards the indentation. The following
    // write adds only the missing tab and the y, hence a move of 2. A tab given to writeString is
    // text instead and comes after the full indentation.
    stream.writeChar('\t');
    int at = stream.getOutputLocation();
    stream.writeString("y");
    EXPECT_EQ(stream.getText(), "\t\tx\n\t\ty");
    EXPECT_EQ(stream.getOutputLocation(), at + 2);
    EXPECT_TRUE(stream.decrementIndentLevel(1));
    EXPECT_EQ(stream.getIndentation(), "\t");
    // Asking for more levels than remain returns false and still brings the indentation down to
    // zero.
    EXPECT_FALSE(stream.decrementIndentLevel(2));
    EXPECT_EQ(stream.getIndentation(), "");
}

TEST(TextStreamWrite, IndentedInsertMovesTailAndFloatingLocations) {
    UtlTextStream stream("\nEND");
    stream.setFloatingLocation("end", 1);
    stream.setOutputLocation(1);
    stream.setInsertMode(true);
    stream.incrementIndentLevel(1);
    // The insertion is three bytes with its tab, so "end" moves from 1 to 4. "END" gets no tab,
    // since indentation is added in front of written text and not after a newline.
    stream.writeString("a\n");
    EXPECT_EQ(stream.getText(), "\n\ta\nEND");
    UtlTextStream* holder = nullptr;
    EXPECT_EQ(stream.getFloatingLocation("end", holder), 4);
}

TEST(TextStreamWrite, TypedWriters) {
    UtlTextStream stream;
    // A null pointer is written as "(null)", and writeEndl writes CR and LF.
    stream.writeText(nullptr).writeChar('|').writeInt(-12).writeChar('|').writeLong(9000000000L).writeEndl();
    EXPECT_EQ(stream.getText(), "(null)|-12|9000000000\r\n");

    UtlTextStream once;
    EXPECT_TRUE(once.writeTextOnce("inc"));
    once.setOutputLocation(0);
    // With the cursor back at 0 a repeated write would replace "inc" by the same letters, so the
    // return value is what shows the refusal.
    EXPECT_FALSE(once.writeTextOnce("inc"));
    EXPECT_EQ(once.getText(), "inc");
    EXPECT_TRUE(once.insertTextOnce("A", 0, 0));
    EXPECT_FALSE(once.insertTextOnce("A", 0, 0));
    EXPECT_EQ(once.getText(), "Ainc");

    EXPECT_EQ(stream.getLastWrittenChars(2), "\r\n");
    EXPECT_EQ(stream.getLastWrittenChars(100), stream.getText());
    EXPECT_EQ(stream.getLastWrittenChars(0), "");
}

TEST(TextStreamWrite, CLiterals) {
    UtlTextStream stream;
    stream.incrementIndentLevel(1);
    // Literals are written without indentation, even at the start of a line at level 1.
    stream.writeStringLiteral("a\n\"b'\\\x07");
    stream.writeCharLiteral('\'');
    stream.writeCharLiteral('x');
    EXPECT_EQ(stream.getText(), "\"a\\n\\\"b'\\\\\\a\"'\\''\'x'");

    UtlTextStream insert("()");
    insert.setFloatingLocation("after", 1);
    insert.setOutputLocation(1);
    insert.setInsertMode(true);
    // The tab becomes two characters, four with the quotes, and the call returns the location
    // behind them: 1 + 4 = 5.
    EXPECT_EQ(insert.writeStringLiteral("\t"), 5);
    EXPECT_EQ(insert.getText(), "(\"\\t\")");
    UtlTextStream* holder = nullptr;
    EXPECT_EQ(insert.getFloatingLocation("after", holder), 5);
}

TEST(TextStreamWrite, InsertText) {
    struct Case {
        int location;
        int length;
        const char* text;
        bool result;
        const char* content;
    };
    // A location equal to the size appends; one beyond it, or a negative location or length, is
    // refused without a change. The length is cut to what remains, so 10 at location 4 replaces
    // two bytes. In the last row, location plus length would overflow an int.
    const Case cases[] = {
        {6, 0, "!", true, "abcdef!"},    {7, 0, "!", false, "abcdef"},  {4, 10, "XY", true, "abcdXY"},
        {2, 2, "..", true, "ab..ef"},    {-1, 0, "x", false, "abcdef"}, {1, -1, "x", false, "abcdef"},
        {2, 2147483647, "", true, "ab"},
    };
    for (const Case& c : cases) {
        UtlTextStream stream("abcdef");
        EXPECT_EQ(stream.insertText(c.text, c.location, c.length), c.result) << c.location << "," << c.length;
        EXPECT_EQ(stream.getText(), c.content) << c.location << "," << c.length;
    }
}

TEST(TextStreamWrite, InsertTextMovesCursorsAfterTheRange) {
    UtlTextStream stream("0123456789");
    stream.setFloatingLocation("inside", 4);
    stream.setFloatingLocation("atEnd", 5);
    stream.setFloatingLocation("before", 2);
    stream.setOutputLocation(7);
    // Two bytes become four, so positions from the end of the old range, 5, move by 2. Those
    // before it stay, including 4 inside the range.
    ASSERT_TRUE(stream.insertText("abcd", 3, 2));
    EXPECT_EQ(stream.getText(), "012abcd56789");
    EXPECT_EQ(stream.getOutputLocation(), 9);
    UtlTextStream* holder = nullptr;
    EXPECT_EQ(stream.getFloatingLocation("inside", holder), 4);
    EXPECT_EQ(stream.getFloatingLocation("atEnd", holder), 7);
    EXPECT_EQ(stream.getFloatingLocation("before", holder), 2);

    // An insertion exactly at the output location leaves the cursor before it.
    UtlTextStream at("ab");
    at.setOutputLocation(1);
    ASSERT_TRUE(at.insertText("X", 1, 0));
    EXPECT_EQ(at.getOutputLocation(), 1);
}

TEST(TextStreamWrite, ShrinkingInsertKeepsCursorsInside) {
    UtlTextStream stream("0123456789");
    stream.setOutputLocation(10);
    stream.setInputLocation(10);
    stream.setFloatingLocation("inside", 9);
    // The size drops from 10 to 7 and both cursors follow. "inside" at 9 lay in the replaced range
    // and would be past the end, so it is brought back to 7.
    ASSERT_TRUE(stream.insertText("x", 6, 4));
    EXPECT_EQ(stream.getText(), "012345x");
    EXPECT_EQ(stream.getOutputLocation(), 7);
    EXPECT_EQ(stream.getInputLocation(), 7);
    UtlTextStream* holder = nullptr;
    EXPECT_EQ(stream.getFloatingLocation("inside", holder), 7);
    stream.writeString("!");
    EXPECT_EQ(stream.getText(), "012345x!");
}

TEST(TextStreamWrite, WriteStreamHandsOverFloatingLocationsAndKeepsNuls) {
    UtlTextStream outer("[]");
    outer.setFloatingLocation("top", 0);
    outer.setOutputLocation(1);
    UtlTextStream inner;
    inner.writeBinaryData("a\0b", 3);
    inner.setFloatingLocation("mid", 1);
    // Without insert mode the three bytes overwrite the bracket. "mid" becomes 1 + 1 = 2 in the
    // outer stream, as inner's content starts at 1.
    outer.writeStream(inner);
    EXPECT_EQ(outer.getText(), std::string("[a\0b", 4));
    EXPECT_TRUE(inner.getFloatingLocations().empty());
    EXPECT_EQ(inner.getOwner(), &outer);
    UtlTextStream* holder = nullptr;
    EXPECT_EQ(outer.getFloatingLocation("mid", holder), 2);

    inner.setFloatingLocation("own", 0);
    // A name not found in the inner stream is looked up in its owner, and holder tells which
    // stream has it. Removal takes the same path; afterwards the lookup gives -1 and a null
    // holder.
    EXPECT_EQ(inner.getFloatingLocation("top", holder), 0);
    EXPECT_EQ(holder, &outer);
    EXPECT_EQ(inner.removeFloatingLocation("top", holder), 0);
    EXPECT_EQ(inner.getFloatingLocation("top", holder), -1);
    EXPECT_EQ(holder, nullptr);
}

TEST(TextStreamWrite, CopyAndSelfWrites) {
    UtlTextStream source("hello world");
    UtlTextStream target("[....]");
    target.setOutputLocation(1);
    // The -1 takes everything from 6 to the end of the source.
    EXPECT_TRUE(target.copy(source, 6, -1));
    EXPECT_EQ(target.getText(), "[world");
    EXPECT_FALSE(target.copy(source, 6, 6));
    EXPECT_FALSE(target.copy(source, 12, 0));

    UtlTextStream self("abc");
    self.setOutputLocation(3);
    // Each pass doubles the content, 3 bytes becoming 3072 after ten. If growing moves the
    // storage, the pointer passed in refers to the old block, so its bytes must be fetched before
    // that block is released.
    for (int i = 0; i < 10; ++i)
        self.writeBinaryData(self.data(), self.getSize()); // reads its own storage while it grows
    EXPECT_EQ(self.getSize(), 3 << 10);
    self.setOutputLocation(self.getSize());
    EXPECT_TRUE(self.copy(self, 0, 3));
    EXPECT_EQ(self.getLastWrittenChars(6), "abcabc");
}

TEST(TextStreamWrite, OverlappingSelfWritesReadEveryByteFirst) {
    // A write of bytes taken from the content itself, overlapping where they
    // land, gives what a copy of them written afterwards gives: for every
    // length around the inline copy's steps, in both directions, both ways.
    const std::string content = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP";
    // The switch outlives this test, so its value is put back at the end. EXPECT_EQ does not leave
    // the function on a mismatch, so the restoring line is still reached.
    const bool before = shortCutsEnabled();
    for (bool shortCuts : {true, false}) {
        setShortCutsEnabled(shortCuts);
        for (int length = 1; length <= 20; ++length) {
            for (int from : {2, 6}) {
                // A negative shift lands before the source and a positive one after it, where a
                // plain forward copy would read bytes it had already overwritten. Shift 8 overlaps
                // only for lengths above 8. The furthest write ends at 6 + 8 + 20 = 34, inside the
                // 52 bytes, so the size never changes.
                for (int shift : {-2, -1, 1, 3, 8}) {
                    UtlTextStream stream(content);
                    stream.setOutputLocation(from + shift);
                    stream.writeBinaryData(stream.data() + from, length);
                    // The expected text is built from the separate constant, so overlap cannot
                    // affect it.
                    std::string expected = content;
                    expected.replace(
                        static_cast<std::size_t>(from + shift), static_cast<std::size_t>(length),
                        content.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(length)));
                    EXPECT_EQ(stream.getText(), expected)
                        << "length " << length << " from " << from << " shift " << shift << " short cuts "
                        << shortCuts;
                }
            }
        }
    }
    setShortCutsEnabled(before);
}
