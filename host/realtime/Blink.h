#pragma once
// The VGA's blinking, the one rate every surface shows: in its 70 Hz text mode the cursor is
// shown for 8 refreshes and hidden for 8, blinking text (attribute bit 7) for 16 and 16. Both
// are shown in the first phase, from time 0.
#include <cstdint>
#include <limits>

namespace numirax::realtime {

inline constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

inline constexpr std::int64_t vgaRefreshNs = 14'268'000;  // 70.086 Hz
inline constexpr std::int64_t cursorPhaseNs = 8 * vgaRefreshNs;
inline constexpr std::int64_t textBlinkPhaseNs = 16 * vgaRefreshNs;

// Whether what blinks with phases of `phaseNs` is shown at `nowNs`.
constexpr bool BlinkShown(std::int64_t nowNs, std::int64_t phaseNs) {
    return nowNs < 0 || (nowNs / phaseNs) % 2 == 0;
}

// When what blinks with phases of `phaseNs` next turns on or off, after `nowNs`.
constexpr std::int64_t NextBlinkNs(std::int64_t nowNs, std::int64_t phaseNs) {
    return nowNs < 0 ? phaseNs : (nowNs / phaseNs + 1) * phaseNs;
}

}  // namespace numirax::realtime
