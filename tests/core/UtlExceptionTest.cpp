#include "UtlException.h"
#include "core/UtlScriptCallStack.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

using namespace Quarnefold;

TEST(UtlException, CarriesMessageAndFinalFlag) {
    UtlException plain("boom");
    EXPECT_STREQ(plain.what(), "boom");
    EXPECT_FALSE(plain.isFinal());

    UtlException rewrapped("trace\n", "new message", true);
    EXPECT_EQ(rewrapped.getMessage(), "new message");
    EXPECT_EQ(rewrapped.getTraceStack(), "trace\n");
    EXPECT_TRUE(rewrapped.isFinal());
}

TEST(UtlExitException, KeepsItsCodeAndFixedText) {
    UtlExitException e(3);
    EXPECT_EQ(e.getCode(), 3);
    EXPECT_STREQ(e.what(), "std::exception");
}

TEST(UtlScriptCallStack, TraceShowsLinesOrOffsets) {
    const char* path = "callstack_fixture.qfs";
    {
        std::ofstream out(path);
        out << "a;\nb;\nc;\n";
    }
    UtlScriptCallStack::setLocation(path, 0); // the never-popped main scope
    {
        UtlScriptCallStack call(path, "f", 6);
        UtlScriptCallStack::setLocation(path, 3);
        UtlException e("failed");
        EXPECT_EQ(e.getTraceStack().substr(e.getTraceStack().find("callstack_fixture.qfs(2): f")),
                  "callstack_fixture.qfs(2): f\n");
    }
    std::remove(path);
    UtlScriptCallStack missing("gone.qfs", "g", 5);
    std::string trace = UtlScriptCallStack::getTrace();
    EXPECT_NE(trace.find("\"gone.qfs\" offset[5]: g\n"), std::string::npos);
}
