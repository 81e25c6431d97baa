// Free-parsing scripts: their input file is the current input while they
// run, and an error names the position reached in it.
#include <gtest/gtest.h>

#include "UtlException.h"
#include "core/context/ConsoleHandlers.h"
#include "core/files/VirtualFiles.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaDesignScript.h"

namespace Quarnefold {
namespace {

TEST(DtaDesignScript, IsAParseScriptAndAcceptsWhatCommonScriptsRefuse) {
    DtaDesignScript script(nullptr);
    EXPECT_EQ(script.getType(), DESIGN_SCRIPT);
    EXPECT_TRUE(script.isParseScript());
    UtlTextStream stream{std::string_view("parsed_string(\"x\") {}")};
    EXPECT_NO_THROW(script.parseStream(stream));
}

TEST(DtaDesignScript, AnErrorNamesTheInputFileAndItsLine) {
    UtlVirtualFiles::createVirtualFile("data.txt", "a\nb\n");
    DtaDesignScript script(nullptr);
    // The script text and the input it parses are two sources: parseStream reads the commands from
    // this stream, and parseFile below runs them over data.txt.
    UtlTextStream stream{std::string_view("error(\"bad\");")};
    script.parseStream(stream);
    KXQuietOutput quiet;
    try {
        script.parseFile("data.txt", DtaGlobalProject::getInstance().getRoot());
        FAIL() << "no error";
    } catch (const UtlException& error) {
        EXPECT_EQ(error.getMessage(), "data.txt(1):" + UtlTextStream::endOfLine + "bad");
    }
    // The current input is static, so a run that ends in an exception has to reset it too.
    EXPECT_EQ(DtaDesignScript::getCurrentInput(), nullptr);
    UtlVirtualFiles::removeVirtualFile("data.txt");
}

TEST(DtaDesignScript, AMissingInputFileFailsBeforeTheScriptRuns) {
    DtaDesignScript script(nullptr);
    UtlTextStream stream{std::string_view("traceLine(\"ran\");")};
    script.parseStream(stream);
    KXQuietOutput quiet;
    EXPECT_THROW(script.parseFile("/nonexistent/qf-input.txt", DtaGlobalProject::getInstance().getRoot()),
                 UtlException);
    // Had the script started before its input was opened, "ran" would be in the captured output.
    EXPECT_EQ(quiet.getOutput(), "");
}

} // namespace
} // namespace Quarnefold
