// Opening files for writing by name, with the creation of the directories
// that a path needs, and the save of a whole content that every stream and
// writer goes through.
#pragma once

#include <string>
#include <string_view>

#include "platform/File.h"

namespace Quarnefold {

/// Creates the directory of every prefix of `path` that ends just before a
/// '/' or '\\' (the part after the last separator is the file name). True
/// when the last creation succeeded, so false when that directory already
/// existed or the path holds no separator.
bool createDirectoriesForFile(std::string_view path);

/// Reading and writing, truncated; on failure creates the directories and
/// tries once more; still failing, throws "Unable to create file \"name\""
/// when `throwOnFailure`, else gives a file that is not open.
platform::File createIOFileStream(std::string_view name, bool throwOnFailure);
/// Reading and writing, truncated; with `createDirectories`, one more try after
/// `createDirectoriesForFile`.
platform::File openIOFileStream(std::string_view name, bool createDirectories);
/// Reading; not open for an empty name, a directory or a file that cannot be opened.
platform::File openInputFileStream(std::string_view name);
/// Writing, truncated; with `createDirectories`, one more try after
/// `createDirectoriesForFile`.
platform::File openOutputFileStream(std::string_view name, bool createDirectories);
/// Writing at the end.
platform::File openAppendFileStream(std::string_view name);

enum class SaveStatus : unsigned char {
    saved,
    cannotOpen,  ///< the file could not be created or opened
    writeFailed, ///< a write or the close failed: the file is incomplete
};

/// Writes `content`, every byte, as the whole file or at its end. An existing
/// virtual file of that name takes the content instead of the disk. With
/// `createDirectories` a file that cannot be opened gets its directories
/// created and one more try. `error` gets the system's error number.
SaveStatus saveFileContent(std::string_view name, std::string_view content, bool append,
                           bool createDirectories, int& error);

} // namespace Quarnefold
