/*
 * Adds up steady-clock ticks over the spans between start and stop; a time reading calls catchUp
 * first, so it also works while the timer runs.
 */
#include "core/text/UtlTimer.h"

#include <chrono>

namespace Quarnefold {

namespace {
using Clock = std::chrono::steady_clock;
}

UtlTimer::UtlTimer()
    : ticksPerMillisecond_(getFrequency() / 1000), frequency_(static_cast<double>(getFrequency())) {}

std::int64_t UtlTimer::getCounter() {
    return static_cast<std::int64_t>(Clock::now().time_since_epoch().count());
}

std::int64_t UtlTimer::getFrequency() {
    return static_cast<std::int64_t>(Clock::period::den / Clock::period::num);
}

void UtlTimer::start() {
    startCount_ = getCounter();
    running_ = true;
}

void UtlTimer::stop() {
    if (running_) elapsedCount_ += getCounter() - startCount_;
    running_ = false;
}

void UtlTimer::catchUp() {
    if (!running_) return;
    const std::int64_t now = getCounter();
    elapsedCount_ += now - startCount_;
    // The next span begins at the very reading just counted, so a later stop or catchUp neither
    // loses ticks nor counts them twice.
    startCount_ = now;
}

std::int64_t UtlTimer::getTimeInMillis() {
    catchUp();
    return elapsedCount_ / ticksPerMillisecond_;
}

double UtlTimer::getTimeInSeconds() {
    catchUp();
    return static_cast<double>(elapsedCount_) / frequency_;
}

} // namespace Quarnefold
