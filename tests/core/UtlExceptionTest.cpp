/*
 * Checks what the constructors of the two exception types store and what their accessors return.
 */
#include "UtlException.h"

#include <gtest/gtest.h>

using namespace Quarnefold;

TEST(UtlException, CarriesMessageAndFinalFlag) {
    UtlException plain("boom");
    EXPECT_STREQ(plain.what(), "boom");
    EXPECT_FALSE(plain.isFinal());

    // The trace comes first and is kept apart from the message.
    UtlException rewrapped("trace\n", "new message", true);
    EXPECT_EQ(rewrapped.getMessage(), "new message");
    EXPECT_EQ(rewrapped.getTraceStack(), "trace\n");
    EXPECT_TRUE(rewrapped.isFinal());
}

TEST(UtlExitException, KeepsItsCodeAndFixedText) {
    // The text does not mention the code, so it must be read through getCode.
    UtlExitException e(3);
    EXPECT_EQ(e.getCode(), 3);
    EXPECT_STREQ(e.what(), "std::exception");
}
