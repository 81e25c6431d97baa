// Byte sets for the fast paths of the matcher. A character-level element
// (literal, range, `#readChar`, complement, negation before one of them, and
// their groups and alternatives) is compiled once into the set of bytes it
// accepts: an alternative of them reads one byte and tests the set, and a
// repetition of one scans the input directly when nothing is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Quarnefold {

class GrfBlock;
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
    /// The bytes of the set that are not in `other`.
    BNFCharSet without(const BNFCharSet& other) const {
        BNFCharSet rest;
        for (int i = 0; i < 4; ++i)
            rest.bits_[i] = bits_[i] & ~other.bits_[i];
        return rest;
    }
    bool contains(int byte) const { return byte >= 0 && (bits_[(byte >> 6) & 3] >> (byte & 63) & 1) != 0; }

private:
    std::uint64_t bits_[4] = {0, 0, 0, 0};
};

/// What a compiled character-level element is.
struct BNFCharClass {
    /// The bytes it accepts; the end of the input never matches.
    BNFCharSet bytes;
    /// Every byte is read after one skip only: no complement, negation or
    /// group reads it after a second skip of its own.
    bool flat = true;
};

/// Compiles an element whose run, with nothing bound, checked under
/// `#continue` or running code, is: skip the mode in force, read one byte,
/// match when it is in the class, copy that byte. False for any other
/// element. `consumed`: the byte matched is also the byte copied, which a
/// folded literal (it copies its own lower case) does not give; inside a
/// negation or a complement only the test counts.
bool compileCharClass(const GrfCommand& element, BNFCharClass& compiled, bool consumed = true);
/// The same for the commands of a block run one after the other: negations
/// of classes, then the class that reads.
bool compileCharClassSequence(const GrfBlock& block, BNFCharClass& compiled, bool consumed = true);
/// An element that reads one byte of a class where none of a few texts
/// begins: negations of literals of two bytes or more before a class
/// (`!"*/" #readChar`), or the complement of such a literal (`~"*/"`).
struct BNFGuardedClass {
    /// The bytes it may read.
    BNFCharSet bytes;
    /// The texts that must not begin at the byte, compared as written.
    std::vector<std::string> guards;
    /// Their first bytes.
    BNFCharSet guardStarts;
    std::size_t longestGuard = 0;

    /// Whether one of the texts begins at `at`, which holds at least
    /// `longestGuard` bytes.
    bool guardedAt(const char* at) const;
};

/// Compiles the commands of a block run one after the other, with nothing
/// bound and nothing skipped, into such an element: its run equals the long
/// way's while each byte at hand is in the class and begins none of the
/// texts. False for any other block, and for one without a text (which
/// `compileCharClassSequence` takes).
bool compileGuardedClass(const GrfBlock& block, BNFGuardedClass& compiled);

/// For a compiled element: the command whose location the long way records
/// last when it tries the byte c (-1: the end of the input).
const GrfCommand& lastRunOn(const GrfCommand& element, int c);
const GrfCommand& lastRunOnSequence(const GrfBlock& block, int c);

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

} // namespace Quarnefold
