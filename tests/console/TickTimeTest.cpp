// The player's ticks as virtual time, over the hours a title screen can play its tune.
#include <gtest/gtest.h>

#include "host/Host.h"

namespace numirax {
namespace {

TEST(TickTime, StaysExactPastTwoHoursOfTicks) {
    static_assert(timing::TicksToNs(4'503'800) == 7'730'419'886'354);  // 2 h 8 min
    EXPECT_EQ(timing::TicksToNs(10'000'000), 17'164'216'631'187);
    EXPECT_EQ(timing::TicksToNs(1'193'180LL * 1000), 2'048'000'000'000'000);
    EXPECT_EQ(timing::TicksToNs(561), 561 * timing::tickNumerator / timing::tickDenominator);
}

}  // namespace
}  // namespace numirax
