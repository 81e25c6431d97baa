// The include paths: directories in which a relative file name is looked up
// after the name itself has failed, in the order of the list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"

namespace Quarnefold {

class UtlIncludePaths {
public:
    UtlIncludePaths() = delete;

    /// Each entry ends with '/' or '\\', as setting the include paths leaves it.
    static const std::vector<std::string>& getIncludePaths();
    static void setIncludePaths(std::vector<std::string> paths);

    /// Whether a name that fails as given is looked up along the include
    /// paths: it neither begins with '/' nor has ':' as second character. A
    /// name beginning with '\\' is searched like a relative one.
    static bool isSearchable(std::string_view name);

    /// Tries the name, then each include path followed by the name, until
    /// `attempt(candidate)` returns true; `found` is that candidate.
    template <class Attempt>
    static bool lookup(std::string_view name, std::string& found, Attempt&& attempt) {
        found.assign(name);
        if (attempt(found)) return true;
        if (!name.empty() && isSearchable(name)) {
            for (const std::string& path : getIncludePaths()) {
                found.assign(path).append(name);
                if (attempt(found)) return true;
            }
        }
        found.clear();
        return false;
    }

    /// True for a virtual file of that name (`found` = the name) or a disk
    /// file that opens for reading along the lookup order (`found` = its path).
    static bool existInputFileFromIncludePath(std::string_view name, std::string& found);
    /// The disk file of the lookup order that opens first; not open when none does.
    static platform::File openInputFileStreamFromIncludePath(std::string_view name, std::string& found);
    /// Whether a disk file opens for reading (directories never do).
    static bool canOpenForReading(std::string_view name);
};

} // namespace Quarnefold
