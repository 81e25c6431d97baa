// Fixed-size blocks for parse-tree nodes and their small attribute lists:
// they are the most numerous objects of a run, and a general allocator would
// add its header and its search to each. Under sanitizers every block is a
// plain allocation, so that the tools see each one's life.
#pragma once

#include <cstddef>
#include <new>

namespace Quarnefold {

class DtaNodePool {
public:
    DtaNodePool() = delete;
    /// The size of a pool block; larger requests go to the general allocator.
    static constexpr std::size_t blockSize = 80;
    static void* allocate(std::size_t size) {
#ifdef QF_SANITIZE
        return ::operator new(size);
#else
        if (size > blockSize || free_ == nullptr) return allocateSlowly(size);
        FreeBlock* block = free_;
        free_ = block->next;
        return block;
#endif
    }
    /// size must be the one given to allocate.
    static void release(void* p, std::size_t size) noexcept {
#ifdef QF_SANITIZE
        (void)size;
        ::operator delete(p);
#else
        if (p == nullptr) return;
        if (size > blockSize) {
            ::operator delete(p);
            return;
        }
        auto* block = static_cast<FreeBlock*>(p);
        block->next = free_;
        free_ = block;
#endif
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    /// Large requests, and a fresh chunk of blocks when the free list is empty.
    static void* allocateSlowly(std::size_t size);
    /// One script thread: a plain list head needs no guard.
    static inline FreeBlock* free_ = nullptr;
};

} // namespace Quarnefold
