// The shapes that the parser builds, and its refusals of malformed text.
#include <gtest/gtest.h>

#include <string>

#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/ControlStatements.h"
#include "commands/ExprScriptFunction.h"
#include "commands/GrfFunction.h"
#include "commands/Language.h"
#include "commands/Operators.h"
#include "commands/VariableStatements.h"
#include "core/context/ConsoleHandlers.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"

namespace Quarnefold {
namespace {

// Parses a text into a fresh script; traces are captured.
struct Parsed {
    // Members are constructed in the order of their declaration, so the capture starts before the
    // script exists and ends after the script is destroyed.
    KXQuietOutput quiet;
    DtaScript script{nullptr, nullptr};
    explicit Parsed(const std::string& text) {
        UtlTextStream stream{std::string_view(text)};
        script.parseStream(stream);
    }
    GrfCommand* command(int i) { return script.getBlock().getCommand(i); }
    // The value of the assignment that command i is.
    const ExprScriptExpression* value(int i) {
        // A cast to a reference throws std::bad_cast when command i is no assignment, so a wrong
        // index fails the test at once. Local declarations count as commands: in "local x; x = 1;"
        // the assignment has index 1.
        return dynamic_cast<GrfSetAssignment&>(*command(i)).getValue();
    }
};

// Gives the message of the refusal, or the text "no error" when the parse succeeds, so that
// callers can compare strings in both cases. Exceptions of other types pass through and fail the
// test.
std::string parseError(const std::string& text) {
    try {
        Parsed parsed(text);
    } catch (const UtlException& error) {
        return error.getMessage();
    }
    return "no error";
}

TEST(Parser, KeywordTableHoldsStatementsAndHashedProcedures) {
    DtaScript script(nullptr, nullptr);
    auto& table = script.getParsingFunctionRegister();
    // The exact size makes a keyword that is added or dropped show up here, even when it is none
    // of those looked up below.
    EXPECT_EQ(table.size(), 118u);
    EXPECT_EQ(table.at("foreach"), 1);
    EXPECT_EQ(table.at("class"), 41);
    EXPECT_EQ(table.at("appendFile"), 179126);
    EXPECT_EQ(table.at("goBack"), 13375983);
    EXPECT_EQ(table.at("closeSocket"), 19888011);
}

TEST(Parser, NumericPrecedenceAndAssociativity) {
    // Between '$' signs the operators are arithmetic. The second assignment reads as (1 << 2) + 3,
    // which is 7, where C++ would shift by 5 and give 32. The third must group as (10 - 4) - 3,
    // which is 3; grouping from the right would give 9.
    Parsed p("local x; x = $1 + 2 * 3$; x = $1 << 2 + 3$; x = $10 - 4 - 3$;");
    auto& sum = dynamic_cast<const ExprScriptArithmetic&>(*p.value(1));
    EXPECT_EQ(sum.getOperator(), '+');
    EXPECT_EQ(dynamic_cast<const ExprScriptArithmetic&>(sum.getRight()).getOperator(), '*');
    // Shifts bind tighter than '+'.
    auto& shifted = dynamic_cast<const ExprScriptArithmetic&>(*p.value(2));
    EXPECT_EQ(shifted.getOperator(), '+');
    EXPECT_EQ(dynamic_cast<const ExprScriptShift&>(shifted.getLeft()).getOperator(), '<');
    auto& difference = dynamic_cast<const ExprScriptArithmetic&>(*p.value(3));
    // Grouping from the left shows in the tree as a left operand that is itself an arithmetic
    // node, here 10 - 4.
    EXPECT_NE(dynamic_cast<const ExprScriptArithmetic*>(&difference.getLeft()), nullptr);
}

TEST(Parser, ConstantsFoldUntilTheFirstOperandThatIsNoConstant) {
    // The two declarations take indexes 0 and 1, so the assignments are commands 2 and 3. "a" +
    // "b" folds into "ab"; y stops the folding, which leaves the three operands "ab", y and "c".
    // Two literals side by side without '+' are joined as well, down to a single constant.
    Parsed p("local x; local y; x = \"a\" + \"b\" + y + \"c\"; x = \"a\" \"b\";");
    auto& concatenation = dynamic_cast<const ExprScriptConcatenation&>(*p.value(2));
    ASSERT_EQ(concatenation.getOperands().size(), 3u);
    EXPECT_EQ(dynamic_cast<const ExprScriptConstant&>(*concatenation.getOperands()[0]).getConstant(), "ab");
    EXPECT_EQ(dynamic_cast<const ExprScriptConstant&>(*p.value(3)).getConstant(), "ab");
}

TEST(Parser, ComparisonOperatorsAndTheirCodes) {
    // Two spellings may share a code: "!=" and "<>" both give '!', and "==" and "=" both give '='.
    // To the right of the assignment a single '=' is therefore a comparison, so "x = a = b" stores
    // the result of comparing a with b.
    struct Case {
        const char* text;
        char code;
    } cases[] = {{"a != b", '!'}, {"a <> b", '!'}, {"a == b", '='}, {"a = b", '='},
                 {"a <= b", 'i'}, {"a >= b", 's'}, {"a < b", '<'},  {"a > b", '>'}};
    for (const Case& c : cases) {
        Parsed p(std::string("local a; local b; local x; x = ") + c.text + ";");
        auto& comparison = dynamic_cast<const ExprScriptComparison&>(*p.value(3));
        EXPECT_EQ(comparison.getOperator(), c.code) << c.text;
    }
}

TEST(Parser, ATemplateKeyTrialThatFailsLeavesNoTrace) {
    // '<' after a name is tried as a template key only when a call follows.
    Parsed p("local i; local n; local x; x = $i < (n - 1)$; x = i < n;");
    EXPECT_EQ(p.quiet.getOutput(), "");
    // Three declarations and two assignments make five; a command left behind by the abandoned
    // trial would raise the count.
    EXPECT_EQ(p.script.getBlock().getCommandCount(), 5);
    EXPECT_NE(dynamic_cast<const ExprScriptNumericComparison*>(p.value(3)), nullptr);
    EXPECT_NE(dynamic_cast<const ExprScriptComparison*>(p.value(4)), nullptr);
}

TEST(Parser, VariablePathsAndTheirSteps) {
    // An index after a name is kept on the node of that name, so a.b[k].c has three nodes: a, b
    // with a key flag, and c. The second index of a[1][2] has no name to sit on and gets a node of
    // its own, whose name is empty.
    Parsed p("local a; local k; a.b[k].c = 1; a[1][2] = 2; a#front = 3; a#back = 4;");
    auto& first = *dynamic_cast<GrfSetAssignment&>(*p.command(2)).getVariable();
    ASSERT_NE(first.getNext(), nullptr);
    EXPECT_EQ(first.getNext()->getName(), "b");
    EXPECT_TRUE(first.getNext()->hasFlag(EXPRVAR_BY_KEY));
    ASSERT_NE(first.getNext()->getNext(), nullptr);
    EXPECT_EQ(first.getNext()->getNext()->getName(), "c");
    // A second index applies to the item the first one selected.
    auto& second = *dynamic_cast<GrfSetAssignment&>(*p.command(3)).getVariable();
    ASSERT_NE(second.getNext(), nullptr);
    EXPECT_EQ(second.getNext()->getName(), "");
    auto& front = *dynamic_cast<GrfSetAssignment&>(*p.command(4)).getVariable();
    EXPECT_TRUE(front.hasFlag(EXPRVAR_BY_POSITION));
    // The '#front' form carries no index in the text, so the parser supplies the constant 0.
    // Expressions are compared through toString, against a constant built in the same way.
    EXPECT_EQ(front.getIndexExpression()->toString(), ExprScriptConstant("0").toString());
    EXPECT_EQ(parseError("local a; a#middle = 1;"),
              "line 1, '[' or 'front' or 'back' expected after '#' to precise an array index");
}

// The argument list after each word is well formed, so the refusal can only come from the word
// itself.
TEST(Parser, MethodNamesAreProceduresOrFunctionsOnly) {
    for (const char* word : {"while", "finally", "include", "function"})
        EXPECT_EQ(parseError(std::string("local x; x.") + word + "(1);"),
                  std::string("line 1, unknown method \"") + word + "\"")
            << word;
}

TEST(Parser, DeepNestingIsRefusedWithoutCrash) {
    // Five ways to nest: parentheses, blocks, braces of a constant tree, a chain of additions and
    // a variable path. The last two contain no nested brackets, yet 100000 terms or steps must
    // count towards the limit as well. Recursion without a limit would exhaust the stack and end
    // the whole test program instead of failing one case.
    const std::string deep[] = {
        "traceLine(" + std::string(200000, '(') + "1" + std::string(200000, ')') + ");",
        std::string(200000, '{'),
        "local a = " + std::string(200000, '{') + ";",
        "local a = $" +
            [] {
                std::string chain;
                for (int i = 0; i < 100000; ++i)
                    chain += "1 + ";
                return chain;
            }() +
            "1$;",
        "local a; a" +
            [] {
                std::string path;
                for (int i = 0; i < 100000; ++i)
                    path += ".b";
                return path;
            }() +
            " = 1;",
    };
    for (const std::string& text : deep) {
        std::string message = parseError(text);
        // Only the common part of the message is searched for, since the rest may differ from case
        // to case. The printed text is cut at 200 characters because these inputs are very long.
        EXPECT_NE(message.find("nested too deeply"), std::string::npos) << message.substr(0, 200);
    }
}

TEST(Parser, ErrorsNameTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"traceLine;", "line 1, syntax error: '(' expected"},
        {"\n\nlocal x = ;",
         "line 3, syntax error: literal expected (variable, function, string or number), instead of ';'"},
        {"x.y;", "line 1, syntax error: assignment expected ('+=' or '=' operator)"},
        {"switch (a) case", "line 1, syntax error, '{' expected"},
        {"local a = 1 ? 2;", "line 1, ':' expected in the ternary operator"},
        {"local a = \"x\" in {};", "line 1, syntax error, constant string expected"},
        {"local a = ~1;", "line 1, syntax error, bitwise not is an arithmetic operator to put between '$'"},
        {"function f<>() {}", "line 1, syntax error, template function \"f\" expects a constant string or an "
                              "identifier for instantiating"},
        {"local a = {.x = 1, 2};",
         "line 1, syntax error: cannot melt both deprecated and legacy constant tree syntax"},
        {"select i in sorted a {}", "select-sorted not implemented yet!"},
        {"parsed_file(\"f\") {}",
         "line 1, statement modifier 'parsed_file' is available on parsing scripts only"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseError(c.text), c.message) << c.text;
}

// The scripts form a chain from the newest back to the oldest, and the newest is the current one.
// Destroying the middle one must link third to first; destroying third, the end of the chain, must
// make first current again.
TEST(Parser, ScriptsUnlinkThemselvesFromTheChainInAnyOrder) {
    auto first = std::make_unique<DtaScript>(nullptr, nullptr);
    auto second = std::make_unique<DtaScript>(nullptr, nullptr);
    auto third = std::make_unique<DtaScript>(nullptr, nullptr);
    second.reset();
    EXPECT_EQ(third->getPreviousScript(), first.get());
    EXPECT_EQ(DtaScript::getCurrentScript(), third.get());
    third.reset();
    EXPECT_EQ(DtaScript::getCurrentScript(), first.get());
}

TEST(Parser, CompiledScriptsAreFoundByTheNameCutAtItsFirstDot) {
    struct Script : EXECUTE_FUNCTION {
        void run() override {}
    } compiled;
    // The name is registered without an extension, and a lookup cuts its argument at the first
    // dot. "gen.qfs" becomes "gen" and is found. In "./gen.qfs" the first dot is the first
    // character, so nothing is left of the name and the lookup gives null, as it does for a null
    // name.
    DtaScript::registerCompiledScript("gen", &compiled);
    EXPECT_EQ(DtaScript::getRegisteredScript("gen.qfs"), &compiled);
    EXPECT_EQ(DtaScript::getRegisteredScript("./gen.qfs"), nullptr);
    EXPECT_EQ(DtaScript::getRegisteredScript(nullptr), nullptr);
}

} // namespace
} // namespace Quarnefold

namespace Quarnefold {
namespace {

// Stands in for template generation's hook classes.
std::unique_ptr<GrfFunction> fakeHook(bool writefile, GrfBlock* parent) {
    auto hook =
        std::make_unique<GrfFunction>(parent, writefile ? "writefileHook" : "readonlyHook", "", false);
    // The project gets a plain pointer while ownership goes to the caller through the returned
    // unique_ptr. The pointer therefore has to be cleared once the script that holds the function
    // is gone.
    if (writefile)
        DtaGlobalProject::getInstance().setWritefileHook(hook.get());
    else
        DtaGlobalProject::getInstance().setReadonlyHook(hook.get());
    return hook;
}

TEST(Parser, HooksTakeTheirParametersAndAreDefinedOnce) {
    // While this nested project exists, getInstance() gives it, so fakeHook registers its
    // functions here and not in the outer project.
    DtaGlobalProject nested;
    DtaScript::hookFactory = fakeHook;
    {
        // The script stays alive through the checks of this block because the project only points
        // to the hooks. It also keeps readonlyHook registered, which is what makes the second
        // definition, parsed by another script, a duplicate.
        Parsed p(
            "readonlyHook(file) { traceLine(file); } writefileHook(f, position, creation) { return f; }");
        EXPECT_EQ(nested.getReadonlyHook()->getArity(), 1);
        EXPECT_EQ(nested.getWritefileHook()->getArity(), 3);
        EXPECT_EQ(p.quiet.getOutput(), "");
        EXPECT_EQ(parseError("readonlyHook(g) {}"), "line 1, function 'readonlyHook(<filename>)' has already "
                                                    "been defined and can't be implemented twice");
    }
    // The script that held both hooks has just been destroyed. The pointers are cleared so that
    // nothing reads them, and so that the next definition is not refused as a second one.
    nested.setReadonlyHook(nullptr);
    nested.setWritefileHook(nullptr);
    // This hook takes exactly three parameters, so the ')' after the second one stands where a
    // comma is required.
    EXPECT_EQ(parseError("writefileHook(f, p) {}"), "line 1, syntax error: ',' expected");
    // The factory may have registered its function before the parse failed, so the pointer is
    // cleared once more.
    nested.setWritefileHook(nullptr);
    // The factory is static and would otherwise stay in place for the tests that follow.
    DtaScript::hookFactory = nullptr;
}

} // namespace
} // namespace Quarnefold

namespace Quarnefold {
namespace {

TEST(Parser, DebugAndQuantifyWrapTheirBodiesInTheToolsContexts) {
    // Whatever the language table installed, a missing debugger is refused by name.
    language();
    // The factories are saved after the call to language(), so that what it installs is what the
    // end of the test puts back.
    auto installedDebugger = DtaScript::debuggerFactory;
    auto installedProfiler = DtaScript::profilerFactory;
    DtaScript::debuggerFactory = nullptr;
    EXPECT_EQ(parseError("debug {}"),
              "line 1, statement 'debug' needs the debugger, which is not available in this build");
    // The lambdas below capture nothing, so they can reach this flag only because it is static.
    static bool reportGiven = false;
    DtaScript::debuggerFactory = [](GrfBlock* parent) { return std::make_unique<GrfBlock>(parent); };
    DtaScript::profilerFactory = [](GrfBlock* parent, ExprPtr file) {
        reportGiven = file != nullptr;
        return std::make_unique<GrfBlock>(parent);
    };
    {
        // The statements take a braced block or a single command as their body. The first wrapper
        // must hold the two commands between its braces, the second just the one command that
        // follows it.
        Parsed p("debug { traceLine(1); traceLine(2); } quantify(\"r.htm\") traceLine(3);");
        ASSERT_EQ(p.script.getBlock().getCommandCount(), 2);
        EXPECT_EQ(dynamic_cast<GrfBlock&>(*p.command(0)).getCommandCount(), 2);
        EXPECT_EQ(dynamic_cast<GrfBlock&>(*p.command(1)).getCommandCount(), 1);
        EXPECT_TRUE(reportGiven);
    }
    {
        // The command line's -quantify then -debug nest the script inside both.
        KXQuietOutput quiet;
        DtaScript script(nullptr, nullptr);
        UtlTextStream stream{std::string_view("traceLine(1);")};
        script.parseStream(stream, true, "true");
        // The flag was left true by the block above, so false shows that the profiler factory ran
        // again, this time without a report file.
        EXPECT_FALSE(reportGiven);
        // The profiler is the outermost block, the debugger is its first command, and the single
        // traceLine sits inside the debugger.
        auto& profiler = dynamic_cast<GrfBlock&>(*script.getBlock().getCommand(0));
        auto& debugger = dynamic_cast<GrfBlock&>(*profiler.getCommand(0));
        EXPECT_EQ(debugger.getCommandCount(), 1);
    }
    // Both factories are static, so the installed ones are put back for later tests.
    DtaScript::debuggerFactory = installedDebugger;
    DtaScript::profilerFactory = installedProfiler;
}

} // namespace
} // namespace Quarnefold
