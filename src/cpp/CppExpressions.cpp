// Expressions in the reading that their user asks for: constants, operators
// and variables.
#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/BlockModifiers.h"
#include "commands/ControlStatements.h"
#include "commands/ExprScriptConstantTree.h"
#include "commands/ExprScriptFunction.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfBlock.h"
#include "commands/GrfExecutionContext.h"
#include "commands/GrfFunction.h"
#include "commands/GrfPredefinedProcedure.h"
#include "commands/GrfSwitch.h"
#include "commands/GrfVisitor.h"
#include "commands/Loops.h"
#include "commands/Operators.h"
#include "commands/VariableStatements.h"
#include "core/project/DtaGlobalProject.h"
#include "cpp/CppScriptTranslator.h"
#include "modules/DynFunction.h"
#include "modules/DynPackage.h"
#include "parser/DtaScript.h"
#include "template/GenerationHookFunctions.h"
#include "template/TemplateCommands.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <typeinfo>
#include <vector>

namespace Quarnefold {

// Builds the C++ expression for a constant text. A text with a zero byte gets its length spelled
// out, because the std::string constructor that takes only a pointer stops at the first zero: the
// three bytes a, zero, b would shrink to "a". The length counts the bytes of the text itself, not
// of its escaped form.
std::string CppScriptTranslator::literal(const std::string& text) {
    std::string body = CppCompileContext::escapeCpp(text);
    if (text.find('\0') != std::string::npos)
        return "std::string(\"" + body + "\", " + std::to_string(text.size()) + ")";
    return "std::string(\"" + body + "\")";
}

std::string CppScriptTranslator::intLiteral(int value) {
    // The smallest int can't be written as one literal: C++ reads -2147483648 as a minus applied
    // to 2147483648, which doesn't fit a 32-bit int and so gets a wider type.
    if (value == -2147483647 - 1) return "(-2147483647 - 1)";
    // The parentheses keep the sign apart from an operator written in front of it: a minus before
    // -3 gives -(-3), not the decrement --3.
    return value < 0 ? "(" + std::to_string(value) + ")" : std::to_string(value);
}

std::string CppScriptTranslator::doubleLiteral(double value, const std::string& text) {
    // Infinity and NaN have no C++ literal, so the generated code converts the constant's text
    // when it runs.
    if (!std::isfinite(value)) return "KXRuntime::toDouble(" + literal(text) + ")";
    char buffer[64];
    // Seventeen significant digits are enough for a double to read back as the same value.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    std::string result = buffer;
    // Without a point or exponent the text would be an int literal: 3 becomes 3.0, so that 3.0 /
    // 2.0 stays a floating-point division. A text such as 1e+20 is a double already.
    if (result.find_first_of(".e") == std::string::npos) result += ".0";
    return value < 0 ? "(" + result + ")" : result;
}

// Joins two operands through a pattern in which $L and $R mark their places. C++ doesn't fix the
// order in which function arguments, or the operands of + and !=, are evaluated. When both sides
// run code, the left one is therefore stored first inside a lambda called on the spot: ($L + $R)
// becomes [&]() { double _compilerLeft = left; return (_compilerLeft + right); }(). Otherwise the
// plain pattern is filled in.
std::string CppScriptTranslator::ordered(const ExprScriptExpression& left, const ExprScriptExpression& right,
                                         const std::string& leftType, const std::string& leftCode,
                                         const std::string& rightCode, const std::string& combine) {
    if (!(left.runsCode() && right.runsCode())) {
        std::string text = combine;
        text.replace(text.find("$L"), 2, leftCode);
        text.replace(text.find("$R"), 2, rightCode);
        return text;
    }
    std::string text = combine;
    text.replace(text.find("$L"), 2, "_compilerLeft");
    text.replace(text.find("$R"), 2, rightCode);
    return "[&]() { " + leftType + " _compilerLeft = " + leftCode + "; return " + text + "; }()";
}

// Translates a subexpression in the given reading and returns its code. The visit methods hand
// their code back through result_, which is moved out here, so a visit must assign result_ after
// its last nested read. Restoring reading_ lets a visit go on testing its own reading after it has
// translated its operands.
std::string CppScriptTranslator::read(const ExprScriptExpression& expression, Reading reading) {
    Reading saved = reading_;
    reading_ = reading;
    expression.accept(*this);
    reading_ = saved;
    return std::move(result_);
}

// Adapts code that yields a std::string to the current reading. As a condition a text counts as
// true when it isn't empty, so even the text "false" is true.
void CppScriptTranslator::fromText(const std::string& code) {
    switch (reading_) {
    case Reading::Text:
        result_ = code;
        break;
    case Reading::Boolean:
        result_ = "!(" + code + ").empty()";
        break;
    case Reading::Integer:
        result_ = "KXRuntime::toInteger(" + code + ")";
        break;
    case Reading::Real:
        result_ = "KXRuntime::toDouble(" + code + ")";
        break;
    }
}

// Adapts code that yields a truth value to the current reading. In the number readings the result
// is fixed, but the code still stands before the comma, so that its side effects take place.
void CppScriptTranslator::fromBoolean(const std::string& code) {
    switch (reading_) {
    case Reading::Boolean:
        result_ = code;
        break;
    case Reading::Text:
        result_ = "KXRuntime::toString(static_cast<bool>(" + code + "))";
        break;
    case Reading::Integer:
        // "true" and "" both read as the number 0.
        result_ = "((void)(" + code + "), 0)";
        break;
    case Reading::Real:
        result_ = "((void)(" + code + "), 0.0)";
        break;
    }
}

// --- expressions ---

void CppScriptTranslator::visit(const ExprScriptConstant& expression) {
    DtaScriptVariable& root = DtaGlobalProject::getInstance().getRoot();
    switch (reading_) {
    case Reading::Text:
        result_ = literal(expression.getConstant());
        break;
    case Reading::Boolean:
        result_ = expression.getConstant().empty() ? "false" : "true";
        break;
    case Reading::Integer:
        // Numbers are computed now, during translation, so the generated code holds a finished
        // literal instead of a conversion.
        result_ = intLiteral(expression.getIntValue(root));
        break;
    case Reading::Real:
        result_ = doubleLiteral(expression.getDoubleValue(root), expression.getConstant());
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptVariable& expression) {
    std::string handle = node(expression, false);
    switch (reading_) {
    case Reading::Text:
        result_ = handle + ".getStringValue()";
        break;
    case Reading::Boolean:
        result_ = handle + ".getBooleanValue()";
        break;
    case Reading::Integer:
        result_ = handle + ".getIntValue()";
        break;
    case Reading::Real:
        result_ = handle + ".getDoubleValue()";
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptUnaryMinus& expression) {
    // The operand is read as a double whatever the result is needed for. The integer reading then
    // goes through the number's text instead of a C++ cast, and the boolean reading evaluates the
    // operand but is always true.
    std::string value = "(-(" + real(expression.getOperand()) + "))";
    switch (reading_) {
    case Reading::Real:
        result_ = value;
        break;
    case Reading::Text:
        result_ = "KXRuntime::toString(" + value + ")";
        break;
    case Reading::Boolean:
        result_ = "((void)" + value + ", true)";
        break;
    case Reading::Integer:
        result_ = "KXRuntime::toInteger(KXRuntime::toString(" + value + "))";
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptBitwiseNot& expression) {
    std::string value = "(~(" + integer(expression.getOperand()) + "))";
    switch (reading_) {
    case Reading::Integer:
        result_ = value;
        break;
    case Reading::Real:
        // The value brings its own parentheses, which complete the cast: for the operand 5 this
        // gives static_cast<double>(~(5)), that is -6.0.
        result_ = "static_cast<double>" + value;
        break;
    case Reading::Text:
        result_ = "KXRuntime::toString(static_cast<int>" + value + ")";
        break;
    case Reading::Boolean:
        // The text of a number is never empty.
        result_ = "((void)" + value + ", true)";
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptConcatenation& expression) {
    if (reading_ == Reading::Boolean) {
        // Every operand is read, as the interpreter does, and any one makes it true.
        std::string code = "KXRuntime::concatenate({";
        for (size_t i = 0; i < expression.getOperands().size(); ++i)
            code += (i ? ", " : "") + std::string("KXRuntime::toString(static_cast<bool>(") +
                    boolean(*expression.getOperands()[i]) + "))";
        // A chain of || would stop at the first true operand and skip the side effects of the
        // rest. Here the operands' truth values are joined as texts, and the result is true when
        // the joined text isn't empty.
        result_ = "!" + code + "}).empty()";
        return;
    }
    // The operands stand in a braced list, which C++ evaluates from left to right, so ordered()
    // isn't needed here.
    std::string code = "KXRuntime::concatenate({";
    for (size_t i = 0; i < expression.getOperands().size(); ++i)
        code += (i ? ", " : "") + text(*expression.getOperands()[i]);
    fromText(code + "})");
}

void CppScriptTranslator::visit(const ExprScriptArithmetic& expression) {
    const auto& left = expression.getLeft();
    const auto& right = expression.getRight();
    char op = expression.getOperator();
    // The two lambdas put off translating the operands until a reading asks for them; the boolean
    // reading calls neither.
    auto asInt = [&]() {
        return ordered(left, right, "int", integer(left), integer(right),
                       std::string("KXRuntime::intOperation('") + op + "', $L, $R)");
    };
    auto asDouble = [&]() {
        // C++ has no % for doubles, so the remainder is computed on ints and then widened. The
        // text reading makes the same distinction: 7 % 2 is printed from an int, while 7 / 2 is
        // printed from the double 3.5.
        if (op == '%') return "static_cast<double>(" + asInt() + ")";
        return ordered(left, right, "double", real(left), real(right), std::string("($L ") + op + " $R)");
    };
    switch (reading_) {
    case Reading::Integer:
        result_ = asInt();
        break;
    case Reading::Real:
        result_ = asDouble();
        break;
    case Reading::Text:
        result_ =
            op == '%' ? "KXRuntime::toString(" + asInt() + ")" : "KXRuntime::toString(" + asDouble() + ")";
        break;
    case Reading::Boolean:
        // The interpreter answers true without reading the operands.
        result_ = "true";
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptShift& expression) {
    // The operands are translated before the reading is tested, so this happens for a boolean
    // reading too, although its result leaves their code out.
    std::string value = ordered(expression.getLeft(), expression.getRight(), "int",
                                integer(expression.getLeft()), integer(expression.getRight()),
                                std::string("KXRuntime::shift('") + expression.getOperator() + "', $L, $R)");
    switch (reading_) {
    case Reading::Integer:
        result_ = value;
        break;
    case Reading::Real:
        result_ = "static_cast<double>(" + value + ")";
        break;
    case Reading::Text:
        result_ = "KXRuntime::toString(" + value + ")";
        break;
    case Reading::Boolean:
        result_ = "true";
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptComparison& expression) {
    // Both operands are handed over as texts, so "1.0" and "1" arrive as different strings; the
    // numeric comparison below passes doubles instead.
    fromBoolean(ordered(expression.getLeft(), expression.getRight(), "std::string",
                        text(expression.getLeft()), text(expression.getRight()),
                        std::string("KXRuntime::compareTexts('") + expression.getOperator() + "', $L, $R)"));
}

void CppScriptTranslator::visit(const ExprScriptNumericComparison& expression) {
    fromBoolean(
        ordered(expression.getLeft(), expression.getRight(), "double", real(expression.getLeft()),
                real(expression.getRight()),
                std::string("KXRuntime::compareNumbers('") + expression.getOperator() + "', $L, $R)"));
}

void CppScriptTranslator::visit(const ExprScriptTernaryOperator& expression) {
    std::string condition = boolean(expression.getCondition());
    // Both branches take the reading asked of the whole expression, so the two sides of the
    // generated ?: deliver the same kind of value. Only the chosen branch runs.
    std::string left = read(expression.getLeft(), reading_);
    std::string right = read(expression.getRight(), reading_);
    result_ = "(" + condition + " ? " + left + " : " + right + ")";
}

void CppScriptTranslator::visit(const ExprScriptBoolean& expression) {
    std::string left = boolean(expression.getLeft());
    std::string right = boolean(expression.getRight());
    switch (expression.getOperator()) {
    case '&':
        // The generated && and || skip the right operand when the left one settles the result. The
        // remaining operator needs both values and is written as != on two bools, with ordered()
        // keeping left before right.
        fromBoolean("(" + left + " && " + right + ")");
        break;
    case '|':
        fromBoolean("(" + left + " || " + right + ")");
        break;
    default:
        fromBoolean(ordered(expression.getLeft(), expression.getRight(), "bool", left, right, "($L != $R)"));
        break;
    }
}

void CppScriptTranslator::visit(const ExprScriptInSet& expression) {
    // The operand is evaluated once into a local and then compared with each constant, so its side
    // effects happen once, even for an empty set, where the answer is false. For the constants a
    // and b the test reads _compilerValue == std::string("a") || _compilerValue ==
    // std::string("b").
    std::string test =
        "[&]() { const std::string _compilerValue = " + text(expression.getOperand()) + "; return ";
    if (expression.getConstants().empty()) test += "false";
    bool first = true;
    for (const std::string& constant : expression.getConstants()) {
        test += (first ? "" : " || ") + std::string("_compilerValue == ") + literal(constant);
        first = false;
    }
    fromBoolean(test + "; }()");
}

} // namespace Quarnefold
