#include "core/files/FileNamePattern.h"

#include "core/text/Ascii.h"

namespace Quarnefold {

bool matchesFileNamePattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*") return true;
    // Greedy walk that backs up to the last '*' on a mismatch: linear for one
    // star, and never exponential.
    std::size_t n = 0, p = 0;
    std::size_t starPattern = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || Ascii::toLower(pattern[p]) == Ascii::toLower(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace Quarnefold
