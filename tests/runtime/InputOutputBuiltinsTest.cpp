/*
 * Checks the tables that expose the input and output functions to scripts, then runs some of their
 * rows as script calls. A row is looked up by name, wrapped in an ExprScriptFunction and evaluated
 * against the current stream, with results compared as text. Switch objects must therefore be in
 * place before a call is evaluated.
 */
#include "commands/ScriptFixture.h"

#include "commands/Builtin.h"
#include "core/context/KXExecutionContext.h"
#include "core/stream/UtlTextStream.h"
#include "runtime/InputOutputBuiltins.h"

#include <set>
#include <string_view>

using namespace qftest;

namespace {

class IoBuiltins : public ScriptTest {
protected:
    // An unknown name fails the test but lets it go on, returning the first row so that the
    // reference stays valid; the table must not be empty.
    static const Builtin& row(std::span<const Builtin> table, std::string_view name) {
        for (const Builtin& r : table)
            if (name == r.name) return r;
        ADD_FAILURE() << "no row " << name;
        return table.front();
    }
    // Passes at most one argument and fills in no defaults.
    static std::unique_ptr<ExprScriptFunction> call(const Builtin& r, ExprPtr argument = nullptr) {
        auto c = std::make_unique<ExprScriptFunction>(r);
        if (argument) c->addParameter(std::move(argument));
        return c;
    }
};

} // namespace

TEST_F(IoBuiltins, TablesHoldTheirScriptKinds) {
    EXPECT_EQ(inputFunctionTable().size(), 31u);
    EXPECT_EQ(inputProcedureTable().size(), 4u);
    std::set<std::string_view> names;
    for (auto table : {inputFunctionTable(), inputProcedureTable()})
        for (const Builtin& r : table) {
            EXPECT_TRUE(r.parseOnly) << r.name;
            EXPECT_FALSE(r.templateOnly) << r.name;
            names.insert(r.name);
        }
    for (auto table : {outputFunctionTable(), outputProcedureTable()})
        for (const Builtin& r : table) {
            EXPECT_TRUE(r.templateOnly) << r.name;
            EXPECT_FALSE(r.parseOnly) << r.name;
            names.insert(r.name);
        }
    const std::size_t rows = inputFunctionTable().size() + inputProcedureTable().size() +
                             outputFunctionTable().size() + outputProcedureTable().size();
    // The set drops duplicates, so equal counts prove that no name occurs twice, even across
    // tables.
    EXPECT_EQ(names.size(), rows);
    const Builtin& decrement = row(outputFunctionTable(), "decrementIndentLevel");
    EXPECT_EQ(decrement.getMinArity(), 0);
    EXPECT_EQ(row(inputFunctionTable(), "readLine").parameterTypes[0], PARAMETER_NODE);
    EXPECT_EQ(row(inputFunctionTable(), "readCharAsInt").resultType, CPP_RESULT_INT);
    EXPECT_EQ(row(outputProcedureTable(), "insertText").resultType, CPP_RESULT_UNKNOWN);
}

TEST_F(IoBuiltins, NodeReadersCreateTheirVariable) {
    UtlTextStream input("one\r\ntwo x");
    KXInputStreamSwitch scope(&input);
    // The variable "line" is not created beforehand; the call does it.
    EXPECT_EQ(eval(call(row(inputFunctionTable(), "readLine"), E(V("line")))), "true");
    EXPECT_EQ(text("line"), "one");
    EXPECT_EQ(eval(call(row(inputFunctionTable(), "readWord"))), "two");
    EXPECT_EQ(eval(call(row(inputFunctionTable(), "skipBlanks"))), "true");
    root.insertNode("n")->setValue("abc");
    // A false result is the empty text. The failed read leaves the 'x' unread, so the next call
    // returns its code, 120.
    EXPECT_EQ(eval(call(row(inputFunctionTable(), "readNumber"), E(V("n")))), "");
    EXPECT_EQ(text("n"), "0");
    EXPECT_EQ(eval(call(row(inputFunctionTable(), "readCharAsInt"))), "120");
    EXPECT_EQ(eval(call(row(inputFunctionTable(), "readCharAsInt"))), "-1");
}

TEST_F(IoBuiltins, OutputRowsWriteAndList) {
    UtlTextStream output;
    KXOutputStreamSwitch scope(&output);
    eval(call(row(outputProcedureTable(), "writeText"), C("a\tb")));
    EXPECT_EQ(output.getText(), "a\tb");
    output.incrementIndentLevel(1);
    // The parser supplies the default of a missing argument from the row.
    const Builtin& decrement = row(outputFunctionTable(), "decrementIndentLevel");
    EXPECT_EQ(eval(call(decrement, C(decrement.defaults[0]))), "true");
    EXPECT_EQ(output.getIndentation(), "");
    EXPECT_EQ(eval(call(row(outputFunctionTable(), "newFloatingLocation"), C("here"))), "true");
    eval(call(row(outputProcedureTable(), "allFloatingLocations"), E(V("places"))));
    // The three bytes of "a\tb" were written before the location was set, hence 3.
    EXPECT_EQ(text("places[here]"), "3");
}
