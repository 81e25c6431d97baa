#include <gtest/gtest.h>

#include "CppParsingTree.h"
#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/Language.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"

namespace Quarnefold {
namespace {

// Where the interpreter would make the first name of the path a local of its
// frame, a translated program stops rather than put it anywhere else.
TEST(CppRuntime, AnEvaluatedPathIsCreatedBelowAnExistingFirstNameOnly) {
    (void)language();
    DtaScriptVariable& root = DtaGlobalProject::getInstance().getRoot();
    root.insertNode("made");
    CppParsingTree_var created = KXRuntime::insertEvaluatedVariable("made.x[\"k\"]");
    ASSERT_NE(root.getNode("made")->getNode("x"), nullptr);
    EXPECT_EQ(created.getInternalNode(), root.getNode("made")->getNode("x")->getArrayNodeFromKey("k"));
    EXPECT_THROW(KXRuntime::insertEvaluatedVariable("fresh.x"), UtlException);
    EXPECT_EQ(root.getNode("fresh"), nullptr);
    root.removeNode(root.getNode("made"));
}

} // namespace
} // namespace Quarnefold
