/*
 * Pins down how the project singleton behaves: the node tree it roots, the settings and global
 * variables it holds, and the scripts it finds below its home directory. Constructing a
 * DtaGlobalProject makes it the current instance until its scope ends, when the former one
 * returns. Settings such as properties pass through both ways, while the tree, the global
 * variables and the tag handlers stay apart. Most tests work on the one shared instance, whose
 * state outlives a test, so several of them undo their changes.
 */
#include "core/project/DtaGlobalProject.h"
#include "UtlException.h"
#include "core/node/DtaNodeContext.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/UtlTimer.h"

#include "ProjectTestFolder.h"

#include <gtest/gtest.h>

using namespace Quarnefold;
using Quarnefold::testing::ProjectTestFolder;

// Expects start-up values on the shared instance, so a test that changes the comment marks or the
// text mode has to put them back.
TEST(DtaGlobalProject, StartsAsTheRootAndThisNode) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    EXPECT_STREQ(project.getRoot().getName(), "project");
    EXPECT_EQ(project.getRoot().getCompleteName(), "project");
    EXPECT_EQ(DtaNodeContext::projectRoot(), &project.getRoot());
    EXPECT_EQ(project.getCommentBegin(), "//");
    EXPECT_EQ(project.getCommentEnd(), "\n");
    EXPECT_EQ(project.getTextMode(), DtaGlobalProject::DOS_MODE);
    EXPECT_EQ(UtlTextStream::endOfLine, "\r\n");
    // Lookup of "project" reaches the root through the hooks.
    EXPECT_EQ(project.getRoot().findNode("project", true, false, true), &project.getRoot());

    project.setTextMode(DtaGlobalProject::UNIX_MODE);
    EXPECT_EQ(UtlTextStream::endOfLine, "\n");
    project.setTextMode(DtaGlobalProject::DOS_MODE);
    EXPECT_EQ(UtlTextStream::endOfLine, "\r\n");
}

TEST(DtaGlobalProject, NestedProjectSharesSettingsButNotTreeOrGlobals) {
    DtaGlobalProject& outer = DtaGlobalProject::getInstance();
    outer.setProperty("outer", "1");
    outer.setGlobalVariable("g").setValue("global");
    outer.getRoot().insertNode("kept")->setValue("yes");
    DtaScriptVariable* thisBefore = DtaNodeContext::getThisNode();
    {
        DtaGlobalProject inner;
        EXPECT_EQ(&DtaGlobalProject::getInstance(), &inner);
        EXPECT_EQ(DtaNodeContext::projectRoot(), &inner.getRoot());
        EXPECT_EQ(DtaNodeContext::getThisNode(), thisBefore);
        EXPECT_EQ(inner.getRoot().getAttributeCount(), 0);
        EXPECT_EQ(inner.getProperty("outer"), "1");
        EXPECT_EQ(inner.getGlobalVariable("g"), nullptr);
        // The property and the comment mark written here outlive the block; the node and the
        // global variable go with the inner project.
        inner.setProperty("inner", "2");
        inner.setCommentBegin("#");
        inner.getRoot().insertNode("lost");
        inner.setGlobalVariable("h");
    }
    EXPECT_EQ(&DtaGlobalProject::getInstance(), &outer);
    EXPECT_EQ(DtaNodeContext::projectRoot(), &outer.getRoot());
    EXPECT_EQ(outer.getProperty("inner"), "2");
    EXPECT_EQ(outer.getCommentBegin(), "#");
    EXPECT_EQ(outer.getRoot().getNode("lost"), nullptr);
    EXPECT_STREQ(outer.getRoot().getNode("kept")->getValue(), "yes");
    EXPECT_STREQ(outer.getGlobalVariable("g")->getValue(), "global");
    EXPECT_EQ(outer.getGlobalVariable("h"), nullptr);
    // The "#" set by the inner project has reached the outer one, and later tests share that
    // object, so the mark and the tree are reset.
    outer.setCommentBegin("//");
    outer.getRoot().clearNode();
}

TEST(DtaGlobalProject, GlobalVariables) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    EXPECT_EQ(project.getGlobalVariableType("_ARGS"), 1);
    EXPECT_EQ(project.getGlobalVariableType("_REQUEST"), 1);
    EXPECT_EQ(project.getGlobalVariableType("neverSeen"), -1);

    project.setGlobalVariableType("declared", 1);
    EXPECT_EQ(project.getGlobalVariableType("declared"), 1);
    EXPECT_EQ(project.getGlobalVariable("declared"), nullptr); // declared, no node yet

    // The 0 passed here doesn't replace the recorded 1: a type given earlier wins over the
    // argument.
    DtaScriptVariable& node = project.setGlobalVariable("declared", 0);
    EXPECT_EQ(project.getGlobalVariableType("declared"), 1); // type kept
    node.setValue("v");
    node.insertNode("child");
    // Setting an existing variable empties it in place: pointers to the node stay good, but its
    // value and children are gone.
    DtaScriptVariable& again = project.setGlobalVariable("declared", 3);
    EXPECT_EQ(&again, &node);
    EXPECT_EQ(again.getValue(), nullptr);
    EXPECT_EQ(again.getAttributeCount(), 0);
    EXPECT_EQ(again.getParent(), nullptr);
    EXPECT_STREQ(again.getName(), "declared");
    EXPECT_EQ(DtaNodeContext::globalVariable(NameTable::find("declared")), &node);
}

TEST(DtaGlobalProject, PropertiesAndWarnings) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    EXPECT_EQ(project.getProperty("absent"), "");
    project.setProperty("p", "value");
    EXPECT_EQ(project.getProperty("p"), "value");
    try {
        // The value goes into the message as it is, without escaping: x"y between quotes becomes
        // "x"y".
        project.setProperty("", "x\"y");
        FAIL() << "an empty property name was accepted";
    } catch (const UtlException& e) {
        EXPECT_EQ(e.getMessage(), "empty property '=\"x\"y\"' is forbidden");
    }
    EXPECT_EQ(project.getProperties().count(""), 0u);

    // Counts run per text since the last clear, so they are zeroed first: "w" gives 1, then 2,
    // while "other" starts at 1 on its own.
    project.clearWarnings();
    EXPECT_EQ(project.addWarning("w"), 1);
    EXPECT_EQ(project.addWarning("w"), 2);
    EXPECT_EQ(project.addWarning("other"), 1);
    project.clearWarnings();
    EXPECT_EQ(project.addWarning("w"), 1);

    EXPECT_FALSE(project.isWarningSuppressed("undeclvar"));
    project.disableWarning("undeclvar");
    EXPECT_TRUE(project.isWarningSuppressed("undeclvar"));
}

TEST(DtaGlobalProject, GenerationTagsHandlers) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    // Made-up addresses are enough because the project just stores the pointers and hands them
    // back; following or deleting them would crash.
    auto* reader = reinterpret_cast<DtaBNFScript*>(0x10);
    auto* writer = reinterpret_cast<DtaPatternScript*>(0x20);
    EXPECT_TRUE(project.addGenerationTagsHandler("k", reader, writer));
    EXPECT_FALSE(project.addGenerationTagsHandler("k", nullptr, nullptr));
    DtaBNFScript* r = nullptr;
    DtaPatternScript* w = nullptr;
    ASSERT_TRUE(project.getGenerationTagsHandler("k", r, w));
    EXPECT_EQ(r, reader);
    EXPECT_EQ(w, writer);
    EXPECT_FALSE(project.selectGenerationTagsHandler("none"));
    EXPECT_TRUE(project.selectGenerationTagsHandler("k"));
    EXPECT_EQ(project.getCurrentGenerationTagsHandler(), "k");
    {
        // The key is inherited, the handler is not: nothing is selected inside.
        DtaGlobalProject inner;
        EXPECT_EQ(inner.getCurrentGenerationTagsHandler(), "");
        EXPECT_FALSE(inner.existGenerationTagsHandler("k"));
    }
    EXPECT_EQ(project.getCurrentGenerationTagsHandler(), "k");
    // Removing the selected handler drops the selection too, so the current key reads as empty
    // afterwards.
    EXPECT_TRUE(project.removeGenerationTagsHandler("k"));
    EXPECT_FALSE(project.removeGenerationTagsHandler("k"));
    EXPECT_EQ(project.getCurrentGenerationTagsHandler(), "");
}

TEST(DtaGlobalProject, HomeDirectoryIsCanonicalWithFinalSlash) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    project.setHomeDirectory("/opt/qf");
    EXPECT_EQ(project.getHomeDirectory(), "/opt/qf/");
    project.setHomeDirectory("/opt/qf\\");
    EXPECT_EQ(project.getHomeDirectory(), "/opt/qf/");
    // "." is dropped and ".." cancels "a", which leaves /opt/qf/.
    project.setHomeDirectory("/opt/./a/../qf/");
    EXPECT_EQ(project.getHomeDirectory(), "/opt/qf/");
    project.setHomeDirectory("relative");
    EXPECT_EQ(project.getHomeDirectory().front(), '/');
    EXPECT_EQ(project.getHomeDirectory().substr(project.getHomeDirectory().size() - 9), "relative/");
    // An empty path stays empty instead of resolving to the current directory.
    project.setHomeDirectory("");
    EXPECT_EQ(project.getHomeDirectory(), "");
}

namespace {

// Records what fakeParse was asked for; the test empties it to tell a second parse from a cached
// script.
std::string parsedFile;
DtaScript* fakeParse(const std::string& fileName) {
    parsedFile = fileName;
    return reinterpret_cast<DtaScript*>(0x40);
}

} // namespace

TEST(DtaGlobalProject, TargetLanguageScriptsAreFoundUnderTheHome) {
    ProjectTestFolder home;
    const std::string fallback = home.write("cpp/default-scripts/xBNFScript.qfp", "");
    DtaGlobalProject inner; // a nested project keeps its scripts and settings to itself here
    inner.setHomeDirectory(home.path(""));
    // The static lookup uses the home of the current instance, here inner. With nothing under x/
    // it falls back to cpp/default-scripts; once x/user-scripts has the file, that one wins.
    EXPECT_EQ(DtaGlobalProject::findTargetLanguageScript("x", "xBNFScript.qfp"), fallback);
    const std::string own = home.write("x/user-scripts/xBNFScript.qfp", "");
    EXPECT_EQ(DtaGlobalProject::findTargetLanguageScript("x", "xBNFScript.qfp"), own);
    EXPECT_EQ(DtaGlobalProject::findTargetLanguageScript("x", "absent.qfp"), "");

    EXPECT_EQ(inner.getTargetLanguageBNFScript(), nullptr); // no target language
    inner.setTargetLanguage("x");
    // scriptServices() returns a reference to one shared table, so the whole table is copied first
    // and written back at the end.
    DtaProjectScriptServices saved = DtaGlobalProject::scriptServices();
    DtaGlobalProject::scriptServices().parseBNFScript = fakeParse;
    DtaGlobalProject::scriptServices().releaseScript = nullptr;
    EXPECT_EQ(inner.getTargetLanguageBNFScript(), reinterpret_cast<DtaScript*>(0x40));
    EXPECT_EQ(parsedFile, own);
    parsedFile.clear();
    EXPECT_EQ(inner.getTargetLanguageBNFScript(), reinterpret_cast<DtaScript*>(0x40));
    EXPECT_EQ(parsedFile, ""); // cached
    try {
        inner.getTargetLanguageTemplateScript();
        FAIL() << "a missing script was accepted";
    } catch (const UtlException& e) {
        EXPECT_EQ(e.getMessage(), "compiling a template script in x requires "
                                  "\"($QUARNEFOLD_HOME)/x/default-scripts/xTemplateScript.qfp\"");
    }
    DtaGlobalProject::scriptServices() = saved;
}

TEST(DtaGlobalProject, WarningLocationAndDelays) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    UtlTextStream stream("one\ntwo\nthree");
    stream.setInputLocation(9);
    const std::string location = project.getWarningLocation(stream);
    EXPECT_EQ(location.substr(location.size() - 3), "(3)");

    project.setLastDelay(1.5);
    EXPECT_EQ(project.getLastDelay(), 1.5);
    UtlTimer timer;
    timer.start();
    // A running timer takes precedence over the stored 1.5; once it stops, the stored delay shows
    // again.
    project.setCurrentDelay(&timer);
    const double first = project.getLastDelay();
    EXPECT_NE(first, 1.5);
    EXPECT_GE(project.getLastDelay(), first); // still running
    timer.stop();
    EXPECT_EQ(project.getLastDelay(), 1.5);
    // The project keeps the pointer and outlives this local timer, so it must be detached before
    // the scope ends.
    project.setCurrentDelay(nullptr);
}
