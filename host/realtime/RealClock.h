#pragma once
// The machine's clocks as the real surfaces read them: a steady clock for pacing, and the
// local time of day for the game's reseed.
#include <time.h>

#include <cstdint>

#include "host/Host.h"

namespace numirax {

// Steady nanoseconds (never set back); safe in a signal handler.
inline std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline TimeOfDay LocalTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10'000'000)};
}

}  // namespace numirax
