#include "host/realtime/RealTimeHost.h"

#include <algorithm>
#include <limits>

namespace numirax::realtime {

namespace {
constexpr std::int64_t longAgo = std::numeric_limits<std::int64_t>::min();
}

RealTimeHost::RealTimeHost(Clock& realClock, Pace framePace)
    : clock(realClock), pace(framePace), pacer(realClock.NowNs()), drawFromNs(longAgo) {}

void RealTimeHost::Present(const Frame& frame) {
    if (!pacing) return;
    // Drawing may happen later, from inside a wait.
    HoldFrame(frame, held, palette);
    havePicture = true;
    dirty = true;
    const std::int64_t realNs = clock.NowNs();
    if (!OutputBusy() && realNs >= drawFromNs) DrawHeld(realNs);
}

void RealTimeHost::PumpKeys(std::vector<Keystroke>& keys) {
    if (!pacing) return;
    Serve(clock.NowNs(), false);
    keys.insert(keys.end(), arrived.begin(), arrived.end());
    arrived.clear();
}

void RealTimeHost::Arrive(const Keystroke& key) {
    if (arrived.size() < arrivedLimit) arrived.push_back(key);
}

void RealTimeHost::Serve(std::int64_t realNs, bool woken) {
    Poll(realNs, woken);
    if (realNs >= blinkDueNs) dirty = true;
    if (dirty && !OutputBusy() && realNs >= drawFromNs) DrawHeld(realNs);
}

void RealTimeHost::DrawHeld(std::int64_t realNs) {
    if (!havePicture) {
        dirty = false;
        return;
    }
    const Drawn drawn = Draw(held, realNs);
    switch (drawn.outcome) {
    case DrawOutcome::Shown:
        dirty = false;
        drawFromNs = realNs + pace.frameIntervalNs;
        blinkDueNs = drawn.nextBlinkNs;
        lastShownNs = realNs;
        ++framesShown;
        break;
    case DrawOutcome::Unchanged:
        dirty = false;
        blinkDueNs = drawn.nextBlinkNs;
        break;
    case DrawOutcome::Failed: drawFromNs = realNs + pace.frameIntervalNs; break;
    }
}

void RealTimeHost::RedrawAtOnce() {
    dirty = true;
    drawFromNs = longAgo;
}

void RealTimeHost::DrawWaiting(std::int64_t realNs) {
    if (!pacing || !dirty || OutputBusy()) return;
    drawFromNs = longAgo;
    DrawHeld(realNs);
}

void RealTimeHost::RestartPacing() {
    pacer = RealTimePacer(clock.NowNs());
    arrived.clear();
    pacing = true;
}

void RealTimeHost::SkipRealTime(std::int64_t fromRealNs) {
    const std::int64_t realNs = clock.NowNs();
    pacer.Skip(realNs - fromRealNs);
    pacer.KeepUp(waitingFromNs, realNs);
}

std::int64_t RealTimeHost::NextDrawNs() const {
    if (OutputBusy()) return never;  // the surface says when it has taken the last one
    if (dirty) return drawFromNs;
    if (blinkDueNs == never) return never;
    return std::max(blinkDueNs, drawFromNs);
}

std::int64_t RealTimeHost::NextWakeNs(std::int64_t targetNs) const {
    return std::min({targetNs, NextDrawNs(), PollDueNs()});
}

// Each pass serves what is due, then sleeps until the next thing is: a wait costs one sleep
// of the surface while nothing arrives.
std::int64_t RealTimeHost::WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) {
    if (!pacing) return std::max(nowNs, deadlineNs);
    std::int64_t realNs = clock.NowNs();
    waitingFromNs = nowNs;
    pacer.KeepUp(nowNs, realNs);
    // Where some lead is allowed and no key is awaited, virtual time may run a little ahead of
    // real time: the console's passes then come in bursts, with one sleep and one frame after
    // each, rather than a wakeup at every sync.
    const bool leads = pace.leadAllowedNs > 0 && !untilKey;
    if (leads && pacer.RealFor(deadlineNs) - realNs < pace.leadAllowedNs) {
        Serve(realNs, false);
        return nowNs;
    }
    // A short catch-up after a burst draws once, at its end: the grid cannot change meanwhile
    // (the surface's own deadlines still come on time). A longer wait (a pause, a wait for a
    // key) serves every frame and blink on time.
    const bool catchUp = leads && pacer.RealFor(deadlineNs) - realNs < pace.leadAllowedNs + pace.frameIntervalNs;
    bool woken = false;
    for (;;) {
        Serve(realNs, woken);
        if (untilKey && !arrived.empty()) break;
        // Recomputed on every pass: time spent hidden moves the target.
        const std::int64_t targetNs = pacer.RealFor(deadlineNs);
        if (realNs >= targetNs - pace.slackNs) break;
        const std::int64_t wakeNs = catchUp ? std::min(targetNs, PollDueNs()) : NextWakeNs(targetNs);
        woken = Sleep(realNs, std::max(realNs, wakeNs), untilKey);
        realNs = clock.NowNs();
    }
    const std::int64_t reachedNs = pacer.VirtualAt(realNs);
    if (pace.overrunCounts) return std::max(nowNs, reachedNs);
    return std::max(nowNs, std::min(reachedNs, deadlineNs));
}

}  // namespace numirax::realtime
