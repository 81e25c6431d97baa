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

} // namespace Quarnefold
