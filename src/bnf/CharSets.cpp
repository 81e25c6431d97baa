/*
 * Works out, from the type and options of a grammar element, which single bytes it can match, so
 * that matching becomes a lookup in a 256-bit set. Compilation recurses through groups,
 * alternatives and complements down to the elements that read a byte, and returns false for what a
 * set cannot express. The functions that answer for one byte walk the same elements again; they
 * repeat none of the checks and rely on a compilation that succeeded. A result may be partly
 * filled when false is returned, so its contents count only after true.
 */
#include "bnf/CharSets.h"

#include <algorithm>
#include <cstring>

#include "bnf/BNFParseState.h"
#include "bnf/Composites.h"
#include "bnf/Literals.h"
#include "bnf/Steppers.h"
#include "bnf/TokenReaders.h"
#include "commands/GrfExecutionContext.h"
#include "core/context/ShortCuts.h"

namespace Quarnefold {

namespace {

bool isUpper(int c) {
    return c >= 'A' && c <= 'Z';
}

/// A literal that folds case matches both cases and copies its lower one.
bool addFolded(BNFCharSet& bytes, int character, bool noCase, bool consumed) {
    if (!noCase) {
        bytes.add(character);
        return true;
    }
    // The byte read is the byte copied in a consuming class. A literal 'a' that ignores case would
    // read 'A' and copy 'a', so it compiles only where nothing is copied; there it adds 97 and 65.
    if (consumed) return false;
    bytes.add(character);
    bytes.add(character - 32);
    return true;
}

/// The directives that read one byte themselves.
bool compileReader(const GrfCommand& element, BNFCharSet& bytes, bool consumed) {
    if (const auto* literal = dynamic_cast<const BNFCharLitteral*>(&element)) {
        return literal->isPlain() && addFolded(bytes, literal->getCharacter(), literal->isNoCase(), consumed);
    }
    if (const auto* range = dynamic_cast<const BNFCharBoundaries*>(&element)) {
        // A set only answers yes or no: a binding or `#continue` asks for more than that, so such
        // a range is left to its own run.
        if (range->isContinue() || range->getBinding().isSet()) return false;
        // The byte is folded for the test only; the byte read is copied.
        for (int c = 0; c < 256; ++c) {
            // With the range a to f and case ignored, 'C' (67) is tested as 99 and passes, and 67
            // goes into the set.
            int folded = range->isNoCase() && isUpper(c) ? c + 32 : c;
            if (folded >= range->getLow() && folded <= range->getHigh() &&
                (range->getConstants().empty() || range->getConstants().acceptsByte(folded)))
                bytes.add(c);
        }
        return true;
    }
    if (const auto* reader = dynamic_cast<const BNFReadChar*>(&element)) {
        // `#readByte` too: what it copies is the byte, only its binding differs.
        if (reader->isContinue() || reader->getBinding().isSet()) return false;
        for (int c = 0; c < 256; ++c) {
            if (reader->getConstants().empty() || reader->getConstants().acceptsByte(c)) bytes.add(c);
        }
        return true;
    }
    if (const auto* text = dynamic_cast<const BNFString*>(&element)) {
        // An empty or longer text does not read exactly one byte. The cast keeps bytes above 127
        // positive where char is signed.
        return text->isPlain() && text->getText().size() == 1 &&
               addFolded(bytes, static_cast<unsigned char>(text->getText()[0]), text->isNoCase(), consumed);
    }
    return false;
}

/// A group that runs its elements once, binding and checking nothing.
bool isPlainGroup(const BNFMultiplicity& group) {
    // Both bounds must be constant and equal to 1: an optional group could match without reading,
    // and a repeated one could read several bytes.
    int min = 0;
    int max = 0;
    group.getBoundaries().constantBounds(min, max);
    return group.getBoundaries().isConstant() && min == 1 && max == 1 && !group.isContinue() &&
           !group.getBinding().isSet() && group.getConstants().empty() && !group.hasLocalVariables();
}

bool isPlainComplement(const BNFComplementary& complement) {
    return !complement.isContinue() && !complement.getBinding().isSet() &&
           complement.getConstants().empty() && !complement.hasLocalVariables();
}

// Null stands both for another kind of element and for a negation with options that a set cannot
// carry, so callers need one test.
const BNFNot* plainNegation(const GrfCommand& element) {
    const auto* negation = dynamic_cast<const BNFNot*>(&element);
    return negation != nullptr && !negation->isContinue() && !negation->hasLocalVariables() ? negation
                                                                                            : nullptr;
}

bool sequenceAccepts(const GrfBlock& block, int c);

/// Whether a compiled element takes the byte c, without building its set.
bool accepts(const GrfCommand& element, int c) {
    // The end of the input (-1) has to be refused first: a complement inverts its operand's answer
    // and would otherwise accept it.
    if (c < 0) return false;
    if (const auto* literal = dynamic_cast<const BNFCharLitteral*>(&element))
        return c == literal->getCharacter() || (literal->isNoCase() && c + 32 == literal->getCharacter());
    if (const auto* range = dynamic_cast<const BNFCharBoundaries*>(&element)) {
        int folded = range->isNoCase() && isUpper(c) ? c + 32 : c;
        return folded >= range->getLow() && folded <= range->getHigh() &&
               (range->getConstants().empty() || range->getConstants().acceptsByte(folded));
    }
    if (const auto* reader = dynamic_cast<const BNFReadChar*>(&element))
        return reader->getConstants().empty() || reader->getConstants().acceptsByte(c);
    if (const auto* text = dynamic_cast<const BNFString*>(&element)) {
        int stored = static_cast<unsigned char>(text->getText()[0]);
        return c == stored || (text->isNoCase() && isUpper(c) && c + 32 == stored);
    }
    // Must stay ahead of the general GrfBlock case below, which a complement would also enter,
    // with the opposite answer.
    if (const auto* complement = dynamic_cast<const BNFComplementary*>(&element))
        return !sequenceAccepts(*complement, c);
    if (const auto* alternatives = dynamic_cast<const BNFDisjunction*>(&element)) {
        for (int i = 0; i < alternatives->getCommandCount(); ++i) {
            if (accepts(*alternatives->getCommand(i), c)) return true;
        }
        return false;
    }
    if (const auto* block = dynamic_cast<const GrfBlock*>(&element)) return sequenceAccepts(*block, c);
    return false;
}

bool sequenceAccepts(const GrfBlock& block, int c) {
    // Needs at least one command; compilation ensures it by refusing empty blocks.
    int last = block.getCommandCount() - 1;
    for (int i = 0; i < last; ++i) {
        // The cast relies on compilation having accepted only negations before the last element.
        // With a negation of 'a' before the range a to z, 'a' is refused here, while 'b' goes on
        // to the range.
        if (sequenceAccepts(static_cast<const GrfBlock&>(*block.getCommand(i)), c)) return false;
    }
    return accepts(*block.getCommand(last), c);
}

} // namespace

bool compileCharClass(const GrfCommand& element, BNFCharClass& compiled, bool consumed) {
    if (compileReader(element, compiled.bytes, consumed)) return true;
    if (const auto* complement = dynamic_cast<const BNFComplementary*>(&element)) {
        // The operand only tests; the step reads the byte and copies it.
        BNFCharClass operand;
        if (!isPlainComplement(*complement) || !compileCharClassSequence(*complement, operand, false))
            return false;
        // Added rather than assigned, because `compiled` may already hold the bytes of earlier
        // alternatives. An operand of two bytes contributes the other 254.
        compiled.bytes.addAll(operand.bytes.complement());
        compiled.flat = false;
        return true;
    }
    if (const auto* alternatives = dynamic_cast<const BNFDisjunction*>(&element)) {
        if (alternatives->getCommandCount() == 0 || alternatives->hasLocalVariables()) return false;
        // The branches add to one set, and their order can be dropped: whichever matches reads the
        // same single byte. One branch that does not compile rules out the whole disjunction.
        for (int i = 0; i < alternatives->getCommandCount(); ++i) {
            if (!compileCharClass(*alternatives->getCommand(i), compiled, consumed)) return false;
        }
        return true;
    }
    if (const auto* sequence = dynamic_cast<const BNFConjunction*>(&element)) {
        return !sequence->hasLocalVariables() && compileCharClassSequence(*sequence, compiled, consumed);
    }
    if (const auto* group = dynamic_cast<const BNFMultiplicity*>(&element)) {
        return isPlainGroup(*group) && compileCharClassSequence(*group, compiled, consumed);
    }
    return false;
}

bool compileCharClassSequence(const GrfBlock& block, BNFCharClass& compiled, bool consumed) {
    int count = block.getCommandCount();
    if (count == 0) return false;
    BNFCharSet excluded;
    for (int i = 0; i + 1 < count; ++i) {
        // Each negation tests the byte that the last element reads.
        const BNFNot* negation = plainNegation(*block.getCommand(i));
        BNFCharClass operand;
        if (negation == nullptr || !compileCharClassSequence(*negation, operand, false)) return false;
        excluded.addAll(operand.bytes);
        compiled.flat = false;
    }
    // Compiled apart from `compiled`, so that the exclusion touches this sequence only. Take 'a'
    // as one alternative and, as the next, a negation of 'a' before the range a to c: the second
    // adds b and c, and the 'a' of the first stays.
    BNFCharClass last;
    if (!compileCharClass(*block.getCommand(count - 1), last, consumed)) return false;
    compiled.bytes.addAll(last.bytes.without(excluded));
    compiled.flat = compiled.flat && last.flat;
    return true;
}

namespace {

/// The one command of a block when it is a literal of two bytes or more
/// that binds nothing and keeps its case.
const BNFString* plainText(const GrfBlock& block) {
    // A text of one byte fits in a set and needs no guard; one that ignores case cannot be a
    // guard, since guards are compared byte for byte.
    if (block.getCommandCount() != 1) return nullptr;
    const auto* text = dynamic_cast<const BNFString*>(block.getCommand(0));
    return text != nullptr && text->isPlain() && !text->isNoCase() && text->getText().size() >= 2 ? text
                                                                                                  : nullptr;
}

// The three fields must change together. A byte outside `guardStarts` can begin none of the
// guards. The text must not be empty, which `plainText` ensures.
void addGuard(BNFGuardedClass& compiled, const std::string& text) {
    compiled.guards.push_back(text);
    compiled.guardStarts.add(static_cast<unsigned char>(text[0]));
    compiled.longestGuard = std::max(compiled.longestGuard, text.size());
}

} // namespace

bool BNFGuardedClass::guardedAt(const char* at) const {
    for (const std::string& guard : guards) {
        // The whole guard length may be read: with guards of 2 and 3 bytes, 3 bytes must be
        // readable at `at`, whichever guard matches.
        if (std::memcmp(at, guard.data(), guard.size()) == 0) return true;
    }
    return false;
}

bool compileGuardedClass(const GrfBlock& block, BNFGuardedClass& compiled) {
    int count = block.getCommandCount();
    // A sequence of several elements is a block of its own.
    if (const auto* sequence =
            count == 1 ? dynamic_cast<const BNFConjunction*>(block.getCommand(0)) : nullptr)
        return !sequence->hasLocalVariables() && compileGuardedClass(*sequence, compiled);
    if (count == 0) return false;
    BNFCharSet excluded;
    for (int i = 0; i + 1 < count; ++i) {
        const BNFNot* negation = plainNegation(*block.getCommand(i));
        if (negation == nullptr) return false;
        // Tried before the class compilation, which refuses longer texts and would end the
        // attempt. A one-byte text falls through and is excluded as a byte.
        if (const BNFString* text = plainText(*negation)) {
            addGuard(compiled, text->getText());
            continue;
        }
        BNFCharClass operand;
        if (!compileCharClassSequence(*negation, operand, false)) return false;
        excluded.addAll(operand.bytes);
    }
    const GrfCommand& last = *block.getCommand(count - 1);
    const auto* complement = dynamic_cast<const BNFComplementary*>(&last);
    if (const BNFString* text =
            complement != nullptr && isPlainComplement(*complement) ? plainText(*complement) : nullptr) {
        // The complement tests the text where the byte is, then reads the byte.
        addGuard(compiled, text->getText());
        compiled.bytes = BNFCharSet().complement();
    } else {
        BNFCharClass reader;
        // `consumed` keeps its default of true because this byte is copied, so a literal that
        // ignores case is refused here.
        if (!compileCharClass(last, reader)) return false;
        compiled.bytes = reader.bytes;
    }
    compiled.bytes = compiled.bytes.without(excluded);
    return !compiled.guards.empty();
}

const GrfCommand& lastRunOn(const GrfCommand& element, int c) {
    if (const auto* complement = dynamic_cast<const BNFComplementary*>(&element))
        return lastRunOnSequence(*complement, c);
    if (const auto* alternatives = dynamic_cast<const BNFDisjunction*>(&element)) {
        // The first branch that takes the byte, else the last one tried.
        int last = alternatives->getCommandCount() - 1;
        for (int i = 0; i < last; ++i) {
            if (accepts(*alternatives->getCommand(i), c)) return lastRunOn(*alternatives->getCommand(i), c);
        }
        return lastRunOn(*alternatives->getCommand(last), c);
    }
    if (const auto* sequence = dynamic_cast<const BNFConjunction*>(&element))
        return lastRunOnSequence(*sequence, c);
    if (const auto* group = dynamic_cast<const BNFMultiplicity*>(&element))
        return lastRunOnSequence(*group, c);
    // An element that reads the byte itself. The reference points into the grammar's own commands
    // and lives as long as they do.
    return element;
}

const GrfCommand& lastRunOnSequence(const GrfBlock& block, int c) {
    int last = block.getCommandCount() - 1;
    for (int i = 0; i < last; ++i) {
        // With a negation of 'a' before the range a to z, the byte 'a' gives the literal inside
        // the negation, since the range is not reached; 'b' gives the range.
        const auto& negation = static_cast<const BNFNot&>(*block.getCommand(i));
        // A negation whose operand takes the byte ends the sequence there.
        if (sequenceAccepts(negation, c)) return lastRunOnSequence(negation, c);
    }
    return lastRunOn(*block.getCommand(last), c);
}

} // namespace Quarnefold
