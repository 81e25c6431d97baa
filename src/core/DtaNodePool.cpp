/*
 * Hands out fixed-size blocks from one free list shared by the whole process, and adds a chunk of
 * 4096 blocks when the list runs dry. A free block holds the link to the next in its own bytes, so
 * the list costs no extra memory. Chunks are never given back.
 */
#include "core/DtaNodePool.h"

#include <memory>
#include <new>
#include <vector>

namespace Quarnefold {

namespace {

#ifndef QF_SANITIZE
constexpr std::size_t blocksPerChunk = 4096;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* free = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> chunks;

    void refill() {
        chunks.emplace_back(new std::byte[DtaNodePool::blockSize * blocksPerChunk]);
        std::byte* base = chunks.back().get();
        // Linking from the last block down leaves the lowest address at the head, so a new chunk
        // is handed out in ascending order.
        for (std::size_t i = blocksPerChunk; i-- > 0;) {
            auto* block = reinterpret_cast<FreeBlock*>(base + i * DtaNodePool::blockSize);
            block->next = free;
            free = block;
        }
    }
};

// Never destroyed: nodes owned by static objects may be freed after this
// translation unit's statics are gone.
Pool& pool() {
    static Pool* instance = new Pool;
    return *instance;
}
#endif

} // namespace

void* DtaNodePool::allocate(std::size_t size) {
#ifdef QF_SANITIZE
    return ::operator new(size);
#else
    if (size > blockSize) return ::operator new(size);
    Pool& p = pool();
    if (!p.free) p.refill();
    FreeBlock* block = p.free;
    p.free = block->next;
    return block;
#endif
}

void DtaNodePool::release(void* p, std::size_t size) noexcept {
#ifdef QF_SANITIZE
    (void)size;
    ::operator delete(p);
#else
    if (!p) return;
    // The same test as in allocate decides where the memory came from: 80 bytes belong to the
    // pool, 81 to the general allocator.
    if (size > blockSize) {
        ::operator delete(p);
        return;
    }
    auto* block = static_cast<FreeBlock*>(p);
    Pool& pl = pool();
    block->next = pl.free;
    pl.free = block;
#endif
}

} // namespace Quarnefold
