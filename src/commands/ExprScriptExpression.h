// The expression: every literal, operator, variable and call of the language.
// An expression is evaluated against a visibility node (the innermost frame of
// the running code) and answers text; it can also answer as a bool, an int or
// a double, append to a buffer, or lend a view, so that a text is built only
// when someone wants one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Quarnefold {

class DtaScriptVariable;
class ExprScriptVariable;
class ExprScriptResolvedVariable;
class ExprScriptConstantTree;
class GrfVisitor;

class ExprScriptExpression {
public:
    ExprScriptExpression() = default;
    virtual ~ExprScriptExpression();
    ExprScriptExpression(const ExprScriptExpression&) = delete;
    ExprScriptExpression& operator=(const ExprScriptExpression&) = delete;

    virtual void accept(GrfVisitor& visitor) const;
    /// True for every predefined or user function call.
    virtual bool isFunctionCall() const { return false; }
    /// True when evaluating may run script code or change the tree (calls,
    /// evaluated names); a borrowed view must be copied before such an operand.
    virtual bool mayRunCode() const { return false; }
    /// The same, computed once: expressions do not change after parsing.
    bool runsCode() const {
        if (runsCode_ < 0) runsCode_ = mayRunCode() ? 1 : 0;
        return runsCode_ != 0;
    }
    /// How a store reads the value, in the order `assignExpression` tries:
    /// a number; a plain variable whose integer passes as it is; a variable
    /// of another class, whose canonical integer text is kept as a number; a
    /// text that runs no code; or a text whose code may remove the target.
    enum class ValueShape : signed char { Numeric, PlainVariable, Variable, Text, Code };
    /// Computed once, as `runsCode`.
    ValueShape valueShape() const {
        if (valueShape_ < 0) valueShape_ = static_cast<signed char>(computeValueShape());
        return static_cast<ValueShape>(valueShape_);
    }
    /// Cheap downcasts for the hot paths that take node arguments.
    virtual const ExprScriptVariable* asVariable() const { return nullptr; }
    virtual const ExprScriptResolvedVariable* asResolvedVariable() const { return nullptr; }
    virtual const ExprScriptConstantTree* asConstantTree() const { return nullptr; }
    /// True for the binary operators (parenthesising of boolean texts).
    virtual bool isBinary() const { return false; }
    /// True when the text is always the number format of `getDoubleValue`
    /// (arithmetic, shifts, unary operators): a store may keep the number.
    virtual bool isNumeric() const { return false; }

    /// Appends the value to `out`; the one operation every class defines.
    virtual void appendValue(DtaScriptVariable& visibility, std::string& out) const = 0;
    /// The value as a new text.
    virtual std::string getValue(DtaScriptVariable& visibility) const;
    /// A view of the value: borrowed (a constant, a node's text) or built into
    /// `scratch`. Valid until script code runs or `scratch` changes.
    virtual std::string_view getView(DtaScriptVariable& visibility, std::string& scratch) const;
    /// True when the text is not empty.
    virtual bool getBooleanValue(DtaScriptVariable& visibility) const;
    /// The decimal reading of the text (leading integer part, 0 otherwise).
    virtual int getIntValue(DtaScriptVariable& visibility) const;
    virtual double getDoubleValue(DtaScriptVariable& visibility) const;
    /// Evaluates for the effects alone (an expression used as an instruction).
    virtual void evaluate(DtaScriptVariable& visibility) const;

    /// Throws for classes that cannot be copied.
    virtual std::unique_ptr<ExprScriptExpression> clone() const;
    /// The expression's script text.
    virtual std::string toString() const;

private:
    ValueShape computeValueShape() const;

    mutable signed char runsCode_ = -1;
    mutable signed char valueShape_ = -1;
};

using ExprPtr = std::unique_ptr<ExprScriptExpression>;

/// Sets the value of `expression` as the node's text; a number that is an
/// exact 32-bit int is kept as a number. The node is pinned meanwhile and a
/// node that script code removed takes nothing.
void assignExpression(DtaScriptVariable& node, const ExprScriptExpression& expression,
                      DtaScriptVariable& visibility);
/// `assignExpression` on the local in slot `index` of `frame` (live slots):
/// a value that reads as a 32-bit integer, or as nothing, stays in the slot;
/// any other makes the frame's slots into nodes, and its local's node takes
/// the value as `assignExpression` would give it. A local that script code
/// removed meanwhile takes nothing.
void assignToSlot(DtaScriptVariable& frame, int index, const ExprScriptExpression& expression,
                  DtaScriptVariable& visibility);

/// A literal text; its numeric readings are computed once.
class ExprScriptConstant : public ExprScriptExpression {
public:
    ExprScriptConstant() { setValue(std::string()); }
    explicit ExprScriptConstant(std::string text) { setValue(std::move(text)); }
    explicit ExprScriptConstant(const char* text) { setValue(std::string(text)); }
    explicit ExprScriptConstant(bool value) { setValue(value ? std::string("true") : std::string()); }
    explicit ExprScriptConstant(int value);
    explicit ExprScriptConstant(double value);

    void setValue(std::string text);
    const std::string& getConstant() const { return text_; }

    void accept(GrfVisitor& visitor) const override;
    void appendValue(DtaScriptVariable&, std::string& out) const override { out += text_; }
    std::string getValue(DtaScriptVariable&) const override { return text_; }
    std::string_view getView(DtaScriptVariable&, std::string&) const override { return text_; }
    bool getBooleanValue(DtaScriptVariable&) const override { return !text_.empty(); }
    int getIntValue(DtaScriptVariable&) const override { return intValue_; }
    double getDoubleValue(DtaScriptVariable&) const override { return doubleValue_; }
    std::unique_ptr<ExprScriptExpression> clone() const override;
    std::string toString() const override;

private:
    std::string text_;
    int intValue_ = 0;
    double doubleValue_ = 0.0;
};

/// Throws the error of running target-language code.
[[noreturn]] void refuseAlienCode(const char* message);

/// Target-language code in the place of an expression of kind `Base`: it
/// exists only for translation, and asking it for a value throws `refusal`.
template <class Base>
class ExprScriptAlienCode : public Base {
public:
    ExprScriptAlienCode(std::string code, std::string language, const char* refusal)
        : Base(std::move(code)), language_(std::move(language)), refusal_(refusal) {}
    const std::string& getLanguage() const { return language_; }

    void appendValue(DtaScriptVariable&, std::string&) const override { refuseAlienCode(refusal_); }
    std::string getValue(DtaScriptVariable&) const override { refuseAlienCode(refusal_); }
    std::string_view getView(DtaScriptVariable&, std::string&) const override { refuseAlienCode(refusal_); }
    bool getBooleanValue(DtaScriptVariable&) const override { refuseAlienCode(refusal_); }
    int getIntValue(DtaScriptVariable&) const override { refuseAlienCode(refusal_); }
    double getDoubleValue(DtaScriptVariable&) const override { refuseAlienCode(refusal_); }

private:
    std::string language_;
    const char* refusal_;
};

/// A target-language expression.
class ExprScriptAlien : public ExprScriptAlienCode<ExprScriptConstant> {
public:
    ExprScriptAlien(std::string code, std::string language);

    void accept(GrfVisitor& visitor) const override;
    std::unique_ptr<ExprScriptExpression> clone() const override;
    std::string toString() const override { return getConstant(); }
};

class ExprScriptUnaryMinus : public ExprScriptExpression {
public:
    explicit ExprScriptUnaryMinus(ExprPtr operand) : operand_(std::move(operand)) {}
    const ExprScriptExpression& getOperand() const { return *operand_; }

    void accept(GrfVisitor& visitor) const override;
    bool mayRunCode() const override { return operand_->mayRunCode(); }
    bool isNumeric() const override { return true; }
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override;
    int getIntValue(DtaScriptVariable& visibility) const override;
    double getDoubleValue(DtaScriptVariable& visibility) const override;
    std::string toString() const override { return "-(" + operand_->toString() + ")"; }

private:
    ExprPtr operand_;
};

class ExprScriptBitwiseNot : public ExprScriptExpression {
public:
    explicit ExprScriptBitwiseNot(ExprPtr operand) : operand_(std::move(operand)) {}
    const ExprScriptExpression& getOperand() const { return *operand_; }

    void accept(GrfVisitor& visitor) const override;
    bool mayRunCode() const override { return operand_->mayRunCode(); }
    bool isNumeric() const override { return true; }
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override;
    int getIntValue(DtaScriptVariable& visibility) const override;
    double getDoubleValue(DtaScriptVariable& visibility) const override;
    std::string toString() const override { return "~(" + operand_->toString() + ")"; }

private:
    ExprPtr operand_;
};

/// An argument whose node is already known (calls made by the grammar engine).
class ExprScriptResolvedVariable : public ExprScriptExpression {
public:
    explicit ExprScriptResolvedVariable(DtaScriptVariable* node) : node_(node) {}
    DtaScriptVariable* getNode() const { return node_; }
    const ExprScriptResolvedVariable* asResolvedVariable() const override { return this; }

    void accept(GrfVisitor& visitor) const override;
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override;
    std::string toString() const override;

private:
    DtaScriptVariable* node_;
};

} // namespace Quarnefold
