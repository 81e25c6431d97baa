/*
 * Tests the conversions between text and its escaped, URL-encoded or hexadecimal forms. Most tests
 * run a table of inputs against exact outputs, and many of the inputs hold control characters,
 * bytes above 127 or embedded NULs, since signed characters and C strings go wrong there. Error
 * cases compare the complete message of the exception, so a change of wording or punctuation in
 * the runtime shows up here. The byte functions take and return hexadecimal text, two digits to a
 * byte.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "KXRuntime.h"

using Quarnefold::KXRuntime;
using Quarnefold::UtlException;

namespace {

// Runs the call and returns its exception message. The marker returned otherwise differs from the
// expected messages, so a call that wrongly succeeds fails the comparison. Exceptions of other
// types pass through.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const UtlException& e) {
        return e.getMessage();
    }
    return "<no exception>";
}

TEST(Compose, CAdaAndSqlEscapes) {
    // The texts are std::string so that they can hold a NUL. The C and Ada forms stop at it: five
    // bytes starting with ab and a NUL give just ab. Ada doubles the double quote and leaves
    // backslashes and newlines alone; SQL doubles the single quote but uses backslash escapes for
    // the double quote and the tab.
    struct Case {
        // A plain function pointer lets one table cover the three functions, which share this
        // signature.
        std::string (*compose)(const std::string&);
        std::string text;
        std::string expected;
    } cases[] = {
        {KXRuntime::composeCLikeString, "\t\"\\x", "\\t\\\"\\\\x"},
        {KXRuntime::composeCLikeString, "\a\b\n\v\f\r", "\\a\\b\\n\\v\\f\\r"},
        {KXRuntime::composeCLikeString, "\x1b\x01\xe9'", "\x1b\x01\xe9'"},
        {KXRuntime::composeCLikeString, std::string("ab\0\"c", 5), "ab"},
        {KXRuntime::composeAdaLikeString, "say \"hi\"", "say \"\"hi\"\""},
        {KXRuntime::composeAdaLikeString, std::string("\"\0\"", 3), "\"\""},
        {KXRuntime::composeAdaLikeString, "a\\b\n", "a\\b\n"},
        {KXRuntime::composeSQLLikeString, "it's", "it''s"},
        {KXRuntime::composeSQLLikeString, "\"'", "\\\"''"},
        {KXRuntime::composeSQLLikeString, "a\tb''", "a\\tb''''"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.compose(c.text), c.expected) << c.text;
}

TEST(Compose, HtmlEntitiesFollowTheLatin1Table) {
    // Input is read as Latin-1, one byte to a character, so 0xE9 becomes eacute.
    EXPECT_EQ(KXRuntime::composeHTMLLikeString("a<b & \xe9"), "a&lt;b &amp; &eacute;");
    EXPECT_EQ(KXRuntime::composeHTMLLikeString("\"'>"), "&quot;&#39;&gt;");
    // The guillemets are numeric references; bytes outside the table pass.
    EXPECT_EQ(KXRuntime::composeHTMLLikeString("\xab x \xbb"), "&#147; x &#148;");
    // The table has gaps: these accented letters pass unchanged although 0xE9 above is converted.
    EXPECT_EQ(KXRuntime::composeHTMLLikeString("\xe1\xf2\xfa\xa0\xc9"), "\xe1\xf2\xfa\xa0\xc9");
    EXPECT_EQ(KXRuntime::composeHTMLLikeString("\xd8\xde\xdf\xff\xa9\xb0"),
              "&Oslash;&THORN;&szlig;&yuml;&copy;&#176;");
    // Every byte is read, NUL included.
    EXPECT_EQ(KXRuntime::composeHTMLLikeString(std::string("<\0>", 3)), std::string("&lt;\0&gt;", 9));
}

TEST(Url, EncodeKeepsOnlyLettersAndDigits) {
    // Other bytes become a percent sign and two upper-case digits. A space gives %20 and not a
    // plus, although the decoder reads a plus as a space.
    EXPECT_EQ(KXRuntime::encodeURL("a b-c/"), "a%20b%2Dc%2F");
    EXPECT_EQ(KXRuntime::encodeURL("Az09+_.~"), "Az09%2B%5F%2E%7E");
    // Bytes count as unsigned: 0xFF must give FF and not a negative number.
    EXPECT_EQ(KXRuntime::encodeURL(std::string("\0\xff", 2)), "%00%FF");
}

TEST(Url, DecodeReadsPlusAndDigitsOfEitherCase) {
    // Expected results are std::string because %00 decodes to a real NUL inside the text. A
    // percent sign needs two characters after it, so "ab%4" is copied as it stands.
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"a+b%2d%2F", "a b-/"},
        {"%41%62%7a%7A", "Abzz"},
        {"%00x", std::string("\0x", 2)},
        {"%e9", "\xe9"},
        // An incomplete tail is copied, and nothing past the end is read.
        {"ab%", "ab%"},
        {"ab%4", "ab%4"},
        {"%", "%"},
        {"%%41", "T1"}, // digits are not checked: '%' and '4' make the byte 84
    };
    for (const Case& c : cases)
        EXPECT_EQ(KXRuntime::decodeURL(c.text), c.expected) << c.text;
}

TEST(Bytes, CharacterConversions) {
    EXPECT_EQ(KXRuntime::charToInt("A"), 65);
    EXPECT_EQ(KXRuntime::charToInt("\xff"), 255);
    // Anything but exactly one character gives 0, the same result as a NUL would have.
    EXPECT_EQ(KXRuntime::charToInt(""), 0);
    EXPECT_EQ(KXRuntime::charToInt("AB"), 0);
    EXPECT_EQ(KXRuntime::charToByte("A"), "41");
    EXPECT_EQ(KXRuntime::charToByte("\xfe"), "FE");
    EXPECT_EQ(KXRuntime::charToByte(""), "00");
    // Longer text is an error here, unlike in charToInt, and the message shows the tab in escaped
    // form.
    EXPECT_EQ(messageOf([] { KXRuntime::charToByte("A\tB"); }),
              "charToByte('A\\tB'): the parameter is bigger than a character");
    EXPECT_EQ(KXRuntime::byteToChar("41"), "A");
    EXPECT_EQ(KXRuntime::byteToChar("fe"), "\xfe");
    // The zero byte comes back as empty text, which mirrors charToByte turning empty text into 00.
    EXPECT_EQ(KXRuntime::byteToChar("00"), "");
}

// The length is checked first: one or three characters fail as a whole, and just a pair gets its
// digits examined. The culprit may stand in either position, and a control character is escaped
// where the message names the digit.
TEST(Bytes, ByteToCharErrors) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"4", "'4' isn't recognized as a byte"},
        {"411", "'411' isn't recognized as a byte"},
        {"\t", "'\\t' isn't recognized as a byte"},
        {"4G", "byteToChar((\"4G\"): invalid hexadecimal digit 'G' encountered"},
        {"G4", "byteToChar((\"G4\"): invalid hexadecimal digit 'G' encountered"},
        {"4:", "byteToChar(\"4:\"): invalid hexadecimal digit ':' encountered"},
        {"g0", "byteToChar((\"g0\"): invalid hexadecimal digit 'g' encountered"},
        {"4\t", "byteToChar(\"4\t\"): invalid hexadecimal digit '\\t' encountered"},
        {"4\xe9", "byteToChar(\"4\xe9\"): invalid hexadecimal digit '\xe9' encountered"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf([&] { KXRuntime::byteToChar(c.text); }), c.message);
}

// The least significant byte comes first, so these values hold on little-endian machines. 258 is 1
// * 256 + 2 and therefore gives 02 and then 01.
TEST(Bytes, IntegersInMachineOrder) {
    EXPECT_EQ(KXRuntime::longToBytes(1), "01000000");
    EXPECT_EQ(KXRuntime::longToBytes(0xA1B2C3D4u), "D4C3B2A1");
    EXPECT_EQ(KXRuntime::bytesToLong("01000000"), 1u);
    // The largest value must come back unsigned, as 4294967295 and not as -1.
    EXPECT_EQ(KXRuntime::bytesToLong("FFFFFFFF"), 4294967295u);
    // Digits are written in upper case but read in either case.
    EXPECT_EQ(KXRuntime::bytesToLong("d4c3b2a1"), 0xA1B2C3D4u);
    EXPECT_EQ(KXRuntime::shortToBytes(258), "0201");
    EXPECT_EQ(KXRuntime::bytesToShort("0201"), 258);
    EXPECT_EQ(KXRuntime::bytesToShort("ffff"), 65535);
}

// The swap works on the text: pairs of digits change places while the digits within a pair stay in
// order. Lower-case input comes out in upper case, so abcd becomes CDAB.
TEST(Bytes, NetworkOrderSwaps) {
    EXPECT_EQ(KXRuntime::hostToNetworkLong("0A0B0C0D"), "0D0C0B0A");
    EXPECT_EQ(KXRuntime::networkLongToHost("01020304"), "04030201");
    EXPECT_EQ(KXRuntime::hostToNetworkShort("abcd"), "CDAB");
    EXPECT_EQ(KXRuntime::networkShortToHost("1234"), "3412");
}

TEST(Bytes, SequenceErrors) {
    // Long sequences need eight digits and short ones four; a wrong length is reported before any
    // digit is looked at. Bad digits have two wordings, one for the conversions to a number and
    // another for the byte-order swaps. Quotes and newlines from the input appear escaped.
    struct Case {
        // std::function hides the different return types, so one table can hold calls to all six
        // functions.
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {[] { KXRuntime::bytesToLong("0100000"); }, "'0100000' isn't recognized as a 4-bytes sequence"},
        {[] { KXRuntime::hostToNetworkLong("\"1\""); }, "'\\\"1\\\"' isn't recognized as a 4-bytes sequence"},
        {[] { KXRuntime::networkLongToHost(""); }, "'' isn't recognized as a 4-bytes sequence"},
        {[] { KXRuntime::bytesToShort("12345"); }, "'12345' isn't recognized as a 2-bytes sequence"},
        {[] { KXRuntime::hostToNetworkShort("1"); }, "'1' isn't recognized as a 2-bytes sequence"},
        {[] { KXRuntime::networkShortToHost("12"); }, "'12' isn't recognized as a 2-bytes sequence"},
        {[] { KXRuntime::bytesToLong("0100000G"); },
         "invalid hexadecimal digit in the sequence of bytes '0100000G'"},
        {[] { KXRuntime::bytesToShort("x100"); },
         "invalid hexadecimal digit in the sequence of bytes 'x100'"},
        {[] { KXRuntime::hostToNetworkLong("0A0B0C0-"); },
         "invalid hexadecimal representation in '0A0B0C0-'"},
        {[] { KXRuntime::networkLongToHost("0A0B 0C0"); },
         "invalid hexadecimal representation in '0A0B 0C0'"},
        {[] { KXRuntime::hostToNetworkShort("12\n4"); }, "invalid hexadecimal representation in '12\\n4'"},
        {[] { KXRuntime::networkShortToHost("zz12"); }, "invalid hexadecimal representation in 'zz12'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.call), c.message);
}

} // namespace
