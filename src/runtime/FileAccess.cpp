/*
 * Translates the outcomes of the lower-level file calls into what the built-ins report: exceptions
 * with fixed wording, an empty text, or small negative codes. Both readers go through
 * readInputFile and differ in the search flag they pass and in the statuses they forgive. No state
 * is kept between calls.
 */
#include "runtime/FileAccess.h"

#include <cerrno>

#include "UtlException.h"
#include "core/files/FileOpeners.h"
#include "core/files/InputFiles.h"

namespace Quarnefold {

std::string readFileAsStream(std::string_view file, std::size_t maxBytes, std::string* foundName) {
    InputFile input;
    switch (readInputFile(file, true, input, maxBytes)) {
    case InputFileStatus::read:
        break;
    case InputFileStatus::notFound:
        throw UtlException("impossible to find file \"" + std::string(file) + "\" into include paths");
    case InputFileStatus::cannotOpen:
        throw UtlException("impossible to open file \"" + input.fileName + "\" for reading");
    case InputFileStatus::readError:
        throw UtlException("an error has occurred while reading file \"" + input.fileName + "\"");
    }
    // Set on success only; when the read raises, the caller's string keeps its old value.
    if (foundName != nullptr) *foundName = std::move(input.fileName);
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return.
    return std::move(input.content);
}

std::string readOptionalFile(std::string_view file) {
    InputFile input;
    switch (readInputFile(file, false, input)) {
    case InputFileStatus::read:
        return std::move(input.content);
    // A file that opened but could not be read still raises; only the remaining statuses fall
    // through to the empty text, which looks the same as an empty file.
    case InputFileStatus::readError:
        throw UtlException("an error has occurred while reading file \"" + input.fileName + "\"");
    default:
        return std::string();
    }
}

void saveFileAsStream(std::string_view file, std::string_view content, bool append) {
    int error = 0;
    switch (saveFileContent(file, content, append, true, error)) {
    case SaveStatus::saved:
        return;
    case SaveStatus::cannotOpen:
        throw UtlException(std::string(append ? "unable to append a stream into file '"
                                              : "unable to copy a stream into file '") +
                           std::string(file) + "'");
    case SaveStatus::writeFailed:
        // The number stays 32, the C library's error indicator that scripts have always seen.
        throw UtlException(std::string(append ? "error [32] has occurred while appending bytes into file \""
                                              : "error [32] has occurred while saving bytes into file \"") +
                           std::string(file) + "\"");
    }
}

int fileStatusCode(int error, bool withInvalid) {
    // ENOTDIR means that a parent in the path is no directory, so it counts as a missing file.
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return -4;
    case EACCES:
    case EPERM:
    case EISDIR:
        return -2;
    case EMFILE:
        return -3;
    case EINVAL:
        return withInvalid ? -5 : -1;
    default:
        return -1;
    }
}

} // namespace Quarnefold
