/*
 * Compares, lowers and splits byte strings; the two public comparisons share compareLowered and
 * differ only in the limit they pass.
 */
#include "core/text/UtlStringUtilities.h"

#include <algorithm>

namespace Quarnefold {

namespace {

int compareLowered(std::string_view left, std::string_view right, std::size_t limit) {
    const std::size_t common = std::min({left.size(), right.size(), limit});
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned, bytes from 128 up sort after ASCII even where char is signed.
        const auto a = static_cast<unsigned char>(toLowerAscii(left[i]));
        const auto b = static_cast<unsigned char>(toLowerAscii(right[i]));
        if (a != b) return a < b ? -1 : 1;
    }
    // When the common bytes agree, the shorter side comes first, but only after both sizes are
    // capped: "abc" and "abd" with limit 2 are equal, and limit 0 makes any two texts equal.
    const std::size_t leftSize = std::min(left.size(), limit);
    const std::size_t rightSize = std::min(right.size(), limit);
    if (leftSize == rightSize) return 0;
    return leftSize < rightSize ? -1 : 1;
}

} // namespace

int compareIgnoreCaseN(std::string_view left, std::string_view right, int n) {
    return compareLowered(left, right, n < 0 ? 0 : static_cast<std::size_t>(n));
}

int compareIgnoreCase(std::string_view left, std::string_view right) {
    return compareLowered(left, right, std::string_view::npos);
}

std::string toLowerCase(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        c = toLowerAscii(c);
    return lowered;
}

bool splitAtFirstChar(std::string_view text, char separator, std::string& before, std::string& after) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) {
        before.assign(text);
        after.clear();
        return false;
    }
    // `before` is written while text is still needed, so text must not be a view into it.
    before.assign(text.substr(0, at));
    after.assign(text.substr(at));
    return true;
}

} // namespace Quarnefold
