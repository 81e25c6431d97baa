#include "KXRuntime.h"
#include "core/node/DtaScriptVariable.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

using namespace Quarnefold;

TEST(EnvironmentFunctions, ReadWriteAndRemove) {
    const std::string name = "QUARNEFOLD_TEST_VARIABLE";
    KXRuntime::putEnv(name, "");
    EXPECT_FALSE(KXRuntime::existEnv(name));
    try {
        KXRuntime::getEnv(name);
        FAIL();
    } catch (const UtlException& e) {
        EXPECT_EQ(e.getMessage(), "variable 'QUARNEFOLD_TEST_VARIABLE' not found in the environment table");
    }

    EXPECT_EQ(KXRuntime::putEnv(name, "a=b c"), 0);
    EXPECT_TRUE(KXRuntime::existEnv(name));
    EXPECT_EQ(KXRuntime::getEnv(name), "a=b c");

    EXPECT_EQ(KXRuntime::putEnv(name, ""), 0); // an empty value removes it
    EXPECT_FALSE(KXRuntime::existEnv(name));

    try {
        KXRuntime::putEnv("A=B", "1");
        FAIL();
    } catch (const UtlException& e) {
        EXPECT_EQ(e.getMessage(), "error while trying to put environment entry 'A=B=1'");
    }
    EXPECT_THROW(KXRuntime::putEnv(std::string("A\0B", 3), "1"), UtlException);
    EXPECT_FALSE(KXRuntime::existEnv(std::string("PATH\0X", 6)));
}

TEST(EnvironmentFunctions, TableHoldsWholeEntries) {
    KXRuntime::putEnv("QUARNEFOLD_TABLE_TEST", "x=1");
    DtaScriptVariable table(nullptr, "table");
    table.setValue("old");
    table.pushItem("stale");
    EXPECT_EQ(KXRuntime::environTable(&table), 0);
    EXPECT_EQ(table.getValue(), nullptr);
    ASSERT_GT(table.getArraySize(), 0);
    bool found = false;
    for (int i = 0; i < table.getArraySize(); ++i) {
        DtaScriptVariable* item = table.getArrayNodeFromPosition(i);
        EXPECT_EQ(item->getNameView(), std::to_string(i));
        if (item->getValueView() == "QUARNEFOLD_TABLE_TEST=x=1") found = true;
        EXPECT_NE(item->getValueView(), "stale");
    }
    EXPECT_TRUE(found);
    KXRuntime::putEnv("QUARNEFOLD_TABLE_TEST", "");
    EXPECT_THROW(KXRuntime::environTable(nullptr), UtlException);
}

TEST(ProcessFunctions, SystemReportsOnlySuccessOrFailure) {
    const char* marker = "system_fixture.txt";
    std::remove(marker);
    EXPECT_EQ(KXRuntime::system(std::string("echo done > ") + marker), "");
    std::ifstream in(marker);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "done");
    std::remove(marker);

    const std::string failure = "The name specified isn't recognized as an executable";
    EXPECT_EQ(KXRuntime::system("exit 1"), failure);
    EXPECT_EQ(KXRuntime::system("no_such_program_for_quarnefold_tests 2>/dev/null"), failure);
    EXPECT_EQ(KXRuntime::system(""), failure); // a shell is there
    EXPECT_EQ(KXRuntime::system(std::string("true\0rm -rf x", 13)),
              "Unknown error encountered by command interpreter");
}

TEST(ProcessFunctions, SleepWaitsAndIgnoresNegativeTimes) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    EXPECT_EQ(KXRuntime::sleep(0), 0);
    EXPECT_EQ(KXRuntime::sleep(-5), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(50));
    start = Clock::now();
    KXRuntime::sleep(30);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
}
