// The attributes of a node in insertion order, as (name, node) pairs: a single
// one in place, more in one pool block, with a hash from name to position once
// there are many. The list does not own the nodes; their parent destroys them.
//
// Most tree nodes hold one attribute or none (a value and its `kind`), so the
// first entry lives in the list itself: a tree then costs a node per value and
// per attribute, and no block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "core/node/Name.h"

namespace Quarnefold {

class DtaScriptVariable;

struct DtaAttributeEntry {
    NameId name = NameTable::none;
    DtaScriptVariable* node = nullptr;
};

class DtaAttributeList {
public:
    DtaAttributeList() = default;
    ~DtaAttributeList() {
        if (Block* b = block(); b && !(b->lent && b->size == 0 && !b->hash)) clear();
    }
    DtaAttributeList(const DtaAttributeList&) = delete;
    DtaAttributeList& operator=(const DtaAttributeList&) = delete;
    /// A list that lives in lent storage hands over a copy of its entries.
    DtaAttributeList(DtaAttributeList&& other) noexcept { take(other); }
    DtaAttributeList& operator=(DtaAttributeList&& other) noexcept;

    /// Room for the first few entries, lent by an owner that outlives the list
    /// (a frame on the native stack), so that short lists need no block.
    struct Storage {
        static constexpr int entries = 4;
        alignas(std::max_align_t) std::byte bytes[16 + entries * 16];
    };
    /// Only on an empty list that never held a block; later growth moves to
    /// a pool block as usual.
    void useStorage(Storage& storage);
    /// The lent storage while the list still lives in it, else null.
    Storage* lentStorage() const {
        Block* b = block();
        return b && b->lent ? reinterpret_cast<Storage*>(b) : nullptr;
    }

    int size() const {
        if (Block* b = block()) return b->size;
        return one_.node != nullptr ? 1 : 0;
    }
    bool empty() const { return size() == 0; }
    /// Entries are invalidated by any change to the list.
    const DtaAttributeEntry* begin() const {
        if (Block* b = block()) return b->entries();
        return &one_;
    }
    const DtaAttributeEntry* end() const { return begin() + size(); }
    const DtaAttributeEntry& operator[](int i) const { return begin()[i]; }

    /// The first attribute of that name, or null.
    DtaScriptVariable* find(NameId name) const {
        // An empty list holds no node under any name.
        if (one_.name != blockMark) return one_.name == name ? one_.node : nullptr;
        int i = indexOf(name);
        return i < 0 ? nullptr : block()->entries()[i].node;
    }
    /// Its position, or -1. Short lists are scanned in place: most nodes and
    /// frames hold a handful of attributes.
    int indexOf(NameId name) const {
        Block* b = block();
        if (b == nullptr) return one_.node != nullptr && one_.name == name ? 0 : -1;
        if (b->size > hashThreshold) return hashedIndexOf(name);
        const DtaAttributeEntry* e = b->entries();
        for (int i = 0; i < b->size; ++i) {
            if (e[i].name == name) return i;
        }
        return -1;
    }
    /// Position of a node of the list (by identity), or -1.
    int indexOf(const DtaScriptVariable* node) const;

    void append(NameId name, DtaScriptVariable* node) {
        if (one_.node == nullptr) {
            one_ = {name, node};
            return;
        }
        Block* b = block();
        if (b && b->size < b->capacity && !b->hash)
            b->entries()[b->size++] = {name, node};
        else
            appendSlowly(name, node);
    }
    /// Removes the entry at i, keeping the order of the others.
    void erase(int i);
    /// Puts another node in place of the entry at i (same name).
    void replace(int i, DtaScriptVariable* node);
    /// Empties the list, then calls f on each former entry in order; entries
    /// appended meanwhile stay.
    template <class F>
    void drain(F&& f) {
        Block* taken = block();
        if (taken == nullptr) {
            if (one_.node == nullptr) return;
            DtaAttributeEntry entry = one_;
            one_ = {};
            f(entry);
            return;
        }
        one_ = {};
        const DtaAttributeEntry* e = taken->entries();
        for (int i = 0; i < taken->size; ++i)
            f(e[i]);
        if (taken->lent && !taken->hash && one_.node == nullptr) {
            taken->size = 0;
            setBlock(taken);
        } else {
            giveBack(taken);
        }
    }
    /// Empties the list and frees its storage.
    void clear();

private:
    struct Hash;
    /// One block of the node pool: this header, then the entries.
    struct Block {
        int size;
        int capacity : 31;
        /// The block is an owner's `Storage`: never released here.
        bool lent : 1;
        /// Name to first position; built once the list is long, dropped by erase.
        std::unique_ptr<Hash> hash;

        DtaAttributeEntry* entries() { return reinterpret_cast<DtaAttributeEntry*>(this + 1); }
        static std::size_t bytes(int capacity);
        static Block* make(int capacity);
        static void destroy(Block* block);
        void buildHash();
    };
    static constexpr int hashThreshold = 8;
    /// The name of `one_` while it holds a block: a table id that the name
    /// table never reaches, so no attribute bears it.
    static constexpr NameId blockMark = NameTable::maxIndex;

    Block* block() const { return one_.name == blockMark ? reinterpret_cast<Block*>(one_.node) : nullptr; }
    void setBlock(Block* b) { one_ = {blockMark, reinterpret_cast<DtaScriptVariable*>(b)}; }

    int hashedIndexOf(NameId name) const;
    /// Grows the block or keeps the hash up to date.
    void appendSlowly(NameId name, DtaScriptVariable* node);
    void take(DtaAttributeList& other) noexcept;
    /// The end of `drain`: lent storage serves again when nothing replaced it.
    void giveBack(Block* taken);

    /// The only entry ({none, null} when empty), or the block.
    DtaAttributeEntry one_{};
};

} // namespace Quarnefold
