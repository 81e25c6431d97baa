// Fixed-size blocks for parse-tree nodes: nodes are the most numerous objects
// of a run, and a general allocator would add its header and its search to
// each. Under sanitizers every block is a plain allocation, so that the tools
// see each node's life.
#pragma once

#include <cstddef>

namespace Quarnefold {

class DtaNodePool {
public:
    DtaNodePool() = delete;
    /// A block of at least size bytes (size must not exceed the node's).
    static void* allocate(std::size_t size);
    static void release(void* p) noexcept;
};

} // namespace Quarnefold
