// Reading an input file by name for a stream: the virtual file of that name
// first, then the disk, then, when asked, the include paths. The whole file
// is read to its end whatever stat says of its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Quarnefold {

enum class InputFileStatus : unsigned char {
    read,       ///< content and name filled
    notFound,   ///< searched along the include paths, opened nowhere
    cannotOpen, ///< the name as given does not open
    readError,  ///< opened, but a read failed
};

struct InputFile {
    std::string content;
    std::string fileName; ///< the name given, or the include-path candidate that opened
    bool isVirtual = false;
    int error = 0; ///< the system's error number when not read
};

/// Reads at most `maxBytes` bytes of the file. With `searchIncludePaths` a
/// name that fails is looked up along the include paths; failure is then
/// `notFound`, else `cannotOpen`.
InputFileStatus readInputFile(std::string_view name, bool searchIncludePaths, InputFile& file,
                              std::size_t maxBytes = SIZE_MAX);

} // namespace Quarnefold
