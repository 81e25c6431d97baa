/*
 * Compares the text that traceObject and traceStack print with exact expected output, so spacing,
 * quoting and order are all fixed here. The traces go to standard output, which is redirected
 * while they run. The last case looks only at how a very deep tree is refused.
 */
#include "UtlException.h"
#include "core/node/DtaScriptVariable.h"

#include <gtest/gtest.h>
#include <string>

using namespace Quarnefold;

namespace {

// Runs f and returns what it printed. f must not throw, as the capture would then stay switched
// on.
template <class F>
std::string captured(F&& f) {
    testing::internal::CaptureStdout();
    f();
    // Pushes text still waiting in the stdio buffer into the capture before it is read.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(NodeTrace, ObjectAtDepthZeroAndOne) {
    DtaScriptVariable n(nullptr, "n");
    n.insertNode("a")->setValue("1");
    n.getNode("a")->insertNode("inner")->setValue("i");
    DtaScriptVariable* b = n.insertNode("b");
    b->createArrayItem("k1")->setValue("x");
    b->createArrayItem("k2");
    n.pushItem("p");
    // At depth 0 children are summarised: "inner" is left out and b lists only its keys. At depth
    // 1 "inner" appears, b's items show their values, and n's own items get a line each.
    EXPECT_EQ(captured([&] { n.traceObject(0); }), "Tracing variable 'n':\n"
                                                   "    a = \"1\"\n"
                                                   "    b\n"
                                                   "    b[\"k1\", \"k2\"]\n"
                                                   "    [\"0\" -> \"p\"]\n"
                                                   "End of variable's trace 'n'.\n");
    EXPECT_EQ(captured([&] { n.traceObject(1); }), "Tracing variable 'n' to depth 1:\n"
                                                   "    a = \"1\"\n"
                                                   "        |--+\n"
                                                   "            inner = \"i\"\n"
                                                   "    b\n"
                                                   "        [\"k1\" -> \"x\", \"k2\"]\n"
                                                   "    [\"0\"] = \"p\"\n"
                                                   "End of variable's trace 'n'.\n");
    // A negative depth prints nothing, not even the heading.
    EXPECT_EQ(captured([&] { n.traceObject(-1); }), "");
}

TEST(NodeTrace, ReferencesAndStack) {
    DtaScriptVariable project(nullptr, "project");
    DtaScriptVariable* target = project.insertNode("t");
    target->setValue("tv");
    DtaScriptVariable frame(&project, "##stack## block");
    frame.insertAttribute("r")->setValue(target);
    frame.insertAttribute("s")->setValue("sv");
    frame.insertAttribute("none")->pushItem("");
    // A reference prints the target's complete name instead of its value, and the empty item under
    // "none" prints no value. The walk stays in the frame; its parent, project, is not traced.
    EXPECT_EQ(captured([&] { frame.traceStack(); }), "##stack## block:\n"
                                                     "r = project.t\n"
                                                     "s = \"sv\"\n"
                                                     "none\n"
                                                     "\tnone[\"0\"]\n");
    EXPECT_EQ(captured([&] { frame.getAttribute("r")->traceObject(0); }), "Tracing variable 'r':\n"
                                                                          "\t-> 'project.t' = \"tv\"\n"
                                                                          "End of variable's trace 'r'.\n");
}

TEST(NodeTrace, DeepTreeIsRefusedNotOverflowed) {
    DtaScriptVariable root(nullptr, "root");
    DtaScriptVariable* node = &root;
    for (int i = 0; i < 200000; ++i)
        node = node->insertNode("c");
    testing::internal::CaptureStdout();
    // The allowed depth of 1000000 exceeds the 200000 levels, so it cannot end the walk; an
    // exception has to, before the recursion uses up the stack.
    EXPECT_THROW(root.traceObject(1000000), UtlException);
    // Ends the capture and drops whatever was printed before the exception.
    testing::internal::GetCapturedStdout();
}
