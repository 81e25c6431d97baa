// The rows of the encodings, conversions, MD5 and UUID. The 32-bit and
// 16-bit conversions travel as unsigned decimal text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "KXRuntime.h"
#include "commands/Builtin.h"
#include "runtime/TopicTables.h"

namespace Quarnefold {

namespace {

// The leading [blanks][sign]digits of the text as an unsigned 32-bit number:
// the largest one when the digits say more, negated modulo 2^32 after a
// minus sign, 0 without digits.
std::uint32_t unsignedLong(std::string_view text) {
    // The three steps below share this index, so each one starts where the one before it stopped.
    std::size_t at = 0;
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed,
    // so leading line ends are skipped like blanks.
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    // Either sign is consumed here, but only a minus sets the flag. A second sign is no digit, so
    // "--5" gives 0.
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    std::uint64_t value = 0;
    // Clamping at 4294967296 on each turn keeps the next product far below the 64-bit limit,
    // however many digits follow.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value =
            std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(text[at] - '0'), UINT32_MAX + 1ULL);
    // The second clamp brings the loop's ceiling down to 4294967295, so "4294967296" gives
    // 4294967295 and not 0.
    auto result = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, UINT32_MAX));
    // Unsigned subtraction wraps: "-1" gives 4294967295 and "-4294967295" gives 1.
    return negative ? 0U - result : result;
}

} // namespace

// Gives callers outside this file the same reading of decimal text that the longToBytes row uses.
std::uint32_t KXRuntime::toUnsignedLong(const std::string& text) {
    return unsignedLong(text);
}

namespace {

// Returns decimal text because values above 2147483647 would not survive a signed 32-bit result.
std::string bytesToLong(const std::string& hexBytes) {
    return std::to_string(KXRuntime::bytesToLong(hexBytes));
}
std::string bytesToShort(const std::string& hexBytes) {
    return std::to_string(KXRuntime::bytesToShort(hexBytes));
}
// Never refuses its input: text without digits is written as the bytes of 0, and "-1" as
// "FFFFFFFF" in either byte order.
std::string longToBytes(std::string_view value) {
    return KXRuntime::longToBytes(unsignedLong(value));
}
// The cast keeps the low 16 bits, so 65537 is written as 1 and -1 as 65535.
std::string shortToBytes(int value) {
    return KXRuntime::shortToBytes(static_cast<std::uint16_t>(value));
}

// Works on its own copy of the row and replaces nothing but the announced result type; the wrapped
// function still delivers text.
Builtin withResult(Builtin row, int resultType) {
    row.resultType = resultType;
    return row;
}

const Builtin functionRows[] = {
    function<&KXRuntime::composeCLikeString>("composeCLikeString"),
    function<&KXRuntime::composeAdaLikeString>("composeAdaLikeString"),
    function<&KXRuntime::composeSQLLikeString>("composeSQLLikeString"),
    function<&KXRuntime::composeHTMLLikeString>("composeHTMLLikeString"),
    function<&KXRuntime::encodeURL>("encodeURL"),
    function<&KXRuntime::decodeURL>("decodeURL"),
    function<&KXRuntime::charToInt>("charToInt"),
    function<&KXRuntime::charToByte>("charToByte"),
    function<&KXRuntime::byteToChar>("byteToChar"),
    withResult(function<&bytesToLong>("bytesToLong"), CPP_RESULT_ULONG),
    withResult(function<&bytesToShort>("bytesToShort"), CPP_RESULT_USHORT),
    function<&longToBytes>("longToBytes"),
    function<&shortToBytes>("shortToBytes"),
    function<&KXRuntime::hostToNetworkLong>("hostToNetworkLong"),
    function<&KXRuntime::networkLongToHost>("networkLongToHost"),
    function<&KXRuntime::hostToNetworkShort>("hostToNetworkShort"),
    function<&KXRuntime::networkShortToHost>("networkShortToHost"),
    function<&KXRuntime::computeMD5>("computeMD5"),
    function<&KXRuntime::UUID>("UUID"),
};

} // namespace

// The span refers to the static array without copying it, so it stays usable after the call.
std::span<const Builtin> encodingFunctions() {
    return functionRows;
}

} // namespace Quarnefold
