// Bytes from the kernel's random source, for identifiers that must not repeat
// across processes. Unrelated to the scripts' seeded generator.
#pragma once

#include <cstddef>

namespace Quarnefold {

/// Fills the buffer with random bytes; false when the kernel cannot give them.
bool fillRandomBytes(void* buffer, std::size_t size);

} // namespace Quarnefold
