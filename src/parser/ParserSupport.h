// Small helpers shared by the parsers of the script language: located errors,
// blank skipping and the guard that keeps a deeply nested text from running
// the native stack out.
#pragma once

#include <string>
#include <string_view>

#include "UtlException.h"
#include "core/UtlTextStream.h"

namespace Quarnefold::parsing {

/// A syntax error at the stream's line: "line N, message".
[[noreturn]] inline void fail(UtlTextStream& stream, const std::string& message) {
    throw UtlException(stream, message);
}

inline void skip(UtlTextStream& stream) {
    stream.skipEmptyCpp();
}

/// Skips blanks and comments, then consumes `c` when it comes next.
inline bool accept(UtlTextStream& stream, char c) {
    stream.skipEmptyCpp();
    return stream.readIfEqualToChar(c);
}

/// Skips blanks and comments and requires `c`.
inline void expect(UtlTextStream& stream, char c, const std::string& message) {
    if (!accept(stream, c)) fail(stream, message);
}

/// Skips blanks and comments; the next byte without consuming it.
inline int peekAfterBlanks(UtlTextStream& stream) {
    stream.skipEmptyCpp();
    return stream.peekChar();
}

/// Raises a located error when the text nests deeper than the native stack
/// allows; every recursion of the parser passes here.
void checkNesting(UtlTextStream& stream);

/// The byte as it appears in messages: 'c', or "end of file".
std::string describeNext(int c);

} // namespace Quarnefold::parsing
