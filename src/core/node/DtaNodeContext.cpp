/*
 * Stores the project's hooks, prints repeated warnings once, and swaps the current "this" node for
 * the length of a scope.
 */
#include "core/node/DtaNodeContext.h"

#include "core/context/Tracing.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

void DtaNodeContext::connect(const Hooks& hooks) {
    hooks_ = hooks;
}

void DtaNodeContext::warnOnce(const std::string& text) {
    // Without a counting hook the count is 1, so every call prints.
    int count = hooks_.addWarning ? hooks_.addWarning(text) : 1;
    if (count == 1) traceLine(text);
}

DtaThisNodeScope::DtaThisNodeScope(DtaScriptVariable* node)
    : previous_(DtaNodeContext::getThisNode()), node_(node) {
    if (node_) node_->pin();
    DtaNodeContext::setThisNode(node_);
}

DtaThisNodeScope::~DtaThisNodeScope() {
    // Switched back before the unpin, so "this" no longer designates the node when its pin goes.
    DtaNodeContext::setThisNode(previous_);
    if (node_) node_->unpin();
}

} // namespace Quarnefold
