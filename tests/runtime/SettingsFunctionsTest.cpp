#include <string>

#include "KXRuntime.h"
#include "core/context/KXExecutionContext.h"
#include "core/files/IncludePaths.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"

#include <gtest/gtest.h>

#include "runtime/ProjectSettingsFixture.h"

using namespace Quarnefold;
using qftest::ProjectSettings;

namespace {

std::string errorOf(void (*call)()) {
    try {
        call();
    } catch (const UtlException& e) {
        return e.what();
    }
    return "<no error>";
}

} // namespace

TEST_F(ProjectSettings, PlainSettingsReadBackAsSet) {
    using Set = int (*)(const std::string&);
    using Get = std::string (*)();
    struct Case {
        Set set;
        Get get;
        const char* value;
    };
    const Case cases[] = {
        {&KXRuntime::setCommentBegin, &KXRuntime::getCommentBegin, "/*"},
        {&KXRuntime::setCommentEnd, &KXRuntime::getCommentEnd, "*/"},
        {&KXRuntime::setGenerationHeader, &KXRuntime::getGenerationHeader, "generated"},
        {&KXRuntime::setVersion, &KXRuntime::getVersion, "3.1"},
        {&KXRuntime::setWorkingPath, &KXRuntime::getWorkingPath, "out/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set(c.value), 0);
        EXPECT_EQ(c.get(), c.value);
    }
    KXRuntime::setVersion("");
    EXPECT_EQ(KXRuntime::getVersion(), "4.5.3");

    KXRuntime::setProperty("DEBUG", "on");
    EXPECT_EQ(KXRuntime::getProperty("DEBUG"), "on");
    EXPECT_EQ(KXRuntime::getProperty("absent"), "");
    EXPECT_NE(errorOf([] { KXRuntime::setProperty("", "x"); }), "<no error>");
    EXPECT_EQ(KXRuntime::getProperty(""), "");
}

TEST_F(ProjectSettings, TextModeInAnyCase) {
    struct Case {
        const char* mode;
        const char* read;
        const char* endOfLine;
    };
    const Case cases[] = {
        {"Unix", "UNIX", "\n"}, {"dos", "DOS", "\r\n"}, {"BiNaRy", "BINARY", "\n"}, {"DOS", "DOS", "\r\n"}};
    for (const Case& c : cases) {
        KXRuntime::setTextMode(c.mode);
        EXPECT_EQ(KXRuntime::getTextMode(), c.read);
        EXPECT_EQ(KXRuntime::endl(), c.endOfLine) << c.mode;
    }
    EXPECT_EQ(
        errorOf([] { KXRuntime::setTextMode("mac"); }),
        "setTextMode(<text-mode>) doesn't recognize \"mac\" (\"DOS\" or \"UNIX\" or \"BINARY\" expected)");
    EXPECT_EQ(KXRuntime::getTextMode(), "DOS");
}

TEST_F(ProjectSettings, WriteModeOfTheCurrentOutput) {
    KXOutputStreamSwitch none(nullptr);
    EXPECT_EQ(KXRuntime::getWriteMode(), "");
    EXPECT_EQ(errorOf([] { KXRuntime::setWriteMode("INSERT"); }),
              "no output stream on which to apply the function 'setWriteMode(\"INSERT\")'!");

    UtlTextStream output;
    KXOutputStreamSwitch current(&output);
    EXPECT_EQ(KXRuntime::getWriteMode(), "overwrite");
    KXRuntime::setWriteMode("INSERT");
    EXPECT_TRUE(output.getInsertMode());
    EXPECT_EQ(KXRuntime::getWriteMode(), "insert");
    KXRuntime::setWriteMode("Overwrite");
    EXPECT_FALSE(output.getInsertMode());
    EXPECT_EQ(errorOf([] { KXRuntime::setWriteMode("append"); }),
              "function 'setWriteMode()': \"insert\" or \"overwrite\" mode expected, instead of \"append\"");
}

TEST_F(ProjectSettings, IncludePathsSplitAndEnded) {
    struct Case {
        const char* paths;
        const char* read;
    };
    const Case cases[] = {
        {"a;b/;;c\\", "a/;b/;c\\"},
        {"", ""},
        {";;", ""},
        {"/usr/share/scripts", "/usr/share/scripts/"},
    };
    for (const Case& c : cases) {
        KXRuntime::setIncludePath(c.paths);
        EXPECT_EQ(KXRuntime::getIncludePath(), c.read) << c.paths;
    }
    KXRuntime::setIncludePath("x;y");
    ASSERT_EQ(UtlIncludePaths::getIncludePaths().size(), 2u);
    EXPECT_EQ(UtlIncludePaths::getIncludePaths()[1], "y/");
    // A list is taken as it stands: no separator added, nothing dropped.
    KXRuntime::setIncludePathList({"p", "", "q/"});
    EXPECT_EQ(KXRuntime::getIncludePath(), "p;;q/");
}

TEST_F(ProjectSettings, GenerationTagsHandlersSelectedAndRemoved) {
    ASSERT_TRUE(project_.addGenerationTagsHandler("xml", nullptr, nullptr));
    EXPECT_FALSE(KXRuntime::selectGenerationTagsHandler("none"));
    EXPECT_EQ(project_.getCurrentGenerationTagsHandler(), "");
    EXPECT_TRUE(KXRuntime::selectGenerationTagsHandler("xml"));
    EXPECT_EQ(project_.getCurrentGenerationTagsHandler(), "xml");
    EXPECT_TRUE(KXRuntime::removeGenerationTagsHandler("xml"));
    EXPECT_EQ(project_.getCurrentGenerationTagsHandler(), "");
    EXPECT_FALSE(KXRuntime::removeGenerationTagsHandler("xml"));
}

TEST_F(ProjectSettings, GeneratedFilesListedInOrder) {
    project_.addGeneratedFile("b.txt", "t2.qft");
    project_.addGeneratedFile("a.txt", "t1.qft");
    project_.addGeneratedFile("a.txt", "t0.qft");
    DtaScriptVariable list(nullptr, "list");
    list.setValue("old value");
    list.addItem("stale")->setValue("x");
    list.insertNode("attribute");

    KXRuntime::listAllGeneratedFiles(&list);
    EXPECT_EQ(list.getValue(), nullptr);
    EXPECT_EQ(list.getAttributeCount(), 0);
    ASSERT_EQ(list.getArraySize(), 2);
    DtaScriptVariable* a = list.getArrayNodeFromPosition(0);
    EXPECT_EQ(a->getNameView(), "a.txt");
    EXPECT_EQ(a->getValueView(), "a.txt");
    DtaScriptVariable* scripts = a->getAttribute("scripts");
    ASSERT_NE(scripts, nullptr);
    ASSERT_EQ(scripts->getArraySize(), 2);
    EXPECT_EQ(scripts->getArrayNodeFromPosition(0)->getValueView(), "t0.qft");
    EXPECT_EQ(scripts->getArrayNodeFromPosition(1)->getNameView(), "t1.qft");
    EXPECT_EQ(list.getArrayNodeFromPosition(1)->getNameView(), "b.txt");

    EXPECT_EQ(errorOf([] { KXRuntime::listAllGeneratedFiles(nullptr); }),
              "the tree parameter passed to the procedure 'listAllGeneratedFiles' doesn't exist");
    EXPECT_EQ(KXRuntime::produceHTML("a.qft", "a.html"), 0);
}
