// Directory listings, in an order that does not depend on the file system:
// generated files must not differ from one run to the next.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"

namespace Quarnefold::platform {

struct DirectoryEntry {
    std::string name;
    FileKind kind = FileKind::other; ///< what a symbolic link leads to; `other` when it leads nowhere
    bool isLink = false;
};

/// Lists the directory `name` ("" is the current directory), without "." and
/// "..", sorted by name with ASCII case ignored, then by bytes. The kind comes
/// from the directory itself where the file system tells it.
bool listDirectory(std::string_view name, std::vector<DirectoryEntry>& entries, int& error);

/// The listing order: ASCII case ignored, then bytes as unsigned.
bool precedesInListing(std::string_view a, std::string_view b);

} // namespace Quarnefold::platform
