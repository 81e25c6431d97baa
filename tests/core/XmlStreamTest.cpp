/*
 * Checks an XML writer and the matching readers of the same stream class. The writer keeps an
 * indentation that grows by a tab at a start tag and shrinks at an end tag, so its calls must be
 * nested as the elements are. An element with attributes is built in steps: its beginning, the
 * attributes, then one of two endings. Readers take the next item from a separate input stream, in
 * the order in which it was written, and return false if something else comes next.
 */
#include "core/stream/UtlXMLStream.h"
#include "core/text/UtlDate.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace Quarnefold;

TEST(XmlStream, ElementWithAttributesIsOneLine) {
    std::ostringstream out;
    UtlXMLStream xml(out);
    xml.writeStartTag("tree");
    // The tag stays open on its line until writeEmptyTagEnd or writeStartTagEnd closes it, so
    // attributes must come between the two.
    xml.writeStartTagBeginning("node");
    xml.writeStringAttribute("Value", "say \"a\" & <b>");
    // An undated date writes no attribute at all, which is why "when" is absent from the expected
    // text.
    xml.writeDateAttribute("when", UtlDate::undated());
    xml.writeBoolAttribute("URL", true);
    xml.writeIntAttribute("X", -3);
    xml.writeLongAttribute("size", 12345678901L);
    // Attributes write doubles with six decimals, whereas the double elements and pairs use the
    // shorter form, such as 0.1 or 1e+20.
    xml.writeDoubleAttribute("ratio", 0.5);
    xml.writeEmptyTagEnd();
    xml.writeStartTagBeginning("child");
    xml.writeStartTagEnd();
    xml.writeEmptyTag("leaf");
    // The child was closed by writeStartTagEnd, which indented like a start tag, so this end tag
    // takes that level back.
    xml.writeEndTagAfterAttributes("child");
    xml.writeEndTag("tree");
    EXPECT_EQ(out.str(), "<tree>\n"
                         "\t<node value=\"say &quot;a&quot; &amp; &lt;b&gt;\" URL=\"True\" x=\"-3\" "
                         "size=\"12345678901\" ratio=\"0.500000\" />\n"
                         "\t<child>\n"
                         "\t\t<leaf/>\n"
                         "\t</child>\n"
                         "</tree>\n");
    EXPECT_EQ(xml.getIndentation(), "");
    xml.writeEndTag("extra"); // more closings than openings stay at the margin
    EXPECT_EQ(xml.getIndentation(), "");
}

TEST(XmlStream, NormalizedNames) {
    std::ostringstream out;
    UtlXMLStream xml(out);
    EXPECT_EQ(xml.normalizeAttributeName("Name"), "name");
    EXPECT_EQ(xml.normalizeAttributeName("X"), "x");
    // A first capital is lowered unless another capital follows it, so an acronym keeps its
    // spelling; the "URL" attribute above stays as it is for the same reason.
    EXPECT_EQ(xml.normalizeAttributeName("XMLName"), "XMLName");
    EXPECT_EQ(xml.normalizeAttributeName("lower"), "lower");
    EXPECT_EQ(xml.normalizeAttributeName(""), "");
}

TEST(XmlStream, ValuesPairsAndReferences) {
    std::ostringstream out;
    UtlXMLStream xml(out);
    xml.writeJoinedNameStartTag("class", "Person");
    xml.writeIntElement(7);
    xml.writeDoubleElement(0.1);
    xml.writeStringElement("a&b");
    xml.writeBoolElement(false);
    // The arguments are day, month from 1, year, hour, minute, second and milliseconds: 5, 1, 2008
    // gives 05jan2008 and the final 7 gives .007.
    xml.writeDateElement(UtlDate(5, 1, 2008, 14, 3, 9, 7));
    // As an element an undated date is written out as a word, unlike the attribute, which is left
    // out.
    xml.writeDateElement(UtlDate::undated());
    xml.writeIntPair(1, 2);
    xml.writeStringPair("k", "v");
    xml.writeDoublePair("d", 1e20);
    xml.writeStringVectorPair("list", {"x", "y"});
    xml.writeDoubleVectorPair("nums", {2.5});
    // The second argument does not reach the output; type and ID alone are written.
    xml.writeReference("node", "ignored", "id1");
    xml.writeJoinedNameEndTag2("class", "Person");
    EXPECT_EQ(out.str(), "<class_Person>\n"
                         "\t<int value =\"7\" />\n"
                         "\t<double value =\"0.1\" />\n"
                         "\t<string value =\"a&b\" />\n"
                         "\t<bool value =\"False\"/>\n"
                         "\t<date value =\"05jan2008 14:03:09.007\" />\n"
                         "\t<date value =\"undated\" />\n"
                         "\t<pair key=\"1\" value =\"2\" />\n"
                         "\t<pair key=\"k\" value =\"v\" />\n"
                         "\t<pair key=\"d\" value =\"1e+20\" />\n"
                         "\t<pair key=\"list\" >\n"
                         "\t\t<string value=\"x\" >\n"
                         "\t\t<string value=\"y\" >\n"
                         "\t</pair>\n"
                         "\t<pair key=\"nums\" >\n"
                         "\t\t<double value=\"2.5\" >\n"
                         "\t</pair>\n"
                         "\t<reference type=\"node\" ID=\"id1\" />\n"
                         "</class_Person>\n");
}

TEST(XmlStream, ReadersTakeBackWhatTheWritersWrite) {
    std::ostringstream out;
    UtlXMLStream writer(out);
    writer.writeJoinedNameStartTag("class", "Person");
    writer.writeStartTagBeginning("node");
    // Quotes, ampersand and angle brackets are escaped on writing and must come back as the plain
    // characters.
    writer.writeStringAttribute("text", "a \"q\" & <t>");
    writer.writeDateAttribute("when", UtlDate(31, 12, 1999));
    writer.writeBoolAttribute("flag", true);
    writer.writeDoubleAttribute("ratio", -2.25);
    // The value does not fit in 32 bits, so it would come back changed if it passed through an
    // int.
    writer.writeLongAttribute("big", 9000000000L);
    writer.writeIntAttribute("small", -4);
    writer.writeStartTagEnd();
    writer.writeIntElement(42);
    writer.writeDoubleElement(1.5);
    writer.writeStringElement("plain");
    writer.writeBoolElement(true);
    writer.writeDateElement(UtlDate(5, 1, 2008, 14, 3, 9, 7));
    writer.writeStringPair("k", "v");
    writer.writeDoublePair("d", 3);
    writer.writeStringVectorPair("list", {"x", "y"});
    writer.writeDoubleVectorPair("nums", {0.5, 4});
    writer.writeReference("node", "", "id9");
    writer.writeEmptyTag("leaf");
    writer.writeEndTagAfterAttributes("node");
    writer.writeJoinedNameEndTag("class", "Person");

    std::istringstream in(out.str());
    // The constructor wants an output stream, but this object only reads; its input is the
    // separate stream set on the next line.
    UtlXMLStream reader(out);
    reader.setInput(&in);
    std::string first, second, name, text, key;
    // The joined name class_Person is split again into its two parts.
    ASSERT_TRUE(reader.readJoinedNameStartTag2(first, second));
    EXPECT_EQ(first + "/" + second, "class/Person");
    // A reader that does not match must give back what it looked at, or the start tag read next
    // would be lost.
    EXPECT_FALSE(reader.readEndTag(name)); // not next: the input stays
    ASSERT_TRUE(reader.readStartTagBeginning(name));
    EXPECT_EQ(name, "node");
    ASSERT_TRUE(reader.readStringAttribute(name, text));
    EXPECT_EQ(text, "a \"q\" & <t>");
    UtlDate date = UtlDate::undated();
    ASSERT_TRUE(reader.readDateAttribute(name, date));
    // A date without a time of day is printed without one.
    EXPECT_EQ(date.toString(), "31dec1999");
    bool flag = false;
    ASSERT_TRUE(reader.readBoolAttribute(name, flag));
    EXPECT_TRUE(flag);
    double number = 0;
    ASSERT_TRUE(reader.readDoubleAttribute(name, number));
    EXPECT_EQ(number, -2.25);
    long big = 0;
    ASSERT_TRUE(reader.readLongAttribute(name, big));
    EXPECT_EQ(big, 9000000000L);
    int small = 0;
    ASSERT_TRUE(reader.readIntAttribute(name, small));
    EXPECT_EQ(small, -4);
    ASSERT_TRUE(reader.readStartTagEnd());
    int integer = 0;
    // The next element holds 42, which would parse as a double, but its tag is int. The refusal
    // leaves it for readIntElement.
    EXPECT_FALSE(reader.readDoubleElement(number));
    ASSERT_TRUE(reader.readIntElement(integer));
    EXPECT_EQ(integer, 42);
    ASSERT_TRUE(reader.readDoubleElement(number));
    EXPECT_EQ(number, 1.5);
    ASSERT_TRUE(reader.readStringElement(text));
    EXPECT_EQ(text, "plain");
    ASSERT_TRUE(reader.readBoolElement(flag));
    ASSERT_TRUE(reader.readDateElement(date));
    EXPECT_EQ(date.toString(), "05jan2008 14:03:09.007");
    ASSERT_TRUE(reader.readStringPair(key, text));
    EXPECT_EQ(key + "=" + text, "k=v");
    ASSERT_TRUE(reader.readDoublePair(key, number));
    EXPECT_EQ(number, 3);
    std::vector<std::string> texts;
    ASSERT_TRUE(reader.readStringVectorPair(key, texts));
    EXPECT_EQ(texts, (std::vector<std::string>{"x", "y"}));
    std::vector<double> numbers;
    ASSERT_TRUE(reader.readDoubleVectorPair(key, numbers));
    // The 4 was written without decimals and still reads back as a double.
    EXPECT_EQ(numbers, (std::vector<double>{0.5, 4}));
    std::string type, identifier;
    ASSERT_TRUE(reader.readReference(type, identifier));
    EXPECT_EQ(type + ":" + identifier, "node:id9");
    ASSERT_TRUE(reader.readEmptyTag(name));
    EXPECT_EQ(name, "leaf");
    ASSERT_TRUE(reader.readEndTagAfterAttributes(name));
    EXPECT_EQ(name, "node");
    ASSERT_TRUE(reader.readJoinedNameEndTag2(first, second));
    // The last end tag has been consumed, so no start tag is left to find.
    EXPECT_FALSE(reader.readStartTag(name));
}
