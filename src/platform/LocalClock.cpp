/*
 * Reads the system's calendar clock, which can be set back or forward, so differences between two
 * readings are no reliable measure of elapsed time.
 */
#include "platform/LocalClock.h"

#include <ctime>

namespace Quarnefold::platform {

LocalDateTime localNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    LocalDateTime result;
    // A failed conversion yields the defaults, 1970-01-01 00:00:00.
    if (::localtime_r(&now.tv_sec, &local) == nullptr) return result;
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    // A leap second shows as second 60; dates know only 0-59.
    result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    result.millis = static_cast<int>(now.tv_nsec / 1000000);
    return result;
}

std::int64_t calendarSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace Quarnefold::platform
