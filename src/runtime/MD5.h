// The MD5 message digest of RFC 1321, fed in pieces of any size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Quarnefold {

struct MD5Context {
    std::uint32_t count[2];   ///< bytes fed so far: low word, then high word
    std::uint32_t state[4];   ///< A, B, C, D
    unsigned char buffer[64]; ///< the bytes of the current incomplete block
};

/// Starts a digest: no bytes, the initial state words.
void md5Initialize(MD5Context& context);
/// Feeds length bytes; a length of 0 does nothing.
void md5Update(MD5Context& context, const unsigned char* data, std::size_t length);
/// Pads, appends the length in bits and writes the 16 digest bytes.
void md5Finalize(MD5Context& context, unsigned char digest[16]);

} // namespace Quarnefold
