#include "commands/VariableStatements.h"

#include "UtlException.h"
#include "commands/ExprScriptConstantTree.h"
#include "commands/GrfBlock.h"
#include "commands/GrfVisitor.h"
#include "commands/Language.h"
#include "commands/Operators.h"
#include "commands/VariableLookup.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"

namespace Quarnefold {

namespace {

const ExprScriptConstantTree* asTree(const ExprPtr& value) {
    return value ? value->asConstantTree() : nullptr;
}

// The right side first, then an append in place. Out of line, as the other
// cold or bulky paths of the statements below: a recursion through a
// statement keeps their room on the native stack at every level.
[[gnu::noinline]] void appendToValue(DtaScriptVariable& node, const ExprScriptExpression& value,
                                     DtaScriptVariable& visibility) {
    DtaNodePin pin(&node);
    std::string scratch;
    std::string_view text = value.getView(visibility, scratch);
    if (node.isRemoved()) return;
    if (text.data() != scratch.data()) scratch.assign(text);
    if (scratch.empty()) return;
    node.concatenateValue(std::string_view(scratch));
}

/// Writes V into N: a tree, a concatenation or a plain value.
void writeValue(DtaScriptVariable& node, const ExprScriptExpression& value, bool concatenate,
                DtaScriptVariable& visibility) {
    if (auto* tree = value.asConstantTree()) {
        tree->setTree(visibility, node);
        return;
    }
    if (concatenate)
        appendToValue(node, value, visibility);
    else
        assignExpression(node, value, visibility);
}

/// A plain value written to a local that a slot of the call frame holds: the
/// slot takes it as the local's node would have (`assignToSlot`). False when
/// no slot holds the name, or the write is no plain store of a value.
bool writeToSlot(DtaScriptVariable& visibility, const ExprScriptVariable& variable,
                 const ExprScriptExpression& value, bool concatenate) {
    int index;
    DtaScriptVariable* frame = !concatenate && value.asConstantTree() == nullptr
                                   ? slotFrameFor(visibility, variable, index)
                                   : nullptr;
    // A node slot's write goes to its target, which the lookup answers.
    if (frame == nullptr || frame->liveSlots()->kinds[index] == DtaFrameSlots::node) return false;
    assignToSlot(*frame, index, value, visibility);
    return true;
}

/// `local name = value;` in a frame whose locals are slots (a function
/// body's): the name's slot is appended as the long way appends its node,
/// or emptied as the long way resets it, and takes the value as
/// `assignToSlot` stores it. False, changing nothing, where the local needs
/// its node: a path, a reserved name, a tree, a full frame, a node slot.
/// A slot where the parser expected none may hide one that a name of an
/// enclosing frame was bound to: it counts as a node of a marked name.
bool declareInSlot(DtaScriptVariable& frame, const ExprScriptVariable& variable,
                   const ExprScriptExpression* value, int expected) {
    DtaFrameSlots* slots = frame.liveSlots();
    NameId name = variable.getNameId();
    if (slots == nullptr || !variable.isPlain() || name <= NameTable::empty || NameTable::isIndex(name) ||
        (value != nullptr && value->asConstantTree() != nullptr))
        return false;
    int index = slots->indexOf(name);
    if (index >= 0 && slots->kinds[index] == DtaFrameSlots::node) return false;
    if (index >= 0) {
        slots->kinds[index] = DtaFrameSlots::empty;
    } else {
        if (slots->count == DtaFrameSlots::capacity) return false;
        NameTable::markSlotName(name);
        slots->add(name);
        NameTable::addSlotFrameUse(name);
        index = slots->count - 1;
    }
    if (index != expected) NameTable::noteSlotNameNode();
    if (value != nullptr) assignToSlot(frame, index, *value, frame);
    return true;
}

/// `set` of a missing variable: the warning, then the variable.
[[gnu::noinline]] DtaScriptVariable* insertMissing(DtaScriptVariable& visibility,
                                                   const ExprScriptVariable& variable) {
    DtaNodeContext::warnOnce("variable '" + variable.toString() +
                             "' should exist either into the tree (see 'insert') or as a local variable (see "
                             "'local') before assigning a value through 'set'" +
                             UtlScriptCallStack::getTrace());
    return insertVariable(visibility, variable);
}

/// `s = s + x...`: the operands after the first, appended in place.
[[gnu::noinline]] void appendOperands(DtaScriptVariable& node, const ExprScriptConcatenation& value,
                                      DtaScriptVariable& visibility) {
    auto& operands = value.getOperands();
    std::string tail;
    for (size_t i = 1; i < operands.size(); ++i)
        operands[i]->appendValue(visibility, tail);
    if (!tail.empty()) node.concatenateValue(std::string_view(tail));
}

/// Drops a reference only; anything else loses its whole content.
void resetLocal(DtaScriptVariable& node) {
    if (node.getValueKind() == REFERENCE_VALUE)
        node.clearValue();
    else
        node.clearNode();
}

} // namespace

// --- local ---

void GrfLocalVariable::setLocalVariable(VariablePtr variable, int typeWord) {
    variable_ = std::move(variable);
    if (getParent() != nullptr) getParent()->addLocalVariable(variable_->getName(), typeWord);
}

void GrfLocalVariable::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfLocalVariable::executeInternal(DtaScriptVariable& visibility) {
    if (visibility.hasLiveSlots() && declareInSlot(visibility, *variable_, value_.get(), expectedSlot_))
        return INTERRUPTION_NONE;
    DtaScriptVariable& node =
        requireNode(insertLocalVariableNoFollow(visibility, visibility, *variable_), *variable_, "local");
    resetLocal(node);
    if (value_) writeValue(node, *value_, false, visibility);
    return INTERRUPTION_NONE;
}

void GrfLocalReference::setLocalVariable(VariablePtr variable, int typeWord) {
    variable_ = std::move(variable);
    if (getParent() != nullptr) getParent()->addLocalVariable(variable_->getName(), typeWord);
}

void GrfLocalReference::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfLocalReference::executeInternal(DtaScriptVariable& visibility) {
    DtaScriptVariable& node =
        requireNode(insertLocalVariableNoFollow(visibility, visibility, *variable_), *variable_, "localref");
    // Re-point the local only: the node it referred to stays as it was.
    resetLocal(node);
    DtaNodePin pin(&node);
    DtaScriptVariable* referenced = getExistingVariable(visibility, *referenced_);
    if (referenced == nullptr)
        throw UtlException("runtime error: can't refer to a variable that doesn't exist, see 'localref " +
                           node.getCompleteName() + " = " + referenced_->toString() + ";'");
    if (referenced != &node && !node.isRemoved()) node.setValue(referenced);
    return INTERRUPTION_NONE;
}

// --- global ---

void GrfGlobalVariable::setGlobalVariable(const std::string& name, int typeWord) {
    name_ = name;
    DtaGlobalProject::getInstance().setGlobalVariableType(name, typeWord);
}

void GrfGlobalVariable::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfGlobalVariable::executeInternal(DtaScriptVariable& visibility) {
    DtaScriptVariable& node = DtaGlobalProject::getInstance().setGlobalVariable(name_);
    node.clearNode();
    if (value_) writeValue(node, *value_, false, visibility);
    return INTERRUPTION_NONE;
}

// --- set ---

void GrfSetAssignment::setValue(ExprPtr value) {
    value_ = std::move(value);
    // s = s + x, with no call in x: an append in place.
    auto* concatenation = dynamic_cast<ExprScriptConcatenation*>(value_.get());
    if (concatenation == nullptr || !variable_ || concatenate_ || concatenation->getOperands().size() < 2)
        return;
    auto* first = dynamic_cast<const ExprScriptVariable*>(concatenation->getOperands()[0].get());
    if (first == nullptr || first->mayRunCode() || first->toString() != variable_->toString()) return;
    for (size_t i = 1; i < concatenation->getOperands().size(); ++i)
        if (concatenation->getOperands()[i]->mayRunCode()) return;
    selfAppend_ = true;
}

void GrfSetAssignment::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfSetAssignment::executeInternal(DtaScriptVariable& visibility) {
    if (variable_->getNameId() == NameTable::null && variable_->isPlain())
        requireNode(nullptr, *variable_, "set");
    if (!selfAppend_ && writeToSlot(visibility, *variable_, *value_, concatenate_)) return INTERRUPTION_NONE;
    DtaScriptVariable* found = getExistingVariableNoWarning(visibility, *variable_);
    if (found == nullptr) found = insertMissing(visibility, *variable_);
    DtaScriptVariable& node = requireNode(found, *variable_, "set");
    if (selfAppend_ && !concatenate_) {
        appendOperands(node, static_cast<const ExprScriptConcatenation&>(*value_), visibility);
        return INTERRUPTION_NONE;
    }
    if (asTree(value_) && !concatenate_) node.clearNode();
    writeValue(node, *value_, concatenate_, visibility);
    return INTERRUPTION_NONE;
}

// --- insert ---

void GrfInsertAssignment::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfInsertAssignment::executeInternal(DtaScriptVariable& visibility) {
    if (value_ && writeToSlot(visibility, *variable_, *value_, concatenate_)) return INTERRUPTION_NONE;
    DtaScriptVariable& node = requireNode(insertVariable(visibility, *variable_), *variable_, "insert");
    if (!value_) return INTERRUPTION_NONE;
    if (asTree(value_) && !concatenate_) node.clearNode();
    writeValue(node, *value_, concatenate_, visibility);
    return INTERRUPTION_NONE;
}

// --- setall and merge ---

void GrfSetAll::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfSetAll::executeInternal(DtaScriptVariable& visibility) {
    return copyTree(visibility, false, "setall", "setting all of it");
}

int GrfSetAll::copyTree(DtaScriptVariable& visibility, bool merge, const char* command, const char* verb) {
    DtaScriptVariable& target = requireNode(insertVariable(visibility, *variable_), *variable_, command);
    DtaNodePin pin(&target);
    DtaScriptVariable* source = getExistingVariable(visibility, *source_);
    if (source == nullptr)
        throw UtlException("runtime error: variable '" + source_->toString() + "' doesn't exist while " +
                           verb + " ('" + command + "' command) to variable '" + target.getCompleteName() +
                           "'");
    if (!target.isRemoved()) target.setAll(source, merge);
    return INTERRUPTION_NONE;
}

void GrfMerge::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfMerge::executeInternal(DtaScriptVariable& visibility) {
    return copyTree(visibility, true, "merge", "merging all of it");
}

// --- pushItem ---

void GrfPushItem::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfPushItem::executeInternal(DtaScriptVariable& visibility) {
    DtaScriptVariable& node = requireNode(insertVariable(visibility, *variable_), *variable_, "pushItem");
    DtaNodePin pin(&node);
    std::string text = value_ ? value_->getValue(visibility) : std::string();
    if (!node.isRemoved()) node.pushItem(text);
    return INTERRUPTION_NONE;
}

// --- ref ---

void GrfReference::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfReference::executeInternal(DtaScriptVariable& visibility) {
    DtaScriptVariable& target =
        requireNode(insertVariableNoFollow(visibility, *variable_), *variable_, "ref");
    DtaNodePin pin(&target);
    DtaScriptVariable* source = getExistingVariable(visibility, *referenced_);
    if (source == nullptr)
        throw UtlException("runtime error: can't refer to a variable that doesn't exist, see 'ref " +
                           target.getCompleteName() + " = " + referenced_->toString() + ";'");
    if (source != &target && !target.isRemoved()) target.setValue(source);
    return INTERRUPTION_NONE;
}

} // namespace Quarnefold
