#include "core/node/DtaAttributeList.h"

#include "core/node/DtaNodePool.h"

#include <cstring>
#include <memory>
#include <new>

#include <tsl/robin_map.h>

namespace Quarnefold {

struct DtaAttributeList::Hash : tsl::robin_map<NameId, int> {};

std::size_t DtaAttributeList::Block::bytes(int capacity) {
    return sizeof(Block) + sizeof(DtaAttributeEntry) * static_cast<std::size_t>(capacity);
}

DtaAttributeList::Block* DtaAttributeList::Block::make(int capacity) {
    // The first few attributes fit a node-sized block of the pool.
    static_assert(sizeof(Block) + 4 * sizeof(DtaAttributeEntry) <= DtaNodePool::blockSize);
    return new (DtaNodePool::allocate(bytes(capacity))) Block{0, capacity, nullptr};
}

void DtaAttributeList::Block::destroy(Block* block) {
    std::size_t size = bytes(block->capacity);
    block->~Block();
    DtaNodePool::release(block, size);
}

void DtaAttributeList::Block::buildHash() {
    hash = std::make_unique<Hash>();
    hash->reserve(static_cast<std::size_t>(size));
    DtaAttributeEntry* e = entries();
    for (int i = 0; i < size; ++i)
        hash->try_emplace(e[i].name, i);
}

static_assert(sizeof(DtaAttributeEntry) == 16);

DtaAttributeList& DtaAttributeList::operator=(DtaAttributeList&& other) noexcept {
    if (this != &other) {
        clear();
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

int DtaAttributeList::hashedIndexOf(NameId name) const {
    Block& b = *block_;
    if (!b.hash) b.buildHash();
    auto it = b.hash->find(name);
    return it == b.hash->end() ? -1 : it->second;
}

int DtaAttributeList::indexOf(const DtaScriptVariable* node) const {
    if (!block_) return -1;
    const DtaAttributeEntry* e = block_->entries();
    for (int i = 0; i < block_->size; ++i) {
        if (e[i].node == node) return i;
    }
    return -1;
}

void DtaAttributeList::appendSlowly(NameId name, DtaScriptVariable* node) {
    if (!block_ || block_->size == block_->capacity) {
        int capacity = block_ ? block_->capacity * 2 : 4;
        Block* grown = Block::make(capacity);
        if (block_) {
            std::memcpy(static_cast<void*>(grown->entries()), block_->entries(),
                        sizeof(DtaAttributeEntry) * static_cast<std::size_t>(block_->size));
            grown->size = block_->size;
            grown->hash = std::move(block_->hash);
            Block::destroy(block_);
        }
        block_ = grown;
    }
    Block& b = *block_;
    b.entries()[b.size] = {name, node};
    if (b.hash) b.hash->try_emplace(name, b.size);
    ++b.size;
}

void DtaAttributeList::erase(int i) {
    Block& b = *block_;
    DtaAttributeEntry* e = b.entries();
    std::memmove(static_cast<void*>(e + i), e + i + 1,
                 sizeof(DtaAttributeEntry) * static_cast<std::size_t>(b.size - i - 1));
    --b.size;
    b.hash.reset(); // positions moved; rebuilt on the next long lookup
    if (b.size == 0) clear();
}

void DtaAttributeList::replace(int i, DtaScriptVariable* node) {
    block_->entries()[i].node = node;
}

void DtaAttributeList::clear() {
    if (block_) Block::destroy(block_);
    block_ = nullptr;
}

} // namespace Quarnefold
