#pragma once
// What the hosts that play in real time (terminal, window, page) share: virtual time paced
// against a real clock, the latest frame held and drawn at most once a frame interval, the
// keys that arrived kept up to a limit, and every wait slept until the next thing falls due
// (the frame held back, a blink, the surface's own deadline, the console's deadline) or, when
// the console waits for one, a key; and, for the surfaces that speak or show where a reader
// looks, the frames shown read as a screen reader would. A surface says only how it polls,
// draws, sleeps and speaks. A paste is handed to the console as it takes keys (see PasteFeed).
//
// The surface is the template's argument, so its hooks are called directly: the page's stack
// switching (Asyncify) then has no more indirect calls to instrument than the Host interface's
// own. The clock is one of the hooks, so that a test can set it and watch every decision.
//
//   class MySurface : public realtime::RealTimeHost<MySurface> {
//       friend class realtime::RealTimeHost<MySurface>;
//       static constexpr Pace pace{...};                         // how it keeps time
//       std::int64_t ClockNs();                                  // real time, never going back
//       void Poll(std::int64_t realNs, bool woken);              // take input, serve devices
//       Drawn Draw(const Frame& frame, std::int64_t realNs);     // show the frame
//       bool Sleep(std::int64_t realNs, std::int64_t wakeNs, bool untilKey);
//       std::int64_t PollDueNs() const;  // optional: when Poll next has something to do
//       bool OutputBusy() const;         // optional: the last frame is not taken yet
//       bool ReadsFrames() const;                         // optional: the frames are read,
//       void Said(const reading::Announcement& said);     // and what is worth saying heard
//   };
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "host/Host.h"
#include "host/reading/ScreenReader.h"
#include "host/realtime/Blink.h"
#include "host/realtime/PasteFeed.h"
#include "host/realtime/RealTimePacer.h"

namespace numirax::realtime {

// About 60 frames a second at most.
inline constexpr std::int64_t frameIntervalNs = 16'000'000;

// The lead the terminal and the window allow (see Pace): a screen that redraws on every pass
// is then shown about 15 frames a second, each after one wakeup. A wakeup with its write costs
// far more than drawing the frame (on a virtual machine a wakeup with one small write alone
// takes about 0.12 ms); at 15 a second the animated screens keep their flicker and cost a
// fraction of a percent of a core. A key typed meanwhile is answered at once all the same.
inline constexpr std::int64_t burstLeadNs = 4 * frameIntervalNs;

struct Pace {
    std::int64_t frameIntervalNs = realtime::frameIntervalNs;
    // How far virtual time may run ahead of real time before a wait that awaits no key
    // sleeps; 0: every such wait sleeps. See WaitUntil.
    std::int64_t leadAllowedNs = 0;
    // A wait ends this close to its deadline: the surface cannot sleep for less.
    std::int64_t slackNs = 0;
    // Whether a sleep that overran its deadline counts as virtual time passed. Where it does
    // not, a wait never reaches beyond its deadline and the console catches up by running.
    bool overrunCounts = true;
};

enum class DrawOutcome : std::uint8_t {
    Shown,      // the screen changed: the next frame waits for the frame interval
    Unchanged,  // nothing to send: the next change may be shown at once
    Failed,     // the surface could not draw: the frame is tried again a frame interval later
};

struct Drawn {
    DrawOutcome outcome = DrawOutcome::Shown;
    // When the picture drawn next looks different by blinking alone.
    std::int64_t nextBlinkNs = never;
};

template <class Surface>
class RealTimeHost : public Host {
public:
    static constexpr std::size_t arrivedLimit = 64;

    void Present(const Frame& frame) override;
    void PumpKeys(std::vector<Keystroke>& keys) override;
    void KeyWanted(std::int64_t) override { pasteFeed.Wanted(); }
    std::int64_t WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) override;

    // How many frames reached the screen; for the tests.
    int FramesShown() const { return framesShown; }

protected:
    // Virtual time 0 is real `startRealNs`.
    explicit RealTimeHost(std::int64_t startRealNs);

    // The surface's hooks, as it defines them:
    //  - ClockNs() reads the real time paced against, in nanoseconds that never go back.
    //  - Poll(realNs, woken) takes what arrived by `realNs` (keys, events, signals), sends
    //    waiting output and serves the surface's devices; `woken`: a sleep just ended, so
    //    something may be waiting.
    //  - Draw(frame, realNs) shows `frame` as it looks at `realNs`.
    //  - Sleep(realNs, wakeNs, untilKey) sleeps until real `wakeNs` at the latest; with
    //    `untilKey`, a key ends the sleep at once. True when the surface has input to read.
    //  - PollDueNs() says when Poll next has something to do of its own accord (an escape's
    //    timeout, a device to close); by default never.
    //  - OutputBusy(): the surface has not taken the last frame yet, so no frame is drawn and
    //    none is waited for; by default never busy.
    //  - ReadsFrames(): the frames shown are read as a screen reader would, and Said(said)
    //    hears each thing worth saying as it falls due, top row first: the same words for
    //    every surface, whatever gives them a voice. By default nothing is read.
    std::int64_t PollDueNs() const { return never; }
    bool OutputBusy() const { return false; }
    bool ReadsFrames() const { return false; }
    void Said(const reading::Announcement&) {}

    // A keystroke for the console, dropped when `arrivedLimit` are already waiting.
    void Arrive(const Keystroke& key);
    // A paste's keys (keys::PastedKeys), handed to the console as it takes keys.
    void Paste(std::span<const Keystroke> keys) { pasteFeed.Paste(keys); }
    // The surface lost what it showed: the held frame is drawn again, once its interval allows,
    // or at once.
    void Redraw() { dirty = true; }
    void RedrawAtOnce();
    // Draws a change still waiting for its frame now, whatever the frame interval.
    void DrawWaiting(std::int64_t realNs);

    // Nothing to pace any more (no one watches or types, or the surface was given back): the
    // frames are not drawn, no key arrives, and a wait returns at once at its deadline.
    void StopPacing() { pacing = false; }
    // A new run on the same surface: virtual 0 is now.
    void RestartPacing();
    // Real time that did not count, from `fromRealNs` to now (the page was hidden).
    void SkipRealTime(std::int64_t fromRealNs);

    std::int64_t NowNs() { return Self().ClockNs(); }
    std::int64_t RealFor(std::int64_t virtualNs) const { return pacer.RealFor(virtualNs); }
    bool HasPicture() const { return havePicture; }
    const Frame& HeldFrame() const { return held; }
    std::int64_t LastShownNs() const { return lastShownNs; }

    // Polls, then draws what is due (unless not `drawing`): everything that can happen at
    // `realNs`. One copy for its three callers (the page's download is smaller for it).
    [[gnu::noinline]] void Serve(std::int64_t realNs, bool woken, bool drawing = true);
    // The earliest of `targetNs` and the moments something falls due.
    std::int64_t NextWakeNs(std::int64_t targetNs) const;

private:
    static constexpr std::int64_t longAgo = std::numeric_limits<std::int64_t>::min();
    Surface& Self() { return static_cast<Surface&>(*this); }
    const Surface& Self() const { return static_cast<const Surface&>(*this); }

    // One copy of the drawing path, wherever a frame is drawn from: the page's download is
    // smaller for it.
    [[gnu::noinline]] void DrawHeld(std::int64_t realNs);
    // When the held frame may next be drawn, if it needs to be.
    std::int64_t NextDrawNs() const;
    // The frame just shown, or one of its rows falling due, read at `realNs`.
    void Read(std::int64_t realNs);

    RealTimePacer pacer;
    bool pacing = true;
    std::int64_t waitingFromNs = 0;  // virtual now of the wait in progress

    Frame held;
    Palette palette{};
    bool havePicture = false;
    bool dirty = false;
    std::int64_t drawFromNs = longAgo;  // no frame before this real time: the frame interval
    std::int64_t blinkDueNs = never;
    std::int64_t lastShownNs = 0;
    int framesShown = 0;

    reading::ScreenReader reader;

    std::vector<Keystroke> arrived;
    PasteFeed pasteFeed;
};

template <class Surface>
RealTimeHost<Surface>::RealTimeHost(std::int64_t startRealNs) : pacer(startRealNs) {}

template <class Surface>
void RealTimeHost<Surface>::Present(const Frame& frame) {
    if (!pacing) return;
    // Drawing may happen later, from inside a wait.
    HoldFrame(frame, held, palette);
    havePicture = true;
    dirty = true;
    const std::int64_t realNs = NowNs();
    if (!Self().OutputBusy() && realNs >= drawFromNs) DrawHeld(realNs);
}

template <class Surface>
void RealTimeHost<Surface>::PumpKeys(std::vector<Keystroke>& keys) {
    if (!pacing) return;
    Serve(NowNs(), false);
    for (const Keystroke& key : arrived) keys.push_back(key);
    pasteFeed.Hand(keys, arrived.size());
    arrived.clear();
}

template <class Surface>
void RealTimeHost<Surface>::Arrive(const Keystroke& key) {
    if (pasteFeed.KeepsTyped(key)) return;
    if (arrived.size() < arrivedLimit) arrived.push_back(key);
}

template <class Surface>
void RealTimeHost<Surface>::Serve(std::int64_t realNs, bool woken, bool drawing) {
    Self().Poll(realNs, woken);
    if (realNs >= blinkDueNs) dirty = true;
    if (drawing && dirty && !Self().OutputBusy() && realNs >= drawFromNs)
        DrawHeld(realNs);
    else if (Self().ReadsFrames() && havePicture && realNs >= reader.NextDueNs())
        Read(realNs);
}

template <class Surface>
void RealTimeHost<Surface>::Read(std::int64_t realNs) {
    for (const reading::Announcement& said : reader.See(held, realNs)) Self().Said(said);
}

template <class Surface>
void RealTimeHost<Surface>::DrawHeld(std::int64_t realNs) {
    if (!havePicture) {
        dirty = false;
        return;
    }
    const Drawn drawn = Self().Draw(held, realNs);
    switch (drawn.outcome) {
    case DrawOutcome::Shown:
        dirty = false;
        drawFromNs = realNs + Surface::pace.frameIntervalNs;
        blinkDueNs = drawn.nextBlinkNs;
        lastShownNs = realNs;
        ++framesShown;
        if (Self().ReadsFrames()) Read(realNs);
        break;
    case DrawOutcome::Unchanged:
        dirty = false;
        blinkDueNs = drawn.nextBlinkNs;
        if (Self().ReadsFrames()) Read(realNs);
        break;
    case DrawOutcome::Failed: drawFromNs = realNs + Surface::pace.frameIntervalNs; break;
    }
}

template <class Surface>
void RealTimeHost<Surface>::RedrawAtOnce() {
    dirty = true;
    drawFromNs = longAgo;
}

template <class Surface>
void RealTimeHost<Surface>::DrawWaiting(std::int64_t realNs) {
    if (!pacing || !dirty || Self().OutputBusy()) return;
    drawFromNs = longAgo;
    DrawHeld(realNs);
}

template <class Surface>
void RealTimeHost<Surface>::RestartPacing() {
    pacer = RealTimePacer(NowNs());
    arrived.clear();
    pasteFeed.Clear();
    pacing = true;
}

template <class Surface>
void RealTimeHost<Surface>::SkipRealTime(std::int64_t fromRealNs) {
    const std::int64_t realNs = NowNs();
    pacer.Skip(realNs - fromRealNs);
    pacer.KeepUp(waitingFromNs, realNs);
}

template <class Surface>
std::int64_t RealTimeHost<Surface>::NextDrawNs() const {
    if (Self().OutputBusy()) return never;  // the surface says when it has taken the last one
    if (dirty) return drawFromNs;
    if (blinkDueNs == never) return never;
    return std::max(blinkDueNs, drawFromNs);
}

template <class Surface>
std::int64_t RealTimeHost<Surface>::NextWakeNs(std::int64_t targetNs) const {
    const std::int64_t readNs = Self().ReadsFrames() && havePicture ? reader.NextDueNs() : never;
    return std::min({targetNs, NextDrawNs(), Self().PollDueNs(), readNs});
}

// Each pass serves what is due, then sleeps until the next thing is: a wait costs one sleep
// of the surface while nothing arrives.
template <class Surface>
std::int64_t RealTimeHost<Surface>::WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) {
    if (!pacing) return std::max(nowNs, deadlineNs);
    std::int64_t realNs = NowNs();
    waitingFromNs = nowNs;
    if (untilKey) pasteFeed.ConsoleEmpty();
    pacer.KeepUp(nowNs, realNs);
    // Where some lead is allowed and no key is awaited, virtual time may run a little ahead of
    // real time: the console's passes then come in bursts, with one sleep and one frame after
    // each, rather than a wakeup at every sync.
    const bool leads = Surface::pace.leadAllowedNs > 0 && !untilKey;
    const bool ahead = leads && pacer.RealFor(deadlineNs) - realNs < Surface::pace.leadAllowedNs;
    // A short catch-up after a burst draws once, at its end: the grid cannot change meanwhile
    // (the surface's own deadlines still come on time). A longer wait (a pause, a wait for a
    // key) serves every frame and blink on time.
    const bool catchUp = leads && pacer.RealFor(deadlineNs) - realNs < Surface::pace.leadAllowedNs + Surface::pace.frameIntervalNs;
    bool woken = false;
    for (;;) {
        // Recomputed on every pass: time spent hidden moves the target.
        const std::int64_t targetNs = pacer.RealFor(deadlineNs);
        const bool due = realNs >= targetNs - Surface::pace.slackNs;
        // A catch-up draws at its end only, however often the surface's own deadlines wake it.
        Serve(realNs, woken, ahead || !catchUp || due);
        if (ahead) return nowNs;  // served once, without a sleep
        // A key ends a wait for one, and a catch-up too: the console, already ahead, answers
        // it at once rather than at the end of the lead. A longer wait without a key awaited
        // lasts, so that keys typed without end cannot run virtual time away.
        if ((untilKey || catchUp) && !arrived.empty()) break;
        if (untilKey && pasteFeed.Waiting()) break;  // the console takes it next
        if (due) break;
        const std::int64_t wakeNs = catchUp ? std::min(targetNs, Self().PollDueNs()) : NextWakeNs(targetNs);
        woken = Self().Sleep(realNs, std::max(realNs, wakeNs), untilKey);
        realNs = NowNs();
    }
    const std::int64_t reachedNs = pacer.VirtualAt(realNs);
    if (Surface::pace.overrunCounts) return std::max(nowNs, reachedNs);
    return std::max(nowNs, std::min(reachedNs, deadlineNs));
}

}  // namespace numirax::realtime
