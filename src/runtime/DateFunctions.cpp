// The date built-ins. Dates travel as texts; each call reads them into
// UtlDate values and writes the result back, so nothing lives between calls.
#include "KXRuntime.h"
#include "core/project/DtaGlobalProject.h"
#include "core/text/UtlDate.h"

namespace Quarnefold {

namespace {

constexpr const char* kStandardFormat = "%d%b%Y%| %H:%M:%S%|.%L";

// Only getNow sees it: the date reader's "today" always follows the clock.
std::string& frozenNow() {
    static std::string now;
    return now;
}

UtlDate readStandard(const std::string& date) {
    return UtlDate::getDateFromFormat(date, kStandardFormat);
}

// As much of the time as is not zero.
std::string writeComputed(const UtlDate& date) {
    if (date.getMillis() > 0) return date.formatDate("%d%b%Y %H:%M:%S.%L");
    if (date.getHour() != 0 || date.getMinute() != 0 || date.getSecond() != 0) {
        return date.formatDate("%d%b%Y %H:%M:%S");
    }
    return date.formatDate("%d%b%Y");
}

} // namespace

std::string KXRuntime::addToDate(const std::string& date, const std::string& format,
                                 const std::string& shifting) {
    UtlDate value = readStandard(date);
    value.addDateFromFormat(shifting, format);
    return writeComputed(value);
}

int KXRuntime::compareDate(const std::string& date1, const std::string& date2) {
    const UtlDate first = readStandard(date1);
    const UtlDate second = readStandard(date2);
    if (first < second) return -1;
    if (first > second) return 1;
    return 0;
}

std::string KXRuntime::completeDate(const std::string& date, const std::string& format) {
    return writeComputed(UtlDate::getDateFromFormat(date, format));
}

std::string KXRuntime::formatDate(const std::string& date, const std::string& format) {
    return readStandard(date).formatDate(format);
}

std::string KXRuntime::getNow() {
    const std::string& frozen = frozenNow();
    return frozen.empty() ? UtlDate().toString() : frozen;
}

int KXRuntime::setNow(const std::string& now) {
    if (!now.empty()) readStandard(now); // refuse an unreadable date before changing anything
    frozenNow() = now;
    return 0;
}

double KXRuntime::getLastDelay() {
    return DtaGlobalProject::getInstance().getLastDelay();
}

void KXRuntime::setLastDelay(double seconds) {
    DtaGlobalProject::getInstance().setLastDelay(seconds);
}

} // namespace Quarnefold
