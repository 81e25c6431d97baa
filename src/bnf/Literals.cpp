/*
 * Turns characters, ranges and texts written in a grammar into elements that test the shared
 * input. Each constructor settles case folding once, so a match needs only a comparison with
 * bounds or text that are already lowered. Execution follows one path: skip what may be ignored,
 * read, compare, then assign the binding and copy to the output. A mismatch goes back through fail
 * with the checkpoint taken at the skip, and nothing is bound or written before the comparison has
 * succeeded.
 */
#include "bnf/Literals.h"

#include "core/text/Escapes.h"

namespace Quarnefold {

namespace {

// Takes an int so that the negative end-of-input value from readChar can be passed in and is
// simply no letter.
bool isUpper(int c) {
    return c >= 'A' && c <= 'Z';
}
bool isLower(int c) {
    return c >= 'a' && c <= 'z';
}
bool hasLetter(const std::string& text) {
    for (char c : text) {
        if (isUpper(static_cast<unsigned char>(c)) || isLower(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

} // namespace

std::string charLiteralText(int character) {
    std::string text = "'";
    const char c = static_cast<char>(character);
    appendLiteralText(text, std::string_view(&c, 1));
    return text + "'";
}

// The mask brings a negative char value into 0 to 255, the form in which bytes are compared: -23
// becomes 233.
BNFCharLitteral::BNFCharLitteral(BNFGrammarState* grammar, GrfBlock* parent, int character, bool continueMode,
                                 bool noCase)
    : BNFDirective(grammar, parent, continueMode), character_(character & 0xff), noCase_(noCase) {
    if (noCase_) {
        if (isUpper(character_)) {
            character_ += 32;
        } else if (!isLower(character_)) {
            // Folding must be off for a non-letter, because the match accepts a byte 32 below the
            // literal: with '@' (64), a space (32) would match.
            noCase_ = false;
        }
    }
}

std::string BNFCharLitteral::toString() const {
    return continuePrefix() + charLiteralText(character_) + binding_.toString();
}

int BNFCharLitteral::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    UtlTextStream& in = BNFParseState::input();
    BNFCheckpoint checkpoint = skip(run, visibility);
    int c = in.readChar();
    if (c < 0 || (c != character_ && !(noCase_ && c + 32 == character_))) return fail(checkpoint);
    // The literal's own byte is bound and copied, so a no-case 'q' that reads 'Q' yields 'q'.
    char stored = static_cast<char>(character_);
    binding_.assign(visibility, std::string_view(&stored, 1));
    if (checkpoint.outputLocation() >= 0) run.writeBinaryData(std::string_view(&stored, 1));
    return BNF_MATCH;
}

BNFCharBoundaries::BNFCharBoundaries(BNFGrammarState* grammar, GrfBlock* parent, int low, int high,
                                     bool continueMode, bool noCase)
    : BNFDirective(grammar, parent, continueMode), low_(low & 0xff), high_(high & 0xff), noCase_(noCase) {
    // Folding needs a letter at both ends: 'A'..'F' becomes 'a'..'f', while '0'..'F' keeps its
    // bounds and stays case-sensitive.
    if (noCase_) {
        int lowered = isUpper(low_) ? low_ + 32 : low_;
        int higher = isUpper(high_) ? high_ + 32 : high_;
        if (isLower(lowered) && isLower(higher)) {
            low_ = lowered;
            high_ = higher;
        } else {
            noCase_ = false;
        }
    }
}

std::string BNFCharBoundaries::toString() const {
    return continuePrefix() + charLiteralText(low_) + ".." + charLiteralText(high_) + constants_.toString() +
           binding_.toString();
}

int BNFCharBoundaries::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    UtlTextStream& in = BNFParseState::input();
    BNFCheckpoint checkpoint = skip(run, visibility);
    int c = in.readChar();
    // Only the tests use the lowered byte, including the one against the constants; the byte as
    // read is what gets bound and copied.
    int folded = noCase_ && isUpper(c) ? c + 32 : c;
    if (folded < 0 || folded < low_ || folded > high_) return fail(checkpoint);
    // Bytes are compared unsigned, so a constant above 127 can match.
    if (!constants_.empty() && !constants_.acceptsByte(folded)) return fail(checkpoint);
    char read = static_cast<char>(c);
    binding_.assign(visibility, std::string_view(&read, 1));
    if (checkpoint.outputLocation() >= 0) run.writeBinaryData(std::string_view(&read, 1));
    return BNF_MATCH;
}

BNFString::BNFString(BNFGrammarState* grammar, GrfBlock* parent, const std::string& text, bool continueMode,
                     bool noCase)
    : BNFDirective(grammar, parent, continueMode), text_(text), noCase_(noCase) {
    if (noCase_) {
        for (char& c : text_) {
            if (isUpper(static_cast<unsigned char>(c))) c = static_cast<char>(c + 32);
        }
        // A text without letters, such as "42", goes back to the exact comparison.
        noCase_ = hasLetter(text_);
    }
}

std::string BNFString::toString() const {
    return continuePrefix() + ("\"" + text_ + "\"") + binding_.toString();
}

int BNFString::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    UtlTextStream& in = BNFParseState::input();
    BNFCheckpoint checkpoint = skip(run, visibility);
    if (!(noCase_ ? in.readIfEqualToIgnoreCase(text_) : in.readIfEqualTo(text_))) return fail(checkpoint);
    // What is bound is the stored text, not the input: a no-case "Go" that reads "GO" yields "go".
    binding_.assign(visibility, text_);
    if (checkpoint.outputLocation() >= 0) run.writeBinaryData(text_);
    return BNF_MATCH;
}

} // namespace Quarnefold
