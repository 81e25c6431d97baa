// English month and weekday names of the date texts, in lower case.
#pragma once

#include <string_view>

namespace Quarnefold {

/// "january" ... "december" for 1-12; "" otherwise.
constexpr std::string_view monthName(int month) {
    constexpr std::string_view names[] = {"january",   "february", "march",    "april",
                                          "may",       "june",     "july",     "august",
                                          "september", "october",  "november", "december"};
    return month >= 1 && month <= 12 ? names[month - 1] : std::string_view();
}

/// "sunday" ... "saturday" for 0-6; "" otherwise.
constexpr std::string_view weekdayName(int weekday) {
    constexpr std::string_view names[] = {"sunday",   "monday", "tuesday", "wednesday",
                                          "thursday", "friday", "saturday"};
    return weekday >= 0 && weekday <= 6 ? names[weekday] : std::string_view();
}

} // namespace Quarnefold
