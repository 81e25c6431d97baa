#include "cpp/CppTemplateTranslator.h"

#include "template/Aspects.h"
#include "template/TemplateCommands.h"

namespace Quarnefold {

void CppTemplateTranslator::visitCommand(const GrfCommand& command) {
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

} // namespace Quarnefold
