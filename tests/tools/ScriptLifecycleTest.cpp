// One process that builds, runs and destroys scripts of every kind ten
// thousand times, failing runs included, keeps its size: nothing that a run
// leaves behind accumulates. The sanitizer build checks for leaks instead.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "KXExternalHandling.h"
#include "UtlException.h"
#include "bnf/DtaTranslateScript.h"
#include "core/files/VirtualFiles.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaDesignScript.h"
#include "template/DtaPatternScript.h"

namespace Quarnefold {
namespace {

#ifdef QF_SANITIZE
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

/// Drops every trace, so that nothing grows on the console's side.
class Silence : public KXExternalHandling {
public:
    std::string inputLine(bool) override { return std::string(); }
    std::string inputKey(bool) override { return std::string(); }
    void traceLine(const std::string&) override {}
    void traceText(const std::string&) override {}
};

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

template <class Script>
int parseAndRun(Script& script, const std::string& text, const std::function<int(Script&)>& run) {
    UtlTextStream stream{std::string_view(text)};
    try {
        // A grammar's own parseStream runs it over an input.
        static_cast<DtaScript&>(script).parseStream(stream);
        return run(script);
    } catch (const UtlException&) {
        return -1;
    }
}

/// One round: each kind once with a script that works, once with one that
/// the parser refuses and once with one that fails while it runs.
int oneRound(DtaScriptVariable& tree) {
    int failures = 0;
    const char* const common[] = {"local a = \"x\"; insert this.list[a] = a; traceLine(this.list[a]);",
                                  "local a = ;", "error(\"run-time failure\");"};
    for (const char* text : common) {
        DtaScript script(nullptr, nullptr);
        failures += parseAndRun<DtaScript>(script, text, [&](DtaScript& s) { return s.execute(tree); }) < 0;
    }
    const char* const templates[] = {"text @this.list[\"x\"]@ @setProtectedArea(\"area\");@ end", "@if {@",
                                     "@error(\"run-time failure\");@"};
    for (const char* text : templates) {
        DtaPatternScript script(false);
        failures += parseAndRun<DtaPatternScript>(script, text, [&](DtaPatternScript& s) {
                        std::string output = "//##protect##\"area\"\nkept\n//##protect##\"area\"\n";
                        return s.generateString(output, tree);
                    }) < 0;
    }
    const char* const freeParsing[] = {"while readChar() {} insert this.read = getInputLocation();",
                                       "readChar(;", "readChar(); error(\"run-time failure\");"};
    for (const char* text : freeParsing) {
        DtaDesignScript script(nullptr);
        failures += parseAndRun<DtaDesignScript>(
                        script, text, [&](DtaDesignScript& s) { return s.parseFile("input.txt", tree); }) < 0;
    }
    const char* const grammars[] = {"s ::= #readIdentifier:this.word #continue ';';", "s ::= [;",
                                    "s ::= #continue 'x';"};
    for (const char* text : grammars) {
        DtaBNFScript script;
        failures += parseAndRun<DtaBNFScript>(script, text, [&](DtaBNFScript& s) {
                        std::string input = "word;";
                        return s.generateString(input, tree);
                    }) < 0;
    }
    const char* const translations[] = {
        "#implicitCopy s ::= ['a' => { writeText(\"b\"); }]* #continue #empty;", "#implicitCopy s ::= [",
        "#implicitCopy s ::= #continue 'b';"};
    for (const char* text : translations) {
        DtaTranslateScript script;
        failures += parseAndRun<DtaTranslateScript>(script, text, [&](DtaTranslateScript& s) {
                        std::string output;
                        int code = s.translateString("aa", output, tree);
                        EXPECT_EQ(output, "abab");
                        return code;
                    }) < 0;
    }
    return failures;
}

TEST(ScriptLifecycle, TenThousandRoundsOfEveryKindNeitherGrowNorLeak) {
    Silence silence;
    UtlVirtualFiles::createVirtualFile("input.txt", "some input to read");
    DtaScriptVariable tree(nullptr, "project");
    // The first rounds fill the pools and the caches for good.
    for (int round = 0; round < 500; ++round)
        ASSERT_EQ(oneRound(tree), 10);
    long before = residentKilobytes();
    for (int round = 0; round < 10000; ++round)
        ASSERT_EQ(oneRound(tree), 10) << round;
    // The sanitizers hold freed memory back on purpose; their leak check serves there.
    if (!sanitized) {
        EXPECT_LT(residentKilobytes() - before, 2048) << "kilobytes";
    }
    UtlVirtualFiles::removeVirtualFile("input.txt");
}

} // namespace
} // namespace Quarnefold
