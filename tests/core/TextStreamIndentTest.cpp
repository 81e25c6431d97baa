/*
 * Runs the C++ indenter of UtlTextStream over small sources and compares the whole text with tabs
 * in place. The depth of a line follows from the braces and access labels before it, while
 * strings, character literals and comments must not count. The indenter works on the stream in
 * place and returns whether it changed anything.
 */
#include "core/stream/UtlTextStream.h"

#include <gtest/gtest.h>

using namespace Quarnefold;

namespace {

// The flag is optional, so tests that care about the text alone can leave it out.
std::string indented(const std::string& text, bool* changed = nullptr) {
    UtlTextStream stream(text);
    bool result = stream.indentAsCpp();
    if (changed) *changed = result;
    return stream.getText();
}

} // namespace

TEST(TextStreamIndent, BracesLabelsAndSpecialLines) {
    // An access label sits one level inside the class and pushes the members after it one level
    // further, until the next label or the closing brace. A space before the colon is allowed.
    // Lines starting with # move to column one, the "//##" line keeps its blanks, and the empty
    // line gets no tabs. The switch opens and closes on one line, so its labels change nothing.
    const std::string source = "class A {\n"
                               "public:\n"
                               "void f() {\n"
                               "  if (x) {\n"
                               "y();\n"
                               "     }\n"
                               "}\n"
                               "private:\n"
                               "int z;\n"
                               "protected :\n"
                               "int w;\n"
                               "};\n"
                               "   #define X  1\n"
                               "   //## marker\n"
                               "\n"
                               "switch (k) { case 1: a(); default: b(); }\n";
    const std::string expected = "class A {\n"
                                 "\tpublic:\n"
                                 "\t\tvoid f() {\n"
                                 "\t\t\tif (x) {\n"
                                 "\t\t\t\ty();\n"
                                 "\t\t\t}\n"
                                 "\t\t}\n"
                                 "\tprivate:\n"
                                 "\t\tint z;\n"
                                 "\tprotected :\n"
                                 "\t\tint w;\n"
                                 "};\n"
                                 "#define X  1\n"
                                 "   //## marker\n"
                                 "\n"
                                 "switch (k) { case 1: a(); default: b(); }\n";
    bool changed = false;
    EXPECT_EQ(indented(source, &changed), expected);
    EXPECT_TRUE(changed);
    // Indented text must come out unchanged and be reported as such, which guards against
    // indentation that grows with each run.
    EXPECT_EQ(indented(expected, &changed), expected);
    EXPECT_FALSE(changed);
}

TEST(TextStreamIndent, LiteralsAndCommentsAreNotCode) {
    // Inside the comment the line with the star stands one column right of the opening, three
    // blanks against two, and keeps that offset after the tab. The closing mark at column one
    // stays there. A case label followed by code adds no level, and the double colon in
    // std::string is not taken for a label.
    const std::string source = "f() {\n"
                               "x = \"{ not a brace\";\n"
                               "c = '}'; // } neither\n"
                               "  /* a comment {\n"
                               "   * aligned\n"
                               "\n"
                               "*/\n"
                               "case A: y();\n"
                               "std::string s;\n"
                               "}\n";
    const std::string expected = "f() {\n"
                                 "\tx = \"{ not a brace\";\n"
                                 "\tc = '}'; // } neither\n"
                                 "\t/* a comment {\n"
                                 "\t * aligned\n"
                                 "\n"
                                 "*/\n"
                                 "\tcase A: y();\n"
                                 "\tstd::string s;\n"
                                 "}\n";
    EXPECT_EQ(indented(source), expected);
}

TEST(TextStreamIndent, StartsFromTheBeginningEachTime) {
    UtlTextStream stream("a {\nb;\n}\n");
    // With the input location at the end there is nothing left to read, so this fails if the
    // indenter starts from there.
    stream.setInputLocation(stream.getSize());
    EXPECT_TRUE(stream.indentAsCpp());
    EXPECT_EQ(stream.getText(), "a {\n\tb;\n}\n");
    stream.setOutputLocation(stream.getSize());
    // Appends behind the block that is already indented. The second run must leave the first block
    // alone, indent the new one and put the output location at the end.
    stream.writeString("c {\nd;\n}\n");
    EXPECT_TRUE(stream.indentAsCpp());
    EXPECT_EQ(stream.getText(), "a {\n\tb;\n}\nc {\n\td;\n}\n");
    EXPECT_EQ(stream.getOutputLocation(), stream.getSize());

    // A string and a brace that stay open to the end of the text must not stop the indenter or
    // lose characters.
    UtlTextStream open("x {\n\"never closed\n");
    EXPECT_TRUE(open.indentAsCpp());
    EXPECT_EQ(open.getText(), "x {\n\t\"never closed\n");
}
