// A frame of locals on the native stack: a node that lives as long as the C++
// scope of the block, loop or call that owns it.
#pragma once

#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

class LocalFrame {
public:
    LocalFrame(DtaScriptVariable* parent, NameId name) : node_(parent, name) {}
    /// Emptied first: the locals go one by one, which spares the general
    /// teardown of a node its work list.
    ~LocalFrame() { node_.clearLocals(); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

    DtaScriptVariable& node() { return node_; }
    operator DtaScriptVariable&() { return node_; }

private:
    DtaScriptVariable node_;
};

/// The frame of a call, which also holds the room of its first locals (the
/// result and the parameters), so that a call allocates no attribute block,
/// and the slots that can keep them without nodes (`keepInSlots`). The block
/// frame of a function body is one too, for the body's own locals.
/// Other blocks and loops do without it: their frames nest at every level of
/// a recursion, and the native stack is small in a host's threads.
class FunctionFrame {
public:
    FunctionFrame(DtaScriptVariable* parent, NameId name) : frame_(parent, name) {
        frame_.node().useAttributeStorage(slots_.storage);
    }
    /// Slots that no node took leave the name table's frame counts.
    ~FunctionFrame() { frame_.node().endSlots(slots_); }
    FunctionFrame(const FunctionFrame&) = delete;
    FunctionFrame& operator=(const FunctionFrame&) = delete;

    DtaScriptVariable& node() { return frame_.node(); }
    operator DtaScriptVariable&() { return frame_.node(); }
    const DtaFrameSlots& slots() const { return slots_; }
    /// Makes the still empty frame keep its first locals in slots.
    DtaFrameSlots& keepInSlots() {
        frame_.node().useSlots(slots_);
        return slots_;
    }

private:
    /// Declared first, so that it outlives the node that borrows it.
    DtaFrameSlots slots_;
    LocalFrame frame_;
};

/// The innermost call of a user function in progress: its function, its
/// frame and its body's frame (null while it has none). A name of the body
/// that the parser bound to a slot (`ExprScriptVariable::slotBinding`) is
/// read from these frames, since the body's code runs in no other call.
struct ActiveCall {
    const void* function;
    DtaScriptVariable* call;
    DtaScriptVariable* body;
    ActiveCall* previous;
};
/// Null outside calls.
inline ActiveCall* activeCall = nullptr;

/// Makes a call the active one for its lifetime, and the previous one again
/// after it.
class ActiveCallScope {
public:
    ActiveCallScope(const void* function, DtaScriptVariable& call)
        : record_{function, &call, nullptr, activeCall} {
        activeCall = &record_;
    }
    ~ActiveCallScope() { activeCall = record_.previous; }
    ActiveCallScope(const ActiveCallScope&) = delete;
    ActiveCallScope& operator=(const ActiveCallScope&) = delete;

private:
    ActiveCall record_;
};

} // namespace Quarnefold
