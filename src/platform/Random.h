// Random bytes from the system, for identifiers that must not repeat.
#pragma once

#include <cstddef>

namespace Quarnefold::platform {

/// Fills the buffer from the system's random source; false when it cannot.
bool randomBytes(void* buffer, std::size_t size);

} // namespace Quarnefold::platform
