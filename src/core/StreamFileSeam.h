// The few file services the text stream needs: virtual files that shadow the
// disk, the include-path search and the openers. Kept behind this seam so the
// stream has one place where it touches the file system.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Quarnefold::streamfiles {

/// The content of the virtual file `name`, or null when there is none.
std::string* findVirtualFile(const std::string& name);
/// Creates or replaces the virtual file `name`.
void setVirtualFile(const std::string& name, std::string_view content);
/// Forgets the virtual file `name`; false when there was none.
bool removeVirtualFile(const std::string& name);

/// The ordered directories searched for relative names, each ending with a
/// separator.
std::vector<std::string>& includePaths();

/// Opens a disk file in a C mode ("rb", "wb", "ab", "w+b"). A directory is
/// a file that cannot be opened. Backslashes act as separators.
std::FILE* openFile(const std::string& name, const char* mode);
/// The first candidate that opens for reading: the name itself, then, for a
/// relative name, each include path followed by it. Empty when none opens.
std::string findInIncludePaths(const std::string& name);
/// Creates every directory of the path before its file name; true when the
/// last creation succeeded.
bool createDirectoriesForFile(const std::string& path);
/// The size of an open regular file, or -1 when it cannot be told.
long long sizeOfOpenFile(std::FILE* file);

} // namespace Quarnefold::streamfiles
