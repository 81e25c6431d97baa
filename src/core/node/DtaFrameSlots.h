// The first locals of a call frame (its result and value parameters) while no
// node holds them: each slot keeps no value or a 32-bit integer, which is all
// that most calls pass and answer.
//
// A frame that has slots holds no attribute node: the first thing that looks
// at the frame as a node (a lookup that misses the slots' fast path, a trace,
// an insertion, the debugger) makes every slot into an attribute node, in
// slot order, with the value it held, and from then on the frame is an
// ordinary one. The frame's attribute order is therefore the one it would have
// had with nodes from the start.
#pragma once

#include <cstdint>

#include "core/node/DtaAttributeList.h"
#include "core/node/Name.h"

namespace Quarnefold {

struct DtaFrameSlots {
    /// Lent to the frame's attribute list; first, so that the frame finds its
    /// slots from the storage while the list is still empty.
    DtaAttributeList::Storage storage;

    static constexpr int capacity = 4;
    enum Kind : std::uint8_t { empty, integer };

    std::uint8_t count = 0;
    Kind kinds[capacity];
    std::int32_t values[capacity];
    NameId names[capacity];

    /// The slot of that name, or -1.
    int indexOf(NameId name) const {
        for (int i = 0; i < count; ++i)
            if (names[i] == name) return i;
        return -1;
    }
    /// Appends a slot without value (the caller counts the frame use).
    void add(NameId name) {
        names[count] = name;
        kinds[count] = empty;
        values[count] = 0;
        ++count;
    }
    void setInt(int i, std::int32_t value) {
        kinds[i] = integer;
        values[i] = value;
    }
};

} // namespace Quarnefold
