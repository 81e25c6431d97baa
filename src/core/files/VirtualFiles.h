// Virtual files: named texts held in memory that shadow the disk. A name in
// this store is a file for every open, existence test, save and append made
// through streams, whether or not a disk file of that name exists. Names are
// compared byte for byte, without any path normalisation.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold {

class UtlVirtualFiles {
public:
    UtlVirtualFiles() = delete;

    static bool existVirtualFile(std::string_view name);
    /// The content, or null; valid until that file is changed or removed.
    static const std::string* findVirtualFile(std::string_view name);
    /// Copies the content; false when there is no such file.
    static bool loadVirtualFile(std::string_view name, std::string& content);
    /// Creates the file or replaces its content.
    static void createVirtualFile(std::string_view name, std::string_view content);
    /// Replaces the content of an existing virtual file; false when there is none.
    static bool saveVirtualFile(std::string_view name, std::string_view content);
    /// Appends to an existing virtual file; false when there is none.
    static bool appendVirtualFile(std::string_view name, std::string_view text);
    static bool removeVirtualFile(std::string_view name);
    /// Stores the content under the first free name ".~#0", ".~#1", ... and
    /// returns that name; freed names are reused.
    static std::string createVirtualTemporaryFile(std::string_view content);
    /// A virtual file of that name, or a disk file that opens for reading.
    static bool existVirtualOrRealFile(std::string_view name);
    /// Forgets every virtual file (tests).
    static void clear();
};

} // namespace Quarnefold
