// Fixed-size blocks for parse-tree nodes and their small attribute lists:
// they are the most numerous objects of a run, and a general allocator would
// add its header and its search to each. Under sanitizers every block is a
// plain allocation, so that the tools see each one's life.
#pragma once

#include <cstddef>

namespace Quarnefold {

class DtaNodePool {
public:
    DtaNodePool() = delete;
    /// The size of a pool block; larger requests go to the general allocator.
    static constexpr std::size_t blockSize = 80;
    static void* allocate(std::size_t size);
    /// size must be the one given to allocate.
    static void release(void* p, std::size_t size) noexcept;
};

} // namespace Quarnefold
