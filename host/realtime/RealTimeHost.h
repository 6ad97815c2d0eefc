#pragma once
// What the hosts that play in real time (terminal, window, page) share: virtual time paced
// against a real clock, the latest frame held and drawn at most once a frame interval, the
// keys that arrived kept up to a limit, and every wait slept until the next thing falls due
// (the frame held back, a blink, the surface's own deadline, the console's deadline) or, when
// the console waits for one, a key. A surface says only how it polls, draws and sleeps.
//
// The clock is handed in, so that a test can set it and watch every decision.
#include <cstdint>
#include <deque>
#include <vector>

#include "host/Host.h"
#include "host/realtime/Blink.h"
#include "host/realtime/RealClock.h"
#include "host/realtime/RealTimePacer.h"

namespace numirax::realtime {

struct Pace {
    // About 60 frames a second at most.
    std::int64_t frameIntervalNs = 16'000'000;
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

class RealTimeHost : public Host {
public:
    static constexpr std::size_t arrivedLimit = 64;

    void Present(const Frame& frame) override;
    void PumpKeys(std::vector<Keystroke>& keys) override;
    std::int64_t WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) override;

    // How many frames reached the screen; for the tests.
    int FramesShown() const { return framesShown; }

protected:
    RealTimeHost(Clock& realClock, Pace pace);

    // Takes what arrived by `realNs` (keys, events, signals), sends waiting output and serves
    // the surface's devices. `woken`: a sleep just ended, so something may be waiting.
    virtual void Poll(std::int64_t realNs, bool woken) = 0;
    // Shows `frame` as it looks at `realNs`.
    virtual Drawn Draw(const Frame& frame, std::int64_t realNs) = 0;
    // Sleeps until real `wakeNs` at the latest; with `untilKey`, a key ends the sleep at once.
    // True when the surface has input to read.
    virtual bool Sleep(std::int64_t realNs, std::int64_t wakeNs, bool untilKey) = 0;
    // When Poll next has something to do of its own accord (an escape's timeout, a device
    // to close); `never` if nothing.
    virtual std::int64_t PollDueNs() const { return never; }
    // The surface has not taken the last frame yet: no frame is drawn, and none is waited for.
    virtual bool OutputBusy() const { return false; }

    // A keystroke for the console, dropped when `arrivedLimit` are already waiting.
    void Arrive(const Keystroke& key);
    bool KeysArrived() const { return !arrived.empty(); }
    void ForgetKeys() { arrived.clear(); }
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

    std::int64_t NowNs() { return clock.NowNs(); }
    std::int64_t RealFor(std::int64_t virtualNs) const { return pacer.RealFor(virtualNs); }
    bool HasPicture() const { return havePicture; }
    const Frame& HeldFrame() const { return held; }
    std::int64_t LastShownNs() const { return lastShownNs; }

    // Polls, then draws what is due: everything that can happen at `realNs`.
    void Serve(std::int64_t realNs, bool woken);
    // The earliest of `targetNs` and the moments something falls due.
    std::int64_t NextWakeNs(std::int64_t targetNs) const;

private:
    void DrawHeld(std::int64_t realNs);
    // When the held frame may next be drawn, if it needs to be.
    std::int64_t NextDrawNs() const;

    Clock& clock;
    const Pace pace;
    RealTimePacer pacer;
    bool pacing = true;
    std::int64_t waitingFromNs = 0;  // virtual now of the wait in progress

    Frame held;
    Palette palette{};
    bool havePicture = false;
    bool dirty = false;
    std::int64_t drawFromNs;  // no frame before this real time: the frame interval
    std::int64_t blinkDueNs = never;
    std::int64_t lastShownNs = 0;
    int framesShown = 0;

    std::deque<Keystroke> arrived;
};

}  // namespace numirax::realtime
