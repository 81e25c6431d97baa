// Coverage of an output: which command wrote which stretch of the text.
#include "template/DtaOutputFile.h"

namespace Quarnefold {

DtaScriptVariable* DtaOutputFile::getCoverageNode() const {
    DtaScriptVariable* node = coverageNode_.get();
    return node != nullptr && !node->isRemoved() ? node : nullptr;
}

void DtaOutputFile::recordCoverage(const char* kind, int scriptLocation, int outputPosition) {
    DtaScriptVariable* node = getCoverageNode();
    if (node == nullptr) return;
    DtaScriptVariable* entry = node->pushItem(kind);
    entry->insertNode("script")->setValue(scriptLocation);
    entry->insertNode("output")->setValue(node->getIntValue() + outputPosition);
}

void DtaOutputFile::recordInsertion(const char* kind, int scriptLocation, int length, int position) {
    DtaScriptVariable* node = getCoverageNode();
    if (node == nullptr) return;
    int base = node->getIntValue();
    int size = node->getArraySize();
    if (size == 0) return recordCoverage(kind, scriptLocation, position);
    // The entries stay ordered by output position: those at or after the
    // insertion move with the text that follows it.
    int at = size;
    while (at > 0) {
        DtaScriptVariable* item = node->getArrayNodeFromPosition(at - 1);
        DtaScriptVariable* output = item->getNode("output");
        int recorded = output != nullptr ? output->getIntValue() : 0;
        if (recorded < base + position) break;
        if (output != nullptr) output->setValue(recorded + length);
        --at;
    }
    DtaScriptVariable* entry = node->insertElementAt("", at);
    if (entry == nullptr) return;
    entry->setValue(kind);
    entry->insertNode("script")->setValue(scriptLocation);
    entry->insertNode("output")->setValue(base + position);
}

} // namespace Quarnefold
