// The real-time skeleton on a clock the test sets: a fake surface records when it is asked to
// draw and how long it is let sleep, and its sleeps move the clock.
#include "host/realtime/RealTimeHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace numirax::realtime {
namespace {

constexpr std::int64_t ms = 1'000'000;

struct FakeClock {
    std::int64_t nowNs = 1000 * ms;  // real time does not start at 0
};

struct SleepRecord {
    std::int64_t fromNs, untilNs;
    bool untilKey;
};

struct SaidRecord {
    std::string text;
    int row;
    bool newScreen;
    std::int64_t atNs;
    bool operator==(const SaidRecord&) const = default;
};

template <Pace framePace = Pace{}, bool reads = false>
class FakeSurface : public RealTimeHost<FakeSurface<framePace, reads>> {
    using Base = RealTimeHost<FakeSurface<framePace, reads>>;
    friend Base;
    static constexpr Pace pace = framePace;

public:
    explicit FakeSurface(FakeClock& fakeClock) : Base(fakeClock.nowNs), clock(fakeClock) {}

    TimeOfDay LocalTime(std::int64_t) override { return {}; }

    // What the test scripts.
    std::int64_t blinkPhaseNs = 0;  // 0: the picture does not blink
    std::vector<std::int64_t> keysAtNs;  // real times at which a key is typed
    std::int64_t ownDueNs = never;
    std::int64_t overrunNs = 0;  // how much later than asked each sleep ends
    std::int64_t hiddenNs = 0;   // real time skipped during the first sleep, as by a hidden page
    bool busy = false;
    int failures = 0;  // the next draws that fail

    // What the test reads.
    std::vector<std::int64_t> drawsNs;
    std::vector<SleepRecord> sleeps;
    std::vector<SaidRecord> said;

    using Base::DrawWaiting;
    using Base::StopPacing;

    void Type(int count) {
        for (int i = 0; i < count; ++i) this->Arrive({static_cast<std::uint8_t>('a' + i % 26), 0});
    }

private:
    std::int64_t ClockNs() const { return clock.nowNs; }
    void Poll(std::int64_t realNs, bool) {
        if (realNs >= ownDueNs) ownDueNs = never;  // done
        while (!keysAtNs.empty() && keysAtNs.front() <= realNs) {
            keysAtNs.erase(keysAtNs.begin());
            this->Arrive({'k', 0});
        }
    }
    Drawn Draw(const Frame&, std::int64_t realNs) {
        if (failures > 0) {
            --failures;
            return {DrawOutcome::Failed};
        }
        drawsNs.push_back(realNs);
        return {DrawOutcome::Shown, blinkPhaseNs ? NextBlinkNs(realNs, blinkPhaseNs) : never};
    }
    bool Sleep(std::int64_t realNs, std::int64_t wakeNs, bool untilKey) {
        sleeps.push_back({realNs, wakeNs, untilKey});
        EXPECT_LT(sleeps.size(), 1000u) << "the wait never ends";
        if (sleeps.size() >= 1000) throw 0;
        std::int64_t until = wakeNs + overrunNs;
        if (!keysAtNs.empty()) until = std::min(until, keysAtNs.front());  // a key ends any sleep
        clock.nowNs = std::max(realNs, until);
        if (hiddenNs && sleeps.size() == 1) {
            const std::int64_t hiddenFromNs = clock.nowNs;
            clock.nowNs += hiddenNs;
            this->SkipRealTime(hiddenFromNs);
        }
        return !keysAtNs.empty() && keysAtNs.front() <= clock.nowNs;
    }
    bool ReadsFrames() const { return reads; }
    void Said(const reading::Announcement& announcement) {
        said.push_back({announcement.text, announcement.row, announcement.newScreen, clock.nowNs});
    }
    std::int64_t PollDueNs() const { return ownDueNs; }
    bool OutputBusy() const { return busy; }

    FakeClock& clock;
};

class RealTime : public ::testing::Test {
protected:
    FakeClock clock;
    Frame frame;
    std::int64_t startNs = clock.nowNs;  // virtual 0
    std::int64_t At(std::int64_t virtualNs) const { return startNs + virtualNs; }
};

TEST_F(RealTime, AChangeIsShownAtOnceThenHeldToTheFrameInterval) {
    FakeSurface<> surface(clock);
    surface.Present(frame);
    clock.nowNs = At(5 * ms);
    surface.Present(frame);  // too soon: held
    EXPECT_EQ(surface.drawsNs, std::vector<std::int64_t>{At(0)});
    // The wait wakes for the held frame at 16 ms, then sleeps to its deadline.
    EXPECT_EQ(surface.WaitUntil(5 * ms, 100 * ms, false), 100 * ms);
    EXPECT_EQ(surface.drawsNs, (std::vector<std::int64_t>{At(0), At(16 * ms)}));
    ASSERT_EQ(surface.sleeps.size(), 2u);
    EXPECT_EQ(surface.sleeps[0].untilNs, At(16 * ms));
    EXPECT_EQ(surface.sleeps[1].untilNs, At(100 * ms));
    EXPECT_EQ(surface.FramesShown(), 2);
}

// The VGA's cursor turns every 8 refreshes of 70.086 Hz: 114.1 ms.
TEST_F(RealTime, ABlinkingPictureIsDrawnAgainAtEachTurnWhileTheConsoleWaits) {
    clock.nowNs = 0;
    startNs = 0;
    FakeSurface<> surface(clock);
    surface.blinkPhaseNs = cursorPhaseNs;
    surface.Present(frame);
    surface.keysAtNs = {500 * ms};
    EXPECT_EQ(surface.WaitUntil(0, 10'000 * ms, true), 500 * ms);
    ASSERT_EQ(surface.drawsNs.size(), 5u);  // at 0 and at the four turns before the key
    for (std::size_t i = 1; i < surface.drawsNs.size(); ++i)
        EXPECT_NEAR(static_cast<double>(surface.drawsNs[i]), i * 114.144 * ms, 0.01 * ms);
    // Between the turns it sleeps: one sleep per turn, and the key ends the last.
    EXPECT_EQ(surface.sleeps.size(), 5u);
}

TEST_F(RealTime, ATurnOfTheBlinkWithinTheFrameIntervalWaitsForIt) {
    FakeSurface<> surface(clock);
    surface.blinkPhaseNs = cursorPhaseNs;
    const std::int64_t turnNs = NextBlinkNs(clock.nowNs, cursorPhaseNs);
    clock.nowNs = turnNs - 4 * ms;
    surface.Present(frame);
    surface.WaitUntil(clock.nowNs - startNs, turnNs + 40 * ms - startNs, false);
    ASSERT_EQ(surface.drawsNs.size(), 2u);
    EXPECT_EQ(surface.drawsNs[1], turnNs + 12 * ms);
    for (const SleepRecord& sleep : surface.sleeps) EXPECT_GT(sleep.untilNs, sleep.fromNs) << "no busy wake";
}

TEST_F(RealTime, KeysArriveOldestFirstUpToTheLimit) {
    FakeSurface<> surface(clock);
    surface.Type(70);
    std::vector<Keystroke> keys;
    surface.PumpKeys(keys);
    ASSERT_EQ(keys.size(), 64u);
    EXPECT_EQ(keys.front().character, 'a');
    EXPECT_EQ(keys.back().character, 'a' + 63 % 26);
    keys.clear();
    surface.PumpKeys(keys);
    EXPECT_TRUE(keys.empty());
}

TEST_F(RealTime, AKeyEndsAWaitForOneAndOnlyThat) {
    FakeSurface<> surface(clock);
    surface.keysAtNs = {At(30 * ms), At(60 * ms)};
    EXPECT_EQ(surface.WaitUntil(0, 1000 * ms, true), 30 * ms);
    std::vector<Keystroke> keys;
    surface.PumpKeys(keys);
    EXPECT_EQ(keys.size(), 1u);
    // A pause that awaits no key lasts to its deadline; the key that came meanwhile waits.
    EXPECT_EQ(surface.WaitUntil(30 * ms, 100 * ms, false), 100 * ms);
    keys.clear();
    surface.PumpKeys(keys);
    EXPECT_EQ(keys.size(), 1u);
}

template <Pace pace>
std::int64_t WaitWithOverrun(FakeClock& clock, std::int64_t overrunNs) {
    FakeSurface<pace> surface(clock);
    surface.overrunNs = overrunNs;
    return surface.WaitUntil(0, 50 * ms, false);
}

TEST_F(RealTime, AWaitThatOverrunsEndsAsThePaceSays) {
    EXPECT_EQ(WaitWithOverrun<Pace{}>(clock, 3 * ms), 53 * ms);
    EXPECT_EQ(WaitWithOverrun<Pace{.overrunCounts = false}>(clock, 3 * ms), 50 * ms);
    // Within the slack the wait ends without sleeping again.
    EXPECT_EQ((WaitWithOverrun<Pace{.slackNs = ms / 2, .overrunCounts = false}>(clock, -ms / 4)), 50 * ms - ms / 4);
}

TEST_F(RealTime, WithALeadVirtualTimeRunsAheadInBurstsAndCatchesUpInOneSleep) {
    FakeSurface<Pace{.leadAllowedNs = 32 * ms}> surface(clock);
    // Less than the lead ahead: no sleep, and virtual time stays where the console put it.
    EXPECT_EQ(surface.WaitUntil(0, 20 * ms, false), 0);
    EXPECT_TRUE(surface.sleeps.empty());
    // A little more: one sleep to the deadline, though a frame is held meanwhile.
    surface.Present(frame);
    surface.Present(frame);
    EXPECT_EQ(surface.WaitUntil(0, 40 * ms, false), 40 * ms);
    ASSERT_EQ(surface.sleeps.size(), 1u);
    EXPECT_EQ(surface.sleeps[0].untilNs, At(40 * ms));
    EXPECT_EQ(surface.drawsNs.back(), At(40 * ms));
    // The surface's own deadline still comes on time.
    surface.ownDueNs = At(50 * ms);
    EXPECT_EQ(surface.WaitUntil(40 * ms, 80 * ms, false), 80 * ms);
    EXPECT_EQ(surface.sleeps[1].untilNs, At(50 * ms));
}

// The frame held during a burst is drawn once, at the end of the catch-up after it: a wake for
// the surface's own deadline meanwhile is not an extra frame (the grid cannot change).
TEST_F(RealTime, ACatchUpDrawsOnceAtItsEndThoughTheSurfaceWakesMeanwhile) {
    FakeSurface<Pace{.leadAllowedNs = 32 * ms}> surface(clock);
    surface.Present(frame);  // drawn at once
    surface.Present(frame);  // held for the frame interval
    surface.ownDueNs = At(30 * ms);
    EXPECT_EQ(surface.WaitUntil(0, 40 * ms, false), 40 * ms);
    EXPECT_EQ(surface.drawsNs, (std::vector<std::int64_t>{At(0), At(40 * ms)}));
    ASSERT_EQ(surface.sleeps.size(), 2u);
    EXPECT_EQ(surface.sleeps[0].untilNs, At(30 * ms));
}

// A key typed during the catch-up after a burst ends it, so the console answers at once; in a
// longer wait it only waits, however many come.
TEST_F(RealTime, AKeyEndsACatchUpButNotALongerPause) {
    FakeSurface<Pace{.leadAllowedNs = 32 * ms}> surface(clock);
    surface.keysAtNs = {At(10 * ms)};
    EXPECT_EQ(surface.WaitUntil(0, 40 * ms, false), 10 * ms);
    std::vector<Keystroke> keys;
    surface.PumpKeys(keys);
    EXPECT_EQ(keys.size(), 1u);
    surface.keysAtNs = {At(20 * ms), At(30 * ms), At(40 * ms)};
    EXPECT_EQ(surface.WaitUntil(10 * ms, 200 * ms, false), 200 * ms);
}

TEST_F(RealTime, NoFrameIsDrawnOrAwaitedWhileTheSurfaceIsBusy) {
    FakeSurface<> surface(clock);
    surface.busy = true;
    surface.Present(frame);
    surface.WaitUntil(0, 100 * ms, false);
    EXPECT_TRUE(surface.drawsNs.empty());
    ASSERT_EQ(surface.sleeps.size(), 1u);
    surface.busy = false;
    surface.WaitUntil(100 * ms, 200 * ms, false);
    EXPECT_EQ(surface.drawsNs, std::vector<std::int64_t>{At(100 * ms)});
}

TEST_F(RealTime, AFailedDrawIsTriedAgainAFrameLater) {
    FakeSurface<> surface(clock);
    surface.failures = 2;
    surface.Present(frame);
    surface.WaitUntil(0, 100 * ms, false);
    EXPECT_EQ(surface.drawsNs, std::vector<std::int64_t>{At(32 * ms)});
    EXPECT_EQ(surface.sleeps.size(), 3u);
}

TEST_F(RealTime, TimeSkippedDoesNotCountAsVirtualTime) {
    FakeSurface<> surface(clock);
    surface.hiddenNs = 5000 * ms;
    EXPECT_EQ(surface.WaitUntil(0, 100 * ms, false), 100 * ms);
}

TEST_F(RealTime, WithoutPacingAWaitReturnsAtOnceAtItsDeadline) {
    FakeSurface<> surface(clock);
    surface.StopPacing();
    surface.Present(frame);
    EXPECT_EQ(surface.WaitUntil(0, 5000 * ms, true), 5000 * ms);
    EXPECT_TRUE(surface.drawsNs.empty());
    EXPECT_TRUE(surface.sleeps.empty());
}

TEST_F(RealTime, AWaitingChangeCanBeDrawnAtOnce) {
    FakeSurface<> surface(clock);
    surface.Present(frame);
    surface.Present(frame);
    surface.DrawWaiting(clock.nowNs);
    EXPECT_EQ(surface.drawsNs.size(), 2u);
    surface.DrawWaiting(clock.nowNs);  // nothing new
    EXPECT_EQ(surface.drawsNs.size(), 2u);
}

}  // namespace
}  // namespace numirax::realtime

namespace numirax::realtime {
namespace {

// A text screen of 80 x 25 showing `text` on `row`.
Frame Showing(int row, std::string_view text) {
    Frame frame;
    frame.cells.assign(80 * 25, Cell{' ', 7});
    for (std::size_t i = 0; i < text.size(); ++i)
        frame.cells[static_cast<std::size_t>(row - 1) * 80 + i].character = static_cast<std::uint8_t>(text[i]);
    return frame;
}

TEST_F(RealTime, ARowThatHeldStillIsSaidOnTimeWhileTheConsoleWaitsForAKey) {
    FakeSurface<Pace{}, true> surface(clock);
    surface.Present(Showing(12, "Jouer"));
    surface.keysAtNs = {At(2000 * ms)};
    EXPECT_EQ(surface.WaitUntil(0, 10'000 * ms, true), 2000 * ms);
    // Said once, 0.4 s after it was shown, though no frame came meanwhile.
    EXPECT_EQ(surface.said, (std::vector<SaidRecord>{{"Jouer", 12, true, At(400 * ms)}}));
    // A wait of one sleep to 0.4 s, one to the key: nothing more wakes it.
    EXPECT_EQ(surface.sleeps.size(), 2u);

    // What changes on the same screen is said after it has held still, and begins nothing.
    clock.nowNs = At(2100 * ms);
    Frame next = Showing(12, "Jouer");
    next.cells[13 * 80 + 2].character = '<';
    surface.Present(next);
    surface.WaitUntil(2100 * ms, 3000 * ms, false);
    ASSERT_EQ(surface.said.size(), 2u);
    EXPECT_EQ(surface.said[1], (SaidRecord{"<", 14, false, At(2500 * ms)}));
}

TEST_F(RealTime, ASurfaceThatDoesNotReadIsNeverWokenForTheReader) {
    FakeSurface<> surface(clock);
    surface.Present(Showing(12, "Jouer"));
    EXPECT_EQ(surface.WaitUntil(0, 2000 * ms, false), 2000 * ms);
    EXPECT_TRUE(surface.said.empty());
    EXPECT_EQ(surface.sleeps.size(), 1u);
}

}  // namespace
}  // namespace numirax::realtime
