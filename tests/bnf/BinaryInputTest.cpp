/*
 * Feeds all 256 byte values through a mix of token readers under several ignore modes, and expects
 * the input to be consumed and copied unchanged.
 */
#include "MatcherFixture.h"

#include "bnf/Steppers.h"
#include "bnf/TokenReaders.h"

namespace qftest {
namespace {

using BinaryInputTest = MatcherTest;

TEST_F(BinaryInputTest, EveryByteValueIsReadAndCopiedAsItIs) {
    std::string bytes;
    // Three rounds make 768 bytes, so byte 255 is also followed by byte 0.
    for (int round = 0; round < 3; ++round) {
        for (int c = 0; c < 256; ++c)
            bytes += static_cast<char>(c);
    }
    for (int mode : {IGNORE_NONE, IGNORE_BLANKS, IGNORE_CPP, IGNORE_HTML, IGNORE_LATEX}) {
        SCOPED_TRACE(mode);
        start(bytes, mode, true);
        auto complement = std::make_unique<BNFComplementary>(&grammar, nullptr, false);
        complement->add(ch('\0'));
        auto anything = alt(rep(1, -1, range('a', 'z')),
                            std::make_unique<BNFReadCString>(&grammar, nullptr, false, false),
                            std::make_unique<BNFReadNumeric>(&grammar, nullptr, false, false),
                            std::make_unique<BNFReadByte>(&grammar, nullptr, false), std::move(complement));
        // The end-of-file step forces the repetition to account for the whole input.
        auto all = seq(rep(0, -1, std::move(anything)), eof());
        EXPECT_EQ(match(*all), BNF_MATCH);
        EXPECT_EQ(at(), static_cast<int>(bytes.size()));
        // Blanks and comments skipped by a mode must still reach the output.
        EXPECT_EQ(copied(), bytes);
    }
}

} // namespace
} // namespace qftest
