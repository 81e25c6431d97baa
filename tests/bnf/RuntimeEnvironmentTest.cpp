/*
 * Checks the state a running clause parse relies on: the ignore mode and copy flag with the guards
 * that change them, the narrowed input, the local scope and the record of matched areas. start()
 * makes a stream the current input, and the code under test finds its characters and position
 * there. In the area tests a validator takes its beginning from the input location when it is
 * constructed and its end when validate() is called, so moving the location by hand stands for
 * matching text. storeMatchingAreas() then writes the record into tree, where areaText() looks it
 * up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "UtlException.h"
#include "bnf/BNFParseState.h"
#include "bnf/KXBNFRuntimeEnvironment.h"
#include "core/context/KXExecutionContext.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"

namespace qftest {
namespace {

using namespace Quarnefold;

// An ignore clause that consumes a run of '#' and notes the ignore mode in force while it runs. It
// succeeds even when there is no '#' to read.
class Clause : public EXECUTE_CLAUSE {
public:
    bool run(KXBNFRuntimeEnvironment& environment) override {
        seenMode = environment.getIgnoreMode();
        UtlTextStream& input = *KXExecutionContext::getInputStream();
        while (input.peekChar() == '#')
            input.readChar();
        return true;
    }
    int seenMode = -1;
};

class RuntimeEnvironmentTest : public ::testing::Test {
protected:
    void start(const std::string& text) {
        input = std::make_unique<UtlTextStream>(std::string_view(text));
        inputSwitch = std::make_unique<KXInputStreamSwitch>(input.get());
    }
    // Joins with commas the names stored under areas[position], then side, then key. The key is
    // the opposite end of the area: areaText("5", "end", "2") names the clauses that ended at 5
    // and began at 2. A position without an entry gives a different marker from a position that
    // lacks the side or the key, so a test can tell the two apart.
    std::string areaText(const char* position, const char* side, const char* key) {
        DtaScriptVariable* entry = tree.getNode("areas")->getArrayNodeFromKey(position);
        if (entry == nullptr) return "<no position>";
        DtaScriptVariable* list = entry->getNode(side);
        if (list == nullptr || list->getArrayNodeFromKey(key) == nullptr) return "<none>";
        std::string text;
        DtaScriptVariable* refs = list->getArrayNodeFromKey(key);
        for (int i = 0; i < refs->getArraySize(); ++i) {
            if (!text.empty()) text += ",";
            text += std::string(refs->getArrayNodeFromPosition(i)->getValueView());
        }
        return text;
    }

    std::unique_ptr<UtlTextStream> input;
    // Declared after the stream so that it is destroyed first, while the stream it points to still
    // exists.
    std::unique_ptr<KXInputStreamSwitch> inputSwitch;
    DtaScriptVariable tree{nullptr, "tree"};
};

TEST_F(RuntimeEnvironmentTest, GuardsRestoreWhatTheyFoundOnEveryWayOut) {
    Clause clause;
    KXBNFRuntimeEnvironment environment(nullptr, IGNORE_NONE, true);
    {
        KXBNFRuntimeIgnore outer(environment, IGNORE_CPP, nullptr);
        {
            // The inner guard replaces both mode and clause, so both must return to the outer
            // guard's values, not to those of the environment's constructor.
            KXBNFRuntimeIgnore inner(environment, IGNORE_CLAUSE, &clause);
            EXPECT_EQ(environment.getIgnoreClause(), &clause);
        }
        EXPECT_EQ(environment.getIgnoreMode(), IGNORE_CPP);
        EXPECT_EQ(environment.getIgnoreClause(), nullptr);
    }
    EXPECT_EQ(environment.getIgnoreMode(), IGNORE_NONE);
    try {
        KXBNFRuntimeTransformationMode off(environment, false);
        EXPECT_FALSE(environment.implicitCopy());
        // Leaves the scope by unwinding, so the flag can only be true again below if the guard's
        // destructor restored it.
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(environment.implicitCopy());
}

TEST_F(RuntimeEnvironmentTest, SkipsByModeAndRunsTheIgnoreClauseWithoutItself) {
    start("## x");
    UtlTextStream output(64);
    KXOutputStreamSwitch outputSwitch(&output);
    Clause clause;
    KXBNFRuntimeEnvironment environment(&clause, IGNORE_CLAUSE, true);
    EXPECT_EQ(environment.skipEmptyChars(), 0);
    // The environment was built with IGNORE_CLAUSE, yet the clause sees IGNORE_NONE. If the mode
    // stayed on, skipping inside the clause would start the clause again.
    EXPECT_EQ(clause.seenMode, IGNORE_NONE);
    EXPECT_EQ(input->getInputLocation(), 2);
    KXBNFRuntimeIgnore blanks(environment, IGNORE_BLANKS, nullptr);
    EXPECT_EQ(environment.skipEmptyChars(), 0);
    EXPECT_EQ(input->getInputLocation(), 3);
    // The clause moved from 0 to 2 with plain reads, which copy nothing. The blank skipped from 2
    // to 3 was copied because implicit copy is on, so the output holds just that blank.
    EXPECT_EQ(std::string(output.view()), " ");
    // The guard accepts an unknown mode; the exception comes from the skip that tries to use it.
    KXBNFRuntimeIgnore bad(environment, 11, nullptr);
    EXPECT_THROW(environment.skipEmptyChars(), UtlException);
}

TEST_F(RuntimeEnvironmentTest, ResizeOutsideTheContentChangesNothing) {
    start("abcdef");
    {
        KXBNFRuntimeResizeInput window(3);
        EXPECT_EQ(input->getSize(), 3);
    }
    EXPECT_EQ(input->getSize(), 6);
    {
        // The content has positions 0 to 5, so a limit of 6 is already outside it. The size must
        // stay 6 both inside the scope and after the guard is destroyed.
        KXBNFRuntimeResizeInput beyond(6);
        EXPECT_EQ(input->getSize(), 6);
    }
    EXPECT_EQ(input->getSize(), 6);
}

TEST_F(RuntimeEnvironmentTest, ClauseScopeNeverShadowsThisTree) {
    DtaThisNodeScope thisScope(&tree);
    tree.insertNode("shared")->setValue(std::string_view("outer"));
    KXBNFClauseScope scope;
    // The name exists in the tree behind this, so that node is returned and no local is made. The
    // name "local" is in neither place, so it is created in the scope and the tree stays as it
    // was.
    EXPECT_EQ(scope.getOrCreateLocalNode("shared"), tree.getNode("shared"));
    EXPECT_EQ(scope.getNode("local"), nullptr);
    DtaScriptVariable* local = scope.getOrCreateLocalNode("local");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(scope.getNode("local"), local);
    EXPECT_EQ(tree.getNode("local"), nullptr);
}

TEST_F(RuntimeEnvironmentTest, AreasOfNestedClauses) {
    start("0123456789ab");
    KXBNFRuntimeEnvironment environment(nullptr, IGNORE_NONE, false);
    environment.addClauseSignature("outer");
    environment.addClauseSignature("inner");
    environment.addClauseSignature("empty");
    environment.activateMatchingAreas();
    {
        // The outer area opens at 0 and is validated at 10. The validators built inside its scope
        // become its children.
        KXBNFRuntimeClauseMatchingAreaValidator outer("outer", &environment);
        input->setInputLocation(2);
        {
            KXBNFRuntimeClauseMatchingAreaValidator inner("inner", &environment);
            input->setInputLocation(5);
            inner.validate();
        }
        {
            KXBNFRuntimeClauseMatchingAreaValidator empty("empty", &environment);
            empty.validate();
        }
        {
            // Abandoned after its child succeeded: neither remains.
            KXBNFRuntimeClauseMatchingAreaValidator failed("inner", &environment);
            // Destroyed before its parent, after handing over an area that ends at 7. The parent
            // is then destroyed without validate(), which drops that area too.
            KXBNFRuntimeClauseMatchingAreaValidator child("inner", &environment);
            input->setInputLocation(7);
            child.validate();
        }
        {
            KXBNFRuntimeClauseMatchingAreaValidator late("inner", &environment);
            input->setInputLocation(9);
            late.validate();
        }
        // Removes the child that ended at 9 and keeps the one that ended exactly at 5.
        outer.purgeChildsAfterPosition(5);
        input->setInputLocation(10);
        outer.validate();
    }
    environment.storeMatchingAreas(tree);
    // There is one rule per signature added, and one area entry per position where a kept area
    // begins or ends: 0, 2, 5 and 10. The dropped areas leave no entry at 7 or 9.
    EXPECT_EQ(tree.getNode("rules")->getArraySize(), 3);
    EXPECT_EQ(tree.getNode("areas")->getArraySize(), 4);
    EXPECT_EQ(areaText("0", "begin", "10"), "outer");
    EXPECT_EQ(areaText("2", "begin", "5"), "inner");
    EXPECT_EQ(areaText("5", "end", "2"), "inner");
    EXPECT_EQ(areaText("10", "end", "0"), "outer");
    EXPECT_EQ(areaText("9", "end", "5"), "<no position>");
}

TEST_F(RuntimeEnvironmentTest, SameSpanOrdersOuterFirstAtBeginAndInnerFirstAtEnd) {
    start("0123456789");
    KXBNFRuntimeEnvironment environment(nullptr, IGNORE_NONE, false);
    environment.addClauseSignature("a");
    environment.addClauseSignature("b");
    environment.activateMatchingAreas();
    // Set before either validator is built, so both areas begin at 3.
    input->setInputLocation(3);
    {
        KXBNFRuntimeClauseMatchingAreaValidator a("a", &environment);
        {
            KXBNFRuntimeClauseMatchingAreaValidator b("b", &environment);
            input->setInputLocation(7);
            b.validate();
        }
        a.validate();
    }
    environment.storeMatchingAreas(tree);
    // Both areas span 3 to 7, so position alone cannot order them. Nesting does, as with brackets:
    // a opens, b opens, b closes, a closes.
    EXPECT_EQ(areaText("3", "begin", "7"), "a,b");
    EXPECT_EQ(areaText("7", "end", "3"), "b,a");
}

TEST_F(RuntimeEnvironmentTest, InactiveEnvironmentRecordsNothing) {
    start("abc");
    // activateMatchingAreas() is not called here, so even a validated area must leave no record.
    KXBNFRuntimeEnvironment environment(nullptr, IGNORE_NONE, false);
    {
        KXBNFRuntimeClauseMatchingAreaValidator validator("r", &environment);
        input->setInputLocation(2);
        validator.validate();
    }
    EXPECT_TRUE(environment.getMatchingAreas().empty());
}

} // namespace
} // namespace qftest
