/*
 * Plays short tunes on a console backed by the headless host and checks which tones, silences and
 * bells the host received, and when. The rig owns both host and console; the host records the
 * sounds and the clock is virtual, so results are exact. PlayNotes returns before its tune is
 * over, so the tests call BusyCount to let virtual time run to the end before they read the host's
 * lists.
 */
#include <gtest/gtest.h>

#include "tests/support/Screen.h"

namespace numirax {
namespace {

using testing::Rig;
using timing::TicksToNs;

// The tones the host heard, as (frequency, duration, start tick relative to the first).
struct Heard {
    int frequencyHz;
    int durationTicks;
    std::int64_t startTick;
    bool operator==(const Heard&) const = default;
};

// Start times are rounded down to whole nanoseconds, so the added 1 keeps the division from losing
// a tick: tick 262 begins at 449,702,475 ns, which alone would convert back to 261.
std::vector<Heard> HeardTicks(const HeadlessHost& host) {
    std::vector<Heard> heard;
    for (const Tone& tone : host.tones) {
        std::int64_t sinceFirst = tone.startNs - host.tones.front().startNs;
        heard.push_back({tone.frequencyHz, tone.durationTicks, (sinceFirst + 1) * timing::tickDenominator / timing::tickNumerator});
    }
    return heard;
}

// A note takes 299 ticks here, 262 sounding and 37 silent, so the three of them end at tick 897.
const std::vector<Heard> oneTune = {{1047, 262, 0}, {0, 37, 262},  {1175, 262, 299},
                                    {0, 37, 561},   {1319, 262, 598}, {0, 37, 860}};

// The call returns at tick 561 (299 + 262), with the second rest and the whole third note still to
// come.
TEST(PlayNotes, ThreeNotesReturnOnTheLastTickOfTheSecondTone) {
    Rig rig;
    Console& console = rig.Make();
    std::int64_t startNs = console.NowNs();
    console.PlayNotes("cde");
    EXPECT_EQ(console.NowNs() - startNs, TicksToNs(561));
    console.BusyCount(1, 1'000'000);
    EXPECT_EQ(HeardTicks(rig.host), oneTune);
    ASSERT_EQ(rig.host.silences.size(), 1u);
    EXPECT_EQ(rig.host.silences[0] - startNs, TicksToNs(897));
}

TEST(PlayNotes, TheBellWaitsForTheEndOfTheTune) {
    Rig rig;
    Console& console = rig.Make();
    std::int64_t startNs = console.NowNs();
    console.PlayNotes("cde");
    console.WriteChar(7);
    console.BusyCount(1, 1'000'000);
    std::int64_t freeNs = console.NowNs();
    console.WriteChar(7);  // the speaker is free: at once
    ASSERT_EQ(rig.host.bells.size(), 2u);
    EXPECT_EQ(rig.host.bells[0] - startNs, TicksToNs(897));
    EXPECT_EQ(rig.host.bells[1], freeNs);
}

TEST(PlayNotes, CaseBlanksAndTabsDoNotChangeTheTune) {
    Rig rig;
    Console& console = rig.Make();
    console.PlayNotes(" C\tD e ");
    console.BusyCount(1, 1'000'000);
    EXPECT_EQ(HeardTicks(rig.host), oneTune);
}

// The second call starts near tick 619, before the first tune ends at 897, so its notes are queued
// from 897 on. No silence separates the tunes.
TEST(PlayNotes, ASecondTuneFollowsTheFirstWithoutAGap) {
    Rig rig;
    Console& console = rig.Make();
    std::int64_t startNs = console.NowNs();
    console.PlayNotes("cde");
    console.BusyCount(1, 100000);  // 0.1 s: the first tune still plays
    console.PlayNotes("cde");
    EXPECT_EQ(console.NowNs() - startNs, TicksToNs(897 + 561));
    console.BusyCount(1, 2'000'000);
    std::vector<Heard> heard = HeardTicks(rig.host);
    ASSERT_EQ(heard.size(), 12u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(heard[i + 6].frequencyHz, oneTune[i].frequencyHz);
        EXPECT_EQ(heard[i + 6].startTick, oneTune[i].startTick + 897);
    }
    EXPECT_EQ(rig.host.silences.size(), 1u);
}

TEST(PlayNotes, EmptyTextReturnsAtOnce) {
    Rig rig;
    Console& console = rig.Make();
    console.PlayNotes("");
    EXPECT_EQ(console.NowNs(), 0);
    EXPECT_TRUE(rig.host.tones.empty());
}

// The valid notes ahead of the z stay unheard too, so the whole text must be checked before the
// first tone starts.
TEST(PlayNotes, ACharacterOutsideTheNoteLanguageIsFatalAndNothingIsHeard) {
    Rig rig;
    rig.host.start.outputIsConsole = false;
    Console& console = rig.Make();
    EXPECT_THROW(console.PlayNotes("cdez"), ProgramEnd);
    EXPECT_TRUE(rig.host.tones.empty());
    EXPECT_NE(rig.host.report.find("Appel de fonction interdit"), std::string::npos);
}

// The silence comes at the moment of the end, not at tick 897 where the tune would have finished
// by itself.
TEST(PlayNotes, TheEndCutsOffATuneStillPlaying) {
    Rig rig;
    Console& console = rig.Make();
    console.PlayNotes("cde");
    std::int64_t endNs = console.NowNs();
    EXPECT_THROW(console.EndProgram(), ProgramEnd);
    EXPECT_EQ(rig.host.tones.size(), 4u);  // the second silence starts as the call returns; the third tone never
    ASSERT_EQ(rig.host.silences.size(), 1u);
    EXPECT_EQ(rig.host.silences[0], endNs);
}

}  // namespace
}  // namespace numirax
