/*
 * Checks hex conversion in both directions and the ASCII character classes, with attention to zero
 * bytes, digit case and bytes above 127.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/Ascii.h"
#include "core/text/HexText.h"

namespace {

TEST(HexText, BytesRoundTripThroughDigitsOfEitherCase) {
    std::string hex;
    // The explicit 4 keeps the leading zero byte, at which a plain literal would end.
    Quarnefold::appendHex(hex, std::string("\x00\x7f\x80\xff", 4));
    EXPECT_EQ(hex, "007F80FF");
    unsigned char bytes[4] = {};
    ASSERT_TRUE(Quarnefold::hexToBytes("007f80Ff", bytes, 4));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), std::string("\x00\x7f\x80\xff", 4));
    // Room for 8 digits and the terminating zero.
    char digits[9];
    Quarnefold::bytesToHex(bytes, digits, 4);
    EXPECT_STREQ(digits, "007F80FF");
    EXPECT_FALSE(Quarnefold::hexToBytes("00g0", bytes, 2));
    // A space is refused, not skipped.
    EXPECT_FALSE(Quarnefold::hexToBytes("0 00", bytes, 2));
}

TEST(Ascii, ClassesIgnoreBytesAbove127) {
    for (int c = 128; c < 256; ++c) {
        // Where char is signed, 128 arrives as -128 and must still match no class.
        char b = static_cast<char>(c);
        EXPECT_FALSE(Quarnefold::Ascii::isLetter(b) || Quarnefold::Ascii::isDigit(b) ||
                     Quarnefold::Ascii::isIdentifierChar(b) || Quarnefold::Ascii::isHexDigit(b));
        EXPECT_EQ(Quarnefold::Ascii::toLower(b), b);
        EXPECT_EQ(Quarnefold::Ascii::toUpper(b), b);
    }
    EXPECT_EQ(Quarnefold::Ascii::hexValue('f'), 15);
    EXPECT_EQ(Quarnefold::Ascii::hexValue('G'), -1);
    EXPECT_TRUE(Quarnefold::Ascii::isIdentifierStart('_'));
    EXPECT_FALSE(Quarnefold::Ascii::isIdentifierStart('1'));
}

} // namespace
