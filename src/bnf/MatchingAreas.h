// Matching areas: the spans of input that rule executions matched, kept in
// one pre-order vector (an area is followed by the areas of its subtree), so
// that backtracking is a truncation. Stored into the tree as "rules" and
// "areas".
#pragma once

#include <string_view>
#include <vector>

namespace Quarnefold {

class DtaScriptVariable;

/// An area as the store reads it; `size` counts the areas of its subtree.
struct BNFStoredArea {
    std::string_view signature;
    int begin;
    int end;
    int size;
};

/// Stores under target: "rules" gets one item per signature, "areas" one item
/// per position where a non-empty area begins or ends, with "begin" and "end"
/// lists of references to the rules' items. An empty area is left out with
/// its whole subtree. Storing again adds to what is there.
void storeMatchingAreas(DtaScriptVariable& target, const std::vector<std::string_view>& rules,
                        const std::vector<BNFStoredArea>& areas);

} // namespace Quarnefold
