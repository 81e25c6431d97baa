// The first locals of a call frame (its result and parameters) while no node
// holds them: each slot keeps no value, a 32-bit integer, or (a node
// parameter) the node it designates, which is all that most calls pass and
// answer.
//
// A frame that has slots holds no attribute node: the first thing that looks
// at the frame as a node (a lookup that misses the slots' fast path, a trace,
// an insertion, the debugger) makes every slot into an attribute node, in
// slot order, with the value it held (a node slot becomes the reference
// attribute that the long way binds), and from then on the frame is an
// ordinary one. The frame's attribute order is therefore the one it would
// have had with nodes from the start.
#pragma once

#include <cstdint>

#include "core/node/DtaAttributeList.h"
#include "core/node/Name.h"

namespace Quarnefold {

class DtaScriptVariable;

struct DtaFrameSlots {
    /// Lent to the frame's attribute list; first, so that the frame finds its
    /// slots from the storage while the list is still empty.
    DtaAttributeList::Storage storage;

    static constexpr int capacity = 4;
    enum Kind : std::uint8_t { empty, integer, node };
    union Value {
        std::int32_t number;
        /// A node slot's target: it counts as one of the target's referrers
        /// (see `DtaScriptVariable::bindNodeSlot`).
        DtaScriptVariable* target;
    };

    std::uint8_t count = 0;
    /// Some slot was made a node slot (`DtaScriptVariable::bindNodeSlot`).
    bool nodes = false;
    Kind kinds[capacity];
    NameId names[capacity];
    Value values[capacity];

    /// The slot of that name, or -1.
    int indexOf(NameId name) const {
        for (int i = 0; i < count; ++i)
            if (names[i] == name) return i;
        return -1;
    }
    /// Appends a slot without value, of a name marked as a slot name (the
    /// caller counts the frame use).
    void add(NameId name) {
        names[count] = name;
        kinds[count] = empty;
        values[count].target = nullptr;
        ++count;
    }
    void setInt(int i, std::int32_t value) {
        kinds[i] = integer;
        values[i].number = value;
    }
};

} // namespace Quarnefold
