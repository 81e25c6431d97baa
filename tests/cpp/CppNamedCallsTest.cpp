/*
 * Builds one C++ source text holding a call for each typed built-in, then has g++ check it without
 * producing an object. The lambda turns table rows into lines of the shared probe text and counts
 * them; function rows also get a static check of their result type, procedure rows a plain call.
 * The closing brace must be added before the text is written out, and the compiler's exit status
 * decides the test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "commands/Builtin.h"
#include "commands/Language.h"
#include "cpp/CppScriptTranslator.h"

namespace Quarnefold {
namespace {

namespace fs = std::filesystem;

// Translated code calls every built-in that has a C++ signature by its own
// KXRuntime function, with the arguments in the types that the translator
// writes: each such call must compile against the public header alone, as
// gnu++17, and give a result of the type that the translator reads.
TEST(CppNamedCalls, EveryTypedBuiltinCompilesAgainstThePublicHeader) {
    std::string probe =
        "#include <string>\n#include <type_traits>\n#include \"KXRuntime.h\"\n"
        "#include \"CppParsingTree.h\"\nusing namespace Quarnefold;\n"
        "void probe(const std::string& s, int i, double d, bool b, const CppParsingTree_var& n) {\n"
        "\t(void)s; (void)i; (void)d; (void)b; (void)n;\n";
    int count = 0;
    auto add = [&](const Builtin& row, bool isFunction) {
        // The word not is an operator token in C++, so KXRuntime::not could not be parsed as a
        // name.
        if (!row.typed || std::string_view(row.name) == "not") return;
        std::string call = std::string("KXRuntime::") + row.name + "(";
        for (int i = 0; i < row.arity; ++i) {
            // Each type letter picks an argument expression: letters i, then d, give "(i, d)". A
            // letter not listed falls back to the string s.
            char type = CppScriptTranslator::cppTypeOf(row, i);
            call += i ? ", " : "";
            call += type == 'i'                    ? "i"
                    : type == 'd'                  ? "d"
                    : type == 'b'                  ? "b"
                    : type == 'u'                  ? "KXRuntime::toUnsignedLong(s)"
                    : type == 'p'                  ? "CppParsingTree_varexpr(\"a.b\")"
                    : (type == 'n' || type == 'N') ? "n"
                                                   : "s";
        }
        call += ")";
        std::string check;
        if (isFunction) {
            switch (row.resultType) {
            case CPP_RESULT_STRING:
                check = "std::is_same_v<decltype(r), std::string>";
                break;
            case CPP_RESULT_BOOL:
                check = "std::is_same_v<decltype(r), bool>";
                break;
            case CPP_RESULT_DOUBLE:
                check = "std::is_same_v<decltype(r), double>";
                break;
            case CPP_RESULT_ULONG:
            case CPP_RESULT_USHORT:
                check = "std::is_unsigned_v<decltype(r)>";
                break;
            default:
                // bool counts as an integral type, so it has to be excluded separately.
                check = "std::is_integral_v<decltype(r)> && !std::is_same_v<decltype(r), bool>";
                break;
            }
        }
        // The braces give each r its own scope, and the assertion's message names the built-in
        // that failed.
        if (check.empty())
            probe += "\t" + call + ";\n";
        else
            probe +=
                "\t{ auto r = " + call + "; (void)r; static_assert(" + check + ", \"" + row.name + "\"); }\n";
        ++count;
    };
    for (auto table : language().functionTables)
        for (const Builtin& row : table)
            add(row, true);
    for (auto table : language().procedureTables)
        for (const Builtin& row : table)
            add(row, false);
    // The one built-in of two script arguments, each a compiled script or a file name.
    probe += "\tEXECUTE_FUNCTION* x = nullptr;\n";
    for (const char* scripts : {"s, s", "x, s", "s, x", "x, x"})
        probe +=
            std::string("\t{ bool r = KXRuntime::addGenerationTagsHandler(s, ") + scripts + "); (void)r; }\n";
    probe += "}\n";
    // Short or empty tables would otherwise let the test pass with hardly a call checked.
    EXPECT_GT(count, 150);

    fs::path file = fs::temp_directory_path() / ("qf-named-calls-" + std::to_string(::getpid()) + ".cpp");
    // The temporary stream closes at the end of this statement, so the text is flushed before g++
    // opens the file.
    std::ofstream(file) << probe;
    std::string command =
        "g++ -std=gnu++17 -fsyntax-only -I\"" QF_SOURCE_DIR "/include\" \"" + file.string() + "\" 2>&1";
    // popen captures standard output only; the 2>&1 above brings the diagnostics along.
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int status = pclose(pipe);
    fs::remove(file);
    EXPECT_EQ(status, 0) << output.substr(0, 8000);
}

} // namespace
} // namespace Quarnefold
