#include "core/files/CanonicalPath.h"

#include <algorithm>
#include <vector>

namespace Quarnefold {

void convertBackslashes(std::string& text) {
    std::replace(text.begin(), text.end(), '\\', '/');
}

std::string computeCanonicalPath(std::string_view path, std::string_view currentDirectory) {
    if (path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1])) return std::string(path);
    std::string whole;
    if (path.empty() || !isPathSeparator(path[0])) {
        whole.reserve(currentDirectory.size() + 1 + path.size());
        whole.assign(currentDirectory);
        whole.push_back('/');
    }
    whole.append(path);
    convertBackslashes(whole);

    // Fold the parts; each kept part is remembered by where it starts in `result`.
    std::string result;
    result.reserve(whole.size());
    std::vector<std::size_t> starts;
    std::size_t i = 0;
    while (i < whole.size()) {
        std::size_t end = whole.find('/', i);
        if (end == std::string::npos) end = whole.size();
        std::string_view part(whole.data() + i, end - i);
        i = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!starts.empty()) {
                result.resize(starts.back());
                starts.pop_back();
            }
            continue;
        }
        starts.push_back(result.size());
        result.push_back('/');
        result.append(part);
    }
    if (result.empty()) result = "/";
    return result;
}

} // namespace Quarnefold
