#include "UtlException.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace Quarnefold;

namespace {

/// A stand-in project: a root, globals and a warning counter.
struct FakeProject {
    DtaScriptVariable root{nullptr, "project"};
    std::map<NameId, DtaScriptVariable*> globals;
    std::map<std::string, int> warnings;
};

FakeProject* current = nullptr;

class Lookup : public ::testing::Test {
protected:
    void SetUp() override {
        current = &project;
        DtaNodeHooks hooks;
        hooks.projectRoot = [] { return &current->root; };
        hooks.globalVariable = [](NameId name) -> DtaScriptVariable* {
            auto it = current->globals.find(name);
            return it == current->globals.end() ? nullptr : it->second;
        };
        hooks.addWarning = [](const std::string& text) { return ++current->warnings[text]; };
        DtaNodeContext::connect(hooks);
    }
    void TearDown() override {
        DtaNodeContext::connect(DtaNodeHooks{});
        current = nullptr;
    }
    DtaScriptVariable* global(const char* name) {
        auto* node = new DtaScriptVariable(nullptr, name);
        owned.emplace_back(node);
        project.globals[node->getNameId()] = node;
        return node;
    }
    int warningCount() const {
        int n = 0;
        for (auto& [text, count] : project.warnings)
            n += count;
        return n;
    }

    FakeProject project;
    std::vector<std::unique_ptr<DtaScriptVariable>> owned;
};

} // namespace

TEST_F(Lookup, SpecialNamesAttributesAndCreation) {
    DtaScriptVariable* self = project.root.insertNode("self");
    DtaThisNodeScope scope(self);
    DtaScriptVariable frame(self, "##stack## block");
    EXPECT_EQ(frame.findNode("project", true, false, true), &project.root);
    EXPECT_EQ(frame.findNode("this", true, false, true), self);
    EXPECT_EQ(frame.findNode("null", true, true, true), nullptr);
    EXPECT_EQ(frame.findNode("", true, false, true), &frame);
    // Not special in a later step: an ordinary attribute.
    DtaScriptVariable* attr = self->findNode("this", false, true, true);
    EXPECT_EQ(attr->getParent(), self);
    EXPECT_EQ(self->getNode("this"), attr);

    // A missing name is created in the innermost frame, and counted as a
    // local while the frame lives.
    NameId fresh = NameTable::intern("fresh");
    {
        DtaScriptVariable inner(&frame, "##stack## block");
        DtaScriptVariable* made = inner.findNode("fresh", true, true, true);
        EXPECT_EQ(made->getParent(), &inner);
        EXPECT_EQ(NameTable::liveFrameUses(fresh), 1u);
        inner.removeAttribute("fresh");
        EXPECT_EQ(NameTable::liveFrameUses(fresh), 0u);
        inner.insertAttribute("fresh");
    }
    EXPECT_EQ(NameTable::liveFrameUses(fresh), 0u);
    self->insertNode("fresh"); // not in a frame
    EXPECT_EQ(NameTable::liveFrameUses(fresh), 0u);
}

TEST_F(Lookup, NullThisIsAnInternalError) {
    DtaThisNodeScope noThis(nullptr); // whatever an earlier test left current
    DtaScriptVariable frame(nullptr, "##stack## block");
    try {
        frame.findNode("this", true, false, true);
        FAIL();
    } catch (const UtlException& e) {
        EXPECT_STREQ(e.what(), "INTERNAL ERROR: NULL 'this'!");
    }
}

TEST_F(Lookup, FramesThisAndGlobals) {
    DtaScriptVariable* self = project.root.insertNode("self");
    self->insertNode("onThis")->setValue("t");
    global("g")->setValue("global");
    DtaThisNodeScope scope(self);

    // caller block -> function frame -> block -> nested block
    DtaScriptVariable callerBlock(self, "##stack## block");
    callerBlock.insertAttribute("callerLocal")->setValue("c");
    callerBlock.insertAttribute("g")->setValue("hidden");
    DtaScriptVariable function(&callerBlock, "##stack## function 'f'");
    DtaScriptVariable outer(&function, "##stack## block");
    outer.insertAttribute("inF")->setValue("f");
    DtaScriptVariable inner(&outer, "##stack## block");

    EXPECT_STREQ(inner.findNode("inF", true, false, true)->getValue(), "f");
    EXPECT_STREQ(inner.findNode("onThis", true, false, true)->getValue(), "t");
    EXPECT_EQ(inner.findNode("callerLocal", true, false, true), nullptr);
    EXPECT_EQ(warningCount(), 1);
    inner.findNode("callerLocal", true, false, true);
    EXPECT_EQ(warningCount(), 2); // counted each time, printed once
    EXPECT_EQ(project.warnings.size(), 1u);
    EXPECT_EQ(project.warnings.begin()->first.rfind("since version 1.13, the scope of a local variable", 0),
              0u);
    // A global shadowed by a caller's local is the global.
    EXPECT_STREQ(inner.findNode("g", true, false, true)->getValue(), "global");

    // A clause frame skips "this" from its blocks, and searches it when it is
    // the visibility itself.
    DtaScriptVariable clause(self, "##stack## clause 'c'");
    DtaScriptVariable clauseBlock(&clause, "##stack## block");
    EXPECT_EQ(clauseBlock.findNode("onThis", true, false, true), nullptr);
    EXPECT_STREQ(clauseBlock.findNode("g", true, false, true)->getValue(), "global");
    EXPECT_STREQ(clause.findNode("onThis", true, false, true)->getValue(), "t");
}

TEST_F(Lookup, FollowingAndNavigation) {
    DtaScriptVariable* a = project.root.insertNode("a");
    DtaScriptVariable* b = project.root.insertNode("b");
    a->setValue(b);
    b->insertNode("c")->setValue("cv");
    EXPECT_EQ(project.root.findNode("a", false, false, true), b);
    EXPECT_EQ(project.root.findNode("a", false, false, false), a);
    EXPECT_STREQ(a->getNode("c")->getValue(), "cv"); // followed first
    EXPECT_EQ(a->insertNode("d")->getParent(), b);
    EXPECT_EQ(a->insertAttribute("e")->getParent(), a);  // this very node
    project.root.setNodeValue("a", "new", false, false); // lands on the final node
    EXPECT_STREQ(b->getValue(), "new");
    EXPECT_EQ(a->getValueKind(), REFERENCE_VALUE);
    project.root.setNodeValue("missing", "x", false, false);
    EXPECT_EQ(project.root.getNode("missing"), nullptr);

    DtaScriptVariable frame(b, "##stack## function 'f'");
    frame.insertReferenceAttribute(NameTable::intern("param"), a);
    DtaScriptVariable block(&frame, "##stack## block");
    EXPECT_EQ(block.getArgument("param")->getReference(), a);
    EXPECT_EQ(block.getArgument("c"), b->getNode("c")); // found up the parents
    try {
        block.getArgument("nowhere");
        FAIL();
    } catch (const UtlException& e) {
        EXPECT_STREQ(e.what(), "unable to find argument called 'nowhere'");
    }
}

// A remembered position is a guess: a local made since in a nearer frame, or
// the same position in another run's frames, must be seen as it is.
TEST_F(Lookup, HintsAreCheckedAgainstTheFramesAsTheyAre) {
    DtaScriptVariable* self = project.root.insertNode("self");
    DtaThisNodeScope scope(self);
    NameId name = NameTable::intern("hintedLocal");
    DtaLookupHint hint;

    DtaScriptVariable function(self, "##stack## function 'f'");
    function.insertAttribute("first")->setValue("1");
    function.insertAttribute(name)->setValue("outer");
    DtaScriptVariable block(&function, "##stack## block");
    EXPECT_STREQ(block.findInScope(name, false, true, hint)->getValue(), "outer");
    EXPECT_EQ(hint.hops, 1);
    EXPECT_STREQ(block.findInScope(name, false, true, hint)->getValue(), "outer");

    // The nearer frame now holds the name as well.
    block.insertAttribute(name)->setValue("inner");
    EXPECT_STREQ(block.findInScope(name, false, true, hint)->getValue(), "inner");

    // Another run: the position of the hint holds another name there.
    DtaScriptVariable other(self, "##stack## function 'f'");
    other.insertAttribute(name)->setValue("other");
    DtaScriptVariable otherBlock(&other, "##stack## block");
    hint = {1, 1};
    EXPECT_STREQ(otherBlock.findInScope(name, false, true, hint)->getValue(), "other");
    // Beyond a call frame, a caller's local stays invisible.
    DtaScriptVariable callee(&block, "##stack## function 'g'");
    hint = {1, 1};
    EXPECT_EQ(callee.findInScope(name, false, false, hint), nullptr);
    block.clearLocals();
    other.clearLocals();
    function.clearLocals();
}

// A frame lends its first entries; the list grows past them into the pool,
// empties, and hands a copy over when it is moved out.
TEST_F(Lookup, LentAttributeStorage) {
    DtaAttributeList::Storage storage;
    DtaScriptVariable frame(nullptr, "##stack## function 'f'");
    frame.useAttributeStorage(storage);
    for (int i = 0; i < 10; ++i)
        frame.insertAttribute("v" + std::to_string(i))->setValue(i);
    EXPECT_EQ(frame.getAttributeCount(), 10);
    EXPECT_EQ(frame.getAttribute("v7")->getIntValue(), 7);
    frame.clearLocals();
    EXPECT_EQ(frame.getAttributeCount(), 0);

    // clearNode moves the list out first, which copies the lent entries.
    frame.insertAttribute("a")->setValue("x");
    frame.insertAttribute("b")->insertAttribute("c")->setValue("y");
    frame.clearNode();
    EXPECT_EQ(frame.getAttributeCount(), 0);
    frame.insertAttribute("again")->setValue("z");
    EXPECT_STREQ(frame.getAttribute("again")->getValue(), "z");
    frame.clearLocals();
}
