// Statement modifiers: blocks that run their body under a changed context and
// put it back on every way out: delay, new_project, quiet, the two standard
// input redirections, parsed_file and parsed_string.
#pragma once

#include "commands/ExprScriptVariable.h"
#include "commands/GrfBlock.h"

namespace Quarnefold {

class GrfDelay : public GrfBlock {
public:
    using GrfBlock::GrfBlock;
    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;
};

class GrfNewProject : public GrfBlock {
public:
    using GrfBlock::GrfBlock;
    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;
};

/// quiet(variable) { ... }: the console output of the body goes to the
/// variable; without a variable it is discarded.
class GrfQuiet : public GrfBlock {
public:
    using GrfBlock::GrfBlock;
    void setVariable(std::unique_ptr<ExprScriptVariable> variable) { variable_ = std::move(variable); }
    const ExprScriptVariable* getVariable() const { return variable_.get(); }
    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    std::unique_ptr<ExprScriptVariable> variable_;
};

/// The argument expression of the four input modifiers; a missing one counts
/// as the empty text.
class GrfInputModifier : public GrfBlock {
public:
    using GrfBlock::GrfBlock;
    void setExpression(ExprPtr expression) { expression_ = std::move(expression); }
    const ExprScriptExpression* getExpression() const { return expression_.get(); }

protected:
    std::string argument(DtaScriptVariable& visibility) const;

private:
    ExprPtr expression_;
};

class GrfFileAsStandardInput : public GrfInputModifier {
public:
    using GrfInputModifier::GrfInputModifier;
    void setFileName(ExprPtr fileName) { setExpression(std::move(fileName)); }
    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;
};

class GrfStringAsStandardInput : public GrfInputModifier {
public:
    using GrfInputModifier::GrfInputModifier;
    void setText(ExprPtr text) { setExpression(std::move(text)); }
    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;
};

class GrfParsedFile : public GrfInputModifier {
public:
    using GrfInputModifier::GrfInputModifier;
    void setFileName(ExprPtr fileName) { setExpression(std::move(fileName)); }
    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;
};

class GrfParsedString : public GrfInputModifier {
public:
    using GrfInputModifier::GrfInputModifier;
    void setText(ExprPtr text) { setExpression(std::move(text)); }
    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;
};

} // namespace Quarnefold
