#include "commands/ExprScriptConstantTree.h"

#include "UtlException.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfFunction.h"
#include "commands/GrfVisitor.h"
#include "commands/VariableLookup.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

namespace {
std::string_view bare(const std::string& name) {
    return (!name.empty() && name[0] == '&') ? std::string_view(name).substr(1) : std::string_view(name);
}
} // namespace

bool ExprScriptConstantTree::BareNameOrder::operator()(const std::string& a, const std::string& b) const {
    std::string_view x = bare(a), y = bare(b);
    if (x != y) return x < y;
    return a < b;
}

void ExprScriptConstantTree::setAttribute(const std::string& name, ExprPtr expression) {
    attributes_[name] = std::move(expression);
}

void ExprScriptConstantTree::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

void ExprScriptConstantTree::appendValue(DtaScriptVariable&, std::string&) const {
    throw UtlException("ExprScriptConstantTree::getValue() -> no sense for a constant tree!");
}

void ExprScriptConstantTree::setTree(DtaScriptVariable& visibility, DtaScriptVariable& target) const {
    checkNativeStack();
    // Values may run script code that removes the target: writes then go nowhere.
    DtaNodePin pin(&target);
    if (value_) {
        std::string text = value_->getValue(visibility);
        if (target.isRemoved()) return;
        target.setValue(text);
    }
    for (const Item& item : items_) {
        std::string key;
        if (item.key) key = item.key->getValue(visibility);
        if (target.isRemoved()) return;
        auto* subtree = dynamic_cast<const ExprScriptConstantTree*>(item.value.get());
        if (subtree != nullptr) {
            DtaScriptVariable* node = item.key ? target.addItem(key) : target.pushItem("");
            subtree->setTree(visibility, *node);
            continue;
        }
        std::string text = item.value->getValue(visibility);
        if (target.isRemoved()) return;
        if (item.key)
            target.addItem(key)->setValue(text);
        else
            target.pushItem(text);
    }
    for (const auto& [name, expression] : attributes_) {
        if (target.isRemoved()) return;
        std::string_view attributeName = bare(name);
        bool reference = attributeName.size() != name.size();
        if (reference) {
            auto* variable = dynamic_cast<const ExprScriptVariable*>(expression.get());
            DtaScriptVariable* referenced = variable ? getExistingVariable(visibility, *variable) : nullptr;
            if (referenced == nullptr)
                throw UtlException("unknown reference node " + (expression ? expression->toString() : ""));
            target.insertNode(attributeName)->setValue(referenced);
            continue;
        }
        DtaScriptVariable* attribute = target.insertNode(attributeName);
        if (auto* subtree = dynamic_cast<const ExprScriptConstantTree*>(expression.get())) {
            subtree->setTree(visibility, *attribute);
            continue;
        }
        DtaNodePin attributePin(attribute);
        std::string text = expression->getValue(visibility);
        if (!attribute->isRemoved()) attribute->setValue(text);
    }
}

std::string ExprScriptConstantTree::toString() const {
    std::string text = value_ ? value_->toString() : std::string();
    text += "{";
    bool first = true;
    for (const Item& item : items_) {
        if (!first) text += ", ";
        first = false;
        if (item.key) text += "[" + item.key->toString() + "]:";
        text += item.value->toString();
    }
    for (const auto& [name, expression] : attributes_) {
        if (!first) text += ", ";
        first = false;
        text += "." + name + " = " + expression->toString();
    }
    return text + "}";
}

} // namespace Quarnefold
