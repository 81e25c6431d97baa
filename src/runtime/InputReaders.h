// The token readers that grammars call on every match attempt: end of line,
// complete identifier, integer and number. They answer a view into the
// input's content, empty when nothing matches, so a mismatch costs no
// allocation. A view is valid until the next write to that stream.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold {

class UtlTextStream;

/// Decimal digits, possibly none; the first other byte stays unread.
std::string_view scanDigits(UtlTextStream& input);
/// "\r\n" or "\n"; a lone carriage return stays unread.
std::string_view scanEndOfLine(UtlTextStream& input);
/// An identifier, unless letters (or '_', then digits) stand right before
/// the cursor, so that the identifier would only be the tail of a word.
std::string_view scanCompleteIdentifier(UtlTextStream& input);
/// An optional '-' and at least one digit.
std::string_view scanInteger(UtlTextStream& input);
/// ['+'] ['-'] digits ['.' digits] or ['+'] '.' digits, then an optional
/// exponent; "5." is a number, ".", "+.", "+" and "-" alone are not.
std::string_view scanNumeric(UtlTextStream& input);

/// The error of a grammar token that does not match at the input location:
/// the word found there (stretched back to its start) or the byte read, or
/// the end of the input; `message`, when given, follows. Never returns.
[[noreturn]] [[gnu::cold]] void throwTokenMismatch(UtlTextStream& input, const std::string& token,
                                                   const char* message);

} // namespace Quarnefold
