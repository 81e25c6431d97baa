// Conversions of the number tokens that the stream's scanners delimit. They
// never look at the locale: the library runs inside a JVM that sets one.
// TODO(numbers): forward to the shared decimal conversions once they exist.
#pragma once

#include <string_view>

namespace Quarnefold::textstreamnumbers {

/// An optional '-' and decimal digits; saturates at the 32-bit limits.
int parseInt(std::string_view text);
/// Optional sign, digits, optional point and digits, optional exponent, as
/// the stream's `readDouble` delimits them. Overflow gives an infinity,
/// underflow zero.
double parseDouble(std::string_view text);

} // namespace Quarnefold::textstreamnumbers
