#include "runtime/InputReaders.h"

#include "KXRuntime.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/Ascii.h"
#include "core/text/Escapes.h"
#include "runtime/CurrentStreams.h"

namespace Quarnefold {

namespace {

// Bytes may arrive from a socket while a token is read, and the content may
// move when it grows, so a token is cut out of the content by its positions
// once it is complete.
std::string_view between(const UtlTextStream& input, int from, int to) {
    return input.view().substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

bool isIdentifierStart(int c) {
    return c == '_' || (c >= 0 && c < 128 && Ascii::isLetter(static_cast<char>(c)));
}

} // namespace

std::string_view scanDigits(UtlTextStream& input) {
    const int start = input.getInputLocation();
    for (;;) {
        const int c = input.readChar();
        if (c < 0) break;
        if (c < '0' || c > '9') {
            input.goBack();
            break;
        }
    }
    return between(input, start, input.getInputLocation());
}

std::string_view scanEndOfLine(UtlTextStream& input) {
    const int start = input.getInputLocation();
    const bool carriageReturn = input.readIfEqualToChar('\r');
    if (input.readIfEqualToChar('\n')) return between(input, start, input.getInputLocation());
    if (carriageReturn) input.goBack();
    return {};
}

std::string_view scanCompleteIdentifier(UtlTextStream& input) {
    const int start = input.getInputLocation();
    const char* content = input.data();
    int before = start;
    while (before > 0 && content[before - 1] >= '0' && content[before - 1] <= '9')
        --before;
    if (before > 0 && isIdentifierStart(static_cast<unsigned char>(content[before - 1]))) return {};
    std::string_view identifier;
    if (!input.readIdentifier(identifier)) return {};
    return identifier;
}

std::string_view scanInteger(UtlTextStream& input) {
    const int start = input.getInputLocation();
    if (input.readIfEqualToChar('-')) {
        if (scanDigits(input).empty()) {
            input.goBack();
            return {};
        }
    } else if (scanDigits(input).empty()) {
        return {};
    }
    return between(input, start, input.getInputLocation());
}

std::string_view scanNumeric(UtlTextStream& input) {
    const int start = input.getInputLocation();
    const bool plus = input.readIfEqualToChar('+');
    const bool integral = !scanInteger(input).empty();
    if (input.readIfEqualToChar('.')) {
        const bool fraction = !scanDigits(input).empty();
        if (!integral && !fraction) {
            input.setInputLocation(start);
            return {};
        }
    } else if (!integral) {
        if (plus) input.goBack();
        return {};
    }
    // The exponent belongs to the number only when digits follow it.
    const int exponent = input.getInputLocation();
    const int c = input.readChar();
    if (c == 'e' || c == 'E') {
        const int sign = input.readChar();
        if (sign != '+' && sign != '-' && sign >= 0) input.goBack();
        if (scanDigits(input).empty()) input.setInputLocation(exponent);
    } else if (c >= 0) {
        input.goBack();
    }
    return between(input, start, input.getInputLocation());
}

std::string KXRuntime::readEndOfLine() {
    return std::string(scanEndOfLine(currentInputStream("readEndOfLine")));
}

std::string KXRuntime::readCompleteIdentifier() {
    return std::string(scanCompleteIdentifier(currentInputStream("readCompleteIdentifier")));
}

std::string KXRuntime::readInteger() {
    return std::string(scanInteger(currentInputStream("readInteger")));
}

std::string KXRuntime::readNumeric() {
    return std::string(scanNumeric(currentInputStream("readNumeric")));
}

void throwTokenMismatch(UtlTextStream& in, const std::string& token, const char* message) {
    std::string found;
    std::string_view content = in.view();
    int start = in.getInputLocation();
    std::string_view identifier;
    if (in.readIdentifier(identifier)) {
        while (start > 0 && (Ascii::isLetter(content[static_cast<std::size_t>(start - 1)]) ||
                             content[static_cast<std::size_t>(start - 1)] == '_')) {
            --start;
        }
        found = std::string(content.substr(static_cast<std::size_t>(start),
                                           static_cast<std::size_t>(in.getInputLocation() - start)));
    } else {
        int c = in.readChar();
        if (c < 0) {
            std::string text = "BNF token '" + composeCLikeString(token) + "' can't match the end of file";
            if (message != nullptr) text += std::string(": ") + message;
            throw UtlException(text);
        }
        found = composeCLikeString(std::string(1, static_cast<char>(c)));
    }
    std::string text =
        "the BNF token '" + token + "' doesn't match '" + found + "' and the following characters";
    if (message != nullptr) text += std::string(": ") + message;
    throw UtlException(text);
}

void KXRuntime::throwBNFExecutionError(const std::string& token, const char* message) {
    throwTokenMismatch(currentInputStream("throwBNFExecutionError"), token, message);
}

} // namespace Quarnefold
