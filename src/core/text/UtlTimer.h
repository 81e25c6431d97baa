// The stopwatch of commands, delay blocks, whole runs and the profiler.
#pragma once

#include <cstdint>

namespace Quarnefold {

/// Accumulates the time between start and stop on the monotonic clock; one
/// clock read per start or stop.
class UtlTimer {
public:
    UtlTimer();

    /// The current value of the monotonic counter, in ticks.
    static std::int64_t getCounter();
    /// Ticks per second.
    static std::int64_t getFrequency();

    void start();
    void stop();
    bool isRunning() const { return running_; }
    /// Milliseconds accumulated so far; a running timer is brought up to
    /// date and keeps running.
    std::int64_t getTimeInMillis();
    /// The same in seconds.
    double getTimeInSeconds();

private:
    void catchUp();

    std::int64_t startCount_ = 0;
    std::int64_t elapsedCount_ = 0;
    std::int64_t ticksPerMillisecond_;
    double frequency_;
    bool running_ = false;
};

} // namespace Quarnefold
