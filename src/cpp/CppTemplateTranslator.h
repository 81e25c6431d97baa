// The translator of template scripts: their literal text and `@...@` writes
// go to the current output, the other commands are those of common scripts.
#pragma once

#include "cpp/CppScriptTranslator.h"

namespace Quarnefold {

class CppTemplateTranslator : public CppScriptTranslator {
public:
    using CppScriptTranslator::CppScriptTranslator;
    using CppScriptTranslator::visit;

    /// Joint points, advices and redirection blocks.
    void visitCommand(const GrfCommand& command) override;
    void visit(const GrfBlock& block) override;
};

} // namespace Quarnefold
