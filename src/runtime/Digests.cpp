// computeMD5 and UUID: identifiers computed from a text, or drawn at random.
#include "KXRuntime.h"
#include "core/text/HexText.h"
#include "platform/Random.h"
#include "runtime/MD5.h"

namespace Quarnefold {

std::string KXRuntime::computeMD5(const std::string& text) {
    MD5Context context;
    md5Initialize(context);
    md5Update(context, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    unsigned char digest[16];
    md5Finalize(context, digest);
    char digits[33];
    bytesToHex(digest, digits, sizeof digest);
    return std::string(digits, 32);
}

std::string KXRuntime::UUID() {
    // A random (version 4, RFC 4122 variant) UUID: the kernel's randomness
    // keeps it unique across processes, and the scripts' seed cannot make two
    // runs repeat one.
    unsigned char bytes[16];
    if (!platform::randomBytes(bytes, sizeof bytes))
        throw UtlException("Cannot create a unique Windows UUID");
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char lowerHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(lowerHex[bytes[i] >> 4]);
        text.push_back(lowerHex[bytes[i] & 0x0F]);
    }
    return text;
}

} // namespace Quarnefold
