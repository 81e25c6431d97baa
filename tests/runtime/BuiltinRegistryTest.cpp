/*
 * Checks the tables of built-ins that language() hands out. Function tables and procedure tables
 * are kept apart, and a name may occur once in each kind. One test pins the total of function
 * rows, and others look up chosen rows by name and compare their arities and receiver position.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commands/Builtin.h"
#include "commands/Language.h"

using namespace Quarnefold;

namespace {

// Compares by content, since name is a std::string, and returns the first match as a pointer into
// the table itself, or null when no row has the name.
const Builtin* find(const std::vector<std::span<const Builtin>>& tables, const std::string& name) {
    for (auto& table : tables)
        for (const Builtin& row : table)
            if (name == row.name) return &row;
    return nullptr;
}

} // namespace

// A name registered twice would leave the winner to the table order.
TEST(BuiltinRegistry, EveryNameHasOneRow) {
    for (auto* tables : {&language().functionTables, &language().procedureTables}) {
        // A fresh set for each kind of table, so a function and a procedure may share a name.
        std::set<std::string> seen;
        for (auto& table : *tables)
            for (const Builtin& row : table)
                EXPECT_TRUE(seen.insert(row.name).second) << row.name;
    }
}

TEST(BuiltinRegistry, EveryPredefinedFunctionIsRegistered) {
    std::size_t count = 0;
    for (auto& table : language().functionTables)
        count += table.size();
    // Adding or removing a function row means changing this number too.
    EXPECT_EQ(count, 210u);
}

TEST(BuiltinRegistry, DefaultsAndReceivers) {
    struct Case {
        const char* name;
        int arity;
        int minArity;
        int receiver;
    };
    const Case cases[] = {
        {"loadFile", 2, 1, 0},      {"loadBinaryFile", 2, 1, 0}, {"indentFile", 2, 1, 0},
        {"replaceString", 3, 3, 2}, {"findElement", 2, 2, 1},    {"getNow", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Builtin* row = find(language().functionTables, c.name);
        // ASSERT leaves the test here on a missing row, before the lines below dereference the
        // pointer.
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->arity, c.arity) << c.name;
        EXPECT_EQ(row->getMinArity(), c.minArity) << c.name;
        EXPECT_EQ(row->thisPosition, c.receiver) << c.name;
    }
}

// The deprecated names are read as these, so each needs a row.
TEST(BuiltinRegistry, ReplacementsOfDeprecatedNamesAreRegistered) {
    for (const char* name : {"getArraySize", "getNow", "getProperty", "trimLeft", "trimRight", "trim",
                             "getLastReadChars", "getInputLocation", "getMarkupKey"})
        EXPECT_NE(find(language().functionTables, name), nullptr) << name;
}
