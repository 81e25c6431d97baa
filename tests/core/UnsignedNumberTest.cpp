/*
 * Runs parseUnsignedLong over a table of texts and compares each result with the expected 32-bit
 * value.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/text/UnsignedNumber.h"

namespace {

TEST(UnsignedNumber, ReadsTheLeadingNumberModulo2To32) {
    // Negative numbers wrap round, so -4294967295 gives 1, but a magnitude above 4294967295 gives
    // 4294967295 with either sign.
    struct Case {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"1", 1u},
        {" \t+7", 7u},
        {"12abc", 12u},
        {"4294967295", 4294967295u},
        {"-1", 4294967295u},
        {"-4294967295", 1u},
        {"4294967296", 4294967295u},
        {"-4294967296", 4294967295u},
        {"99999999999999999999999", 4294967295u},
        {"", 0u},
        {"abc", 0u},
        {"-", 0u},
        {"- 1", 0u},
        {"3.9", 3u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quarnefold::parseUnsignedLong(c.text), c.value) << c.text;
}

} // namespace
