// Handlers registered under a key are built through the factory that the
// script layer installs; a handler that never moves forward cannot hang a run.
#include <gtest/gtest.h>

#include "GenerationFixture.h"
#include "UtlException.h"
#include "template/DtaSharpTagsHandler.h"

namespace Quarnefold::testing {

namespace {

/// Answers "found" for everything without reading a byte.
class StuckHandler : public DtaSharpTagsHandlerImpl {
public:
    using DtaSharpTagsHandlerImpl::DtaSharpTagsHandlerImpl;
    // Claims a markup each time but leaves the stream where it was, so an expansion that trusted
    // the answer alone would come back to the same position forever.
    bool findExpansionMarkup() override { return true; }
    bool readMarkupScript(std::string&) override { return false; }
    bool readMarkupData(std::string&) override { return false; }
    bool readMarkupBegin() override { return false; }
    int locateMarkupEnd() override { return 0; }
    void writeMarkupBegin(UtlTextStream&) override {}
    void writeMarkupEnd(UtlTextStream&) override {}
    // Each call makes a fresh id, "area1", "area2" and so on, so a repeated name cannot be what
    // ends the run. The lack of progress is the one thing left to detect.
    bool findGenerationProtectBegin(int) override {
        id_ = "area" + std::to_string(++count_);
        return true;
    }
    // Answers with the current position, so the area ends where it began and the stream still does
    // not advance.
    int locateGenerationProtectEnd() override { return stream_->getInputLocation(); }
    void writeProtectBegin(UtlTextStream& out, const std::string& name, DtaProtectedArea&) override {
        out.writeString("<" + name + ">");
    }
    void writeProtectEnd(UtlTextStream& out, const std::string& name, DtaProtectedArea&) override {
        out.writeString("</" + name + ">");
    }

private:
    int count_ = 0;
};

// Matches the signature that setCustomFactory expects. The key and both scripts are ignored,
// because the handler's answers are fixed.
std::unique_ptr<DtaSharpTagsHandlerImpl> makeStuck(UtlTextStream* stream, const std::string&, DtaBNFScript*,
                                                   DtaPatternScript*) {
    return std::make_unique<StuckHandler>(stream);
}

} // namespace

// Selects a key of its own for each test. The project and the factory are shared by the whole
// process, so whatever a test registers has to be undone in TearDown.
class CustomHandlerSeamTest : public GenerationTest {
protected:
    void SetUp() override {
        GenerationTest::SetUp();
        DtaGlobalProject& project = DtaGlobalProject::getInstance();
        // The key is registered without scripts, so a handler for it has to come from an installed
        // factory or installed scripts.
        project.addGenerationTagsHandler("stuck", nullptr, nullptr);
        project.selectGenerationTagsHandler("stuck");
    }
    void TearDown() override {
        DtaGlobalProject::getInstance().removeGenerationTagsHandler("stuck");
        // The factory is static and would otherwise still serve the tests that run later. The base
        // TearDown comes last, mirroring SetUp.
        DtaSharpTagsHandler::setCustomFactory(nullptr);
        GenerationTest::TearDown();
    }
};

TEST_F(CustomHandlerSeamTest, HandlersOfAKeyComeFromTheFactory) {
    // This has to run before the factory is set: the selected key has nothing to build its handler
    // yet, and the constructor reports that by throwing.
    EXPECT_THROW(DtaSharpTagsHandler(nullptr), UtlException);
    DtaSharpTagsHandler::setCustomFactory(&makeStuck);
    // No former c.txt is written here, unlike in the next test, where the same handler makes the
    // run fail on existing text. The "<a>" and "</a>" in the result prove that the factory's
    // handler wrote the markers.
    generate("c.txt", [&](UtlTextStream&) { output.populateProtectedArea("a", "x"); });
    EXPECT_EQ(folder.read("c.txt"), "<a>x</a>");
}

TEST_F(CustomHandlerSeamTest, AHandlerThatDoesNotAdvanceFailsInsteadOfLooping) {
    DtaSharpTagsHandler::setCustomFactory(&makeStuck);
    // The existing text gives both runs something to scan, and it is also what must still be there
    // after each failure.
    folder.write("c.txt", "former");
    for (bool expansion : {false, true}) {
        std::string path = folder.path("c.txt");
        try {
            if (expansion) {
                output.expand(path.c_str(), [](const std::string&, int) { return 0; });
            } else {
                generate("c.txt", [](UtlTextStream&) {});
            }
            ADD_FAILURE();
        } catch (const UtlException& error) {
            // The message is checked as well as the type, since an unrelated UtlException would
            // otherwise pass for the detected standstill.
            EXPECT_NE(std::string(error.what()).find("without moving forward"), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(folder.read("c.txt"), "former");
    }
}

} // namespace Quarnefold::testing

#include "template/DtaCustomSharpTagsHandler.h"

namespace Quarnefold::testing {

namespace {

/// Scripts of a handler whose areas read "<<[?PROP:]name>>" ... "<</name>>".
class AngleScripts : public DtaCustomTagsScripts {
public:
    // Plays the reading scripts. The operation comes in through the "execute" node, results go
    // back as nodes of the same context, and the return value is 0 when something was found and 3
    // when it was not.
    int runReader(DtaBNFScript*, UtlTextStream& input, DtaScriptVariable& context) override {
        std::string_view operation = context.getNode("execute")->getValueView();
        if (operation == "find_generation_protect_begin") {
            // The limit is optional: with an "end_position" node the search stops there, without
            // one it runs through the rest of the input.
            DtaScriptVariable* limit = context.getNode("end_position");
            if (!(limit ? input.findStringBefore("<<", limit->getIntValue()) : input.findString("<<")))
                return 3;
            std::string name;
            input.readUptoChar('>', name);
            input.readIfEqualTo(">>");
            if (name.rfind("?", 0) == 0) {
                // For "?P:cond" the colon is at index 2, so the property is substr(1, 1), "P", and
                // the name becomes substr(3), "cond".
                std::size_t colon = name.find(':');
                context.insertNode("property")->setValue(name.substr(1, colon - 1));
                name = name.substr(colon + 1);
            }
            // "plain" carries no condition in the test's text, so a "property" node seen with it
            // can only be left from the area before. The flag is sticky, so one bad reading in any
            // round is enough.
            sawStaleProperty =
                sawStaleProperty || (name == "plain" && context.getNode("property") != nullptr);
            context.insertNode("id")->setValue(name);
            return 0;
        }
        if (operation == "locate_generation_protect_end") {
            // Relies on the "id" node that the begin operation stored, so the two operations must
            // run in that order on the same context.
            std::string end = "<</" + std::string(context.getNode("id")->getValueView()) + ">>";
            if (!input.findString(end)) return 3;
            // The search leaves the input after the end marker, while the area's text stops before
            // it. For "<</cond>>" the marker's 9 characters are subtracted.
            context.insertNode("beginning_position")
                ->setValue(input.getInputLocation() - static_cast<int>(end.size()));
            return 0;
        }
        // Operations not handled above, such as those for markups, are answered as not found.
        return 3;
    }
    // Writes what runReader can read back: id "cond" with property "P" gives "<<?P:cond>>", and
    // without a property "<<cond>>". Any operation other than "write_protect_begin" writes the end
    // marker.
    void runWriter(DtaPatternScript*, UtlTextStream& output, DtaScriptVariable& context) override {
        std::string_view operation = context.getNode("execute")->getValueView();
        std::string id(context.getNode("id")->getValueView());
        DtaScriptVariable* property = context.getNode("property");
        if (operation == "write_protect_begin") {
            output.writeString("<<" + (property ? "?" + std::string(property->getValueView()) + ":" : "") +
                               id + ">>");
        } else {
            output.writeString("<</" + id + ">>");
        }
    }
    bool sawStaleProperty = false;
};

} // namespace

TEST_F(CustomHandlerSeamTest, ScriptedMarkersKeepAreasAndForgetTheLastCondition) {
    AngleScripts scripts;
    // The scripts object is local to the test, so the former one is kept and put back before this
    // one goes out of scope.
    DtaCustomTagsScripts* former = DtaCustomTagsScripts::install(&scripts);
    DtaGlobalProject::getInstance().setProperty("P", "on");
    // The two areas touch, with nothing between "<</cond>>" and "<<plain>>", so a misplaced end
    // position or an extra byte shows in the comparison.
    const std::string text = "<<?P:cond>>c\n<</cond>><<plain>>p\n<</plain>>";
    folder.write("a.txt", text);
    // The second round reads what the first one wrote, which shows that the result is stable.
    for (int round = 0; round < 2; ++round)
        generate("a.txt", [&](UtlTextStream&) {
            output.writeProtectedArea("cond");
            output.writeProtectedArea("plain");
        });
    DtaGlobalProject::getInstance().setProperty("P", "");
    DtaCustomTagsScripts::install(former);
    EXPECT_EQ(folder.read("a.txt"), text);
    EXPECT_FALSE(scripts.sawStaleProperty);
}

} // namespace Quarnefold::testing
