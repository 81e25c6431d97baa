// The parse-tree built-ins: tests and counts on nodes and their arrays,
// removal and reordering of items, removal of nodes, deep comparison and the
// searches over keys. The node does the work; what is decided here is how a
// missing node answers and which nodes a script may not remove.
#include <cstring>
#include <string_view>

#include "KXRuntime.h"
#include "commands/VariableLookup.h"
#include "core/node/DtaArrayContainer.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaProjectType.h"
#include "core/project/ParseTreeFiles.h"

namespace Quarnefold {

namespace {

// Texts that the node layer takes as names end at their first NUL, as they
// always have for scripts.
std::string_view upToNul(const std::string& text) {
    return {text.c_str(), std::strlen(text.c_str())};
}

bool startsWithHashes(std::string_view name) {
    return name.size() >= 2 && name[0] == '#' && name[1] == '#';
}

// The first item at or after `from` whose key holds the substring; the walk
// starts there directly, so a loop of searches stays linear.
int searchKeys(std::string_view substring, DtaScriptVariable* node, long long from) {
    if (node == nullptr) return -1;
    DtaArrayContainer* array = node->getArray();
    if (array == nullptr) return -1;
    for (long long i = from; i < array->size(); ++i)
        if (array->at(static_cast<int>(i))->getNameView().find(substring) != std::string_view::npos)
            return static_cast<int>(i);
    return -1;
}

} // namespace

int KXRuntime::clearVariable(DtaScriptVariable* node) {
    if (node != nullptr) node->clearNode();
    return 0;
}

int KXRuntime::insertElementAt(DtaScriptVariable* node, const std::string& key, int position) {
    if (node != nullptr) node->insertElementAt(key, position);
    return 0;
}

int KXRuntime::invertArray(DtaScriptVariable* node) {
    if (node != nullptr) node->invertArray();
    return 0;
}

int KXRuntime::removeAllElements(DtaScriptVariable* node) {
    if (node != nullptr) node->removeAllElements();
    return 0;
}

int KXRuntime::removeElement(DtaScriptVariable* node, const std::string& key) {
    if (node != nullptr) node->removeElement(upToNul(key));
    return 0;
}

int KXRuntime::removeFirstElement(DtaScriptVariable* node) {
    if (node != nullptr) node->removeFirstElement();
    return 0;
}

int KXRuntime::removeLastElement(DtaScriptVariable* node) {
    if (node != nullptr) node->removeLastElement();
    return 0;
}

int KXRuntime::removeRecursive(DtaScriptVariable* node, const std::string& attribute) {
    if (node != nullptr) node->removeRecursive(upToNul(attribute));
    return 0;
}

int KXRuntime::removeVariable(DtaScriptVariable* node) {
    if (node == nullptr) return 0;
    DtaScriptVariable* parent = node->getParent();
    if (parent == nullptr) throw UtlException("It is forbidden to remove the main tree or a local variable");
    if (node->isLocal())
        throw UtlException("It is forbidden to remove a local variable: '" +
                           std::string(node->getNameView()) + "'");
    if (node->isFrame() || startsWithHashes(node->getNameView()))
        throw UtlException("It is forbidden to remove a scope");
    // A pinned node (the current "this", a node held by a running statement)
    // leaves the tree here and is freed by its last holder.
    parent->removeNode(node);
    return 0;
}

int KXRuntime::slideNodeContent(DtaScriptVariable* node, const ExprScriptVariable& destination) {
    if (node == nullptr) return 0;
    node->slideNodeContent([&destination](DtaScriptVariable& emptied) {
        return getVariable(emptied, emptied, destination, false, true, true);
    });
    return 0;
}

int KXRuntime::sortArray(DtaScriptVariable* node) {
    if (node != nullptr) node->sortArray();
    return 0;
}

double KXRuntime::increment(double& value) {
    value += 1;
    return value;
}

double KXRuntime::decrement(double& value) {
    value -= 1;
    return value;
}

double KXRuntime::increment(DtaScriptVariable* node) {
    if (node == nullptr) return 0;
    double value = node->getDoubleValue();
    increment(value);
    node->setValue(value);
    return value;
}

double KXRuntime::decrement(DtaScriptVariable* node) {
    if (node == nullptr) return 0;
    double value = node->getDoubleValue();
    decrement(value);
    node->setValue(value);
    return value;
}

bool KXRuntime::existVariable(DtaScriptVariable* node) {
    return node != nullptr;
}

bool KXRuntime::findElement(std::string_view key, DtaScriptVariable* node) {
    return node != nullptr && node->getArrayNodeFromKey(key) != nullptr;
}

int KXRuntime::getArraySize(DtaScriptVariable* node) {
    return node == nullptr ? 0 : node->getArraySize();
}

bool KXRuntime::isEmpty(DtaScriptVariable* node) {
    return node == nullptr || node->getArraySize() == 0;
}

bool KXRuntime::equalTrees(DtaScriptVariable* first, DtaScriptVariable* second) {
    if (first == nullptr)
        throw UtlException("the first tree parameter passed to the procedure 'equalTrees' doesn't exist");
    if (second == nullptr)
        throw UtlException("the second tree parameter passed to the procedure 'equalTrees' doesn't exist");
    return first->equalTrees(second);
}

int KXRuntime::getVariableAttributes(DtaScriptVariable* node, DtaScriptVariable* list) {
    if (node == nullptr) return -1;
    if (list == nullptr) return node->getAttributeCount();
    // Adding items to the list never touches the node's attributes, even
    // when the list is one of them.
    const int count = node->getAttributeCount();
    for (int i = 0; i < count; ++i) {
        DtaScriptVariable* attribute = node->getAttributes()[i].node;
        DtaScriptVariable* item = list->addItem(attribute->getNameView());
        if (DtaScriptVariable* referred = attribute->getReference())
            item->setValue(referred->getCompleteName());
    }
    return count;
}

int KXRuntime::findFirstSubstringIntoKeys(const std::string& substring, DtaScriptVariable* node) {
    return searchKeys(upToNul(substring), node, 0);
}

int KXRuntime::findNextSubstringIntoKeys(const std::string& substring, DtaScriptVariable* node, int from) {
    return searchKeys(upToNul(substring), node, from < 0 ? 0LL : from + 1LL);
}

int KXRuntime::saveProject(const std::string& file, DtaScriptVariable* node) {
    Quarnefold::saveProject(file, node);
    return 0;
}

int KXRuntime::loadProject(const std::string& file, DtaScriptVariable* node) {
    Quarnefold::loadProject(file, node);
    return 0;
}

int KXRuntime::saveProjectTypes(const std::string& file) {
    Quarnefold::saveProjectTypes(file);
    return 0;
}

} // namespace Quarnefold
