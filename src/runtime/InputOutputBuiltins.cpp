/*
 * Declares the input and output built-ins as four constant tables, split by input or output and by
 * function or procedure. Each entry ties a script-visible name to a C++ function given as a
 * template argument, and the small helper templates add the kind of script that may use it.
 * Adapter functions stand in where the runtime's signature does not suit an entry. The accessors
 * at the end expose the tables as spans.
 */
#include "runtime/InputOutputBuiltins.h"

#include "KXRuntime.h"
#include "commands/Builtin.h"
#include "core/stream/UtlTextStream.h"
#include "runtime/CurrentStreams.h"

namespace Quarnefold {

namespace {

// The node readers take the variable created when it is missing, so that it
// receives what was read.
bool readStringInto(DtaScriptVariable& node) {
    // The runtime has two overloads of this name, one for a string and one for a node, and an
    // overloaded name cannot be deduced for the "auto" template parameter of the tables. This
    // wrapper gives the entry a single function, and the pointer argument picks the node overload.
    // The readers below do the same.
    return KXRuntime::readString(&node);
}
bool readPythonStringInto(DtaScriptVariable& node) {
    return KXRuntime::readPythonString(&node);
}
bool readAdaStringInto(DtaScriptVariable& node) {
    return KXRuntime::readAdaString(&node);
}
bool readLineInto(DtaScriptVariable& node) {
    return KXRuntime::readLine(&node);
}
bool readNumberInto(DtaScriptVariable& node) {
    // The node overload writes a number back even when the read fails, so the variable ends up
    // numeric either way.
    return KXRuntime::readNumber(&node);
}
int listFloatingLocations(DtaScriptVariable& list) {
    return KXRuntime::allFloatingLocations(&list);
}
// As KXRuntime::writeText, every byte written, but on a view: the text of a
// node or a constant is borrowed rather than copied.
int writeTextView(std::string_view text) {
    currentOutputStream("writeText").writeString(text);
    // A constant, as in the runtime's own procedures; the outcome of the write is not reported
    // through it.
    return 0;
}

// Input entries go through this helper or the next one. Calling function or procedure directly
// would leave out the restriction to parse scripts.
template <auto Fn>
Builtin scanning(const char* name) {
    return function<Fn>(name).parseScriptsOnly();
}
template <auto Fn>
Builtin scanningProcedure(const char* name) {
    return procedure<Fn>(name).parseScriptsOnly();
}
// The counterpart for output entries, restricted to template scripts.
template <auto Fn>
Builtin output(const char* name) {
    return function<Fn>(name).templateScriptsOnly();
}
template <auto Fn>
Builtin outputProcedure(const char* name) {
    return procedure<Fn>(name).templateScriptsOnly();
}

using K = KXRuntime;

// The name is written apart from the function and nothing checks that they agree, so a new entry
// needs both right. They differ on purpose for the adapters: "readLine" maps to readLineInto.
const Builtin inputFunctions[] = {
    scanning<&K::countInputCols>("countInputCols"),
    scanning<&K::countInputLines>("countInputLines"),
    scanning<&K::getInputFilename>("getInputFilename"),
    scanning<&K::getInputLocation>("getInputLocation"),
    scanning<&K::getLastReadChars>("getLastReadChars"),
    scanning<&K::lookAhead>("lookAhead"),
    scanning<&K::peekChar>("peekChar"),
    scanning<&readAdaStringInto>("readAdaString"),
    scanning<&K::readByte>("readByte"),
    scanning<&K::readBytes>("readBytes"),
    scanning<&K::readCChar>("readCChar"),
    scanning<&K::readChar>("readChar"),
    scanning<&K::readCharAsInt>("readCharAsInt"),
    scanning<&K::readChars>("readChars"),
    scanning<&K::readIdentifier>("readIdentifier"),
    scanning<&K::readIfEqualTo>("readIfEqualTo"),
    scanning<&K::readIfEqualToIgnoreCase>("readIfEqualToIgnoreCase"),
    scanning<&K::readIfEqualToIdentifier>("readIfEqualToIdentifier"),
    scanning<&readLineInto>("readLine"),
    scanning<&K::readNextText>("readNextText"),
    scanning<&readNumberInto>("readNumber"),
    scanning<&readPythonStringInto>("readPythonString"),
    scanning<&readStringInto>("readString"),
    scanning<&K::readUptoJustOneChar>("readUptoJustOneChar"),
    scanning<&K::readWord>("readWord"),
    scanning<&K::skipBlanks>("skipBlanks"),
    scanning<&K::skipSpaces>("skipSpaces"),
    scanning<&K::skipEmptyCpp>("skipEmptyCpp"),
    scanning<&K::skipEmptyCppExceptDoxygen>("skipEmptyCppExceptDoxygen"),
    scanning<&K::skipEmptyHTML>("skipEmptyHTML"),
    scanning<&K::skipEmptyLaTeX>("skipEmptyLaTeX"),
};

// These return a fixed 0, so they are listed as procedures rather than functions.
const Builtin inputProcedures[] = {
    scanningProcedure<&K::goBack>("goBack"),
    scanningProcedure<&K::setInputLocation>("setInputLocation"),
    scanningProcedure<&K::attachInputToSocket>("attachInputToSocket"),
    scanningProcedure<&K::detachInputFromSocket>("detachInputFromSocket"),
};

// The protected-area functions belong with the generation of the output
// file, which holds the areas; they are not in this table.
const Builtin outputFunctions[] = {
    output<&K::countOutputCols>("countOutputCols"),
    output<&K::countOutputLines>("countOutputLines"),
    output<&K::decrementIndentLevel>("decrementIndentLevel").withDefault(0, "1"),
    output<&K::equalLastWrittenChars>("equalLastWrittenChars"),
    output<&K::existFloatingLocation>("existFloatingLocation"),
    output<&K::flushOutputToSocket>("flushOutputToSocket"),
    output<&K::getFloatingLocation>("getFloatingLocation"),
    output<&K::getLastWrittenChars>("getLastWrittenChars"),
    output<&K::getMarkupKey>("getMarkupKey"),
    output<&K::getMarkupValue>("getMarkupValue"),
    output<&K::getOutputFilename>("getOutputFilename"),
    output<&K::getOutputLocation>("getOutputLocation"),
    output<&K::indentText>("indentText"),
    output<&K::newFloatingLocation>("newFloatingLocation"),
    output<&K::removeFloatingLocation>("removeFloatingLocation"),
};

// The default "1" applies to argument 0, so incrementIndentLevel can be called without one. Its
// opposite, decrementIndentLevel, has the same default but stands in the function table.
const Builtin outputProcedures[] = {
    outputProcedure<&writeTextView>("writeText"),
    outputProcedure<&K::writeTextOnce>("writeTextOnce"),
    outputProcedure<&K::writeBytes>("writeBytes"),
    outputProcedure<&K::insertText>("insertText"),
    outputProcedure<&K::insertTextOnce>("insertTextOnce"),
    outputProcedure<&K::insertTextToFloatingLocation>("insertTextToFloatingLocation"),
    outputProcedure<&K::insertTextOnceToFloatingLocation>("insertTextOnceToFloatingLocation"),
    outputProcedure<&K::overwritePortion>("overwritePortion"),
    outputProcedure<&K::setOutputLocation>("setOutputLocation"),
    outputProcedure<&K::setFloatingLocation>("setFloatingLocation"),
    outputProcedure<&listFloatingLocations>("allFloatingLocations"),
    outputProcedure<&K::incrementIndentLevel>("incrementIndentLevel").withDefault(0, "1"),
    outputProcedure<&K::resizeOutputStream>("resizeOutputStream"),
    outputProcedure<&K::attachOutputToSocket>("attachOutputToSocket"),
    outputProcedure<&K::detachOutputFromSocket>("detachOutputFromSocket"),
};

} // namespace

// The span borrows an array of static storage, so it stays valid while the program runs and the
// caller frees nothing. The entries are built by ordinary function calls at start-up, so a static
// initialiser in another source file must not count on them being ready. The same holds for the
// other three accessors.
std::span<const Builtin> inputFunctionTable() {
    return inputFunctions;
}
std::span<const Builtin> inputProcedureTable() {
    return inputProcedures;
}
std::span<const Builtin> outputFunctionTable() {
    return outputFunctions;
}
std::span<const Builtin> outputProcedureTable() {
    return outputProcedures;
}

} // namespace Quarnefold
