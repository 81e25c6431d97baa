/*
 * Keeps a node's attributes behind one field, one_, which is either an entry in place or, when its
 * name is blockMark, a pointer to a block. The inline methods of the class deal with short lists
 * and come here for growth, hashed lookup and the return of a drained block. Blocks come from
 * DtaNodePool or are lent by an owner, and the lent flag decides whether their memory is released.
 * The hash maps names to positions, so code that shifts entries has to drop it.
 */
#include "core/node/DtaAttributeList.h"

#include "core/node/DtaNodePool.h"

#include <cstring>
#include <memory>
#include <new>

#include <tsl/robin_map.h>

namespace Quarnefold {

struct DtaAttributeList::Hash : tsl::robin_map<NameId, int> {};

// Out of line: building a block initialises its hash pointer, whose deleter
// needs the complete hash type.
void DtaAttributeList::useStorage(Storage& storage) {
    setBlock(new (storage.bytes) Block{0, Storage::entries, true, nullptr});
}

std::size_t DtaAttributeList::Block::bytes(int capacity) {
    return sizeof(Block) + sizeof(DtaAttributeEntry) * static_cast<std::size_t>(capacity);
}

DtaAttributeList::Block* DtaAttributeList::Block::make(int capacity) {
    // The first few attributes fit a node-sized block of the pool.
    static_assert(sizeof(Block) + 4 * sizeof(DtaAttributeEntry) <= DtaNodePool::blockSize);
    return new (DtaNodePool::allocate(bytes(capacity))) Block{0, capacity, false, nullptr};
}

void DtaAttributeList::Block::destroy(Block* block) {
    // Capacity and flag are read before the destructor ends the block's life. A lent block is
    // destroyed too, but its memory stays with the owner.
    std::size_t size = bytes(block->capacity);
    bool lent = block->lent;
    block->~Block();
    if (!lent) DtaNodePool::release(block, size);
}

void DtaAttributeList::Block::buildHash() {
    hash = std::make_unique<Hash>();
    hash->reserve(static_cast<std::size_t>(size));
    // try_emplace keeps the position already stored, so with names 5, 7, 5 the name 5 maps to 0,
    // as a scan from the front would find.
    DtaAttributeEntry* e = entries();
    for (int i = 0; i < size; ++i)
        hash->try_emplace(e[i].name, i);
}

static_assert(sizeof(DtaAttributeEntry) == 16);
static_assert(sizeof(DtaAttributeList::Storage) >=
              16 + DtaAttributeList::Storage::entries * sizeof(DtaAttributeEntry));

DtaAttributeList& DtaAttributeList::operator=(DtaAttributeList&& other) noexcept {
    if (this != &other) {
        // take overwrites one_ without looking at it, so a block held here has to be dealt with
        // first.
        clear();
        take(other);
    }
    return *this;
}

void DtaAttributeList::take(DtaAttributeList& other) noexcept {
    Block* from = other.block();
    // An entry in place and a pool block both move by copying one_; resetting the source then
    // leaves the block with a single owner.
    if (from == nullptr || !from->lent) {
        one_ = other.one_;
        other.one_ = {};
        return;
    }
    // The lent storage stays with its owner.
    one_ = {};
    if (from->size > 0) {
        Block* copy = Block::make(from->capacity);
        std::memcpy(static_cast<void*>(copy->entries()), from->entries(),
                    sizeof(DtaAttributeEntry) * static_cast<std::size_t>(from->size));
        copy->size = from->size;
        copy->hash = std::move(from->hash);
        setBlock(copy);
    }
    other.clear();
}

void DtaAttributeList::giveBack(Block* taken) {
    static_assert(sizeof(Block) == 16, "the size that Storage assumes");
    if (!taken->lent) {
        Block::destroy(taken);
        return;
    }
    taken->hash.reset();
    taken->size = 0;
    // A node in one_ means that entries were appended during the drain; the list then keeps those,
    // and the lent storage is no longer used.
    if (one_.node == nullptr) setBlock(taken);
}

int DtaAttributeList::hashedIndexOf(NameId name) const {
    Block& b = *block();
    // Built at the first lookup in a long list, so lists that are never searched by name do not
    // pay for it.
    if (!b.hash) b.buildHash();
    auto it = b.hash->find(name);
    return it == b.hash->end() ? -1 : it->second;
}

int DtaAttributeList::indexOf(const DtaScriptVariable* node) const {
    const DtaAttributeEntry* e = begin();
    for (int i = 0, n = size(); i < n; ++i) {
        if (e[i].node == node) return i;
    }
    return -1;
}

void DtaAttributeList::appendSlowly(NameId name, DtaScriptVariable* node) {
    Block* current = block();
    if (current == nullptr || current->size == current->capacity) {
        // Capacities run 4, 8, 16 and so on: the second attribute makes a block of 4, and the
        // fifth one of 8.
        int capacity = current ? current->capacity * 2 : 4;
        Block* grown = Block::make(capacity);
        if (current) {
            std::memcpy(static_cast<void*>(grown->entries()), current->entries(),
                        sizeof(DtaAttributeEntry) * static_cast<std::size_t>(current->size));
            grown->size = current->size;
            // Positions are unchanged by the copy, so the hash stays valid; it has to move out
            // before destroy would delete it.
            grown->hash = std::move(current->hash);
            Block::destroy(current);
        } else {
            // The entry held in place moves into the block.
            grown->entries()[0] = one_;
            grown->size = 1;
        }
        setBlock(grown);
        current = grown;
    }
    Block& b = *current;
    b.entries()[b.size] = {name, node};
    // Uses the size before the increment, which is the new entry's position. An earlier attribute
    // of the same name keeps its place in the hash.
    if (b.hash) b.hash->try_emplace(name, b.size);
    ++b.size;
}

void DtaAttributeList::erase(int i) {
    if (block() == nullptr) {
        one_ = {};
        return;
    }
    Block& b = *block();
    DtaAttributeEntry* e = b.entries();
    // The ranges overlap, hence memmove. With 4 entries and i = 1, the 2 entries behind it move
    // down by one.
    std::memmove(static_cast<void*>(e + i), e + i + 1,
                 sizeof(DtaAttributeEntry) * static_cast<std::size_t>(b.size - i - 1));
    --b.size;
    b.hash.reset(); // positions moved; rebuilt on the next long lookup
    if (b.size == 0) clear();
}

// The name and position stay the same, so an existing hash remains valid.
void DtaAttributeList::replace(int i, DtaScriptVariable* node) {
    if (Block* b = block())
        b->entries()[i].node = node;
    else
        one_.node = node;
}

void DtaAttributeList::clear() {
    Block* b = block();
    if (b == nullptr) {
        one_ = {};
        return;
    }
    if (b->lent) {
        // The owner's storage stays in use, emptied.
        b->hash.reset();
        b->size = 0;
        return;
    }
    Block::destroy(b);
    one_ = {};
}

} // namespace Quarnefold
