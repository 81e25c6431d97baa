#include "core/node/DtaKeyIndex.h"

#include <charconv>
#include <new>
#include <type_traits>

#include "core/context/ShortCuts.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

namespace {

/// Slots stay at most three quarters full: a linear probe then mostly ends in
/// the cache line where it began.
constexpr std::size_t capacityFor(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity / 4 * 3 < count)
        capacity *= 2;
    return capacity;
}

} // namespace

std::string_view DtaKeyIndex::keyText(NameId key, char (&buffer)[16]) {
    if (!NameTable::isIndex(key)) return NameTable::text(key);
    auto result = std::to_chars(buffer, buffer + sizeof buffer, NameTable::indexOf(key));
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

std::string_view DtaKeyIndex::itemKey(const Slot& slot) {
    return slot.item->getNameView();
}

DtaKeyIndex::Slot* DtaKeyIndex::zeroedSlots(std::size_t capacity) {
    static_assert(std::is_trivially_copyable_v<Slot>);
    void* slots = std::calloc(capacity, sizeof(Slot));
    if (slots == nullptr) throw std::bad_alloc();
    return static_cast<Slot*>(slots);
}

void DtaKeyIndex::reserve(std::size_t count) {
    if (slots_ && mask_ + 1 >= capacityFor(count)) return;
    std::size_t capacity = capacityFor(count);
    std::unique_ptr<Slot[], FreeSlots> old = std::move(slots_);
    std::size_t oldCapacity = old ? mask_ + 1 : 0;
    slots_.reset(zeroedSlots(capacity));
    mask_ = capacity - 1;
    stamp_ = newStamp();
    for (std::size_t i = 0; i < oldCapacity; ++i) {
        const Slot& slot = old[i];
        if (slot.item == nullptr) continue;
        std::size_t j = slot.hash & mask_;
        while (slots_[j].item != nullptr)
            j = (j + 1) & mask_;
        slots_[j] = slot;
    }
}

void DtaKeyIndex::grow() {
    reserve(size_ + 1);
}

void DtaKeyIndex::place(DtaScriptVariable* item, std::string_view key, std::uint32_t hash, std::size_t i) {
    Slot& slot = slots_[i];
    slot.item = item;
    slot.hash = hash;
    if (key.size() <= inlineBytes) {
        slot.length = static_cast<std::uint8_t>(key.size());
        std::memcpy(slot.bytes, key.data(), key.size());
    } else {
        slot.length = longKey;
    }
    ++size_;
    stamp_ = newStamp();
}

std::pair<DtaKeyIndex::Slot*, bool> DtaKeyIndex::tryEmplace(DtaScriptVariable* item, const Miss* miss) {
    char buffer[16];
    std::string_view key = keyText(item->getNameId(), buffer);
    const bool full = !slots_ || size_ + 1 > (mask_ + 1) / 4 * 3;
    // Short cut: a miss of the current stamp was a probe for this key over
    // these very slots, so the key is absent, its hash is known and, unless the
    // slots must grow first, the probe would end at the same free slot.
    std::uint32_t hash;
    if (miss != nullptr && miss->stamp == stamp_ && shortCutsEnabled()) {
        hash = miss->hash;
        if (!full) {
            place(item, key, hash, miss->slot);
            return {&slots_[miss->slot], true};
        }
    } else {
        hash = hashOf(key);
        if (Slot* found = find(key, hash)) return {found, false};
    }
    if (full) grow();
    std::size_t i = hash & mask_;
    while (slots_[i].item != nullptr)
        i = (i + 1) & mask_;
    place(item, key, hash, i);
    return {&slots_[i], true};
}

void DtaKeyIndex::erase(Slot* slot) {
    // Backward shift: the slots after the freed one move up unless they
    // already sit at or after their home, so that no probe meets a gap early.
    std::size_t hole = static_cast<std::size_t>(slot - slots_.get());
    for (std::size_t i = (hole + 1) & mask_; slots_[i].item != nullptr; i = (i + 1) & mask_) {
        std::size_t home = slots_[i].hash & mask_;
        // Does home lie cyclically in (hole, i]? Then the slot stays.
        bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (stays) continue;
        slots_[hole] = slots_[i];
        hole = i;
    }
    slots_[hole].item = nullptr;
    --size_;
    stamp_ = newStamp();
}

} // namespace Quarnefold
