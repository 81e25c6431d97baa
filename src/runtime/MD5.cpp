#include "runtime/MD5.h"

#include <cstring>

namespace Quarnefold {

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321.
constexpr int shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr std::uint32_t sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr std::uint32_t rotateLeft(std::uint32_t x, int n) {
    return x << n | x >> (32 - n);
}

// The words of a block are little-endian whatever the host.
std::uint32_t readWord(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

void writeWord(unsigned char* p, std::uint32_t w) {
    p[0] = static_cast<unsigned char>(w);
    p[1] = static_cast<unsigned char>(w >> 8);
    p[2] = static_cast<unsigned char>(w >> 16);
    p[3] = static_cast<unsigned char>(w >> 24);
}

void md5ProcessBlock(MD5Context& context, const unsigned char* block) {
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = readWord(block + 4 * i);
    std::uint32_t a = context.state[0], b = context.state[1], c = context.state[2], d = context.state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        std::uint32_t rotated = rotateLeft(a + f + sines[i] + m[g], shifts[i]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    context.state[0] += a;
    context.state[1] += b;
    context.state[2] += c;
    context.state[3] += d;
}

} // namespace

void md5Initialize(MD5Context& context) {
    context.count[0] = context.count[1] = 0;
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
}

void md5Update(MD5Context& context, const unsigned char* data, std::size_t length) {
    if (length == 0) return;
    std::size_t buffered = context.count[0] % 64;
    auto low = static_cast<std::uint32_t>(length);
    context.count[0] += low;
    if (context.count[0] < low) ++context.count[1];
    context.count[1] += static_cast<std::uint32_t>(static_cast<std::uint64_t>(length) >> 32);

    if (buffered > 0) {
        std::size_t missing = 64 - buffered;
        if (length < missing) {
            std::memcpy(context.buffer + buffered, data, length);
            return;
        }
        std::memcpy(context.buffer + buffered, data, missing);
        md5ProcessBlock(context, context.buffer);
        data += missing;
        length -= missing;
    }
    for (; length >= 64; data += 64, length -= 64)
        md5ProcessBlock(context, data);
    if (length > 0) std::memcpy(context.buffer, data, length);
}

void md5Finalize(MD5Context& context, unsigned char digest[16]) {
    unsigned char bits[8];
    std::uint64_t bitCount = (std::uint64_t{context.count[1]} << 32 | context.count[0]) * 8;
    for (int i = 0; i < 8; ++i)
        bits[i] = static_cast<unsigned char>(bitCount >> (8 * i));

    static constexpr unsigned char padding[64] = {0x80};
    std::size_t rest = context.count[0] % 64;
    md5Update(context, padding, rest < 56 ? 56 - rest : 120 - rest);
    md5Update(context, bits, sizeof bits);
    for (int i = 0; i < 4; ++i)
        writeWord(digest + 4 * i, context.state[i]);
}

} // namespace Quarnefold
