// Conditional protected areas: lines commented out while their property is
// unset, active copies between temporary lines while it is set.
#include <gtest/gtest.h>

#include <set>

#include "template/ConditionalLines.h"

namespace Quarnefold::testing {

namespace {

const DtaCommentDelimiters comments{"//", "\n", "\r\n"};

DtaPropertyTest setOf(std::set<std::string> names) {
    return [names](std::string_view name) { return names.count(std::string(name)) != 0; };
}

} // namespace

TEST(ConditionalLinesTest, AFailedConditionCommentsOutEveryUserLine) {
    EXPECT_EQ(commentOutLines("a;\n//kept\nb;\n    ", "X", comments),
              "//##ifdef X##a;\n//kept\n//##ifdef X##b;\n    ");
    EXPECT_EQ(commentOutLines("a;\r\nlast", "!X", comments), "//##ifdef !X##a;\r\n//##ifdef !X##last");
    EXPECT_TRUE(conditionHolds("!X", setOf({})));
    EXPECT_FALSE(conditionHolds("X", setOf({})));
}

TEST(ConditionalLinesTest, SetPropertiesGetAnActiveCopyThatTheNextRunReplaces) {
    std::string commented = commentOutLines("a;\n", "X", comments);
    std::string once = resolveConditionalLines(commented, comments, setOf({"X"}));
    EXPECT_EQ(once, "//##ifdef X##a;\n//##temporary BEGIN##\r\na;\n//##temporary END##\r\n");
    EXPECT_EQ(resolveConditionalLines(once, comments, setOf({"X"})), once);
    EXPECT_EQ(resolveConditionalLines(once, comments, setOf({})), commented);
    // A negative condition written by a failed "!X" area comes back to life once X is unset.
    std::string negative = commentOutLines("b;\n", "!X", comments);
    EXPECT_EQ(resolveConditionalLines(negative, comments, setOf({})),
              "//##ifdef !X##b;\n//##temporary BEGIN##\r\nb;\n//##temporary END##\r\n");
    EXPECT_EQ(resolveConditionalLines("//##ifndef X##c;\n", comments, setOf({})),
              "//##ifndef X##c;\n//##temporary BEGIN##\r\nc;\n//##temporary END##\r\n");
}

TEST(ConditionalLinesTest, MarksThatAreNotWholeAreOrdinaryText) {
    const char* kept[] = {
        "user;\n//##temporary END##\nmine;\n//##temporary BEGIN##\n",
        "//##temporary BEGIN##\nmine;\n",
        "//##temporary BEGIN##\n//##temporary BEGIN##\n",
        "//##ifdef X no close\nline\n",
        "//##ifdef X##no comment end",
        "//##other##\n",
    };
    for (const char* text : kept)
        EXPECT_EQ(resolveConditionalLines(text, comments, setOf({"X"})), text) << text;
    EXPECT_EQ(resolveConditionalLines("a\n//##temporary BEGIN##\ncopy\n//##temporary END##\nb\n", comments,
                                      setOf({})),
              "a\nb\n");
}

} // namespace Quarnefold::testing
