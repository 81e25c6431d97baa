// Text helpers shared by the text built-ins and by the callers above them
// that need the pieces of cutString without a node to put them in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Quarnefold {

/// Calls piece(view) for each piece of the text cut at every occurrence of
/// the separator, left to right. The piece after the last separator always
/// comes, so a text without the separator (or an empty separator) is one
/// piece, a separator at the end gives an empty last piece, and "" gives one
/// empty piece. The views point into the text.
template <class Piece>
void forEachPiece(std::string_view text, std::string_view separator, Piece&& piece) {
    if (!separator.empty()) {
        for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
            piece(text.substr(0, at));
            text.remove_prefix(at + separator.size());
        }
    }
    piece(text);
}

/// The list form of cutString: pieces receives the pieces (what it held before
/// is dropped). Answers 0, as every procedure does.
int cutString(const std::string& text, const std::string& separator, std::vector<std::string>& pieces);

} // namespace Quarnefold
