// The calendar clock, in local time.
#pragma once

#include <cstdint>

namespace Quarnefold::platform {

/// A broken-down local time: month 1-12, day 1-31, millis 0-999.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millis = 0;
};

/// The current local date and time, to the millisecond.
LocalDateTime localNow();

/// Seconds since the epoch, as the calendar clock gives them.
std::int64_t calendarSeconds();

} // namespace Quarnefold::platform
