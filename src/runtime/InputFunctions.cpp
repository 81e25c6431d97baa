// The input-scanning built-ins of parse scripts: peeks, reads, tests that
// consume only on success, skippers, and the input location. The scanning
// itself is the stream's; these add the conversions of the results and the
// handling of the nodes that receive what was read.
#include <string>

#include "KXRuntime.h"
#include "core/context/KXExecutionContext.h"
#include "core/context/Sockets.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/HexText.h"
#include "runtime/CurrentStreams.h"
#include "runtime/InputReaders.h"

namespace Quarnefold {

namespace {

// A zero byte and the stream's negative result both become an empty text here, so peekChar and
// readChar cannot tell them apart. readCharAsInt returns the code unchanged, and readByte gives
// "00" for the zero byte.
std::string byteText(int c) {
    // A NUL byte cannot stand in a text value.
    if (c <= 0) return {};
    return std::string(1, static_cast<char>(c));
}

// Writes two digits per byte, high half first: 74 (0x4A) takes digit 4, then digit 10. Callers
// must rule out a negative c beforehand, since the masks would turn -1 into the digits of 255.
void appendHexByte(std::string& out, int c) {
    out += hexDigits[(c >> 4) & 0xF];
    out += hexDigits[c & 0xF];
}

/// A reader that stores into a node starts from the node's value and puts
/// the outcome back whatever it was.
template <class Reader>
bool readIntoNode(DtaScriptVariable* node, Reader reader) {
    // Starting from the node's value is what keeps it through a failed read: a reader that leaves
    // its argument alone gets the same text written back. With a null node the reader still runs
    // and consumes input, and the text is dropped.
    std::string text = node != nullptr ? std::string(node->getValueView()) : std::string();
    const bool read = reader(text);
    if (node != nullptr) node->setValue(text);
    return read;
}

} // namespace

int KXRuntime::countInputCols() {
    return currentInputStream("countInputCols").getColumnNumber();
}

int KXRuntime::countInputLines() {
    return currentInputStream("countInputLines").getLineNumber();
}

std::string KXRuntime::getInputFilename() {
    return currentInputStream("getInputFilename").getFileName();
}

int KXRuntime::getInputLocation() {
    return currentInputStream("getInputLocation").getInputLocation();
}

// The stream's refusal and an empty result look the same to the script: both give an empty text.
std::string KXRuntime::getLastReadChars(int length) {
    std::string text;
    if (!currentInputStream("getLastReadChars").getLastReadChars(length, text)) return {};
    return text;
}

bool KXRuntime::lookAhead(const std::string& text) {
    UtlTextStream& input = currentInputStream("lookAhead");
    // The location is saved and put back whatever the outcome, because a successful readIfEqualTo
    // moves past the text.
    const int start = input.getInputLocation();
    const bool found = input.readIfEqualTo(text);
    input.setInputLocation(start);
    return found;
}

std::string KXRuntime::peekChar() {
    return byteText(currentInputStream("peekChar").peekChar());
}

std::string KXRuntime::readChar() {
    return byteText(currentInputStream("readChar").readChar());
}

int KXRuntime::readCharAsInt() {
    return currentInputStream("readCharAsInt").readChar();
}

std::string KXRuntime::readByte() {
    const int c = currentInputStream("readByte").readChar();
    std::string hex;
    // Zero is a valid byte here and gives "00"; only a negative code leaves the result empty.
    if (c >= 0) appendHexByte(hex, c);
    return hex;
}

// All or nothing: the result holds 2 * count digits or is empty. With count 3 and two bytes left,
// the third read fails, the location returns to the start and the two bytes can be read again.
std::string KXRuntime::readBytes(int count) {
    UtlTextStream& input = currentInputStream("readBytes");
    if (count <= 0) return {};
    const int start = input.getInputLocation();
    std::string hex;
    for (int i = 0; i < count; ++i) {
        const int c = input.readChar();
        if (c < 0) {
            input.setInputLocation(start);
            return {};
        }
        appendHexByte(hex, c);
    }
    return hex;
}

std::string KXRuntime::readChars(int count) {
    UtlTextStream& input = currentInputStream("readChars");
    std::string text;
    // The stream's own result is not looked at; whatever it left in text is returned. A count of
    // zero or less reads nothing.
    if (count > 0) input.readChars(count, text);
    return text;
}

std::string KXRuntime::readCChar() {
    int code = 0;
    if (!currentInputStream("readCChar").readCChar(code)) return {};
    // The code's bytes, lowest first, up to the first zero byte.
    std::string text;
    // Unsigned, so that the right shift fills with zeros. The code 0x4241 gives 'A' (0x41), then
    // 'B' (0x42), then stops at the zero byte. A code of 0 gives an empty text, as a failed read
    // does.
    auto bytes = static_cast<unsigned int>(code);
    for (int i = 0; i < 4 && (bytes & 0xFF) != 0; ++i, bytes >>= 8)
        text += static_cast<char>(bytes & 0xFF);
    return text;
}

std::string KXRuntime::readIdentifier() {
    std::string_view identifier;
    if (!currentInputStream("readIdentifier").readIdentifier(identifier)) return {};
    // The reader hands out a view, which does not own its characters, so the result is copied into
    // a string of its own.
    return std::string(identifier);
}

std::string KXRuntime::readWord() {
    std::string_view word;
    if (!currentInputStream("readWord").readWord(word)) return {};
    return std::string(word);
}

bool KXRuntime::readIfEqualTo(const std::string& text) {
    return currentInputStream("readIfEqualTo").readIfEqualTo(text);
}

bool KXRuntime::readIfEqualToIgnoreCase(const std::string& text) {
    return currentInputStream("readIfEqualToIgnoreCase").readIfEqualToIgnoreCase(text);
}

bool KXRuntime::readIfEqualToIdentifier(const std::string& identifier) {
    return currentInputStream("readIfEqualToIdentifier").readIfEqualToIdentifier(identifier);
}

// On success the location is just past the text found, so the text itself is consumed along with
// what came before it.
bool KXRuntime::readNextText(const std::string& text) {
    // The stream's search asks an attached socket for more bytes as it goes.
    return currentInputStream("readNextText").findString(text);
}

std::string KXRuntime::readUptoJustOneChar(const std::string& characterSet) {
    std::string text;
    if (!currentInputStream("readUptoJustOneChar").readUptoJustOneChar(characterSet, text)) return {};
    return text;
}

// Reads into a local first, so a failure leaves the caller's text as it was. The node overload
// relies on this to put the old value back. The Python and Ada readers below work the same way.
bool KXRuntime::readString(std::string& text) {
    std::string literal;
    if (!currentInputStream("readString").readString(literal)) return false;
    text = std::move(literal);
    return true;
}

bool KXRuntime::readString(DtaScriptVariable* text) {
    // The lambda's std::string& argument selects the overload above, not this one, so there is no
    // recursion.
    return readIntoNode(text, [](std::string& t) { return readString(t); });
}

bool KXRuntime::readPythonString(std::string& text) {
    std::string literal;
    if (!currentInputStream("readPythonString").readPythonString(literal)) return false;
    text = std::move(literal);
    return true;
}

bool KXRuntime::readPythonString(DtaScriptVariable* text) {
    return readIntoNode(text, [](std::string& t) { return readPythonString(t); });
}

bool KXRuntime::readAdaString(std::string& text) {
    std::string literal;
    if (!currentInputStream("readAdaString").readAdaString(literal)) return false;
    text = std::move(literal);
    return true;
}

bool KXRuntime::readAdaString(DtaScriptVariable* text) {
    return readIntoNode(text, [](std::string& t) { return readAdaString(t); });
}

bool KXRuntime::readLine(std::string& line) {
    // At the end of input with nothing read the stream empties the line.
    return currentInputStream("readLine").readLine(line);
}

// Unlike the string readers, readLine works directly on the text it is given. When the stream
// empties the line at the end of input, that empty text replaces the node's old value although the
// result is false.
bool KXRuntime::readLine(DtaScriptVariable* line) {
    return readIntoNode(line, [](std::string& t) { return readLine(t); });
}

// The number changes only on success, which lets the node overload pass in the old value and get
// it back after a failure.
bool KXRuntime::readNumber(double& number) {
    double value = 0.0;
    if (!currentInputStream("readNumber").readDouble(value)) return false;
    number = value;
    return true;
}

bool KXRuntime::readNumber(DtaScriptVariable* number) {
    // The node is rewritten as a number even when nothing was read, so a
    // failed read turns a text that is not numeric into "0".
    double value = number != nullptr ? number->getDoubleValue() : 0.0;
    // With a null node the number is still consumed from the input, then dropped.
    const bool read = readNumber(value);
    if (number != nullptr) number->setValue(value);
    return read;
}

bool KXRuntime::skipBlanks() {
    return currentInputStream("skipBlanks").skipBlanks();
}

bool KXRuntime::skipSpaces() {
    return currentInputStream("skipSpaces").skipSpaces();
}

bool KXRuntime::skipEmptyCpp() {
    return currentInputStream("skipEmptyCpp").skipEmptyCpp();
}

bool KXRuntime::skipEmptyCppExceptDoxygen() {
    return currentInputStream("skipEmptyCppExceptDoxygen").skipEmptyCppExceptDoxygen();
}

bool KXRuntime::skipEmptyHTML() {
    return currentInputStream("skipEmptyHTML").skipEmptyHTML();
}

bool KXRuntime::skipEmptyLaTeX() {
    return currentInputStream("skipEmptyLaTeX").skipEmptyLaTeX();
}

// The fixed 0 carries no information; this and the functions below are registered as procedures.
int KXRuntime::goBack() {
    currentInputStream("goBack").goBack();
    return 0;
}

int KXRuntime::setInputLocation(int location) {
    currentInputStream("setInputLocation").setInputLocation(location);
    return 0;
}

int KXRuntime::attachInputToSocket(int socket) {
    attachInputStreamToSocket(KXExecutionContext::getInputStream(), socket);
    return 0;
}

// The socket number is ignored: the stream alone determines what is detached, whatever number the
// script passes.
int KXRuntime::detachInputFromSocket(int /*socket*/) {
    detachInputStreamFromSocket(KXExecutionContext::getInputStream());
    return 0;
}

} // namespace Quarnefold
