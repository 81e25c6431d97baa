// The rows of the file, path, directory and virtual-file built-ins. The
// directory listings fill their node, created when missing.
#include <string>

#include "KXRuntime.h"
#include "commands/Builtin.h"
#include "core/node/DtaScriptVariable.h"
#include "runtime/TopicTables.h"

namespace Quarnefold {

namespace {

// Scripts see the whole 64-bit size.
std::string fileSize(const std::string& file) {
    // As text, a size such as 5000000000 passes without being cut to 32 bits. A failure arrives
    // the same way, for instance "-4" for a missing file.
    return std::to_string(KXRuntime::fileSize(file));
}
// Spells out both parameters; the row supplies the length when a script leaves it out.
std::string loadFile(const std::string& file, int length) {
    return KXRuntime::loadFile(file, length);
}
// Takes its limit in bytes, as loadFile does, though the result has two digits for each byte.
std::string loadBinaryFile(const std::string& file, int length) {
    return KXRuntime::loadBinaryFile(file, length);
}
// An empty mode matches neither language, so the row's default leaves the decision to the file's
// extension.
bool indentFile(const std::string& file, const std::string& mode) {
    return KXRuntime::indentFile(file, mode);
}

// The reference says that a node must exist when the call is made; the runtime function takes its
// address. The other two listing wrappers follow the same pattern.
bool exploreDirectory(DtaScriptVariable& directory, const std::string& path, bool recursive) {
    return KXRuntime::exploreDirectory(&directory, path, recursive);
}
// No recursive flag here, unlike the wrappers before and after it.
bool scanDirectories(DtaScriptVariable& directory, const std::string& path, const std::string& pattern) {
    return KXRuntime::scanDirectories(&directory, path, pattern);
}
bool scanFiles(DtaScriptVariable& files, const std::string& path, const std::string& pattern,
               bool recursive) {
    return KXRuntime::scanFiles(&files, path, pattern, recursive);
}

// Changes the result type on a copy of the row and leaves the rest alone. It lets fileSize return
// text and still be announced as CPP_RESULT_INT.
Builtin withResult(Builtin row, int resultType) {
    row.resultType = resultType;
    return row;
}

// Positions given to withDefault count from 0, so 1 is the second parameter. The default "-1" for
// the two loading rows reaches byteLimit as a negative length and thus means the whole file.
// copySmartFile stands here and not among the procedures because its result tells whether anything
// was written.
const Builtin functionRows[] = {
    function<&KXRuntime::existFile>("existFile"),
    function<&KXRuntime::deleteFile>("deleteFile"),
    withResult(function<&fileSize>("fileSize"), CPP_RESULT_INT),
    function<&KXRuntime::fileLines>("fileLines"),
    function<&KXRuntime::fileMode>("fileMode"),
    function<&KXRuntime::fileCreation>("fileCreation"),
    function<&KXRuntime::fileLastAccess>("fileLastAccess"),
    function<&KXRuntime::fileLastModification>("fileLastModification"),
    function<&KXRuntime::changeFileTime>("changeFileTime"),
    function<&KXRuntime::chmod>("chmod"),
    function<&loadFile>("loadFile").withDefault(1, "-1"),
    function<&loadBinaryFile>("loadBinaryFile").withDefault(1, "-1"),
    function<&indentFile>("indentFile").withDefault(1, ""),
    function<&KXRuntime::copySmartFile>("copySmartFile"),

    function<&KXRuntime::canonizePath>("canonizePath"),
    function<&KXRuntime::relativePath>("relativePath"),
    function<&KXRuntime::resolveFilePath>("resolveFilePath"),
    function<&KXRuntime::getShortFilename>("getShortFilename"),
    function<&KXRuntime::pathFromPackage>("pathFromPackage"),
    function<&KXRuntime::getCurrentDirectory>("getCurrentDirectory"),
    function<&KXRuntime::changeDirectory>("changeDirectory"),
    function<&KXRuntime::createDirectory>("createDirectory"),
    function<&KXRuntime::existDirectory>("existDirectory"),

    function<&exploreDirectory>("exploreDirectory"),
    function<&scanDirectories>("scanDirectories"),
    function<&scanFiles>("scanFiles"),
    function<&KXRuntime::removeDirectory>("removeDirectory"),

    function<&KXRuntime::createVirtualFile>("createVirtualFile"),
    function<&KXRuntime::createVirtualTemporaryFile>("createVirtualTemporaryFile"),
    function<&KXRuntime::existVirtualFile>("existVirtualFile"),
    function<&KXRuntime::loadVirtualFile>("loadVirtualFile"),
    function<&KXRuntime::deleteVirtualFile>("deleteVirtualFile"),
};

// The first four return 0 or raise, so a script loses no information when it calls them without a
// result.
const Builtin procedureRows[] = {
    procedure<&KXRuntime::appendFile>("appendFile"),
    procedure<&KXRuntime::saveToFile>("saveToFile"),
    procedure<&KXRuntime::saveBinaryToFile>("saveBinaryToFile"),
    procedure<&KXRuntime::copyFile>("copyFile"),
    procedure<&KXRuntime::copySmartDirectory>("copySmartDirectory"),
};

} // namespace

// Hands out a view of the static rows, not a copy; its length follows the array, so a new row
// needs no count to be updated.
std::span<const Builtin> fileFunctions() {
    return functionRows;
}

// Kept apart from fileFunctions so that the caller receives functions and procedures as two
// separate sets.
std::span<const Builtin> fileProcedures() {
    return procedureRows;
}

} // namespace Quarnefold
