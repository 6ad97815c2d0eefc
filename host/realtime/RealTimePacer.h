#pragma once
// Keeps real time in step with the console's virtual time: real = base + virtual. When the
// console falls far behind (the machine slept, the process was stopped), the base moves so
// the game carries on from now instead of racing to catch up.
#include <cstdint>

namespace numirax::realtime {

class RealTimePacer {
public:
    static constexpr std::int64_t allowedLagNs = 200'000'000;

    explicit RealTimePacer(std::int64_t startRealNs = 0) : baseNs(startRealNs) {}

    std::int64_t RealFor(std::int64_t virtualNs) const { return baseNs + virtualNs; }
    std::int64_t VirtualAt(std::int64_t realNs) const { return realNs - baseNs; }

    // Moves the base when virtual `nowNs` lies more than the allowed lag behind `realNs`.
    void KeepUp(std::int64_t nowNs, std::int64_t realNs) {
        if (realNs - RealFor(nowNs) > allowedLagNs) baseNs = realNs - nowNs;
    }

    // Real time that did not count (a page hidden meanwhile): virtual time stood still.
    void Skip(std::int64_t realNs) { baseNs += realNs; }

private:
    std::int64_t baseNs;
};

}  // namespace numirax::realtime
