// The key index of an array: from the text of a key to the item that answers
// it. It hashes the key's text itself, so that a lookup by a text that was
// never interned costs no visit to the name table. A slot holds the hash and,
// for keys of up to `inlineBytes` bytes, the key's bytes too: a lookup then
// reads one slot and compares there, without touching the item or the text
// of its name. Longer keys are compared with the name of the item.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/node/Name.h"

namespace Quarnefold {

class DtaScriptVariable;

class DtaKeyIndex {
public:
    /// Keys up to this length are compared in the slot.
    static constexpr std::size_t inlineBytes = 11;

    struct Slot {
        DtaScriptVariable* item; ///< null: a free slot
        std::uint32_t hash;
        std::uint8_t length; ///< of the key, or `longKey`
        char bytes[inlineBytes];
    };
    static constexpr std::uint8_t longKey = 0xff;

    /// Where a key that `find` missed would go: its hash and the free slot
    /// that ended the probe, as of the index's state `stamp`.
    struct Miss {
        std::uint64_t stamp = 0; ///< 0: nothing missed
        std::uint32_t hash = 0;
        std::size_t slot = 0;
    };

    /// The hash of a key's text; the same for every array, and the name
    /// table's.
    static std::uint32_t hashOf(std::string_view key) noexcept { return NameTable::hashOf(key); }

    /// The text of a key id, with the decimal ones written into buffer rather
    /// than made in the name table.
    static std::string_view keyText(NameId key, char (&buffer)[16]);

    DtaKeyIndex() = default;
    DtaKeyIndex(const DtaKeyIndex&) = delete;
    DtaKeyIndex& operator=(const DtaKeyIndex&) = delete;

    /// Room for so many keys without growing.
    void reserve(std::size_t count);
    std::size_t size() const { return size_; }

    /// The slot of the key, null when absent.
    Slot* find(std::string_view key, std::uint32_t hash) {
        if (size_ == 0) return nullptr;
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.item == nullptr) return nullptr;
            if (slot.hash == hash && matches(slot, key)) return &slot;
        }
    }
    Slot* find(std::string_view key) { return find(key, hashOf(key)); }
    /// As `find`; a miss fills `miss` for `tryEmplace`.
    Slot* find(std::string_view key, Miss& miss) {
        const std::uint32_t hash = hashOf(key);
        if (size_ == 0) return nullptr;
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.item == nullptr) {
                miss = {stamp_, hash, i};
                return nullptr;
            }
            if (slot.hash == hash && matches(slot, key)) return &slot;
        }
    }
    Slot* find(NameId key) {
        char buffer[16];
        return find(keyText(key, buffer));
    }

    /// Enters the item under its own name unless the name is there already;
    /// answers the key's slot and whether it was entered. `miss`, when given,
    /// is what `find` answered for the text of that very name.
    std::pair<Slot*, bool> tryEmplace(DtaScriptVariable* item, const Miss* miss = nullptr);
    /// Frees the slot of a found key.
    void erase(Slot* slot);

private:
    static bool matches(const Slot& slot, std::string_view key) {
        if (slot.length != longKey)
            return slot.length == key.size() && std::memcmp(slot.bytes, key.data(), key.size()) == 0;
        return key.size() > inlineBytes && itemKey(slot) == key;
    }
    static std::string_view itemKey(const Slot& slot);
    void grow();
    void place(DtaScriptVariable* item, std::string_view key, std::uint32_t hash, std::size_t i);

    struct FreeSlots {
        void operator()(Slot* slots) const noexcept { std::free(slots); }
    };
    /// Zeroed memory, which is all free slots: a large block comes zeroed
    /// from the system, so growing writes only the slots it moves.
    static Slot* zeroedSlots(std::size_t capacity);
    std::unique_ptr<Slot[], FreeSlots> slots_;
    std::size_t mask_ = 0; ///< capacity - 1, or 0 with no slots
    std::size_t size_ = 0;
    /// Drawn afresh at every change of the slots, never twice in a process:
    /// a miss of the same stamp still describes them.
    std::uint64_t stamp_ = newStamp();
    static std::uint64_t newStamp() {
        static std::uint64_t last = 0;
        return ++last;
    }
};

static_assert(sizeof(DtaKeyIndex::Slot) == 24);

} // namespace Quarnefold
