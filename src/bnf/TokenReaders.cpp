/*
 * Runs the grammar directives that consume one lexical token from the shared input stream. A run
 * begins with skip, which yields a checkpoint, then reads; a failed read hands that checkpoint to
 * fail, while a good one usually goes to conclude, which takes the value to bind and the text to
 * copy as separate arguments. The simplest readers supply just readToken and share one
 * executeInternal. Literals, computed text, single bytes and the two ignore-mode readers run the
 * sequence themselves, because their token may be empty, or bound in another form than it is
 * copied.
 */
#include "bnf/TokenReaders.h"

#include <algorithm>

#include "UtlException.h"
#include "bnf/Composites.h"
#include "commands/ExprScriptExpression.h"
#include "core/context/ShortCuts.h"
#include "core/text/Ascii.h"
#include "core/text/HexText.h"
#include "runtime/InputReaders.h"

namespace Quarnefold {

namespace {

/// The bytes consumed since `start`, as a view into the input.
std::string_view consumedSince(UtlTextStream& input, int start) {
    // The location must not lie before `start`: a negative difference would turn into a huge
    // unsigned length, and substr would answer the whole rest of the input. With start 4 and
    // location 9 the view holds the five bytes 4 to 8.
    return input.view().substr(static_cast<std::size_t>(start),
                               static_cast<std::size_t>(input.getInputLocation() - start));
}

/// Reads a C string literal that holds no escape and no line break and
/// closes within the bytes at hand, answering its text as a view into the
/// input: what `readString` decodes there, without building a copy byte by
/// byte. False, the input untouched, wherever only the reader can tell (an
/// escape, a line break, the end of the bytes at hand, a literal too long
/// for the reader's limit).
bool readPlainCString(UtlTextStream& input, std::string_view& text) {
    constexpr int longest = 32000;
    const char* data = input.data();
    int at = input.getInputLocation();
    // The 2 makes room for both quotes. A text of exactly 32000 bytes whose opening quote is at 0
    // closes at 32001, just inside the end of 32002.
    int end = std::min(input.getSize(), at + 2 + longest);
    if (at >= end || data[at] != '"') return false;
    for (int p = at + 1; p < end; ++p) {
        char c = data[p];
        if (c == '"') {
            // For "ab" with its opening quote at 5, p is 8: the view starts at 6 with length 2,
            // and the input moves on to 9. An empty literal also answers true, with an empty view.
            text = std::string_view(data + at + 1, static_cast<std::size_t>(p - at - 1));
            input.setInputLocation(p + 1);
            return true;
        }
        if (c == '\\' || c == '\n') return false;
    }
    return false;
}

} // namespace

std::string BNFReadToken::toString() const {
    return continuePrefix() + std::string(getFunctionName()) + constants_.toString() + binding_.toString();
}

int BNFReadToken::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    BNFCheckpoint checkpoint = skip(run, visibility);
    // Declared here and not inside readToken because the token may be a view into it, as with
    // #readBytes, and must stay valid until conclude returns.
    std::string scratch;
    std::string_view token = readToken(visibility, scratch);
    // An empty view is the sole sign of failure, so a directive of this family can't match an
    // empty token.
    if (token.empty()) return fail(checkpoint);
    return conclude(visibility, checkpoint, token, token, constants_, noCase_, binding_);
}

std::string_view BNFReadIdentifier::readToken(DtaScriptVariable&, std::string&) {
    std::string_view identifier;
    // The reader's own answer isn't needed: a view that stays empty makes executeInternal fail.
    BNFParseState::input().readIdentifier(identifier);
    return identifier;
}

std::string_view BNFReadCompleteIdentifier::readToken(DtaScriptVariable&, std::string&) {
    return scanCompleteIdentifier(BNFParseState::input());
}

std::string_view BNFReadInteger::readToken(DtaScriptVariable&, std::string&) {
    return scanInteger(BNFParseState::input());
}

std::string_view BNFReadNumeric::readToken(DtaScriptVariable&, std::string&) {
    return scanNumeric(BNFParseState::input());
}

std::string_view BNFEndOfLine::readToken(DtaScriptVariable&, std::string&) {
    return scanEndOfLine(BNFParseState::input());
}

// Defined here because the header merely forward-declares ExprScriptExpression, and deleting the
// owned count needs the complete type. The setter below is out of line for the same reason, since
// assigning deletes the previous count.
BNFReadChars::~BNFReadChars() = default;

void BNFReadChars::setCount(std::unique_ptr<ExprScriptExpression> count) {
    count_ = std::move(count);
}

std::string_view BNFReadChars::readToken(DtaScriptVariable& visibility, std::string& scratch) {
    // A missing count acts as 0, and a count of 0 or less yields no token, so the directive fails
    // without reading.
    int count = count_ != nullptr ? count_->getIntValue(visibility) : 0;
    if (count <= 0) return {};
    UtlTextStream& input = BNFParseState::input();
    int start = input.getInputLocation();
    std::string ignored;
    // The result isn't tested: the token is whatever the location moved over, and the directive
    // fails only if that is nothing. #readBytes, by contrast, insists on a true result.
    input.readChars(count, ignored);
    return consumedSince(input, start);
}

std::string_view BNFReadBytes::readToken(DtaScriptVariable& visibility, std::string& scratch) {
    int count = count_ != nullptr ? count_->getIntValue(visibility) : 0;
    if (count <= 0) return {};
    UtlTextStream& input = BNFParseState::input();
    int start = input.getInputLocation();
    std::string ignored;
    if (!input.readChars(count, ignored)) {
        input.setInputLocation(start);
        return {};
    }
    // The answered view points into `scratch`, not into the input, so constants are compared with
    // the digits too. Two bytes 10 and 255 become the four characters 0AFF.
    appendHex(scratch, consumedSince(input, start));
    return scratch;
}

std::string BNFTokenDirective::toString() const {
    return continuePrefix() + std::string(getFunctionName()) + constants_.toString() + binding_.toString();
}

BNFReadText::BNFReadText(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode, bool noCase)
    : BNFTokenDirective(grammar, parent, continueMode, noCase) {}
BNFReadText::~BNFReadText() = default;

void BNFReadText::setText(std::unique_ptr<ExprScriptExpression> text) {
    text_ = std::move(text);
}

std::string BNFReadText::toString() const {
    return continuePrefix() + ("#readText(" + (text_ != nullptr ? text_->toString() : std::string()) + ")") +
           constants_.toString() + binding_.toString();
}

int BNFReadText::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    BNFCheckpoint checkpoint = skip(run, visibility);
    ++run.codeRuns;
    // Evaluated after the skip and anew at each run; a missing expression counts as the empty
    // text.
    std::string value = text_ != nullptr ? text_->getValue(visibility) : std::string();
    UtlTextStream& input = BNFParseState::input();
    if (!(noCase_ ? input.readIfEqualToIgnoreCase(value) : input.readIfEqualTo(value)))
        return fail(checkpoint);
    // With noCase_ set, a value abc matches ABC in the input, yet abc is what gets bound and
    // copied.
    return conclude(visibility, checkpoint, value, value, constants_, noCase_, binding_);
}

// The stream's reader is a template argument, so the string directives share this body and differ
// only in the member function they name.
template <bool (UtlTextStream::*read)(std::string&)>
int BNFTokenDirective::readLiteral(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    BNFCheckpoint checkpoint = skip(run, visibility);
    UtlTextStream& input = BNFParseState::input();
    // Taken after the skip; an earlier location would put the skipped text into the copied
    // literal.
    int literalStart = input.getInputLocation();
    std::string decoded;
    // An empty literal is a match: the reader's answer decides, not the text.
    if (!(input.*read)(decoded)) return fail(checkpoint);
    return conclude(visibility, checkpoint, decoded, consumedSince(input, literalStart), constants_, noCase_,
                    binding_);
}

int BNFReadPythonString::executeInternal(DtaScriptVariable& visibility) {
    return readLiteral<&UtlTextStream::readPythonString>(visibility);
}

// Tries the view-based reader first when shortcuts are enabled. The slow path below repeats the
// end of readLiteral instead of calling it, because skip has already run here and readLiteral
// would run it a second time.
int BNFReadCString::executeInternal(DtaScriptVariable& visibility) {
    if (!shortCutsEnabled()) return readLiteral<&UtlTextStream::readString>(visibility);
    BNFParseState& run = state();
    BNFCheckpoint checkpoint = skip(run, visibility);
    UtlTextStream& input = BNFParseState::input();
    int literalStart = input.getInputLocation();
    std::string_view plain;
    if (readPlainCString(input, plain))
        return conclude(visibility, checkpoint, plain, consumedSince(input, literalStart), constants_,
                        noCase_, binding_);
    // A refusal by readPlainCString left the input untouched, so readString starts at the same
    // place. For a literal written as "a\nb" the bound text has three characters and the copied
    // one six.
    std::string decoded;
    if (!input.readString(decoded)) return fail(checkpoint);
    return conclude(visibility, checkpoint, decoded, consumedSince(input, literalStart), constants_, noCase_,
                    binding_);
}

int BNFReadAdaString::executeInternal(DtaScriptVariable& visibility) {
    return readLiteral<&UtlTextStream::readAdaString>(visibility);
}

int BNFReadCChar::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    BNFCheckpoint checkpoint = skip(run, visibility);
    UtlTextStream& input = BNFParseState::input();
    int literalStart = input.getInputLocation();
    int value = 0;
    input.readCChar(value);
    // An unmoved location is the sign of failure, not the value: 0 is a legitimate result, and the
    // view of length one below keeps it as a NUL byte instead of an empty text.
    if (input.getInputLocation() == literalStart) return fail(checkpoint);
    char decoded = static_cast<char>(value);
    return conclude(visibility, checkpoint, std::string_view(&decoded, 1), consumedSince(input, literalStart),
                    constants_, noCase_, binding_);
}

std::string BNFReadChar::toString() const {
    return continuePrefix() + std::string(keyword()) + constantsText() + binding_.toString();
}

int BNFReadChar::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    BNFCheckpoint checkpoint = skip(run, visibility);
    int byte = BNFParseState::input().readChar();
    // Only a negative answer means that no byte was left; a NUL byte is 0 and goes on.
    if (byte < 0) return fail(checkpoint);
    if (!constants_.empty() && !constants_.acceptsByte(byte)) return fail(checkpoint);
    // The virtual call lets #readByte bind two digits, while the raw byte is still what is copied
    // below.
    if (binding_.isSet()) assignChar(visibility, byte);
    char c = static_cast<char>(byte);
    if (checkpoint.outputLocation() >= 0) run.writeBinaryData(std::string_view(&c, 1));
    return BNF_MATCH;
}

void BNFReadChar::assignChar(DtaScriptVariable& visibility, int byte) const {
    char c = static_cast<char>(byte);
    binding_.assign(visibility, std::string_view(&c, 1));
}

void BNFReadByte::setConstants(const std::vector<std::string>& constants) {
    std::vector<std::string> bytes;
    for (const std::string& constant : constants) {
        // Checking the length first guarantees that both digits used below exist.
        if (constant.size() != 2) throw UtlException("'" + constant + "' isn't recognized as a byte");
        for (char digit : constant) {
            if (Ascii::hexValue(digit) < 0) {
                throw UtlException("byteToChar(\"" + constant + "\"): invalid hexadecimal digit '" +
                                   std::string(1, digit) + "' encountered");
            }
        }
        // Builds a string of exactly one byte: 4A gives 4 * 16 + 10 = 74, and 00 gives a string
        // holding one NUL, not an empty one.
        bytes.emplace_back(
            1, static_cast<char>(Ascii::hexValue(constant[0]) * 16 + Ascii::hexValue(constant[1])));
    }
    // Stored only after the whole list has passed, so a throw leaves the former constants in
    // place.
    constants_.set(std::move(bytes));
}

// Turns the stored bytes back into digits, so that the text reads as a grammar would write it: one
// constant gives :"4A", two give :{"4A", "00"}.
std::string BNFReadByte::constantsText() const {
    const std::vector<std::string>& list = constants_.list();
    if (list.empty()) return {};
    std::string text = list.size() == 1 ? ":" : ":{";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += ", ";
        text += "\"";
        appendHex(text, list[i]);
        text += "\"";
    }
    return list.size() == 1 ? text : text + "}";
}

void BNFReadByte::assignChar(DtaScriptVariable& visibility, int byte) const {
    // Needs a byte from 0 to 255, as each half indexes the digit table; executeInternal has
    // already turned negative values away. 74 splits into 4 and 10, hence 4A.
    char digits[2] = {hexDigits[byte >> 4], hexDigits[byte & 15]};
    binding_.assign(visibility, std::string_view(digits, 2));
}

std::string BNFSkipIgnore::toString() const {
    return continuePrefix() + std::string("#skipIgnore") + binding_.toString();
}

int BNFSkipIgnore::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    // Must come before skip, so that the directive's own mode and clause decide what is skipped.
    // The token is then the stretch between the checkpoint's input location and the current one.
    BNFIgnoreScope scope(run, mode_, clause_);
    BNFCheckpoint checkpoint = skip(run, visibility);
    UtlTextStream& input = BNFParseState::input();
    std::string_view skipped = consumedSince(input, checkpoint.inputLocation());
    if (!constants_.empty() && !constants_.accepts(skipped, false)) return fail(checkpoint);
    // The skip has copied the text already.
    binding_.assign(visibility, skipped);
    return BNF_MATCH;
}

std::string BNFReadUptoIgnore::toString() const {
    return continuePrefix() + std::string("#readUptoIgnore") + constants_.toString() + binding_.toString();
}

// Reads byte by byte and tries a skip after each one, until a skip moves the input. With blanks
// ignorable and the input "ab  c" from 0, the skip after b moves from 2 to 4, so last stays 2 and
// the token is ab. The first byte is taken before any skip under the directive's mode, so it
// belongs to the token even if that mode would ignore it.
int BNFReadUptoIgnore::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    BNFCheckpoint checkpoint = skip(run, visibility);
    UtlTextStream& input = BNFParseState::input();
    int first = input.getInputLocation();
    int last = first;
    {
        // The inner block ends this scope before conclude runs; the first skip above likewise ran
        // under the enclosing mode.
        BNFIgnoreScope scope(run, mode_, clause_);
        while (input.readChar() >= 0) {
            ++last;
            int output = run.skipEmptyChars(visibility);
            if (input.getInputLocation() != last) {
                // The skip that ends the scan copied the ignorable text; the next
                // directive skips and copies it again.
                truncateOutput(output);
                break;
            }
        }
    }
    // Happens only when there was no byte left to read.
    if (last == first) return fail(checkpoint);
    // Goes back over the ignorable text that ended the scan, leaving it for the next directive.
    input.setInputLocation(last);
    std::string_view token =
        input.view().substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
    return conclude(visibility, checkpoint, token, token, constants_, false, binding_);
}

} // namespace Quarnefold
