/*
 * Checks the console's random numbers, clock, rounding and busy counting against exact values. A
 * Rig holds the host and makes the Console from it, so the host is set up before Make. The random
 * state belongs to the console: a fresh rig starts the sequence again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/Screen.h"

namespace numirax {
namespace {

using testing::Rig;

TEST(Chance, FirstValuesFromTheStartState) {
    Rig rig;
    Console& console = rig.Make();
    EXPECT_EQ(console.RandomState(), 327680u);
    EXPECT_EQ(console.RandomUnit(), 11837123.0f / 16777216);
    EXPECT_EQ(console.RandomUnit(), 8949370.0f / 16777216);
    EXPECT_EQ(console.RandomUnit(), 9722709.0f / 16777216);
}

// Two rigs, so both lists begin at the start state: the first draw, about 0.70555, gives
// Floor(10.58) + 1 = 11 and Floor(705.5) + 1 = 706.
TEST(Chance, FirstTenColoursAndNumbers) {
    Rig colours, numbers;
    Console& forColours = colours.Make();
    Console& forNumbers = numbers.Make();
    std::vector<double> drawnColours, drawnNumbers;
    for (int i = 0; i < 10; ++i) {
        drawnColours.push_back(Floor(forColours.RandomUnit() * 15.0) + 1);
        drawnNumbers.push_back(Floor(forNumbers.RandomUnit() * 1000.0) + 1);
    }
    EXPECT_EQ(drawnColours, (std::vector<double>{11, 9, 9, 5, 5, 12, 1, 12, 13, 11}));
    EXPECT_EQ(drawnNumbers, (std::vector<double>{706, 534, 580, 290, 302, 775, 15, 761, 815, 710}));
}

// The low byte 0xEF outlives both calls. 0x58E5 equals 0x40E5 xor 0x1800, the halves of the upper
// 32 bits of 43200 as a double.
TEST(Chance, ReseedReplacesBitsEightToTwentyThree) {
    Rig rig;
    Console& console = rig.Make();
    console.SetRandomState(0xABCDEF);
    console.Reseed(0);
    EXPECT_EQ(console.RandomState(), 0x0000EFu);
    console.Reseed(43200);
    EXPECT_EQ(console.RandomState(), 0x58E5EFu);
}

TEST(Chance, ClockSecondsAtBothEndsOfTheDay) {
    Rig midnight;
    midnight.host.startTime = {0, 0, 0, 0};
    EXPECT_EQ(midnight.Make().ClockSeconds(), 0.0f);
    Rig lastHundredth;
    lastHundredth.host.startTime = {23, 59, 59, 99};
    // The float nearest 86399.99: floats of this size lie 1/128 apart, and 127/128 is 0.9921875.
    EXPECT_EQ(lastHundredth.Make().ClockSeconds(), 86399.9921875f);
}

TEST(Chance, FloorAndRoundingToSixteenBits) {
    EXPECT_EQ(Floor(-0.5), -1);
    EXPECT_EQ(Floor(2.7), 2);
    EXPECT_EQ(Floor(-2.5), -3);
    Rig rig;
    Console& console = rig.Make();
    struct Case {
        double value;
        int rounded;
    };
    // Halves go to the even neighbour, so -32768.5 still fits, while 32767.5 below would become
    // 32768 and ends the program.
    for (Case c : {Case{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-32768.5, -32768}, {32767.4, 32767}})
        EXPECT_EQ(console.RoundToInt16(c.value), c.rounded) << c.value;

    Rig overflow;
    overflow.host.start.outputIsConsole = false;
    EXPECT_THROW(overflow.Make().RoundToInt16(32767.5), ProgramEnd);
    EXPECT_NE(overflow.host.report.find("Dépassement de capacité"), std::string::npos) << overflow.host.report;
}

TEST(Chance, BusyCountSpendsOneStepPerValue) {
    Rig rig;
    Console& console = rig.Make();
    console.BusyCount(1, 900000);
    EXPECT_EQ(console.NowNs(), 900'000'000) << "a step is a microsecond: Delay(900000) lasts 0.9 s";
    // Both bounds count: 0 to 150 is 151 values. A start past the end, as in 5 to 4, takes no
    // time.
    console.BusyCount(0, 150);
    EXPECT_EQ(console.NowNs(), 900'151'000);
    console.BusyCount(5, 4);
    EXPECT_EQ(console.NowNs(), 900'151'000);
}

}  // namespace
}  // namespace numirax
