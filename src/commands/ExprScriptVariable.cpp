/*
 * Builds, reads, copies and prints a variable path, a chain in which each step owns the next. The
 * readings share one route: readSlot looks for a value in a call frame, and only when it answers
 * null does readPlainVariable look for a node, whose absence reads as empty text, false or zero.
 * The flags of a step say how its index_ is to be taken, so the setters change both together.
 */
#include "commands/ExprScriptVariable.h"

#include "UtlException.h"
#include "commands/GrfVisitor.h"
#include "commands/Language.h"
#include "commands/VariableLookup.h"
#include "core/node/DtaScriptVariable.h"
#include "core/text/Numbers.h"

namespace Quarnefold {

// name_ is declared before nameId_ and so is initialized first; interning must read the member, as
// the argument has been moved from by then.
ExprScriptVariable::ExprScriptVariable(std::string name, DynPackage* module)
    : name_(std::move(name)), nameId_(NameTable::intern(name_)), module_(module) {}

ExprScriptVariable::~ExprScriptVariable() {
    // Long paths are destroyed without recursion.
    std::unique_ptr<ExprScriptVariable> next = std::move(next_);
    // Each round detaches the tail before the old step is deleted, so that step's destructor finds
    // next_ empty and the stack depth does not grow with the path.
    while (next)
        next = std::move(next->next_);
}

ExprScriptVariable& ExprScriptVariable::addStep(std::string name) {
    // A tail already present is replaced. With the flag a plain 0x01 becomes 0x11, so isPlain()
    // fails and the slot lookup, which handles single names only, is passed over.
    next_ = std::make_unique<ExprScriptVariable>(std::move(name));
    flags_ |= EXPRVAR_HAS_NEXT;
    return *next_;
}

void ExprScriptVariable::setKey(ExprPtr key) {
    index_ = std::move(key);
    // Key and position exclude each other, while EXPRVAR_HAS_NEXT survives: 0x11 becomes 0x16
    // here, and 0x1a in setPosition.
    flags_ = static_cast<unsigned char>((flags_ & ~(EXPRVAR_PLAIN | EXPRVAR_BY_POSITION)) | EXPRVAR_BY_KEY);
}

void ExprScriptVariable::setPosition(ExprPtr position) {
    index_ = std::move(position);
    flags_ = static_cast<unsigned char>((flags_ & ~(EXPRVAR_PLAIN | EXPRVAR_BY_KEY)) | EXPRVAR_BY_POSITION);
}

void ExprScriptVariable::setEvaluatedExpression(ExprPtr nameExpression) {
    // The field now holds the expression of the name, not a key; test EXPRVAR_EVALUATED before
    // taking index_ for an index.
    index_ = std::move(nameExpression);
    flags_ = static_cast<unsigned char>((flags_ & ~EXPRVAR_PLAIN) | EXPRVAR_EVALUATED);
}

void ExprScriptVariable::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

bool ExprScriptVariable::mayRunCode() const {
    for (const ExprScriptVariable* step = this; step != nullptr; step = step->next_.get()) {
        // A computed name counts as running code whatever its expression is; other steps count
        // only through their key or position.
        if (step->hasFlag(EXPRVAR_EVALUATED)) return true;
        if (step->index_ && step->index_->mayRunCode()) return true;
    }
    return false;
}

// Each reading first asks whether a slot of the call frame holds the name: a
// slot reads as the node that the long way would have made for it (a text as
// a node's text: parsed for a number, true for a boolean).

void ExprScriptVariable::appendValue(DtaScriptVariable& visibility, std::string& out) const {
    int i;
    if (const DtaFrameSlots* slots = readSlot(visibility, *this, i)) {
        // An empty slot appends nothing. Node slots do not get here, since readSlot answers null
        // for them and the lookup below follows.
        if (slots->kinds[i] == DtaFrameSlots::integer)
            appendInt(out, slots->values[i].number);
        else if (slots->kinds[i] == DtaFrameSlots::text)
            out += slots->textAt(i);
        return;
    }
    if (DtaScriptVariable* node = readPlainVariable(visibility, *this)) out += node->getValueView();
}

std::string ExprScriptVariable::getValue(DtaScriptVariable& visibility) const {
    int i;
    if (const DtaFrameSlots* slots = readSlot(visibility, *this, i)) {
        if (slots->kinds[i] == DtaFrameSlots::integer) return formatInt(slots->values[i].number);
        return std::string(slots->kinds[i] == DtaFrameSlots::text ? slots->textAt(i) : std::string_view());
    }
    DtaScriptVariable* node = readPlainVariable(visibility, *this);
    return node ? std::string(node->getValueView()) : std::string();
}

std::string_view ExprScriptVariable::getView(DtaScriptVariable& visibility, std::string& scratch) const {
    int i;
    if (const DtaFrameSlots* slots = readSlot(visibility, *this, i)) {
        // This view points at the slot's text, not into scratch, so it is good only while the slot
        // keeps its value. An integer such as 42 is written to scratch as "42", and that view
        // lives as long as the caller leaves the buffer alone.
        if (slots->kinds[i] == DtaFrameSlots::text) return slots->textAt(i);
        scratch.clear();
        if (slots->kinds[i] == DtaFrameSlots::integer) appendInt(scratch, slots->values[i].number);
        return scratch;
    }
    DtaScriptVariable* node = readPlainVariable(visibility, *this);
    return node ? node->getValueView() : std::string_view();
}

// In a slot only the empty kind is false: an integer 0 reads as true, like the non-empty text "0".
bool ExprScriptVariable::getBooleanValue(DtaScriptVariable& visibility) const {
    int i;
    // A slot's text is never empty.
    if (const DtaFrameSlots* slots = readSlot(visibility, *this, i))
        return slots->kinds[i] != DtaFrameSlots::empty;
    DtaScriptVariable* node = readPlainVariable(visibility, *this);
    return node != nullptr && node->getBooleanValue();
}

int ExprScriptVariable::getIntValue(DtaScriptVariable& visibility) const {
    int i;
    if (const DtaFrameSlots* slots = readSlot(visibility, *this, i)) {
        if (slots->kinds[i] == DtaFrameSlots::integer) return slots->values[i].number;
        return slots->kinds[i] == DtaFrameSlots::text ? parseInt(slots->textAt(i)) : 0;
    }
    DtaScriptVariable* node = readPlainVariable(visibility, *this);
    return node ? node->getIntValue() : 0;
}

double ExprScriptVariable::getDoubleValue(DtaScriptVariable& visibility) const {
    int i;
    if (const DtaFrameSlots* slots = readSlot(visibility, *this, i)) {
        if (slots->kinds[i] == DtaFrameSlots::integer) return slots->values[i].number;
        return slots->kinds[i] == DtaFrameSlots::text ? parseDouble(slots->textAt(i)) : 0.0;
    }
    DtaScriptVariable* node = readPlainVariable(visibility, *this);
    return node ? node->getDoubleValue() : 0.0;
}

std::unique_ptr<ExprScriptExpression> ExprScriptVariable::clone() const {
    // Step by step, without recursion, as long paths are destroyed.
    auto copy = std::make_unique<ExprScriptVariable>(name_, module_);
    ExprScriptVariable* to = copy.get();
    for (const ExprScriptVariable* from = this;;) {
        // Flags are copied whole, EXPRVAR_HAS_NEXT included, so next_ can be set directly; addStep
        // would drop the module of a step. hint_ and binding_ start afresh, as a read only uses
        // them as checked shortcuts.
        to->flags_ = from->flags_;
        if (from->index_) to->index_ = from->index_->clone();
        from = from->next_.get();
        if (from == nullptr) break;
        to->next_ = std::make_unique<ExprScriptVariable>(from->name_, from->module_);
        to = to->next_.get();
    }
    return copy;
}

std::string ExprScriptVariable::toString() const {
    std::string text;
    for (const ExprScriptVariable* step = this; step != nullptr; step = step->next_.get()) {
        if (step != this) text += '.';
        if (step->hasFlag(EXPRVAR_EVALUATED)) {
            // Here index_ is the name's expression, so the step is complete and must not reach the
            // index branches below.
            text += "#evaluateVariable(" + step->index_->toString() + ")";
            continue;
        }
        if (step->module_ != nullptr && language().moduleName != nullptr)
            text += language().moduleName(*step->module_) + "::";
        text += step->name_;
        // hasFlag compares the whole mask, which keeps the two kinds apart although they share bit
        // 0x02: a key step 0x06 masked with 0x0a gives 0x02, not 0x0a.
        if (step->hasFlag(EXPRVAR_BY_POSITION)) {
            auto* constant = dynamic_cast<const ExprScriptConstant*>(step->index_.get());
            // The named positions print bare, as in list#back; another expression is put in
            // brackets, as in list#[i].
            const std::string* c = constant ? &constant->getConstant() : nullptr;
            if (c && (*c == "front" || *c == "back" || *c == "parent" || *c == "root"))
                text += "#" + *c;
            else
                text += "#[" + step->index_->toString() + "]";
        } else if (step->hasFlag(EXPRVAR_BY_KEY)) {
            text += "[" + step->index_->toString() + "]";
        }
    }
    return text;
}

ExprScriptAlienVariable::ExprScriptAlienVariable(std::string code, std::string language)
    : ExprScriptAlienCode(
          std::move(code), std::move(language),
          "internal error: an alien variable expression shouldn't be executed in Quarnefold!") {}

void ExprScriptAlienVariable::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}
std::unique_ptr<ExprScriptExpression> ExprScriptAlienVariable::clone() const {
    return std::make_unique<ExprScriptAlienVariable>(getName(), getLanguage());
}

} // namespace Quarnefold
