#include "commands/ExprScriptExpression.h"

#include <typeinfo>

#include "UtlException.h"
#include "commands/GrfVisitor.h"
#include "commands/VariableLookup.h"
#include "core/node/DtaScriptVariable.h"
#include "core/text/Escapes.h"
#include "core/text/Numbers.h"

namespace Quarnefold {

ExprScriptExpression::~ExprScriptExpression() = default;

void ExprScriptExpression::accept(GrfVisitor& visitor) const {
    visitor.visitExpression(*this);
}

std::string ExprScriptExpression::getValue(DtaScriptVariable& visibility) const {
    std::string text;
    appendValue(visibility, text);
    return text;
}

void ExprScriptExpression::evaluate(DtaScriptVariable& visibility) const {
    std::string scratch;
    getView(visibility, scratch);
}

std::string_view ExprScriptExpression::getView(DtaScriptVariable& visibility, std::string& scratch) const {
    scratch.clear();
    appendValue(visibility, scratch);
    return scratch;
}

bool ExprScriptExpression::getBooleanValue(DtaScriptVariable& visibility) const {
    std::string scratch;
    return !getView(visibility, scratch).empty();
}

int ExprScriptExpression::getIntValue(DtaScriptVariable& visibility) const {
    std::string scratch;
    return parseInt(getView(visibility, scratch));
}

double ExprScriptExpression::getDoubleValue(DtaScriptVariable& visibility) const {
    std::string scratch;
    return parseDouble(getView(visibility, scratch));
}

std::unique_ptr<ExprScriptExpression> ExprScriptExpression::clone() const {
    throw UtlException("internal error: ExprScriptExpression::clone() not implemented yet!");
}

std::string ExprScriptExpression::toString() const {
    throw UtlException("ExprScriptExpression::toString() <to redefine in subclasses>");
}

// --- constants ---

ExprScriptConstant::ExprScriptConstant(int value) {
    setValue(formatInt(value));
}
ExprScriptConstant::ExprScriptConstant(double value) {
    setValue(formatDouble(value));
}

void ExprScriptConstant::setValue(std::string text) {
    text_ = std::move(text);
    intValue_ = parseInt(text_);
    doubleValue_ = parseDouble(text_);
}

void ExprScriptConstant::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

std::unique_ptr<ExprScriptExpression> ExprScriptConstant::clone() const {
    return std::make_unique<ExprScriptConstant>(text_);
}

std::string ExprScriptConstant::toString() const {
    std::string text = "\"";
    appendLiteralText(text, text_);
    text += '"';
    return text;
}

// --- target-language expressions ---

void refuseAlienCode(const char* message) {
    throw UtlException(message);
}

ExprScriptAlien::ExprScriptAlien(std::string code, std::string language)
    : ExprScriptAlienCode(std::move(code), std::move(language),
                          "internal error: it is forbidden to execute an alien expression") {}

void ExprScriptAlien::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}
std::unique_ptr<ExprScriptExpression> ExprScriptAlien::clone() const {
    return std::make_unique<ExprScriptAlien>(getConstant(), getLanguage());
}

// --- unary operators ---

void ExprScriptUnaryMinus::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}
void ExprScriptUnaryMinus::appendValue(DtaScriptVariable& visibility, std::string& out) const {
    appendDouble(out, getDoubleValue(visibility));
}
int ExprScriptUnaryMinus::getIntValue(DtaScriptVariable& visibility) const {
    std::string text;
    appendValue(visibility, text);
    return parseInt(text);
}
double ExprScriptUnaryMinus::getDoubleValue(DtaScriptVariable& visibility) const {
    return -operand_->getDoubleValue(visibility);
}

void ExprScriptBitwiseNot::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}
void ExprScriptBitwiseNot::appendValue(DtaScriptVariable& visibility, std::string& out) const {
    appendInt(out, getIntValue(visibility));
}
int ExprScriptBitwiseNot::getIntValue(DtaScriptVariable& visibility) const {
    return ~operand_->getIntValue(visibility);
}
double ExprScriptBitwiseNot::getDoubleValue(DtaScriptVariable& visibility) const {
    return getIntValue(visibility);
}

// --- resolved nodes ---

void ExprScriptResolvedVariable::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}
void ExprScriptResolvedVariable::appendValue(DtaScriptVariable&, std::string& out) const {
    if (node_ != nullptr) out += node_->getValueView();
}
std::string ExprScriptResolvedVariable::toString() const {
    return node_ != nullptr ? node_->getCompleteName() : std::string();
}

} // namespace Quarnefold

namespace Quarnefold {

ExprScriptExpression::ValueShape ExprScriptExpression::computeValueShape() const {
    if (isNumeric()) return ValueShape::Numeric;
    if (runsCode()) return ValueShape::Code;
    const ExprScriptVariable* variable = asVariable();
    if (variable == nullptr) return ValueShape::Text;
    return typeid(*variable) == typeid(ExprScriptVariable) ? ValueShape::PlainVariable : ValueShape::Variable;
}

namespace {

// Out of line, so that the common store of a number needs none of its room.
[[gnu::noinline]] void assignText(DtaScriptVariable& node, const ExprScriptExpression& expression,
                                  DtaScriptVariable& visibility) {
    using Shape = ExprScriptExpression::ValueShape;
    Shape shape = expression.valueShape();
    if (shape == Shape::Code) {
        DtaNodePin pin(&node);
        std::string text = expression.getValue(visibility);
        if (!node.isRemoved()) node.setValue(std::string_view(text));
        return;
    }
    std::string scratch;
    std::string_view text;
    if (shape == Shape::PlainVariable) {
        // A number read from another node stays a number, without its text.
        DtaScriptVariable* source = readPlainVariable(visibility, *expression.asVariable());
        int number;
        if (source != nullptr && source->holdsInt(number)) {
            node.setValue(number);
            return;
        }
        if (source != nullptr) text = source->getValueView();
    } else {
        text = expression.getView(visibility, scratch);
    }
    int number;
    if (shape != Shape::Text && text.size() <= 11 && parseCanonicalInt(text, number)) {
        node.setValue(number);
        return;
    }
    // A borrowed view may belong to the node itself (x = x): copy it first.
    if (text.data() != scratch.data()) scratch.assign(text);
    node.setValue(std::string_view(scratch));
}

} // namespace

void assignExpression(DtaScriptVariable& node, const ExprScriptExpression& expression,
                      DtaScriptVariable& visibility) {
    if (expression.valueShape() != ExprScriptExpression::ValueShape::Numeric) {
        assignText(node, expression, visibility);
        return;
    }
    // Arithmetic over calls may remove the node meanwhile: pinned, it stays
    // readable and takes nothing.
    DtaNodePin pin(expression.runsCode() ? &node : nullptr);
    double value = expression.getDoubleValue(visibility);
    if (node.isRemoved()) return;
    if (value >= -2147483648.0 && value <= 2147483647.0 && value == static_cast<int>(value))
        node.setValue(static_cast<int>(value));
    else
        node.setValue(formatDouble(value));
}

namespace {

/// The node of the local once the frame's slots are nodes; null when script
/// code removed it.
DtaScriptVariable* localNode(DtaScriptVariable& frame, NameId name) {
    frame.ensureNodes();
    return frame.getAttribute(name);
}

/// A text that `assignText` keeps as a number when it reads as one.
void storeSlotText(DtaScriptVariable& frame, int index, NameId name, std::string_view text) {
    DtaFrameSlots* slots = frame.liveSlots();
    int number;
    if (slots != nullptr && text.empty()) {
        slots->kinds[index] = DtaFrameSlots::empty;
        return;
    }
    if (slots != nullptr && text.size() <= 11 && parseCanonicalInt(text, number)) {
        slots->setInt(index, number);
        return;
    }
    std::string copy(text);
    if (DtaScriptVariable* node = localNode(frame, name)) node->setValue(std::string_view(copy));
}

} // namespace

void assignToSlot(DtaScriptVariable& frame, int index, const ExprScriptExpression& expression,
                  DtaScriptVariable& visibility) {
    using Shape = ExprScriptExpression::ValueShape;
    // The slots stay where they are while the frame lives, nodes or not.
    DtaFrameSlots& slots = *frame.liveSlots();
    NameId name = slots.names[index];
    Shape shape = expression.valueShape();
    if (shape == Shape::Numeric) {
        double value = expression.getDoubleValue(visibility);
        bool exact = value >= -2147483648.0 && value <= 2147483647.0 && value == static_cast<int>(value);
        // Script code may have made the slots into nodes meanwhile.
        if (frame.hasLiveSlots() && exact) {
            slots.setInt(index, static_cast<int>(value));
        } else if (DtaScriptVariable* node = localNode(frame, name)) {
            if (exact)
                node->setValue(static_cast<int>(value));
            else
                node->setValue(formatDouble(value));
        }
        return;
    }
    if (shape == Shape::PlainVariable) {
        // Reading a plain name runs no script code.
        const ExprScriptVariable& source = *expression.asVariable();
        DtaFrameSlots::Kind kind;
        int number;
        bool inSlot = readSlot(visibility, source, kind, number);
        DtaScriptVariable* node = inSlot ? nullptr : readPlainVariable(visibility, source);
        if (inSlot && kind == DtaFrameSlots::empty) {
            storeSlotText(frame, index, name, std::string_view());
            return;
        }
        if (inSlot || (node != nullptr && node->holdsInt(number))) {
            if (DtaFrameSlots* slots = frame.liveSlots())
                slots->setInt(index, number);
            else if (DtaScriptVariable* local = localNode(frame, name))
                local->setValue(number);
            return;
        }
        storeSlotText(frame, index, name, node != nullptr ? node->getValueView() : std::string_view());
        return;
    }
    // A text, a path or code: its text as `assignText` stores it, which
    // keeps a canonical number as the number it reads as.
    std::string scratch;
    std::string_view text;
    if (shape == Shape::Code) {
        scratch = expression.getValue(visibility);
        text = scratch;
    } else {
        text = expression.getView(visibility, scratch);
    }
    storeSlotText(frame, index, name, text);
}

} // namespace Quarnefold
