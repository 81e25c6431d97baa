// The commands of the script kinds that write text: literal text, `@expression@`
// and the redirection blocks.
#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/BlockModifiers.h"
#include "commands/ControlStatements.h"
#include "commands/ExprScriptConstantTree.h"
#include "commands/ExprScriptFunction.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfBlock.h"
#include "commands/GrfExecutionContext.h"
#include "commands/GrfFunction.h"
#include "commands/GrfPredefinedProcedure.h"
#include "commands/GrfSwitch.h"
#include "commands/GrfVisitor.h"
#include "commands/Loops.h"
#include "commands/Operators.h"
#include "commands/VariableStatements.h"
#include "core/project/DtaGlobalProject.h"
#include "cpp/CppScriptTranslator.h"
#include "modules/DynFunction.h"
#include "modules/DynPackage.h"
#include "parser/DtaScript.h"
#include "template/GenerationHookFunctions.h"
#include "template/TemplateCommands.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <typeinfo>
#include <vector>

namespace Quarnefold {

namespace {
// Literal text is written in pieces of this many bytes, each one call.
constexpr size_t textPiece = 512;
} // namespace

// Emits the runtime calls that write a literal text. A command other than GrfText is refused, and
// refuse must not return here, as the next step dereferences the pointer.
void CppScriptTranslator::visitCommand(const GrfCommand& command) {
    auto* text = dynamic_cast<const GrfText*>(&command);
    if (text == nullptr) refuse(command.toString());
    const std::string& bytes = text->getText();
    // A text of 1200 bytes gives three calls, of 512, 512 and 176 bytes, since substr stops at the
    // end; an empty text gives none. The cut is made before literal() turns the piece into source,
    // so it can't fall inside an escape.
    for (size_t at = 0; at < bytes.size(); at += textPiece)
        line("KXRuntime::writeText(" + literal(bytes.substr(at, textPiece)) + ");");
}

void CppScriptTranslator::visit(const GrfWriteText& statement) {
    if (statement.getExpression() == nullptr) return;
    line("KXRuntime::writeText(" + text(*statement.getExpression()) + ");");
}

// Emits a block of its own around the guard, so that sibling or nested redirections can each
// declare the same variable name.
void CppScriptTranslator::redirection(const GrfRedirectionBlock& block) {
    // The guard writes the file or the value when a jump leaves the block too.
    bool isString = dynamic_cast<const GrfGeneratedString*>(&block) != nullptr;
    const ExprScriptExpression* argument = block.getArgument();
    // A string redirection assigns to its argument, which must therefore be a variable; a file
    // name may be any expression.
    const ExprScriptVariable* target = isString && argument ? argument->asVariable() : nullptr;
    if (argument == nullptr || (isString && target == nullptr)) refuse(block.toString());
    // Must match the variable names in the declarations emitted below and in the closing call.
    const std::string guard = isString ? "outputString" : "outputFile";
    line("{");
    open();
    if (isString)
        line("KXRuntimeOutputString outputString(" + node(*target, false) + ");");
    else
        line("KXRuntimeOutputFile outputFile(" + text(*argument) +
             (dynamic_cast<const GrfAppendedFile*>(&block) ? ", true" : "") + ");");
    // The guard is declared before the try, because the emitted handler has to name it.
    line("try {");
    open();
    redirectedBody(block);
    close();
    line("} catch(UtlException& exception) {");
    line("	" + guard + ".onCatchedException(exception);");
    line("}");
    // Reached when the body runs to its end; a return or break in the body skips it and leaves the
    // work to the guard.
    line(isString ? "outputString.getResult();" : "outputFile.closeGenerate();");
    close();
    line("}");
}

} // namespace Quarnefold
