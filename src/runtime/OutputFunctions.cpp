// The output built-ins of templates: writing, insertion at positions and at
// floating locations, indentation, truncation and the queries on what was
// written. The stream does the work; these add the range checks and the
// errors that scripts see.
#include <string>

#include "KXRuntime.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/Ascii.h"
#include "core/text/Escapes.h"
#include "core/text/HexText.h"
#include "runtime/CurrentStreams.h"

namespace Quarnefold {

namespace {

int lengthOf(const std::string& text) {
    if (text.size() > static_cast<std::size_t>(UtlTextStream::MAX_SIZE))
        throw UtlException("a text stream cannot hold more than " + std::to_string(UtlTextStream::MAX_SIZE) +
                           " bytes");
    return static_cast<int>(text.size());
}

[[noreturn]] void raiseRefused(const char* what, const std::string& text, int location,
                               const UtlTextStream& stream) {
    throw UtlException(std::string("unable to ") + what + " \"" + composeCLikeString(text) +
                       "\" at position " + std::to_string(location) + "/" + std::to_string(stream.getSize()));
}

bool insideContent(const UtlTextStream& stream, int location) {
    return location >= 0 && location <= stream.getSize();
}

/// The stream that holds the floating location, itself or one that owns it.
UtlTextStream& floatingHolder(const std::string& name, int& position, const char* function) {
    UtlTextStream* holder = nullptr;
    position = currentOutputStream(function).getFloatingLocation(name, holder);
    if (holder == nullptr) throw UtlException("the floating location '" + name + "' doesn't exist");
    return *holder;
}

} // namespace

// --- writing ---

int KXRuntime::writeText(const char* text) {
    currentOutputStream("writeText").writeText(text);
    return 0;
}

int KXRuntime::writeText(const std::string& text) {
    currentOutputStream("writeText").writeBinaryData(text.data(), lengthOf(text));
    return 0;
}

int KXRuntime::writeBinaryData(const char* data, int length) {
    UtlTextStream& output = currentOutputStream("writeBinaryData");
    if (data != nullptr && length > 0) output.writeBinaryData(data, length);
    return 0;
}

int KXRuntime::writeTextOnce(const std::string& text) {
    const std::size_t nul = text.find('\0');
    currentOutputStream("writeTextOnce").writeTextOnce(std::string_view(text).substr(0, nul));
    return 0;
}

int KXRuntime::writeBytes(const std::string& hexText) {
    UtlTextStream& output = currentOutputStream("writeBytes");
    if (hexText.size() % 2 != 0)
        throw UtlException("writeBytes(\"" + hexText + "\"): a binary content cannot have an odd length");
    std::string bytes(hexText.size() / 2, '\0');
    if (!hexToBytes(hexText, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()))
        throw UtlException(
            "writeBytes(...): about the binary content, invalid hexadecimal digit encountered");
    if (!bytes.empty()) output.writeBinaryData(bytes.data(), lengthOf(bytes));
    return 0;
}

// --- insertion ---

int KXRuntime::insertText(int location, const std::string& text) {
    UtlTextStream& output = currentOutputStream("insertText");
    if (!output.insertText(text, location, 0)) raiseRefused("insert", text, location, output);
    return 0;
}

int KXRuntime::insertTextOnce(int location, const std::string& text) {
    UtlTextStream& output = currentOutputStream("insertTextOnce");
    // A text inserted before is skipped silently, but a bad location is an
    // error either way.
    if (!output.insertTextOnce(text, location, 0) && !insideContent(output, location))
        raiseRefused("insert", text, location, output);
    return 0;
}

int KXRuntime::insertTextToFloatingLocation(const std::string& name, const std::string& text) {
    int position = 0;
    UtlTextStream& holder = floatingHolder(name, position, "insertTextToFloatingLocation");
    if (!holder.insertText(text, position, 0)) raiseRefused("insert", text, position, holder);
    return 0;
}

int KXRuntime::insertTextOnceToFloatingLocation(const std::string& name, const std::string& text) {
    int position = 0;
    UtlTextStream& holder = floatingHolder(name, position, "insertTextOnceToFloatingLocation");
    if (!holder.insertTextOnce(text, position, 0) && !insideContent(holder, position))
        raiseRefused("insert", text, position, holder);
    return 0;
}

int KXRuntime::overwritePortion(int location, const std::string& text, int size) {
    UtlTextStream& output = currentOutputStream("overwritePortion");
    if (size < 0) size = 0;
    if (!output.insertText(text, location, size)) raiseRefused("overwrite", text, location, output);
    return 0;
}

// --- positions and floating locations ---

int KXRuntime::setOutputLocation(int location) {
    UtlTextStream& output = currentOutputStream("setOutputLocation");
    output.setOutputLocation(location == -1 ? output.getSize() : location);
    return 0;
}

int KXRuntime::setFloatingLocation(const std::string& name, int location) {
    currentOutputStream("setFloatingLocation").setFloatingLocation(name, location);
    return 0;
}

bool KXRuntime::newFloatingLocation(const std::string& name) {
    return currentOutputStream("newFloatingLocation").newFloatingLocation(name);
}

int KXRuntime::removeFloatingLocation(const std::string& name) {
    UtlTextStream* holder = nullptr;
    return currentOutputStream("removeFloatingLocation").removeFloatingLocation(name, holder);
}

int KXRuntime::getFloatingLocation(const std::string& name) {
    UtlTextStream& output = currentOutputStream("getFloatingLocation");
    UtlTextStream* holder = nullptr;
    const int position = output.getFloatingLocation(name, holder);
    if (holder == nullptr) throw UtlException("the floating area '" + name + "' doesn't exist.");
    if (holder != &output)
        throw UtlException("the floating area '" + name +
                           "' was put in a precedent markup area, but not in this one.");
    return position;
}

bool KXRuntime::existFloatingLocation(const std::string& name, bool parentToo) {
    UtlTextStream& output = currentOutputStream("existFloatingLocation");
    if (output.getFloatingLocations().contains(name)) return true;
    if (!parentToo) return false;
    UtlTextStream* holder = nullptr;
    output.getFloatingLocation(name, holder);
    return holder != nullptr;
}

int KXRuntime::allFloatingLocations(DtaScriptVariable* list) {
    // Floating locations live on output streams: the output is listed.
    UtlTextStream& output = currentOutputStream("allFloatingLocations");
    if (list == nullptr) return 0;
    for (const auto& [name, position] : output.getFloatingLocations())
        list->addItem(name)->setValue(position);
    return 0;
}

// --- indentation and size ---

int KXRuntime::incrementIndentLevel(int level) {
    currentOutputStream("incrementIndentLevel").incrementIndentLevel(level);
    return 0;
}

bool KXRuntime::decrementIndentLevel(int level) {
    return currentOutputStream("decrementIndentLevel").decrementIndentLevel(level);
}

int KXRuntime::resizeOutputStream(int size) {
    // The stream refuses anything but a true cut.
    currentOutputStream("resizeOutputStream").resize(size);
    return 0;
}

bool KXRuntime::indentText(const std::string& mode) {
    UtlTextStream& output = currentOutputStream("indentText");
    if (!Ascii::equalsIgnoreCase(mode, "c++") && !Ascii::equalsIgnoreCase(mode, "java"))
        throw UtlException(
            "function 'indentText(<mode>)' works on C++ and JAVA only at the present time, so '" + mode +
            "' is refused");
    return output.indentAsCpp();
}

// --- queries ---

int KXRuntime::countOutputCols() {
    return currentOutputStream("countOutputCols").getOutputColumnNumber();
}

int KXRuntime::countOutputLines() {
    return currentOutputStream("countOutputLines").getOutputLineNumber();
}

int KXRuntime::getOutputLocation() {
    return currentOutputStream("getOutputLocation").getOutputLocation();
}

std::string KXRuntime::getOutputFilename() {
    return currentOutputStream("getOutputFilename").getFileName();
}

std::string KXRuntime::getLastWrittenChars(int length) {
    return currentOutputStream("getLastWrittenChars").getLastWrittenChars(length);
}

bool KXRuntime::equalLastWrittenChars(const std::string& text) {
    const UtlTextStream& output = currentOutputStream("equalLastWrittenChars");
    const std::size_t location = static_cast<std::size_t>(output.getOutputLocation());
    if (text.size() > location) return false;
    return output.view().substr(location - text.size(), text.size()) == text;
}

std::string KXRuntime::getMarkupKey() {
    return DtaGlobalProject::getInstance().getMarkupKey();
}

std::string KXRuntime::getMarkupValue() {
    return DtaGlobalProject::getInstance().getMarkupValue();
}

} // namespace Quarnefold
