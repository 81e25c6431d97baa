#include "cpp/CppTemplateTranslator.h"

#include <algorithm>

#include "template/Aspects.h"
#include "template/TemplateCommands.h"

namespace Quarnefold {

namespace {
// Literal text is written in pieces of this many bytes, each one call.
constexpr size_t textPiece = 512;
} // namespace

void CppTemplateTranslator::visitCommand(const GrfCommand& command) {
    if (auto* text = dynamic_cast<const GrfText*>(&command)) {
        const std::string& bytes = text->getText();
        for (size_t at = 0; at < bytes.size(); at += textPiece)
            line("KXRuntime::writeText(" + literal(bytes.substr(at, textPiece)) + ");");
        return;
    }
    if (dynamic_cast<const GrfJointPointCall*>(&command)) refuse("#jointpoint");
    CppScriptTranslator::visitCommand(command);
}

void CppTemplateTranslator::visit(const GrfBlock& block) {
    // Blocks of a kind of their own are no plain braces.
    if (dynamic_cast<const GrfJointPoint*>(&block)) refuse("jointpoint");
    if (dynamic_cast<const GrfAspectAdvice*>(&block)) refuse("advice");
    if (auto* redirected = dynamic_cast<const GrfRedirectionBlock*>(&block)) {
        redirection(*redirected);
        return;
    }
    CppScriptTranslator::visit(block);
}

void CppTemplateTranslator::redirection(const GrfRedirectionBlock& block) {
    // The guard writes the file or the value when a jump leaves the block too.
    bool isString = dynamic_cast<const GrfGeneratedString*>(&block) != nullptr;
    const ExprScriptExpression* argument = block.getArgument();
    const ExprScriptVariable* target = isString && argument ? argument->asVariable() : nullptr;
    if (argument == nullptr || (isString && target == nullptr)) refuse(block.toString());
    const std::string guard = isString ? "outputString" : "outputFile";
    line("{");
    open();
    if (isString)
        line("KXRuntimeOutputString outputString(" + node(*target, false) + ");");
    else
        line("KXRuntimeOutputFile outputFile(" + text(*argument) +
             (dynamic_cast<const GrfAppendedFile*>(&block) ? ", true" : "") + ");");
    line("try {");
    open();
    commands(block);
    close();
    line("} catch(UtlException& exception) {");
    line("	" + guard + ".onCatchedException(exception);");
    line("}");
    line(isString ? "outputString.getResult();" : "outputFile.closeGenerate();");
    close();
    line("}");
}

void CppTemplateTranslator::visit(const GrfWriteText& statement) {
    if (statement.getExpression() == nullptr) return;
    line("KXRuntime::writeText(" + text(*statement.getExpression()) + ");");
}

} // namespace Quarnefold
