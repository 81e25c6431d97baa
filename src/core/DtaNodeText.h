// Numbers read from and written into node values, without the C locale: the
// library runs inside a Java VM that sets one. These give way to the shared
// number text of the runtime once it exists; until then they are the node's own.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold {

class DtaNodeText {
public:
    DtaNodeText() = delete;
    /// The leading decimal number of the text ("12abc" is 12), 0 when none;
    /// no hexadecimal, no "inf" or "nan".
    static double toDouble(std::string_view text);
    /// The leading integer of the text, saturated to 32 bits; 0 when none.
    static int toInt(std::string_view text);
    /// The text of a number that is not a 32-bit integer.
    static std::string fromDouble(double value);
};

} // namespace Quarnefold
