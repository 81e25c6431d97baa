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
    bool findExpansionMarkup() override { return true; }
    bool readMarkupScript(std::string&) override { return false; }
    bool readMarkupData(std::string&) override { return false; }
    bool readMarkupBegin() override { return false; }
    int locateMarkupEnd() override { return 0; }
    void writeMarkupBegin(UtlTextStream&) override {}
    void writeMarkupEnd(UtlTextStream&) override {}
    bool findGenerationProtectBegin(int) override {
        id_ = "area" + std::to_string(++count_);
        return true;
    }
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

std::unique_ptr<DtaSharpTagsHandlerImpl> makeStuck(UtlTextStream* stream, const std::string&, DtaBNFScript*,
                                                   DtaPatternScript*) {
    return std::make_unique<StuckHandler>(stream);
}

} // namespace

class CustomHandlerSeamTest : public GenerationTest {
protected:
    void SetUp() override {
        GenerationTest::SetUp();
        DtaGlobalProject& project = DtaGlobalProject::getInstance();
        project.addGenerationTagsHandler("stuck", nullptr, nullptr);
        project.selectGenerationTagsHandler("stuck");
    }
    void TearDown() override {
        DtaGlobalProject::getInstance().removeGenerationTagsHandler("stuck");
        DtaSharpTagsHandler::setCustomFactory(nullptr);
        GenerationTest::TearDown();
    }
};

TEST_F(CustomHandlerSeamTest, HandlersOfAKeyComeFromTheFactory) {
    EXPECT_THROW(DtaSharpTagsHandler(nullptr), UtlException);
    DtaSharpTagsHandler::setCustomFactory(&makeStuck);
    generate("c.txt", [&](UtlTextStream&) { output.populateProtectedArea("a", "x"); });
    EXPECT_EQ(folder.read("c.txt"), "<a>x</a>");
}

TEST_F(CustomHandlerSeamTest, AHandlerThatDoesNotAdvanceFailsInsteadOfLooping) {
    DtaSharpTagsHandler::setCustomFactory(&makeStuck);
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
            EXPECT_NE(std::string(error.what()).find("without moving forward"), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(folder.read("c.txt"), "former");
    }
}

} // namespace Quarnefold::testing
