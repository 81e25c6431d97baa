// The lines of a conditional protected area. An area whose condition fails is
// kept commented out, each line behind "##ifdef DEFINES##"; when it holds, each
// such line gets an active copy between "##temporary" lines, which the next
// regeneration drops before it decides again.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Quarnefold {

struct DtaCommentDelimiters {
    std::string begin;     ///< the project's comment begin
    std::string end;       ///< the project's comment end
    std::string markerEnd; ///< the end of the marker lines written
};

/// Whether a property is set for the run.
using DtaPropertyTest = std::function<bool(std::string_view name)>;

/// A name, or '!' and a name.
bool conditionHolds(std::string_view defines, const DtaPropertyTest& isSet);

/// The text with every line that does not begin with the comment begin put
/// behind the prefix; a last run of blanks only stays as it is.
std::string commentOutLines(std::string_view text, std::string_view defines,
                            const DtaCommentDelimiters& comments);

/// The text with its "##ifdef"/"##ifndef" lines resolved: a line whose
/// condition holds is followed by its active copy between temporary lines, and
/// the copies of the last regeneration are dropped. Marks that are not whole
/// are ordinary text.
std::string resolveConditionalLines(std::string_view text, const DtaCommentDelimiters& comments,
                                    const DtaPropertyTest& isSet);

/// The text without the active copies that the last regeneration made.
std::string dropTemporaryCopies(std::string_view text, const DtaCommentDelimiters& comments);

} // namespace Quarnefold
