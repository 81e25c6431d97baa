// A frame of locals on the native stack: a node that lives as long as the C++
// scope of the block, loop or call that owns it.
#pragma once

#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

class LocalFrame {
public:
    LocalFrame(DtaScriptVariable* parent, NameId name) : node_(parent, name) {
        node_.useAttributeStorage(storage_);
    }
    /// Emptied first: the locals go one by one, which spares the general
    /// teardown of a node its work list.
    ~LocalFrame() { node_.clearLocals(); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

    DtaScriptVariable& node() { return node_; }
    operator DtaScriptVariable&() { return node_; }

private:
    /// Declared first, so that it outlives the node that borrows it.
    DtaAttributeList::Storage storage_;
    DtaScriptVariable node_;
};

} // namespace Quarnefold
