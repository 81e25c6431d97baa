// What the file built-ins share: reading a file as a stream would (virtual
// file, disk, include paths) and saving as a stream would, with the stream's
// error messages, and the status codes of a failed system call.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold {

/// Every byte of the file, at most `maxBytes` (npos: all): a virtual file of
/// that name, else the disk file, else along the include paths. Raises the
/// stream's "impossible to find file" or read error. `foundName` gets the
/// name under which it was found.
std::string readFileAsStream(std::string_view file, std::size_t maxBytes = std::string::npos,
                             std::string* foundName = nullptr);

/// The file under its own name only (virtual or disk); "" when it is missing
/// or cannot be opened, as an optional input.
std::string readOptionalFile(std::string_view file);

/// Saves or appends every byte, directories created, into the existing
/// virtual file of that name or the disk file; raises the stream's save or
/// append error.
void saveFileAsStream(std::string_view file, std::string_view content, bool append);

/// The status code of a failed file call: -4 no such file, -2 access denied
/// (a directory too), -3 too many open files, -5 invalid argument (when
/// `withInvalid`), -1 anything else.
int fileStatusCode(int error, bool withInvalid = false);

} // namespace Quarnefold
