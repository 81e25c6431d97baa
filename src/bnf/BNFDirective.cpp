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

void BNFBinding::assignTo(DtaScriptVariable& visibility, std::string_view text) const {
    DtaScriptVariable* node = insertVariable(visibility, *variable_);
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
