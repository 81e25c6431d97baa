// Texts rewritten for another notation (C, Ada, SQL, HTML, URLs) and integers
// carried as hexadecimal byte sequences. Machine order is the host's; network
// order puts the most significant byte first.
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "KXRuntime.h"
#include "core/text/Ascii.h"
#include "core/text/Escapes.h"
#include "core/text/HexText.h"

namespace Quarnefold {

// Sixteen digits and the closing NUL. The index is a half byte, 0 to 15, as encodeURL and
// charToByte compute it.
const char KXRuntime::_tcHexa[17] = "0123456789ABCDEF";

namespace {

// Entities by byte, Latin-1. The table is deliberately partial, and writes the
// guillemets as the references 147 and 148: generated pages depend on it.
constexpr std::array<std::string_view, 256> htmlEntities = [] {
    // Value initialization leaves every entry an empty view, which composeHTMLLikeString takes to
    // mean that the byte is copied unchanged.
    std::array<std::string_view, 256> t{};
    t[34] = "&quot;";
    t[38] = "&amp;";
    t[39] = "&#39;";
    t[60] = "&lt;";
    t[62] = "&gt;";
    t[162] = "&cent;";
    t[163] = "&pound;";
    t[168] = "&uml;";
    t[169] = "&copy;";
    t[171] = "&#147;";
    t[176] = "&#176;";
    t[187] = "&#148;";
    t[216] = "&Oslash;";
    t[222] = "&THORN;";
    t[223] = "&szlig;";
    t[224] = "&agrave;";
    t[226] = "&acirc;";
    t[227] = "&atilde;";
    t[228] = "&auml;";
    t[229] = "&aring;";
    t[231] = "&ccedil;";
    t[232] = "&egrave;";
    t[233] = "&eacute;";
    t[234] = "&ecirc;";
    t[235] = "&euml;";
    t[236] = "&igrave;";
    t[237] = "&iacute;";
    t[238] = "&icirc;";
    t[239] = "&iuml;";
    t[241] = "&ntilde;";
    t[243] = "&oacute;";
    t[244] = "&ocirc;";
    t[246] = "&ouml;";
    t[249] = "&ugrave;";
    t[251] = "&ucirc;";
    t[252] = "&uuml;";
    t[255] = "&yuml;";
    return t;
}();

// Without a NUL, find gives npos and substr keeps the whole text. The view points into the
// argument, so it must not outlive it.
std::string_view untilNul(const std::string& text) {
    std::string_view view(text);
    return view.substr(0, view.find('\0'));
}

// Appends the text with every occurrence of the quote byte doubled.
void appendDoubling(std::string& out, std::string_view text, char quote) {
    // Start of the piece not copied yet. For a"b the first append takes a" and the push adds the
    // second quote; the final append takes b.
    std::size_t run = 0;
    for (std::size_t at = text.find(quote); at != std::string_view::npos; at = text.find(quote, at + 1)) {
        out.append(text, run, at + 1 - run);
        out.push_back(quote);
        run = at + 1;
    }
    // After a quote in last place, run equals the size, which append accepts and treats as an
    // empty piece.
    out.append(text, run);
}

// Escapes the caller's text before it enters an error message, so that control characters in bad
// input don't end up raw in the message.
std::string quoted(const std::string& text) {
    return "'" + composeCLikeString(text) + "'";
}

// Reads a sequence of N bytes given as 2 * N digits, with the length message
// and the digit message of the caller.
template <std::size_t N>
std::array<unsigned char, N> readSequence(const std::string& hexBytes, const char* digitMessage) {
    // The length is checked first, so hexToBytes is only given text that holds exactly the digits
    // for N bytes. "ABC" read as a long fails here, with N = 4 in the message.
    if (hexBytes.size() != 2 * N) {
        throw UtlException(quoted(hexBytes) + " isn't recognized as a " + std::to_string(N) +
                           "-bytes sequence");
    }
    // The caller's wording is used for bad digits only; the length message is the same for all
    // callers.
    std::array<unsigned char, N> bytes{};
    if (!hexToBytes(hexBytes, bytes.data(), N)) {
        throw UtlException(digitMessage + quoted(hexBytes));
    }
    return bytes;
}

template <std::size_t N>
std::string writeSequence(const std::array<unsigned char, N>& bytes) {
    // One place more than the digits need; the returned string takes the first 2 * N characters
    // only.
    char digits[2 * N + 1];
    bytesToHex(bytes.data(), digits, N);
    return std::string(digits, 2 * N);
}

// Network order is big-endian: on a little-endian host the swap reverses the
// bytes, on a big-endian one it leaves them as they are.
template <std::size_t N>
std::string swapOrder(const std::string& hexBytes) {
    // Reading comes before the test of the host's order, so a malformed sequence raises on any
    // host, even where no byte moves.
    auto bytes = readSequence<N>(hexBytes, "invalid hexadecimal representation in ");
    if constexpr (std::endian::native == std::endian::little) {
        // Half the length is enough, since each turn settles two bytes: "01020304" becomes
        // "04030201". A second pass restores the first text, which is why both directions can
        // share this function.
        for (std::size_t i = 0; i < N / 2; ++i)
            std::swap(bytes[i], bytes[N - 1 - i]);
    }
    return writeSequence(bytes);
}

// Used by bytesToLong and bytesToShort; the order conversions pass their own wording. The final
// blank separates it from the quoted text.
constexpr const char* sequenceDigitMessage = "invalid hexadecimal digit in the sequence of bytes ";

} // namespace

// The namespace qualifier is essential: inside the member, the plain name would find the member
// itself and recurse without end.
std::string KXRuntime::composeCLikeString(const std::string& text) {
    return Quarnefold::composeCLikeString(text);
}

// Doubles the double quotes and escapes nothing else, so say "hi" becomes say ""hi"". Text after a
// first NUL is dropped.
std::string KXRuntime::composeAdaLikeString(const std::string& text) {
    std::string out;
    std::string_view body = untilNul(text);
    out.reserve(body.size() + 8);
    appendDoubling(out, body, '"');
    return out;
}

// C escaping runs first and the doubling then works on its result, so every single quote still
// present after escaping is doubled, whatever stands before it.
std::string KXRuntime::composeSQLLikeString(const std::string& text) {
    std::string escaped = Quarnefold::composeCLikeString(text);
    // Without a single quote the escaped text is already the answer, and the second buffer is
    // spared.
    if (escaped.find('\'') == std::string::npos) return escaped;
    std::string out;
    out.reserve(escaped.size() + 8);
    appendDoubling(out, escaped, '\'');
    return out;
}

// Copies the stretches between special bytes in one piece each: a<b is written as a, then &lt;,
// then b. Entities already in the text are not recognized, so &lt; becomes &amp;lt;.
std::string KXRuntime::composeHTMLLikeString(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast matters where char is signed: byte 233 would otherwise be a negative index.
        std::string_view entity = htmlEntities[static_cast<unsigned char>(text[i])];
        if (entity.empty()) continue;
        out.append(text, run, i - run);
        out += entity;
        run = i + 1;
    }
    out.append(text, run);
    return out;
}

// Everything but letters and digits is written as % and two digits, separators included: "a b/c"
// gives "a%20b%2Fc". It therefore suits one component of a URL, not a whole address. A plus
// becomes %2B, which keeps decodeURL from reading it as a blank.
std::string KXRuntime::encodeURL(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char c : text) {
        if (Ascii::isAlnum(c)) {
            out.push_back(c);
        } else {
            auto byte = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(_tcHexa[byte >> 4]);
            out.push_back(_tcHexa[byte & 0x0F]);
        }
    }
    return out;
}

// Accepts both spellings of a blank, + and %20. A % is decoded only when two more bytes follow, so
// "%4" comes back unchanged.
std::string KXRuntime::decodeURL(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size()) {
            // The digits are not checked: any two bytes make a byte, and each
            // case of a real digit gives its usual value.
            int high = static_cast<unsigned char>(text[i + 1]);
            // Both digits are read as unsigned, so bytes from 128 up don't turn negative in the
            // arithmetic below.
            int low = static_cast<unsigned char>(text[i + 2]);
            // A lower-case digit comes out 32 too high here, but times 16 that is 512, which the
            // cast to a byte removes. For "%e9", high is 46 and low is 9; 16 * 46 + 9 = 745, and
            // 745 - 512 = 233.
            high = high - '0' - (high > '9' ? 7 : 0);
            // The low digit is not multiplied, so an excess of 32 would stay in the byte; lower
            // case needs its own offset: 'a' is 97 - 87 = 10.
            low = low <= '9' ? low - '0' : low <= 'F' ? low - 55 : low - 87;
            out.push_back(static_cast<char>(static_cast<unsigned char>(16 * high + low)));
            // Skips the two digits; the loop's own increment then passes the %.
            i += 2;
        } else {
            out.push_back(c); // also a '%' too close to the end to have two digits
        }
    }
    return out;
}

// Gives 0 for an empty or longer text as well as for a single NUL, so 0 alone doesn't tell these
// apart. Other bytes give 1 to 255, never a negative number.
int KXRuntime::charToInt(const std::string& character) {
    return character.size() == 1 ? static_cast<unsigned char>(character[0]) : 0;
}

std::string KXRuntime::charToByte(const std::string& character) {
    if (character.size() > 1) {
        throw UtlException("charToByte(" + quoted(character) + "): the parameter is bigger than a character");
    }
    // An empty text stands for the NUL character and gives "00", the counterpart of byteToChar,
    // which turns "00" into an empty text.
    auto byte = character.empty() ? 0 : static_cast<unsigned char>(character[0]);
    return {_tcHexa[byte >> 4], _tcHexa[byte & 0x0F]};
}

std::string KXRuntime::byteToChar(const std::string& hexByte) {
    if (hexByte.size() != 2) throw UtlException(quoted(hexByte) + " isn't recognized as a byte");
    for (char c : hexByte) {
        // The first character that is no digit ends the call with an exception; the tests after
        // this line only shape its message.
        if (Ascii::isHexDigit(c)) continue;
        auto code = static_cast<unsigned char>(c);
        // Bytes from 128 up count as lying below '0'.
        bool below = code < '0' || code >= 128;
        bool beyondF = !below && code > 'F' && !(code >= 'a' && code <= 'f');
        std::string shown =
            below ? Quarnefold::composeCLikeString(std::string_view(&c, 1)) : std::string(1, c);
        throw UtlException(std::string(beyondF ? "byteToChar((\"" : "byteToChar(\"") + hexByte +
                           "\"): invalid hexadecimal digit '" + shown + "' encountered");
    }
    // Both characters are known to be digits by now. "41" gives 4 << 4 | 1 = 65, the letter A.
    char byte = static_cast<char>(Ascii::hexValue(hexByte[0]) << 4 | Ascii::hexValue(hexByte[1]));
    if (byte == '\0') return {};
    return std::string(1, byte);
}

// The bytes are laid into the number in memory order, so the value depends on the host: "01000000"
// is 1 on a little-endian host and 16777216 on a big-endian one. Text in network order has to pass
// through networkLongToHost first.
std::uint32_t KXRuntime::bytesToLong(const std::string& hexBytes) {
    auto bytes = readSequence<4>(hexBytes, sequenceDigitMessage);
    std::uint32_t value;
    // Copying the bytes avoids the alignment and aliasing rules that reading the array through an
    // integer pointer would break.
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// Like bytesToLong with four digits: "0100" is 1 on a little-endian host and 256 on a big-endian
// one.
std::uint16_t KXRuntime::bytesToShort(const std::string& hexBytes) {
    auto bytes = readSequence<2>(hexBytes, sequenceDigitMessage);
    std::uint16_t value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// Inverse of bytesToLong on the same host: 1 gives "01000000" when little-endian, "00000001" when
// big-endian.
std::string KXRuntime::longToBytes(std::uint32_t value) {
    std::array<unsigned char, 4> bytes;
    std::memcpy(bytes.data(), &value, sizeof value);
    return writeSequence(bytes);
}

// Always four digits, leading zeros kept: 258 gives "0201" on a little-endian host.
std::string KXRuntime::shortToBytes(std::uint16_t value) {
    std::array<unsigned char, 2> bytes;
    std::memcpy(bytes.data(), &value, sizeof value);
    return writeSequence(bytes);
}

// Works on text from start to end and takes exactly eight digits, the form that longToBytes
// returns.
std::string KXRuntime::hostToNetworkLong(const std::string& hexBytes) {
    return swapOrder<4>(hexBytes);
}
std::string KXRuntime::networkLongToHost(const std::string& hexBytes) {
    return swapOrder<4>(hexBytes);
}
// The two-byte variant takes exactly four digits: "0102" becomes "0201" on a little-endian host.
std::string KXRuntime::hostToNetworkShort(const std::string& hexBytes) {
    return swapOrder<2>(hexBytes);
}
std::string KXRuntime::networkShortToHost(const std::string& hexBytes) {
    return swapOrder<2>(hexBytes);
}

} // namespace Quarnefold
