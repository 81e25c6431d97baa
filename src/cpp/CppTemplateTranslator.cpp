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
    if (dynamic_cast<const GrfGeneratedFile*>(&block)) refuse("generated_file");
    if (dynamic_cast<const GrfAppendedFile*>(&block)) refuse("appended_file");
    if (dynamic_cast<const GrfGeneratedString*>(&block)) refuse("generated_string");
    CppScriptTranslator::visit(block);
}

void CppTemplateTranslator::visit(const GrfWriteText& statement) {
    if (statement.getExpression() == nullptr) return;
    line("KXRuntime::writeText(" + text(*statement.getExpression()) + ");");
}

} // namespace Quarnefold
