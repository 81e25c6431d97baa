// The attributes of a node in insertion order, as (name, node) pairs in one
// heap block, with a hash from name to position once there are many. The list
// does not own the nodes; their parent destroys them.
#pragma once

#include <cstdint>

#include "core/Name.h"

namespace Quarnefold {

class DtaScriptVariable;

struct DtaAttributeEntry {
    NameId name;
    DtaScriptVariable* node;
};

class DtaAttributeList {
public:
    DtaAttributeList() = default;
    ~DtaAttributeList();
    DtaAttributeList(const DtaAttributeList&) = delete;
    DtaAttributeList& operator=(const DtaAttributeList&) = delete;
    DtaAttributeList(DtaAttributeList&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    DtaAttributeList& operator=(DtaAttributeList&& other) noexcept;

    int size() const;
    bool empty() const { return size() == 0; }
    /// Entries are invalidated by any change to the list.
    const DtaAttributeEntry* begin() const;
    const DtaAttributeEntry* end() const { return begin() + size(); }
    const DtaAttributeEntry& operator[](int i) const { return begin()[i]; }

    /// The first attribute of that name, or null.
    DtaScriptVariable* find(NameId name) const;
    /// Its position, or -1.
    int indexOf(NameId name) const;
    /// Position of a node of the list (by identity), or -1.
    int indexOf(const DtaScriptVariable* node) const;

    void append(NameId name, DtaScriptVariable* node);
    /// Removes the entry at i, keeping the order of the others.
    void erase(int i);
    /// Puts another node in place of the entry at i (same name).
    void replace(int i, DtaScriptVariable* node);
    /// Empties the list and frees its storage.
    void clear();

private:
    struct Block;
    static constexpr int hashThreshold = 8;
    Block* block_ = nullptr;
};

} // namespace Quarnefold
