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
        if (size <= blockSize) {
            if (FreeBlock* block = free_) {
                free_ = block->next;
                return block;
            }
            if (fresh_ != freshEnd_) {
                void* block = fresh_;
                fresh_ += blockSize;
                return block;
            }
        }
        return allocateSlowly(size);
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
    /// Large requests, and a fresh chunk when both the free list and the
    /// untouched rest of the last chunk are used up.
    static void* allocateSlowly(std::size_t size);
    /// One script thread: a plain list head needs no guard.
    static inline FreeBlock* free_ = nullptr;
    /// The part of the last chunk never handed out. Blocks are carved from it
    /// one at a time, so a short run touches only the pages it uses.
    static inline std::byte* fresh_ = nullptr;
    static inline std::byte* freshEnd_ = nullptr;
};

} // namespace Quarnefold
