#include "bnf/BNFDirective.h"

#include "commands/VariableLookup.h"
#include "core/node/DtaScriptVariable.h"
#include "core/text/Ascii.h"
#include "core/text/Escapes.h"

namespace Quarnefold {

void BNFBinding::set(std::unique_ptr<ExprScriptVariable> variable, bool concatenate,
                     const std::string& ruleName, int ruleReturnType) {
    if (variable == nullptr) return;
    returnType_ = variable->toString() == ruleName ? ruleReturnType : NO_CLAUSE_RETURN_TYPE;
    concatenate_ = concatenate;
    variable_ = std::move(variable);
}

namespace {

/// The text as a node keeps it: up to its first NUL.
std::string_view storedText(std::string_view text) {
    std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

/// Makes slot `index` hold the text as a node's value would: none when empty.
bool setSlotText(DtaFrameSlots& slots, int index, std::string_view text) {
    if (!text.empty()) return slots.setText(index, text);
    slots.kinds[index] = DtaFrameSlots::empty;
    return true;
}

} // namespace

DtaScriptVariable* BNFBinding::bindInSlots(DtaScriptVariable& frame, std::string_view text) const {
    const ExprScriptVariable& variable = *variable_;
    NameId name = variable.getNameId();
    if (!variable.isPlain() || name <= NameTable::empty || NameTable::isIndex(name) ||
        returnType_ == LIST_CLAUSE_RETURN_TYPE)
        return insertVariable(frame, variable);
    DtaFrameSlots& slots = *frame.liveSlots();
    text = storedText(text);
    if (int index = slots.indexOf(name); index >= 0) {
        // The frame's own local: its slot takes the text as its node would,
        // while it fits. A node or a number slot goes the long way, which
        // reads it as a node.
        DtaFrameSlots::Kind kind = slots.kinds[index];
        if (kind == DtaFrameSlots::text || kind == DtaFrameSlots::empty) {
            if (!concatenate_ && setSlotText(slots, index, text)) return nullptr;
            if (concatenate_) {
                std::string joined(kind == DtaFrameSlots::text ? slots.textAt(index) : std::string_view());
                joined += text;
                if (setSlotText(slots, index, joined)) return nullptr;
            }
        }
        return insertVariable(frame, variable);
    }
    // The long way makes the name's node in this frame only when the scope
    // lookup misses it everywhere (frames, "this", globals); the new slot
    // stands where that node would, after the frame's other locals.
    if (slots.count == DtaFrameSlots::capacity ||
        text.size() > static_cast<std::size_t>(DtaFrameSlots::textCapacity))
        return insertVariable(frame, variable);
    if (DtaScriptVariable* found = frame.findInScope(name, false, true, variable.lookupHint())) return found;
    NameTable::markSlotName(name);
    slots.add(name);
    NameTable::addSlotFrameUse(name);
    // A slot that no parsed name was bound to.
    NameTable::noteSlotNameNode();
    setSlotText(slots, slots.count - 1, text);
    return nullptr;
}

void BNFBinding::assignTo(DtaScriptVariable& visibility, std::string_view text) const {
    DtaScriptVariable* node =
        visibility.hasLiveSlots() ? bindInSlots(visibility, text) : insertVariable(visibility, *variable_);
    if (node == nullptr) return;
    if (returnType_ == LIST_CLAUSE_RETURN_TYPE) {
        node->pushItem(text);
    } else if (concatenate_) {
        node->concatenateValue(text);
    } else {
        node->setValue(text);
    }
}

std::string BNFBinding::toString() const {
    if (variable_ == nullptr) return {};
    return (concatenate_ ? ":+" : ":") + variable_->toString();
}

bool BNFConstants::accepts(std::string_view text, bool noCase) const {
    for (const std::string& constant : constants_) {
        if (noCase ? Ascii::equalsIgnoreCase(constant, text) : constant == text) return true;
    }
    return false;
}

bool BNFConstants::acceptsByte(int byte) const {
    for (const std::string& constant : constants_) {
        if (!constant.empty() && static_cast<unsigned char>(constant[0]) == byte) return true;
    }
    return false;
}

std::string BNFConstants::toString() const {
    if (constants_.empty()) return {};
    if (constants_.size() == 1) return ":\"" + composeCLikeString(constants_[0]) + "\"";
    std::string text = ":{";
    for (std::size_t i = 0; i < constants_.size(); ++i) {
        if (i > 0) text += ", ";
        text += "\"" + composeCLikeString(constants_[i]) + "\"";
    }
    return text + "}";
}

int BNFDirective::fail(const BNFCheckpoint& checkpoint) const {
    if (continue_) throwBNFExecutionError(toString(), nullptr);
    checkpoint.rewind(*this);
    return BNF_NO_MATCH;
}

int BNFDirective::conclude(DtaScriptVariable& visibility, const BNFCheckpoint& checkpoint,
                           std::string_view token, std::string_view copied, const BNFConstants& constants,
                           bool noCase, const BNFBinding& binding) const {
    if (!constants.empty() && !constants.accepts(token, noCase)) return fail(checkpoint);
    binding.assign(visibility, token);
    if (checkpoint.outputLocation() >= 0) state().writeBinaryData(copied);
    return BNF_MATCH;
}

} // namespace Quarnefold
