// The attributes of a node in insertion order, as (name, node) pairs in one
// heap block, with a hash from name to position once there are many. The list
// does not own the nodes; their parent destroys them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "core/node/Name.h"

namespace Quarnefold {

class DtaScriptVariable;

struct DtaAttributeEntry {
    NameId name;
    DtaScriptVariable* node;
};

class DtaAttributeList {
public:
    DtaAttributeList() = default;
    ~DtaAttributeList() {
        if (block_ && !(block_->lent && block_->size == 0 && !block_->hash)) clear();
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
    /// Only on a list that never held a block; later growth moves to a pool
    /// block as usual.
    void useStorage(Storage& storage);

    int size() const { return block_ ? block_->size : 0; }
    bool empty() const { return size() == 0; }
    /// Entries are invalidated by any change to the list.
    const DtaAttributeEntry* begin() const { return block_ ? block_->entries() : nullptr; }
    const DtaAttributeEntry* end() const { return begin() + size(); }
    const DtaAttributeEntry& operator[](int i) const { return begin()[i]; }

    /// The first attribute of that name, or null.
    DtaScriptVariable* find(NameId name) const {
        int i = indexOf(name);
        return i < 0 ? nullptr : block_->entries()[i].node;
    }
    /// Its position, or -1. Short lists are scanned in place: most nodes and
    /// frames hold a handful of attributes.
    int indexOf(NameId name) const {
        if (!block_) return -1;
        if (block_->size > hashThreshold) return hashedIndexOf(name);
        const DtaAttributeEntry* e = block_->entries();
        for (int i = 0; i < block_->size; ++i) {
            if (e[i].name == name) return i;
        }
        return -1;
    }
    /// Position of a node of the list (by identity), or -1.
    int indexOf(const DtaScriptVariable* node) const;

    void append(NameId name, DtaScriptVariable* node) {
        if (block_ && block_->size < block_->capacity && !block_->hash)
            block_->entries()[block_->size++] = {name, node};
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
        Block* taken = block_;
        if (taken == nullptr) return;
        block_ = nullptr;
        const DtaAttributeEntry* e = taken->entries();
        for (int i = 0; i < taken->size; ++i)
            f(e[i]);
        if (taken->lent && !taken->hash && block_ == nullptr) {
            taken->size = 0;
            block_ = taken;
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

    int hashedIndexOf(NameId name) const;
    /// Grows the block or keeps the hash up to date.
    void appendSlowly(NameId name, DtaScriptVariable* node);
    void take(DtaAttributeList& other) noexcept;
    /// The end of `drain`: lent storage serves again when nothing replaced it.
    void giveBack(Block* taken);

    Block* block_ = nullptr;
};

} // namespace Quarnefold
