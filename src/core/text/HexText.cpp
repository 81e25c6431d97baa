#include "core/text/HexText.h"

#include "core/text/Ascii.h"

namespace Quarnefold {

bool hexToBytes(std::string_view text, unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        int high = Ascii::hexValue(text[2 * i]);
        if (high < 0) return false;
        int low = Ascii::hexValue(text[2 * i + 1]);
        if (low < 0) return false;
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

void bytesToHex(const unsigned char* bytes, char* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        *out++ = hexDigits[bytes[i] >> 4];
        *out++ = hexDigits[bytes[i] & 0x0F];
    }
    *out = '\0';
}

void appendHex(std::string& out, std::string_view data) {
    std::size_t start = out.size();
    out.resize(start + 2 * data.size());
    char* p = out.data() + start;
    for (char c : data) {
        auto byte = static_cast<unsigned char>(c);
        *p++ = hexDigits[byte >> 4];
        *p++ = hexDigits[byte & 0x0F];
    }
}

} // namespace Quarnefold
