/*
 * Owns a node's listeners and keeps their list steady while `notify` walks it by index: a removal
 * leaves a null, and the nulls are squeezed out once no walk is running.
 */
#include "core/node/DtaNodeListener.h"

#include <algorithm>

namespace Quarnefold {

DtaNodeListenerBag::~DtaNodeListenerBag() {
    // A listener told of the deletion may not touch the bag any more.
    std::vector<DtaNodeListener*> listeners = std::move(listeners_);
    for (DtaNodeListener* l : listeners) {
        if (!l) continue;
        l->onDelete();
        delete l;
    }
}

void DtaNodeListenerBag::add(DtaNodeListener* listener) {
    if (!listener) return;
    listener->node_ = owner_;
    listeners_.push_back(listener);
}

bool DtaNodeListenerBag::remove(DtaNodeListener* listener) {
    if (!listener || listener->node_ != owner_) return false;
    bool found = false;
    for (DtaNodeListener*& l : listeners_) {
        if (l == listener) {
            // With A, B and C, removing B during A's call leaves A, null, C, so C is still reached
            // at index 2. The loop runs on to clear repeated entries too.
            l = nullptr;
            found = true;
        }
    }
    if (!found) return false;
    holes_ = true;
    if (notifying_ == 0) compact();
    delete listener;
    return true;
}

void DtaNodeListenerBag::compact() {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
    holes_ = false;
}

} // namespace Quarnefold
