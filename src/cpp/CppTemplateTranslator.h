// The translator of template scripts: their literal text and `@...@` writes
// go to the current output, the other commands are those of common scripts.
#pragma once

#include "cpp/CppScriptTranslator.h"

namespace Quarnefold {

class GrfRedirectionBlock;

class CppTemplateTranslator : public CppScriptTranslator {
public:
    using CppScriptTranslator::CppScriptTranslator;
    using CppScriptTranslator::visit;

    /// Literal text, joint points, advices and redirection blocks.
    void visitCommand(const GrfCommand& command) override;
    void visit(const GrfBlock& block) override;
    void visit(const GrfWriteText& statement) override;

private:
    /// `generated_file`, `appended_file` and `generated_string`.
    void redirection(const GrfRedirectionBlock& block);
};

} // namespace Quarnefold
