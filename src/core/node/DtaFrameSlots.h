// The first locals of a call frame (its result and parameters) while no node
// holds them: each slot keeps no value, a 32-bit integer, a short text (a
// double as the text the long way stores), or (a node parameter) the node it
// designates, which is all that most calls pass and answer.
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
#include <cstring>
#include <string_view>

#include "core/node/DtaAttributeList.h"
#include "core/node/Name.h"

namespace Quarnefold {

class DtaScriptVariable;

struct DtaFrameSlots {
    /// Lent to the frame's attribute list; first, so that the frame finds its
    /// slots from the storage while the list is still empty.
    DtaAttributeList::Storage storage;

    static constexpr int capacity = 4;
    enum Kind : std::uint8_t { empty, integer, node, text };
    /// A longer text makes the frame's nodes, which keep it as well as a
    /// slot would: so a slot costs no more than the node it replaces.
    static constexpr int textCapacity = 15;
    union Value {
        std::int32_t number;
        char text[textCapacity + 1];
        /// A node slot's target: it counts as one of the target's referrers
        /// (see `DtaScriptVariable::bindNodeSlot`).
        DtaScriptVariable* target;
    };

    /// `NameTable::slotNameNodes()` when the frame began to keep slots: while
    /// it still holds, no frame inside this one holds a local of a marked name.
    std::uint64_t stamp = 0;
    std::uint8_t count = 0;
    /// Some slot was made a node slot (`DtaScriptVariable::bindNodeSlot`).
    bool nodes = false;
    Kind kinds[capacity];
    std::uint8_t lengths[capacity];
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
    /// False, changing nothing, when the text is too long for a slot. The
    /// text may be a slot's own.
    bool setText(int i, std::string_view value) {
        if (value.size() > static_cast<std::size_t>(textCapacity)) return false;
        std::memmove(values[i].text, value.data(), value.size());
        lengths[i] = static_cast<std::uint8_t>(value.size());
        kinds[i] = text;
        return true;
    }
    std::string_view textAt(int i) const { return {values[i].text, lengths[i]}; }
};

} // namespace Quarnefold
