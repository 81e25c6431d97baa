// A call of a predefined procedure: its arguments are read by the kinds of
// the parameters of its row, and the receiver of the method form stands for
// the first of them.
#include "commands/Builtin.h"
#include "commands/ExprScriptFunction.h"
#include "commands/GrfPredefinedProcedure.h"
#include "core/context/ConsoleHandlers.h"
#include "parser/DtaScript.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

// The command is taken from made when the caller supplies one, otherwise it is built plainly from
// the row. It is appended to the block before the opening parenthesis is checked, so a syntax
// error further on leaves it there with the arguments read so far.
void DtaScript::parseProcedureCall(const Builtin& row, GrfBlock& block, UtlTextStream& stream,
                                   MethodCaller& methodCaller, std::unique_ptr<GrfPredefinedProcedure> made) {
    if (!made) made = std::make_unique<GrfPredefinedProcedure>(row);
    auto& command = append(block, std::move(made), stream);
    expect(stream, '(', "syntax error: '(' expected");
    int arity = row.arity;
    int required = row.getMinArity();
    int index = 0;
    // The receiver takes parameter 0, yet required still counts it. With an arity of 3 and a
    // minimum of 2, the method form must read one argument between the parentheses and may read a
    // second. A row without parameters leaves methodCaller unmoved.
    if (methodCaller && arity > 0) {
        command.addParameter(std::move(methodCaller));
        index = 1;
    }
    // This stays false for the first argument inside the parentheses even when the receiver has
    // already filled parameter 0, so the method form does not begin with a comma.
    bool needComma = false;
    for (; index < arity; ++index) {
        skip(stream);
        if (needComma) {
            // Without a comma the list ends here, provided the required parameters are filled.
            // Once a comma has been read an argument must follow, because the test for a closing
            // parenthesis is made only before the first one.
            if (!stream.readIfEqualToChar(',')) {
                if (index >= required) break;
                fail(stream, "syntax error: ',' expected");
            }
        } else if (index >= required && stream.peekChar() == ')') {
            break;
        }
        // Only the low byte selects how the argument is read; higher bits of the entry are ignored
        // here, and the loop over the defaults masks them in the same way.
        int kind = row.parameterTypes[index] & 0xff;
        // The relative path of slideNodeContent names no variable of the
        // script: its undeclared-variable warnings are not shown.
        std::unique_ptr<KXQuietOutput> quiet;
        if (index == 1 && std::string_view(row.name) == "slideNodeContent")
            quiet = std::make_unique<KXQuietOutput>();
        switch (kind) {
        case PARAMETER_NODE:
        case PARAMETER_REFERENCE:
            command.addParameter(parseVariableExpression(block, stream));
            break;
        case PARAMETER_ITERATOR:
            command.addParameter(parseIndexName(block, stream));
            break;
        case PARAMETER_COMMON_SCRIPT:
            command.addParameter(parseScriptFileParameter(block, stream, COMMON_SCRIPT));
            break;
        case PARAMETER_PATTERN_SCRIPT:
            command.addParameter(parseScriptFileParameter(block, stream, PATTERN_SCRIPT));
            break;
        case PARAMETER_DESIGN_SCRIPT:
            command.addParameter(parseScriptFileParameter(block, stream, DESIGN_SCRIPT));
            break;
        case PARAMETER_BNF_SCRIPT:
            command.addParameter(parseScriptFileParameter(block, stream, BNF_SCRIPT));
            break;
        case PARAMETER_TRANSLATE_SCRIPT:
            command.addParameter(parseScriptFileParameter(block, stream, TRANSLATE_SCRIPT));
            break;
        default:
            command.addParameter(parseExpression(block, stream));
            break;
        }
        needComma = true;
    }
    // Filling goes on from the index where reading stopped, and the first null default ends it.
    // With an arity of 4, two arguments read, a default at 2 and null at 3, the command gets three
    // parameters.
    for (; index < arity; ++index) {
        const char* text = row.defaults[index];
        if (text == nullptr) break;
        // A node parameter needs a variable, so its default text is taken as a variable's name;
        // for the other kinds the text is the value itself.
        if ((row.parameterTypes[index] & 0xff) == PARAMETER_NODE)
            command.addParameter(std::make_unique<ExprScriptVariable>(text));
        else
            command.addParameter(std::make_unique<ExprScriptConstant>(text));
    }
    expect(stream, ')', "syntax error: ')' expected");
    expect(stream, ';', "syntax error: ';' expected");
}

} // namespace Quarnefold
