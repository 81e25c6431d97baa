#include "core/node/DtaNodePool.h"

#include <memory>
#include <vector>

namespace Quarnefold {

namespace {

constexpr std::size_t blocksPerChunk = 4096;

// Chunks are never returned: nodes owned by static objects may be freed
// after this translation unit's statics are gone, so the list that keeps
// them is never destroyed either.
std::vector<std::unique_ptr<std::byte[]>>& chunks() {
    static auto* instance = new std::vector<std::unique_ptr<std::byte[]>>;
    return *instance;
}

} // namespace

void* DtaNodePool::allocateSlowly(std::size_t size) {
    if (size > blockSize) return ::operator new(size);
    chunks().emplace_back(new std::byte[blockSize * blocksPerChunk]);
    fresh_ = chunks().back().get();
    freshEnd_ = fresh_ + blockSize * blocksPerChunk;
    return allocate(size);
}

} // namespace Quarnefold
