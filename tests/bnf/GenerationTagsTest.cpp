// Generation-tags handlers registered through the runtime function.
#include <gtest/gtest.h>

#include "KXRuntime.h"
#include "core/project/DtaGlobalProject.h"

namespace Quarnefold {
namespace {

TEST(GenerationTags, RegisteredOncePerKeyFromScriptFiles) {
    KXRuntime::createVirtualFile("tags-reader.qfp", "reader ::= \"never-found\";");
    KXRuntime::createVirtualFile("tags-writer.qft", "<@this.execute@>");
    // The first call registers the key and answers true; the same key again answers false, even
    // with identical scripts.
    EXPECT_TRUE(KXRuntime::addGenerationTagsHandler("tags", "tags-reader.qfp", "tags-writer.qft"));
    EXPECT_FALSE(KXRuntime::addGenerationTagsHandler("tags", "tags-reader.qfp", "tags-writer.qft"));
    // A script that does not parse registers nothing.
    EXPECT_THROW(KXRuntime::addGenerationTagsHandler("other", "tags-missing.qfp", "tags-writer.qft"),
                 UtlException);
    EXPECT_FALSE(DtaGlobalProject::getInstance().existGenerationTagsHandler("other"));
    // The handler is kept in the global project, which outlives this test, so it is removed here
    // along with the virtual files. The answer true also shows that the refused second call left
    // the first handler in place.
    EXPECT_TRUE(KXRuntime::removeGenerationTagsHandler("tags"));
    KXRuntime::deleteVirtualFile("tags-reader.qfp");
    KXRuntime::deleteVirtualFile("tags-writer.qft");
}

} // namespace
} // namespace Quarnefold
