// Chance, the clock, and the number conversions.
#include <cmath>

#include "console/Console.h"

namespace numirax {

float Console::RandomUnit() {
    randomState = (randomState * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(randomState) / 16777216.0f;
}

// The third and fourth 16-bit words of the double, combined, replace bits 8 to 23.
void Console::Reseed(double value) {
    auto bits = __builtin_bit_cast(std::uint64_t, value);  // std::bit_cast is missing from some libc++
    std::uint32_t word = static_cast<std::uint32_t>(((bits >> 32) ^ (bits >> 48)) & 0xFFFF);
    randomState = (randomState & 0xFF) | (word << 8);
}

float Console::ClockSeconds() {
    TimeOfDay t = host.LocalTime(nowNs);
    long hundredths = ((t.hours * 60L + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
    // The quotient in double is close enough that rounding it to single is the single
    // nearest the exact quotient.
    return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

double Floor(double value) { return std::floor(value); }

std::int16_t Console::RoundToInt16(double value) {
    double rounded = std::nearbyint(value);  // halves go to the even neighbour
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        FatalError("Dépassement de capacité"_cp437, FailSite::RoundToInt16);
    return static_cast<std::int16_t>(rounded);
}

// A counting loop with a single-precision counter; only its length matters.
void Console::BusyCount(float first, float last) {
    if (!(last >= first)) return;
    double steps = std::floor(static_cast<double>(last) - first) + 1;
    Spend(static_cast<std::int64_t>(steps) * timing::countingStepNs);
}

}  // namespace numirax
