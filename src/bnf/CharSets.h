// Byte sets for the fast paths of the matcher: an alternative made only of
// unbound character literals and ranges reads one byte and tests one set,
// and a repetition of such a set scans the input directly when nothing is
// skipped between the bytes.
#pragma once

#include <cstdint>

namespace Quarnefold {

class GrfCommand;

class BNFCharSet {
public:
    void add(int byte) { bits_[(byte >> 6) & 3] |= std::uint64_t{1} << (byte & 63); }
    void addRange(int low, int high) {
        for (int c = low; c <= high; ++c)
            add(c);
    }
    void addAll(const BNFCharSet& other) {
        for (int i = 0; i < 4; ++i)
            bits_[i] |= other.bits_[i];
    }
    /// The bytes that are not in the set.
    BNFCharSet complement() const {
        BNFCharSet other;
        for (int i = 0; i < 4; ++i)
            other.bits_[i] = ~bits_[i];
        return other;
    }
    bool contains(int byte) const { return byte >= 0 && (bits_[(byte >> 6) & 3] >> (byte & 63) & 1) != 0; }
    /// Adds what a directive matches; false when it is no plain character
    /// literal or range (bound, constrained or under `#continue`).
    bool addDirective(const GrfCommand& directive);

private:
    std::uint64_t bits_[4] = {0, 0, 0, 0};
};

/// Whether the matcher may test bytes itself instead of running the
/// directives: nothing but blanks or comments is skipped, no copy function
/// has to see each piece, and no debugger or profiler watches the commands.
class BNFParseState;
bool canTestBytesDirectly(const BNFParseState& run);

} // namespace Quarnefold
