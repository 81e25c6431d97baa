// The node handles of "CppParsingTree.h" that translated programs hold: each
// designates a node of the interpreter's tree, and reads and writes it as the
// interpreter's paths do.
#include <string>
#include <vector>

#include "CppParsingTree.h"
#include "UtlException.h"
#include "core/node/DtaArrayContainer.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"

namespace Quarnefold {

namespace {

DtaScriptVariable* final(DtaScriptVariable* node) {
    return node ? node->getFinalNode() : nullptr;
}

DtaScriptVariable& required(DtaScriptVariable* node, const std::string& name) {
    if (node == nullptr)
        throw UtlException("internal error: trying to insert the node '" + name + "' into an empty tree");
    return *node;
}

DtaScriptVariable& requiredSource(DtaScriptVariable* node, const char* operation) {
    if (node == nullptr)
        throw UtlException(std::string("internal error: '") + operation + "' from an empty node");
    return *node;
}

} // namespace

CppParsingTree_var::operator DtaScriptVariable*() const {
    return designated();
}

DtaScriptVariable* CppParsingTree_var::designated() const {
    return itself_ ? node_ : final(node_);
}

CppParsingTree_var CppParsingTree_var::itemStep(DtaScriptVariable* item) {
    // One step, as the interpreter takes an item of a path: `set l["k"] = v`
    // replaces the item's target's own reference rather than writing the end
    // of the chain.
    CppParsingTree_var handle;
    if (item == nullptr) return handle;
    DtaScriptVariable* target = item->getReference();
    handle.node_ = target != nullptr ? target : item;
    handle.itself_ = true;
    return handle;
}

const char* CppParsingTree_var::getValue() const {
    return node_ ? node_->getValue() : nullptr;
}
std::string CppParsingTree_var::getStringValue() const {
    return node_ ? std::string(node_->getValueView()) : std::string();
}
int CppParsingTree_var::getIntValue() const {
    return node_ ? node_->getIntValue() : 0;
}
double CppParsingTree_var::getDoubleValue() const {
    return node_ ? node_->getDoubleValue() : 0.0;
}
bool CppParsingTree_var::getBooleanValue() const {
    return node_ && node_->getBooleanValue();
}
std::string CppParsingTree_var::getName() const {
    return node_ ? std::string(node_->getNameView()) : std::string();
}
DtaScriptVariable* CppParsingTree_var::getReference() const {
    return node_ ? node_->getReference() : nullptr;
}
bool CppParsingTree_var::isLocal() const {
    return node_ && node_->isLocal();
}
int CppParsingTree_var::size() const {
    DtaScriptVariable* node = final(node_);
    return node ? node->getArraySize() : 0;
}

CppParsingTree_var CppParsingTree_var::getNode(const std::string& name) const {
    DtaScriptVariable* node = final(node_);
    return node ? node->getNode(std::string_view(name)) : nullptr;
}
CppParsingTree_var CppParsingTree_var::getArrayNodeFromKey(const std::string& key) const {
    DtaScriptVariable* node = final(node_);
    return itemStep(node ? node->getArrayNodeFromKey(std::string_view(key)) : nullptr);
}
CppParsingTree_var CppParsingTree_var::getArrayNodeFromPosition(int position) const {
    DtaScriptVariable* node = final(node_);
    return itemStep(node ? node->getArrayNodeFromPosition(position) : nullptr);
}
CppParsingTree_var CppParsingTree_var::getFirstArrayNode() const {
    DtaScriptVariable* node = final(node_);
    return itemStep(node && node->getArraySize() > 0 ? node->getArrayNodeFromPosition(0) : nullptr);
}
CppParsingTree_var CppParsingTree_var::getLastArrayNode() const {
    DtaScriptVariable* node = final(node_);
    int size = node ? node->getArraySize() : 0;
    return itemStep(size > 0 ? node->getArrayNodeFromPosition(size - 1) : nullptr);
}
CppParsingTree_var CppParsingTree_var::getParentNode() const {
    DtaScriptVariable* node = final(node_);
    return node ? node->getParent() : nullptr;
}
CppParsingTree_var CppParsingTree_var::getRootNode() const {
    DtaScriptVariable* node = final(node_);
    while (node && node->getParent())
        node = node->getParent();
    return node;
}

CppParsingTree_var CppParsingTree_var::insertNode(const std::string& name) const {
    return required(final(node_), name).insertNode(std::string_view(name));
}
CppParsingTree_var CppParsingTree_var::insertArrayNodeFromKey(const std::string& key) const {
    DtaScriptVariable& node = required(final(node_), key);
    DtaScriptVariable* item = node.getArrayNodeFromKey(std::string_view(key));
    return itemStep(item ? item : node.addItem(std::string_view(key)));
}
CppParsingTree_var CppParsingTree_var::insertArrayNodeFromPosition(int position) const {
    return itemStep(required(final(node_), std::to_string(position)).getArrayNodeFromPosition(position));
}

void CppParsingTree_var::setValue(const char* value) const {
    if (node_ == nullptr)
        throw UtlException(std::string("internal error: trying to set value \"") + (value ? value : "") +
                           "\" to an empty node");
    designated()->setValue(std::string_view(value ? value : ""));
}
void CppParsingTree_var::setValue(const std::string& value) const {
    if (node_ == nullptr)
        throw UtlException("internal error: trying to set value \"" + value + "\" to an empty node");
    designated()->setValue(std::string_view(value));
}
void CppParsingTree_var::concatenateValue(const std::string& value) const {
    required(designated(), value).concatenateValue(std::string_view(value));
}
CppParsingTree_var CppParsingTree_var::pushItem(const std::string& value) const {
    return required(designated(), value).pushItem(std::string_view(value));
}
CppParsingTree_var CppParsingTree_var::pushItem() const {
    return required(designated(), "").pushItem(std::string_view());
}
void CppParsingTree_var::clearNode() const {
    // The node that a write reaches; `clearValue` drops a reference only.
    if (node_) designated()->clearNode();
}
void CppParsingTree_var::clearValue() const {
    if (node_) node_->clearValue();
}
void CppParsingTree_var::setReference(const CppParsingTree_var& target) const {
    if (node_ == nullptr) throw UtlException("internal error: 'setReference' on an empty node");
    node_->setValue(&requiredSource(target.designated(), "setReference"));
}
void CppParsingTree_var::setAll(const CppParsingTree_var& source) const {
    required(designated(), "").setAll(&requiredSource(source.designated(), "setall"), false);
}
void CppParsingTree_var::merge(const CppParsingTree_var& source) const {
    required(designated(), "").setAll(&requiredSource(source.designated(), "merge"), true);
}
std::vector<CppParsingTree_var> CppParsingTree_var::getArray() const {
    std::vector<CppParsingTree_var> items;
    DtaScriptVariable* node = final(node_);
    int size = node ? node->getArraySize() : 0;
    for (int i = 0; i < size; ++i)
        items.emplace_back(node->getArrayNodeFromPosition(i));
    return items;
}

CppParsingTree_value::CppParsingTree_value() : CppParsingTree_var(new DtaScriptVariable(nullptr, "")) {}
CppParsingTree_value::CppParsingTree_value(CppLocalName local)
    : CppParsingTree_var(new DtaScriptVariable(nullptr, local.name)) {}
CppParsingTree_value::CppParsingTree_value(bool value) : CppParsingTree_value() {
    if (value) node_->setValue(std::string_view("true"));
}
CppParsingTree_value::CppParsingTree_value(int value) : CppParsingTree_value() {
    node_->setValue(value);
}
CppParsingTree_value::CppParsingTree_value(double value) : CppParsingTree_value() {
    node_->setValue(value);
}
CppParsingTree_value::CppParsingTree_value(unsigned long value) : CppParsingTree_value() {
    node_->setValue(std::string_view(std::to_string(static_cast<std::uint32_t>(value))));
}
CppParsingTree_value::CppParsingTree_value(unsigned short value) : CppParsingTree_value() {
    node_->setValue(static_cast<int>(value));
}
CppParsingTree_value::CppParsingTree_value(const char* value) : CppParsingTree_value() {
    if (value) node_->setValue(std::string_view(value));
}
CppParsingTree_value::CppParsingTree_value(const std::string& value) : CppParsingTree_value() {
    node_->setValue(std::string_view(value));
}
CppParsingTree_value::CppParsingTree_value(const CppParsingTree_var& value) : CppParsingTree_value() {
    node_->setValue(std::string_view(value.getStringValue()));
}
CppParsingTree_value::CppParsingTree_value(const CppParsingTree_value& value)
    : CppParsingTree_value(static_cast<const CppParsingTree_var&>(value)) {}
CppParsingTree_value::~CppParsingTree_value() {
    delete node_;
}

void CppParsingTree_global::initialize(const char* name) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    node_ = project.getGlobalVariable(name);
    if (node_ == nullptr) node_ = &project.setGlobalVariable(name);
}

} // namespace Quarnefold
