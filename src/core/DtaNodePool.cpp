#include "core/DtaNodePool.h"

#include <memory>
#include <new>
#include <vector>

#include "core/DtaScriptVariable.h"

namespace Quarnefold {

namespace {

constexpr std::size_t blockSize = sizeof(DtaScriptVariable);
constexpr std::size_t blocksPerChunk = 4096;

#ifndef QF_SANITIZE
struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* free = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> chunks;

    void refill() {
        chunks.emplace_back(new std::byte[blockSize * blocksPerChunk]);
        std::byte* base = chunks.back().get();
        for (std::size_t i = blocksPerChunk; i-- > 0;) {
            auto* block = reinterpret_cast<FreeBlock*>(base + i * blockSize);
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
    (void)size;
    Pool& p = pool();
    if (!p.free) p.refill();
    FreeBlock* block = p.free;
    p.free = block->next;
    return block;
#endif
}

void DtaNodePool::release(void* p) noexcept {
#ifdef QF_SANITIZE
    ::operator delete(p);
#else
    if (!p) return;
    auto* block = static_cast<FreeBlock*>(p);
    Pool& pl = pool();
    block->next = pl.free;
    pl.free = block;
#endif
}

} // namespace Quarnefold
