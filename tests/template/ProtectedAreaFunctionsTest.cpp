// The protected-area built-ins on the innermost generation.
#include <gtest/gtest.h>

#include <functional>

#include "GenerationFixture.h"
#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/Builtin.h"
#include "core/node/DtaScriptVariable.h"
#include "template/ProtectedAreaFunctions.h"

namespace Quarnefold::testing {

namespace {

// A call that raises nothing yields "<no error>", so a missing exception shows up as a plain text
// mismatch. Exceptions other than UtlException pass through to the test.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const UtlException& e) {
        return e.getMessage();
    }
    return "<no error>";
}

std::vector<std::string> itemsOf(DtaScriptVariable& list) {
    std::vector<std::string> items;
    // Positions run upwards from 0, so the result keeps the order of the list and can be compared
    // with a literal such as {"a", "b"}.
    for (int i = 0; i < list.getArraySize(); ++i) {
        DtaScriptVariable* item = list.getArrayNodeFromPosition(i);
        // Key and value are both the name.
        EXPECT_EQ(list.getArrayNodeFromKey(item->getValueView()), item);
        items.emplace_back(item->getValueView());
    }
    return items;
}

} // namespace

TEST_F(GenerationTest, AreaBuiltinsWorkOnTheInnermostGeneration) {
    generate("p.txt", [&](UtlTextStream& out) {
        out.writeString("head\n");
        // "b" goes in before "a", so the order "a", "b" expected from the next run shows that the
        // keys don't come back in the order of the file.
        KXRuntime::populateProtectedArea("b", "user b\n");
        KXRuntime::populateProtectedArea("a", "user a\n");
    });
    DtaScriptVariable list(nullptr, "list");
    // With a value and an item already present, the checks below can tell that
    // getProtectedAreaKeys empties the list before filling it: the value becomes null and "junk"
    // is gone.
    list.setValue("old");
    list.addItem("junk");
    generate("p.txt", [&](UtlTextStream& out) {
        EXPECT_EQ(KXRuntime::getProtectedArea("a"), "user a\n");
        EXPECT_EQ(KXRuntime::getProtectedArea("none"), "");
        EXPECT_EQ(KXRuntime::getProtectedAreaKeys(&list), 2);
        EXPECT_EQ(list.getValue(), nullptr);
        EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(KXRuntime::getProtectedAreaKeys(nullptr), -1);
        out.writeString("HEAD\n");
        // Reading "a" with getProtectedArea did not use it up, so it can still be placed here.
        // Placing does use it up, which is why the next call throws.
        KXRuntime::setProtectedArea("a");
        EXPECT_EQ(messageOf([] { KXRuntime::setProtectedArea("a"); }),
                  "protected area called \"a\" has already been generated");
        EXPECT_EQ(KXRuntime::remainingProtectedAreas(&list), 1);
        EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"b"}));
        // Removing takes "b" out of the remaining areas. A second removal answers false, the same
        // as for a name that never existed, and does not throw.
        EXPECT_TRUE(KXRuntime::removeProtectedArea("b"));
        EXPECT_FALSE(KXRuntime::removeProtectedArea("b"));
        EXPECT_FALSE(KXRuntime::removeProtectedArea("none"));
        EXPECT_EQ(KXRuntime::remainingProtectedAreas(&list), 0);
        EXPECT_EQ(list.getArraySize(), 0);
    });
    // The removed area is neither placed nor appended after a banner.
    EXPECT_EQ(folder.read("p.txt"), "HEAD\n//##protect##\"a\"\r\nuser a\n//##protect##\"a\"\r\n");
}

TEST_F(GenerationTest, AreaBuiltinsNeedAGeneration) {
    DtaScriptVariable list(nullptr, "list");
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"'setProtectedArea()' needs a template output being generated",
         [] { KXRuntime::setProtectedArea("a"); }},
        {"'populateProtectedArea()' needs a template output being generated",
         [] { KXRuntime::populateProtectedArea("a", "x"); }},
        {"'getProtectedArea()' needs a template output being generated",
         [] { KXRuntime::getProtectedArea("a"); }},
        {"'removeProtectedArea()' needs a template output being generated",
         [] { KXRuntime::removeProtectedArea("a"); }},
        {"'getProtectedAreaKeys()' needs a template output being generated",
         [&] { KXRuntime::getProtectedAreaKeys(&list); }},
        {"'remainingProtectedAreas()' needs a template output being generated",
         [&] { KXRuntime::remainingProtectedAreas(&list); }},
    };
    // No generate() surrounds these calls, so each one has to throw, with a message that carries
    // its own name.
    for (const auto& [message, call] : calls)
        EXPECT_EQ(messageOf(call), message);
    for (const Builtin& row : protectedAreaFunctionTable())
        EXPECT_TRUE(row.templateOnly) << row.name;
    for (const Builtin& row : protectedAreaProcedureTable())
        EXPECT_TRUE(row.templateOnly) << row.name;
    // Six rows match the six calls listed above. A built-in added to either table breaks this
    // count, a reminder to extend the list of calls as well.
    EXPECT_EQ(protectedAreaFunctionTable().size() + protectedAreaProcedureTable().size(), 6u);
}

} // namespace Quarnefold::testing
