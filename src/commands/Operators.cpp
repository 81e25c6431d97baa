/*
 * Evaluates operator nodes of a script expression tree and prints them back as script text. A
 * caller asks a node for text, a bool, an int or a double, and the node asks its operands for the
 * reading it needs, handing the same visibility down. Where two operands are both needed the left
 * one is evaluated first, because an operand may run script code that changes what the other
 * reads. The operator is a single char that the constructors do not check; an unknown one throws
 * UtlException once the operation is computed.
 */
#include "commands/Operators.h"

#include <cstdint>
#include <cstring>

#include "UtlException.h"
#include "commands/GrfVisitor.h"
#include "core/text/Numbers.h"

namespace Quarnefold {

namespace {

// Script ints are 32 bits and wrap.
int wrap(std::int64_t value) {
    // Going through unsigned reduces the value modulo 2^32 by a defined conversion: 2147483648
    // comes out as -2147483648.
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

// Sums, differences and products are formed in 64 bits, where two ints cannot overflow, and only
// then wrapped. Division and remainder are left to the shared helpers.
int intOperation(char op, int a, int b) {
    switch (op) {
    case '+':
        return wrap(static_cast<std::int64_t>(a) + b);
    case '-':
        return wrap(static_cast<std::int64_t>(a) - b);
    case '*':
        return wrap(static_cast<std::int64_t>(a) * b);
    case '/':
        return divInt(a, b);
    case '%':
        return modInt(a, b);
    default:
        throw UtlException("ExprScriptArithmetic::getDoubleValue(): undefined arithmetic type");
    }
}

// Two-character operators are stored as one char, so 'i' prints as <= and 's' as >=. The context
// is the message thrown for an unknown code.
const char* comparisonText(char op, const char* context) {
    switch (op) {
    case '=':
        return "==";
    case '!':
        return "!=";
    case '<':
        return "<";
    case '>':
        return ">";
    case 'i':
        return "<=";
    case 's':
        return ">=";
    default:
        throw UtlException(context);
    }
}

// Serves both kinds of comparison: texts arrive as a three-way result set against 0, numbers as
// two doubles. With a NaN on either side only '!' yields true.
template <class T>
bool compare(char op, const T& a, const T& b, const char* context) {
    switch (op) {
    case '=':
        return a == b;
    case '!':
        return a != b;
    case '<':
        return a < b;
    case '>':
        return a > b;
    case 'i':
        return a <= b;
    case 's':
        return a >= b;
    default:
        throw UtlException(context);
    }
}

// Byte-wise on unsigned bytes.
int compareTexts(std::string_view a, std::string_view b) {
    // The common prefix decides first and the length breaks a tie, so "ab" sorts before "abc". The
    // test on n keeps memcmp from being handed the null pointer an empty view may carry.
    size_t n = a.size() < b.size() ? a.size() : b.size();
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A false leaves the buffer untouched, so it vanishes inside a concatenation.
void appendBool(std::string& out, bool value) {
    if (value) out += "true";
}

} // namespace

// --- concatenation ---

ExprScriptConcatenation::ExprScriptConcatenation(ExprPtr left, ExprPtr right) {
    addOperand(std::move(left));
    addOperand(std::move(right));
}

// Moves the operands out of a nested concatenation and lets its empty shell die with the
// parameter. One level is enough, since the nested node was itself filled through here: (a + b) +
// (c + d) ends as four operands in order.
void ExprScriptConcatenation::addOperand(ExprPtr operand) {
    if (auto* nested = dynamic_cast<ExprScriptConcatenation*>(operand.get())) {
        for (auto& o : nested->operands_)
            operands_.push_back(std::move(o));
        return;
    }
    operands_.push_back(std::move(operand));
}

// The static type of *this selects the visit overload, which is why each concrete class repeats
// this body.
void ExprScriptConcatenation::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

bool ExprScriptConcatenation::mayRunCode() const {
    for (auto& o : operands_)
        if (o->mayRunCode()) return true;
    return false;
}

// Operands write straight into the caller's buffer without temporaries. If one throws, the text of
// those before it stays in the buffer.
void ExprScriptConcatenation::appendValue(DtaScriptVariable& visibility, std::string& out) const {
    for (auto& o : operands_)
        o->appendValue(visibility, out);
}

bool ExprScriptConcatenation::getBooleanValue(DtaScriptVariable& visibility) const {
    bool any = false;
    for (auto& o : operands_)
        any = o->getBooleanValue(visibility) || any;
    return any;
}

std::string ExprScriptConcatenation::toString() const {
    std::string text;
    for (size_t i = 0; i < operands_.size(); ++i) {
        if (i) text += " + ";
        text += operands_[i]->toString();
    }
    return text;
}

// --- arithmetic ---

void ExprScriptArithmetic::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

// Apart from '%', the text comes from the double result, not the wrapped int: 2147483647 + 1 is
// computed as 2147483648 here, while getIntValue gives -2147483648.
void ExprScriptArithmetic::appendValue(DtaScriptVariable& visibility, std::string& out) const {
    if (op_ == '%')
        appendInt(out, getIntValue(visibility));
    else
        appendDouble(out, getDoubleValue(visibility));
}

int ExprScriptArithmetic::getIntValue(DtaScriptVariable& visibility) const {
    // Held in a local because the order in which call arguments are evaluated is unspecified.
    int a = left_->getIntValue(visibility);
    return intOperation(op_, a, right_->getIntValue(visibility));
}

double ExprScriptArithmetic::getDoubleValue(DtaScriptVariable& visibility) const {
    // Remainder exists only on ints, so both operands are read as ints and the result is widened.
    if (op_ == '%') return getIntValue(visibility);
    double a = left_->getDoubleValue(visibility);
    double b = right_->getDoubleValue(visibility);
    switch (op_) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    case '/':
        return a / b;
    default:
        throw UtlException("ExprScriptArithmetic::getDoubleValue(): undefined arithmetic type");
    }
}

std::string ExprScriptArithmetic::toString() const {
    return "(" + left_->toString() + std::string(1, op_) + right_->toString() + ")";
}

// --- shifts ---

void ExprScriptShift::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

void ExprScriptShift::appendValue(DtaScriptVariable& visibility, std::string& out) const {
    appendInt(out, getIntValue(visibility));
}

int ExprScriptShift::getIntValue(DtaScriptVariable& visibility) const {
    int a = left_->getIntValue(visibility);
    // The mask keeps the count within 0 to 31, as shifting by 32 or more is undefined: 33 shifts
    // by 1, and -1 by 31.
    unsigned count = static_cast<unsigned>(right_->getIntValue(visibility)) & 31u;
    // Shifting left as unsigned drops the high bits without signed overflow; the right shift below
    // stays signed, so -8 >> 1 is -4.
    if (op_ == '<') return static_cast<int>(static_cast<std::uint32_t>(a) << count);
    if (op_ == '>') return a >> count;
    throw UtlException("ExprScriptShift::getIntValue(): undefined Shift type");
}

double ExprScriptShift::getDoubleValue(DtaScriptVariable& visibility) const {
    return getIntValue(visibility);
}

std::string ExprScriptShift::toString() const {
    return "(" + left_->toString() + std::string(2, op_) + right_->toString() + ")";
}

// --- comparisons ---

void ExprScriptComparison::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

void ExprScriptComparison::appendValue(DtaScriptVariable& visibility, std::string& out) const {
    appendBool(out, getBooleanValue(visibility));
}

// Compares bytes, not numbers: "10" < "9" is true here because '1' precedes '9', and false in the
// numeric comparison.
bool ExprScriptComparison::getBooleanValue(DtaScriptVariable& visibility) const {
    std::string leftScratch, rightScratch;
    std::string_view a = left_->getView(visibility, leftScratch);
    // A view already lying in leftScratch is owned by this call and needs no copy. Any other is
    // copied before the right side is evaluated, or it could dangle.
    if (right_->runsCode() && a.data() != leftScratch.data()) {
        // The right side may change the node that lends the left view.
        leftScratch.assign(a);
        a = leftScratch;
    }
    std::string_view b = right_->getView(visibility, rightScratch);
    return compare(op_, compareTexts(a, b), 0, "ExprScriptComparison::getValue(): undefined comparison type");
}

std::string ExprScriptComparison::toString() const {
    return "(" + left_->toString() + ") " +
           comparisonText(op_, "ExprScriptComparison::toString(): undefined comparison operator") + " (" +
           right_->toString() + ")";
}

// Needs its own override, or the visitor would receive this node as a text comparison.
void ExprScriptNumericComparison::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

// Both sides are plain doubles by the time they are compared, so the left one needs no protection
// from code run by the right.
bool ExprScriptNumericComparison::getBooleanValue(DtaScriptVariable& visibility) const {
    double a = left_->getDoubleValue(visibility);
    double b = right_->getDoubleValue(visibility);
    return compare(op_, a, b, "ExprScriptNumericComparison::getValue(): undefined comparison type");
}

// The dollar signs set this form apart from the text comparison, giving $(a) < (b)$.
std::string ExprScriptNumericComparison::toString() const {
    return "$" + ExprScriptComparison::toString() + "$";
}

// --- conditional ---

void ExprScriptTernaryOperator::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

// The base class knows only the two branches, so the condition has to be added.
bool ExprScriptTernaryOperator::mayRunCode() const {
    return condition_->mayRunCode() || ExprScriptBinaryExpression::mayRunCode();
}

void ExprScriptTernaryOperator::appendValue(DtaScriptVariable& visibility, std::string& out) const {
    (condition_->getBooleanValue(visibility) ? left_ : right_)->appendValue(visibility, out);
}

// The view may point into the scratch or into storage the chosen branch lends, so the caller must
// keep the scratch alive while using it. Nothing is cached: each getter evaluates the condition
// anew.
std::string_view ExprScriptTernaryOperator::getView(DtaScriptVariable& visibility,
                                                    std::string& scratch) const {
    return (condition_->getBooleanValue(visibility) ? left_ : right_)->getView(visibility, scratch);
}

bool ExprScriptTernaryOperator::getBooleanValue(DtaScriptVariable& visibility) const {
    return (condition_->getBooleanValue(visibility) ? left_ : right_)->getBooleanValue(visibility);
}

int ExprScriptTernaryOperator::getIntValue(DtaScriptVariable& visibility) const {
    return (condition_->getBooleanValue(visibility) ? left_ : right_)->getIntValue(visibility);
}

double ExprScriptTernaryOperator::getDoubleValue(DtaScriptVariable& visibility) const {
    return (condition_->getBooleanValue(visibility) ? left_ : right_)->getDoubleValue(visibility);
}

std::string ExprScriptTernaryOperator::toString() const {
    return "(" + condition_->toString() + ") ? " + left_->toString() + " : " + right_->toString();
}

// --- boolean operators ---

void ExprScriptBoolean::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

void ExprScriptBoolean::appendValue(DtaScriptVariable& visibility, std::string& out) const {
    appendBool(out, getBooleanValue(visibility));
}

bool ExprScriptBoolean::getBooleanValue(DtaScriptVariable& visibility) const {
    switch (op_) {
    case '&':
        return left_->getBooleanValue(visibility) && right_->getBooleanValue(visibility);
    case '|':
        return left_->getBooleanValue(visibility) || right_->getBooleanValue(visibility);
    case '^': {
        // The operands of != have no fixed order, so the left value is taken first. Unlike the two
        // cases above, this one always evaluates both sides.
        bool a = left_->getBooleanValue(visibility);
        return a != right_->getBooleanValue(visibility);
    }
    default:
        throw UtlException("ExprScriptBoolean::getValue(): undefined comparison type");
    }
}

std::string ExprScriptBoolean::toString() const {
    const char* text = op_ == '&' ? "&&" : op_ == '|' ? "||" : op_ == '^' ? "!=" : nullptr;
    if (text == nullptr) throw UtlException("ExprScriptBoolean::toString(): undefined boolean operator");
    auto operand = [this](const ExprScriptExpression& e) {
        auto* same = dynamic_cast<const ExprScriptBoolean*>(&e);
        // Operands of the same && or || chain print without parentheses, since regrouping does not
        // change the result: a && b && c. Other binary operands are wrapped, and so is a nested
        // '^', which prints as (a != b) != c.
        bool bare = !e.isBinary() || (same != nullptr && same->op_ == op_ && op_ != '^');
        return bare ? e.toString() : "(" + e.toString() + ")";
    };
    return operand(*left_) + " " + text + " " + operand(*right_);
}

// --- set membership ---

ExprScriptInSet::ExprScriptInSet(ExprPtr operand, const std::set<std::string>& constants)
    : operand_(std::move(operand)), constants_(constants), lookup_(constants.begin(), constants.end()) {}

void ExprScriptInSet::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

void ExprScriptInSet::appendValue(DtaScriptVariable& visibility, std::string& out) const {
    appendBool(out, getBooleanValue(visibility));
}

bool ExprScriptInSet::getBooleanValue(DtaScriptVariable& visibility) const {
    std::string scratch;
    // The transparent comparator of lookup_ lets the view be searched directly, without building a
    // std::string for each test.
    return lookup_.find(operand_->getView(visibility, scratch)) != lookup_.end();
}

// Constants print in the set's sorted order, not in the order they were written, and each is
// rendered by ExprScriptConstant so that it looks like any other constant.
std::string ExprScriptInSet::toString() const {
    std::string text = "(" + operand_->toString() + " in {";
    bool first = true;
    for (auto& c : constants_) {
        if (!first) text += ", ";
        first = false;
        text += ExprScriptConstant(c).toString();
    }
    return text + "})";
}

} // namespace Quarnefold
