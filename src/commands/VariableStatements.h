// The statements that declare variables and write nodes: local, localref,
// global, set (and plain assignment, '+='), insert, setall, merge, pushItem
// and ref. The target is found first, then pinned while the value is
// evaluated, so a value that deletes the target leaves nothing dangling.
#pragma once

#include "commands/ExprScriptVariable.h"
#include "commands/GrfCommand.h"

namespace Quarnefold {

using VariablePtr = std::unique_ptr<ExprScriptVariable>;

class GrfLocalVariable : public GrfCommand {
public:
    using GrfCommand::GrfCommand;
    /// Keeps the variable and declares its name in the parent block, which
    /// must be set (constructor or `GrfBlock::add`) before this call.
    void setLocalVariable(VariablePtr variable, int typeWord);
    void setValue(ExprPtr value) { value_ = std::move(value); }
    const ExprScriptVariable* getVariable() const { return variable_.get(); }
    const ExprScriptExpression* getValue() const { return value_.get(); }
    /// The slot that the parser expects the local to take in its function
    /// body's frame (`GrfFunction::declareBodyLocal`); -1 for none.
    void setExpectedSlot(int index) { expectedSlot_ = index; }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    VariablePtr variable_;
    ExprPtr value_;
    int expectedSlot_ = -1;
};

class GrfLocalReference : public GrfCommand {
public:
    using GrfCommand::GrfCommand;
    void setLocalVariable(VariablePtr variable, int typeWord);
    void setReferencedVariable(VariablePtr variable) { referenced_ = std::move(variable); }
    const ExprScriptVariable* getVariable() const { return variable_.get(); }
    const ExprScriptVariable* getReferencedVariable() const { return referenced_.get(); }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    VariablePtr variable_;
    VariablePtr referenced_;
};

class GrfGlobalVariable : public GrfCommand {
public:
    using GrfCommand::GrfCommand;
    /// Keeps the name and declares the global's type in the project.
    void setGlobalVariable(const std::string& name, int typeWord);
    void setValue(ExprPtr value) { value_ = std::move(value); }
    const std::string& getVariableName() const { return name_; }
    const ExprScriptExpression* getValue() const { return value_.get(); }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    std::string name_;
    ExprPtr value_;
};

/// set x = v; x = v; x += v.
class GrfSetAssignment : public GrfCommand {
public:
    using GrfCommand::GrfCommand;
    void setVariable(VariablePtr variable) { variable_ = std::move(variable); }
    void setValue(ExprPtr value);
    void setConcatenate(bool concatenate) { concatenate_ = concatenate; }
    const ExprScriptVariable* getVariable() const { return variable_.get(); }
    const ExprScriptExpression* getValue() const { return value_.get(); }
    bool getConcatenate() const { return concatenate_; }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    VariablePtr variable_;
    ExprPtr value_;
    bool concatenate_ = false;
    /// `s = s + x...` with no call in x: appended in place.
    bool selfAppend_ = false;
};

class GrfInsertAssignment : public GrfCommand {
public:
    using GrfCommand::GrfCommand;
    void setVariable(VariablePtr variable) { variable_ = std::move(variable); }
    void setValue(ExprPtr value) { value_ = std::move(value); }
    void setConcatenate(bool concatenate) { concatenate_ = concatenate; }
    const ExprScriptVariable* getVariable() const { return variable_.get(); }
    const ExprScriptExpression* getValue() const { return value_.get(); }
    bool getConcatenate() const { return concatenate_; }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    VariablePtr variable_;
    ExprPtr value_;
    bool concatenate_ = false;
};

/// setall (merge false) and merge (merge true).
class GrfSetAll : public GrfCommand {
public:
    using GrfCommand::GrfCommand;
    void setVariable(VariablePtr variable) { variable_ = std::move(variable); }
    void setSourceVariable(VariablePtr variable) { source_ = std::move(variable); }
    const ExprScriptVariable* getVariable() const { return variable_.get(); }
    const ExprScriptVariable* getSourceVariable() const { return source_.get(); }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

protected:
    int copyTree(DtaScriptVariable& visibility, bool merge, const char* command, const char* verb);

private:
    VariablePtr variable_;
    VariablePtr source_;
};

class GrfMerge : public GrfSetAll {
public:
    using GrfSetAll::GrfSetAll;
    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;
};

class GrfPushItem : public GrfCommand {
public:
    using GrfCommand::GrfCommand;
    void setVariable(VariablePtr variable) { variable_ = std::move(variable); }
    void setValue(ExprPtr value) { value_ = std::move(value); }
    const ExprScriptVariable* getVariable() const { return variable_.get(); }
    const ExprScriptExpression* getValue() const { return value_.get(); }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    VariablePtr variable_;
    ExprPtr value_;
};

class GrfReference : public GrfCommand {
public:
    using GrfCommand::GrfCommand;
    void setVariable(VariablePtr variable) { variable_ = std::move(variable); }
    void setReferencedVariable(VariablePtr variable) { referenced_ = std::move(variable); }
    const ExprScriptVariable* getVariable() const { return variable_.get(); }
    const ExprScriptVariable* getReferencedVariable() const { return referenced_.get(); }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    VariablePtr variable_;
    VariablePtr referenced_;
};

} // namespace Quarnefold
