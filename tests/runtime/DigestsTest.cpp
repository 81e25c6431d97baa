/*
 * Checks the MD5 digest and the UUID generator that scripts use. Known digests pin the one-shot
 * function, and the incremental interface is then compared with it on the same text, cut into
 * pieces of several sizes. The UUID tests look at the shape of the text, at repeats, and at
 * independence from the seed that scripts can set.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "KXRuntime.h"
#include "runtime/MD5.h"

using Quarnefold::KXRuntime;

namespace {

// Bytes 3, 10, 17, ... : a pattern that is not all the same byte.
std::string pattern(std::size_t n) {
    // Since 7 is odd, the sequence runs through all 256 byte values before it repeats. Index 36
    // gives 255, and index 37 gives 262 % 256 = 6.
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>((i * 7 + 3) % 256));
    return s;
}

TEST(ComputeMD5, AgreesWithTheRfc1321TestSuite) {
    struct Case {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KXRuntime::computeMD5(c.text), c.digest) << '"' << c.text << '"';
}

// MD5 appends one marker byte and an eight-byte length, then fills up to a multiple of 64. A text
// of 55 bytes just fits one block (55 + 1 + 8 = 64), while 56 bytes need a second one.
TEST(ComputeMD5, LengthsAcrossThePaddingAndBlockLimits) {
    struct Case {
        std::size_t length;
        const char* digest;
    } cases[] = {
        {55, "52C0E574E1198DE5FE3F8F11440DCB1B"}, {56, "46C9907FC908EE68B1E7B8E71286A518"},
        {63, "A62F6D59E837867693F042F5B8F5A236"}, {64, "7160B8FB5E9E4023D549C3971FBAEEAD"},
        {65, "70BD662E7AEFBDA85A0F7244167B7897"}, {1000, "10046F077F2082AC19676B8079F1CB1A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KXRuntime::computeMD5(pattern(c.length)), c.digest) << c.length;
}

TEST(ComputeMD5, DigestsEveryByteIncludingNul) {
    // The explicit length keeps the NUL and the b; a plain literal would end at the NUL.
    EXPECT_EQ(KXRuntime::computeMD5(std::string("a\0b", 3)), "70350F6027BCE3713F6B76473084309B");
}

TEST(MD5Context, PiecesOfAnySizeGiveTheOneShotDigest) {
    const std::string text = pattern(1000);
    const std::string expected = KXRuntime::computeMD5(text);
    // Sizes below, at and above the 64-byte block make the context buffer partial blocks in
    // different ways.
    for (std::size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 200u}) {
        Quarnefold::MD5Context context;
        Quarnefold::md5Initialize(context);
        for (std::size_t at = 0; at < text.size(); at += piece) {
            // The last piece may be shorter: in threes, 1000 bytes leave a single byte at the end.
            std::size_t n = std::min(piece, text.size() - at);
            Quarnefold::md5Update(context, reinterpret_cast<const unsigned char*>(text.data() + at), n);
            // An empty update, even with a null pointer, must not disturb the digest.
            Quarnefold::md5Update(context, nullptr, 0);
        }
        unsigned char digest[16];
        Quarnefold::md5Finalize(context, digest);
        std::string hex;
        for (unsigned char b : digest) {
            // High half first and in upper case, the form computeMD5 returns.
            hex.push_back("0123456789ABCDEF"[b >> 4]);
            hex.push_back("0123456789ABCDEF"[b & 15]);
        }
        EXPECT_EQ(hex, expected) << "pieces of " << piece;
    }
}

TEST(UUID, IsANewRandomVersion4IdentifierInTheStandardTextForm) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string id = KXRuntime::UUID();
        ASSERT_EQ(id.size(), 36u) << id;
        for (std::size_t p = 0; p < id.size(); ++p) {
            // The hyphens split the 32 digits into groups of 8, 4, 4, 4 and 12.
            if (p == 8 || p == 13 || p == 18 || p == 23) {
                EXPECT_EQ(id[p], '-') << id;
            } else {
                EXPECT_NE(std::string("0123456789abcdef").find(id[p]), std::string::npos) << id;
            }
        }
        // The third group starts with the version, here 4.
        EXPECT_EQ(id[14], '4') << id;
        // The fourth group starts with the variant, whose top two bits are 10, which leaves the
        // digits 8, 9, a and b.
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        EXPECT_TRUE(seen.insert(id).second) << "repeated " << id;
    }
}

TEST(UUID, DoesNotRepeatWhenTheScriptsSeedIsReset) {
    KXRuntime::randomSeed(7);
    std::string first = KXRuntime::UUID();
    // The same seed is set before both calls, so a UUID drawn from the scripts' generator would
    // come out equal to the first.
    KXRuntime::randomSeed(7);
    EXPECT_NE(KXRuntime::UUID(), first);
}

} // namespace
