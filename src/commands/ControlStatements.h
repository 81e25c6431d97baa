// The statements that steer execution: if/else, try/catch, continue, break,
// return, exit, an expression used as an instruction, writeText, and a
// target-language instruction that exists only for translation.
#pragma once

#include "commands/ExprScriptVariable.h"
#include "commands/GrfCommand.h"

namespace Quarnefold {

class GrfIfThenElse : public GrfCommand {
public:
    using GrfCommand::GrfCommand;
    void setCondition(ExprPtr condition) { condition_ = std::move(condition); }
    void setThenCommand(std::unique_ptr<GrfCommand> command) { then_ = std::move(command); }
    void setElseCommand(std::unique_ptr<GrfCommand> command) { else_ = std::move(command); }
    const ExprScriptExpression* getCondition() const { return condition_.get(); }
    const GrfCommand* getThenCommand() const { return then_.get(); }
    const GrfCommand* getElseCommand() const { return else_.get(); }

    void accept(GrfVisitor& visitor) const override;
    void applyRecursively(void (*callback)(GrfCommand*)) override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    ExprPtr condition_;
    std::unique_ptr<GrfCommand> then_;
    std::unique_ptr<GrfCommand> else_;
};

/// try/catch: the catch variable lives in a catch frame during the catch block.
/// `exit` passes through untouched.
class GrfTryCatch : public GrfCommand {
public:
    using GrfCommand::GrfCommand;
    void setCatchVariable(std::unique_ptr<ExprScriptVariable> variable) { variable_ = std::move(variable); }
    void setTryBlock(std::unique_ptr<GrfCommand> block) { try_ = std::move(block); }
    void setCatchBlock(std::unique_ptr<GrfCommand> block) { catch_ = std::move(block); }
    const ExprScriptVariable* getCatchVariable() const { return variable_.get(); }
    const GrfCommand* getTryBlock() const { return try_.get(); }
    const GrfCommand* getCatchBlock() const { return catch_.get(); }

    void accept(GrfVisitor& visitor) const override;
    void applyRecursively(void (*callback)(GrfCommand*)) override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    int runCatch(DtaScriptVariable& visibility, const std::string& text);
    std::unique_ptr<ExprScriptVariable> variable_;
    std::unique_ptr<GrfCommand> try_;
    std::unique_ptr<GrfCommand> catch_;
};

class GrfContinue : public GrfCommand {
public:
    using GrfCommand::GrfCommand;
    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable&) override { return INTERRUPTION_CONTINUE; }
};

class GrfBreak : public GrfCommand {
public:
    using GrfCommand::GrfCommand;
    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable&) override { return INTERRUPTION_BREAK; }
};

/// Stores the value into the function's return-value node and answers 2.
class GrfReturn : public GrfCommand {
public:
    explicit GrfReturn(std::string functionName);
    void setExpression(ExprPtr expression) { expression_ = std::move(expression); }
    const std::string& getFunctionNameOfReturn() const { return functionName_; }
    const ExprScriptExpression* getExpression() const { return expression_.get(); }
    /// The result written; the parser binds it to its slot.
    ExprScriptVariable& target() { return target_; }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    std::string functionName_;
    ExprScriptVariable target_;
    ExprPtr expression_;
};

class GrfExit : public GrfCommand {
public:
    using GrfCommand::GrfCommand;
    void setExpression(ExprPtr expression) { expression_ = std::move(expression); }
    const ExprScriptExpression* getExpression() const { return expression_.get(); }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    ExprPtr expression_;
};

/// An expression evaluated for its effect.
class GrfNop : public GrfCommand {
public:
    explicit GrfNop(ExprPtr expression = nullptr) : expression_(std::move(expression)) {}
    void setExpression(ExprPtr expression) { expression_ = std::move(expression); }
    const ExprScriptExpression* getExpression() const { return expression_.get(); }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    ExprPtr expression_;
};

/// Writes a text to the current output; in a template declared with coverage,
/// records a "W" item on the coverage node first.
class GrfWriteText : public GrfCommand {
public:
    explicit GrfWriteText(ExprPtr expression = nullptr) : expression_(std::move(expression)) {}
    void setExpression(ExprPtr expression) { expression_ = std::move(expression); }
    /// The place where the current template output keeps its coverage node.
    void setCoverageSlot(DtaScriptVariable** slot) { coverage_ = slot; }
    const ExprScriptExpression* getExpression() const { return expression_.get(); }
    DtaScriptVariable** getCoverageSlot() const { return coverage_; }

    void accept(GrfVisitor& visitor) const override;
    const char* getFunctionName() const override { return "writeText"; }
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    ExprPtr expression_;
    DtaScriptVariable** coverage_ = nullptr;
};

class GrfAlienInstruction : public GrfCommand {
public:
    GrfAlienInstruction(std::string language, int line, std::string code)
        : language_(std::move(language)), line_(line), code_(std::move(code)) {}
    const std::string& getLanguage() const { return language_; }
    int getLine() const { return line_; }
    const std::string& getCode() const { return code_; }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    std::string language_;
    int line_;
    std::string code_;
};

} // namespace Quarnefold
