// The generation header: the comment that starts a generated text when the
// project has a header text, and the comparison that ignores it, so that a
// file whose only change is the date of its header is left alone.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold {

/// What a generation header holds; `end` is the offset just after it, 0 when
/// the text has none.
struct DtaGenerationHeaderInfo {
    bool present = false;
    std::string generator;
    std::string version;
    std::string date;
    std::string scriptFile;
    /// The header's own text, as written after the script file.
    std::string comment;
    int end = 0;
};

/// The header for the project's current comment delimiters, text mode and
/// header text; empty when the header text is.
std::string composeGenerationHeader(const std::string& scriptFile);
/// As `composeGenerationHeader` for the given parts (`date` already formatted).
std::string composeGenerationHeader(std::string_view commentBegin, std::string_view commentEnd, bool dosMode,
                                    std::string_view headerText, std::string_view date,
                                    std::string_view scriptFile);

/// Reads a header at the start of `text` with the project's comment begin.
/// One-line headers are accepted bare or quoted, and with either line end.
DtaGenerationHeaderInfo readGenerationHeader(std::string_view text);
DtaGenerationHeaderInfo readGenerationHeader(std::string_view text, std::string_view commentBegin);

/// Whether both texts are equal once their headers are set aside. When they
/// differ, `position` is the end of the former header when the header texts
/// differ, -1 when the rests differ in length, else the offset in `former`
/// of the first differing byte.
bool equalsIgnoringGenerationHeader(std::string_view former, std::string_view fresh, int& position);
/// As above, for headers written with `commentBegin`.
bool equalsIgnoringGenerationHeader(std::string_view former, std::string_view fresh, int& position,
                                    std::string_view commentBegin);

} // namespace Quarnefold
