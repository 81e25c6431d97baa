#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "commands/Builtin.h"
#include "commands/Language.h"

using namespace Quarnefold;

// The reference of the built-ins is the users' only list of them: a row added to
// the language table without its line there is a built-in nobody can find.
TEST(BuiltinReference, EveryRowIsDocumented) {
    std::ifstream in(std::string(QF_SOURCE_DIR) + "/docs/reference/builtins.md");
    ASSERT_TRUE(in) << "docs/reference/builtins.md";
    std::stringstream page;
    page << in.rdbuf();
    const std::string text = page.str();
    for (auto* tables : {&language().functionTables, &language().procedureTables})
        for (auto& table : *tables)
            for (const Builtin& row : table)
                EXPECT_NE(text.find("| `" + std::string(row.name) + "("), std::string::npos)
                    << row.name << " is missing from docs/reference/builtins.md";
}
