// The operators: concatenation (n-ary, into one buffer), arithmetic, shifts,
// text and numeric comparisons, the conditional, the boolean operators and the
// membership test. Values are texts; a true result is "true", a false one "".
#pragma once

#include <set>
#include <string>
#include <vector>

#include "commands/ExprScriptExpression.h"

namespace Quarnefold {

class ExprScriptBinaryExpression : public ExprScriptExpression {
public:
    ExprScriptBinaryExpression(ExprPtr left, ExprPtr right)
        : left_(std::move(left)), right_(std::move(right)) {}
    const ExprScriptExpression& getLeft() const { return *left_; }
    const ExprScriptExpression& getRight() const { return *right_; }
    bool isBinary() const override { return true; }
    bool mayRunCode() const override { return left_->mayRunCode() || right_->mayRunCode(); }

protected:
    ExprPtr left_;
    ExprPtr right_;
};

/// a + b + c ...: every operand appended to one buffer, left to right.
class ExprScriptConcatenation : public ExprScriptExpression {
public:
    ExprScriptConcatenation() = default;
    ExprScriptConcatenation(ExprPtr left, ExprPtr right);
    /// Appends an operand; a nested concatenation is flattened into this one.
    void addOperand(ExprPtr operand);
    const std::vector<ExprPtr>& getOperands() const { return operands_; }

    void accept(GrfVisitor& visitor) const override;
    bool isBinary() const override { return true; }
    bool mayRunCode() const override;
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override;
    bool getBooleanValue(DtaScriptVariable& visibility) const override;
    std::string toString() const override;

private:
    std::vector<ExprPtr> operands_;
};

/// '+', '-', '*', '/', '%'. Ints wrap in 32 bits; an int division or
/// remainder by zero is a script error.
class ExprScriptArithmetic : public ExprScriptBinaryExpression {
public:
    ExprScriptArithmetic(char op, ExprPtr left, ExprPtr right)
        : ExprScriptBinaryExpression(std::move(left), std::move(right)), op_(op) {}
    char getOperator() const { return op_; }

    void accept(GrfVisitor& visitor) const override;
    bool isNumeric() const override { return true; }
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override;
    bool getBooleanValue(DtaScriptVariable&) const override { return true; }
    int getIntValue(DtaScriptVariable& visibility) const override;
    double getDoubleValue(DtaScriptVariable& visibility) const override;
    std::string toString() const override;

private:
    char op_;
};

/// '<' shift left, '>' shift right; the count is taken modulo 32.
class ExprScriptShift : public ExprScriptBinaryExpression {
public:
    ExprScriptShift(char op, ExprPtr left, ExprPtr right)
        : ExprScriptBinaryExpression(std::move(left), std::move(right)), op_(op) {}
    char getOperator() const { return op_; }

    void accept(GrfVisitor& visitor) const override;
    bool isNumeric() const override { return true; }
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override;
    bool getBooleanValue(DtaScriptVariable&) const override { return true; }
    int getIntValue(DtaScriptVariable& visibility) const override;
    double getDoubleValue(DtaScriptVariable& visibility) const override;
    std::string toString() const override;

private:
    char op_;
};

/// '=', '!', '<', '>', 'i' (<=), 's' (>=) on texts, bytes unsigned.
class ExprScriptComparison : public ExprScriptBinaryExpression {
public:
    ExprScriptComparison(char op, ExprPtr left, ExprPtr right)
        : ExprScriptBinaryExpression(std::move(left), std::move(right)), op_(op) {}
    char getOperator() const { return op_; }

    void accept(GrfVisitor& visitor) const override;
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override;
    bool getBooleanValue(DtaScriptVariable& visibility) const override;
    std::string toString() const override;

protected:
    char op_;
};

/// The same operators on the numeric readings of the operands.
class ExprScriptNumericComparison : public ExprScriptComparison {
public:
    using ExprScriptComparison::ExprScriptComparison;

    void accept(GrfVisitor& visitor) const override;
    bool getBooleanValue(DtaScriptVariable& visibility) const override;
    std::string toString() const override;
};

/// condition ? left : right; only the chosen branch is evaluated.
class ExprScriptTernaryOperator : public ExprScriptBinaryExpression {
public:
    ExprScriptTernaryOperator(ExprPtr condition, ExprPtr left, ExprPtr right)
        : ExprScriptBinaryExpression(std::move(left), std::move(right)), condition_(std::move(condition)) {}
    const ExprScriptExpression& getCondition() const { return *condition_; }

    void accept(GrfVisitor& visitor) const override;
    bool mayRunCode() const override;
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override;
    std::string_view getView(DtaScriptVariable& visibility, std::string& scratch) const override;
    bool getBooleanValue(DtaScriptVariable& visibility) const override;
    int getIntValue(DtaScriptVariable& visibility) const override;
    double getDoubleValue(DtaScriptVariable& visibility) const override;
    std::string toString() const override;

private:
    ExprPtr condition_;
};

/// '&' and, '|' or (both short-circuit), '^' exclusive or.
class ExprScriptBoolean : public ExprScriptBinaryExpression {
public:
    ExprScriptBoolean(char op, ExprPtr left, ExprPtr right)
        : ExprScriptBinaryExpression(std::move(left), std::move(right)), op_(op) {}
    char getOperator() const { return op_; }

    void accept(GrfVisitor& visitor) const override;
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override;
    bool getBooleanValue(DtaScriptVariable& visibility) const override;
    std::string toString() const override;

private:
    char op_;
};

/// operand in {"a", "b", ...}: exact match against constant texts.
class ExprScriptInSet : public ExprScriptExpression {
public:
    ExprScriptInSet(ExprPtr operand, const std::set<std::string>& constants);
    const ExprScriptExpression& getOperand() const { return *operand_; }
    const std::set<std::string>& getConstants() const { return constants_; }

    void accept(GrfVisitor& visitor) const override;
    bool mayRunCode() const override { return operand_->mayRunCode(); }
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override;
    bool getBooleanValue(DtaScriptVariable& visibility) const override;
    std::string toString() const override;

private:
    ExprPtr operand_;
    std::set<std::string> constants_;
    std::set<std::string, std::less<>> lookup_;
};

} // namespace Quarnefold
