#include <gtest/gtest.h>

#include "host/realtime/RealTimePacer.h"

namespace numirax::realtime {
namespace {

constexpr std::int64_t ms = 1'000'000;

TEST(RealTimePacer, SmallLagIsMadeUpButALongStopMovesTheBase) {
    RealTimePacer pacer(1000 * ms);
    EXPECT_EQ(pacer.RealFor(50 * ms), 1050 * ms);
    // Behind by 150 ms: the console catches up by running, the mapping stays.
    pacer.KeepUp(50 * ms, 1200 * ms);
    EXPECT_EQ(pacer.VirtualAt(1200 * ms), 200 * ms);
    // Behind by ten seconds (a stop): virtual now is real now from here on.
    pacer.KeepUp(50 * ms, 11'050 * ms + 1);
    EXPECT_EQ(pacer.VirtualAt(11'050 * ms + 1), 50 * ms);
    // Ahead of real time never moves the base: the host sleeps instead.
    pacer.KeepUp(5000 * ms, 11'060 * ms);
    EXPECT_EQ(pacer.RealFor(5000 * ms), 16'000 * ms + 1);
}

}  // namespace
}  // namespace numirax::realtime
