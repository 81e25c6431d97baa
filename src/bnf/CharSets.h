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

/// What an element can begin with, when that can be told before it runs.
struct BNFFirstBytes {
    /// The bytes that its first token may begin with.
    BNFCharSet bytes;
    /// That byte is read where the input stands (an inline `#!ignore`, a rule
    /// of its own mode); otherwise after the skip of the mode in force.
    bool atInput = false;
    /// The command whose location the long way records last when the element
    /// fails on its first byte; a short cut that leaves the element out
    /// records it instead, so that an error's call stack names the same line.
    const GrfCommand* lastRun = nullptr;
    /// How deep the calls nest that the long way makes before it fails on
    /// the first byte: leaving the element out is its result only while that
    /// stays within the depth limit, past which the long way overflows.
    int calls = 0;
};

/// Whether the matcher may test bytes itself instead of running the
/// directives. It gives the long way's result when nothing but blanks or
/// comments is skipped, no copy function has to see each piece, no trace,
/// debugger or profiler watches, and the input stands at or beyond the
/// ratchet, so that no failure the short cut decides would have raised.
class BNFParseState;
bool canTestBytesDirectly(const BNFParseState& run);

} // namespace Quarnefold
