#pragma once
// What the console's operations cost in virtual time. The game's pauses are counted in steps,
// never timed; one step is one microsecond, so Delay(900000) lasts 0.9 s. The player's tick,
// which the hosts need too, is beside the host interface's Tone.
#include <cstdint>

namespace numirax::timing {

inline constexpr std::int64_t countingStepNs = 1'000;
inline constexpr std::int64_t drawnCharacterNs = 20'000;
inline constexpr std::int64_t cursorOperationNs = 5'000;
inline constexpr std::int64_t pollNs = 20'000;
// The console keeps pace with real time at least this often.
inline constexpr std::int64_t syncIntervalNs = 4'000'000;
// An idle poll (nothing queued, nothing changed) lets the host sleep at most this long.
inline constexpr std::int64_t idleWaitNs = 1'000'000'000;

}  // namespace numirax::timing
