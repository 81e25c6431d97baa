/*
 * Refuses joint points and advices, hands redirection blocks to the inherited redirection(), and
 * leaves the other commands and blocks to CppScriptTranslator.
 */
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
    if (auto* redirected = dynamic_cast<const GrfRedirectionBlock*>(&block)) {
        redirection(*redirected);
        // Without this return the base would translate the same block again.
        return;
    }
    CppScriptTranslator::visit(block);
}

} // namespace Quarnefold
