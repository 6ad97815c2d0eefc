#pragma once
// The game in a window, pixel for pixel as the VGA showed it: the pixel renderer's picture,
// scaled sharply into the 4:3 viewport that Layout gives, straight into the window's own
// surface (shared memory with the X server where it offers it); keys from SDL's key and text
// events.
// Waits sleep until the real-time core's next wake (a key, the console's deadline, a blink, a
// frame held back to keep to about 60 a second): on X11 in one poll of the display's connection
// (DisplayWait), elsewhere in SDL_WaitEventTimeout. Tones and the bell go to the tone engine,
// what a screen reader should say of the frames (where asked) to the speech service.
//
// Drawing is by damage: only the viewport pixels under the cells that changed are scaled,
// into the window's surface, and only they are sent to the screen. (SDL's
// own smoothing would scale the whole viewport for every change: 2 ms a frame at 960 x 720,
// 8 at 1920 x 1440.) Alt+Enter switches full screen on and off; the game never sees it.
// Closing the window ends the program: the host's next call throws WindowClosed, a
// SurfaceClosed, which the program takes as its end (exit code 0).
#include <SDL_events.h>
#include <SDL_surface.h>
#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/audio/ToneOutput.h"
#include "host/pixels/Renderer.h"
#include "host/realtime/RealClock.h"
#include "host/realtime/RealTimeHost.h"
#include "host/speech/Voice.h"
#include "host/window/DisplayWait.h"
#include "host/window/KeymapChanges.h"
#include "host/window/Keys.h"
#include "host/window/Layout.h"
#include "host/pixels/SharpScaler.h"

namespace numirax::window {

struct WindowClosed : SurfaceClosed {};

struct Settings {
    int width = 0, height = 0;  // 0: 960 x 720 or the largest 4:3 size that fits the desktop
    bool muted = false;
    speech::Wanted speaking = speech::Wanted::Never;
};

class WindowHost : public realtime::RealTimeHost<WindowHost> {
    friend class realtime::RealTimeHost<WindowHost>;

public:
    // Nothing, with the reason in `problem`, when no window can be opened (no display);
    // std::bad_alloc when memory is what is missing, with nothing of SDL left open.
    static std::unique_ptr<WindowHost> Open(const Settings& settings, std::string& problem);
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    TimeOfDay LocalTime(std::int64_t nowNs) override;
    void Sound(const Tone& tone) override;
    void Silence(std::int64_t atNs) override;
    void Bell(std::int64_t atNs) override;
    void GiveBack() override;

    // For the tests and the benchmark: takes the events waiting and draws the latest frame
    // now, whatever the frame rate.
    void DrawNow();
    SDL_Window* Window() const { return window; }
    // How many draws repainted the whole window rather than the changed cells alone.
    int WholeDraws() const { return wholeDraws; }

private:
    WindowHost() : RealTimeHost(MonotonicNs()) {}
    static constexpr std::int64_t pumpIntervalNs = realtime::frameIntervalNs;
    // On X11, after anything came, the events are taken a frame apart for this long whether
    // the display has more or not: SDL holds a change of focus back for 200 ms, and an input
    // method's text comes by its own connection. See Poll.
    static constexpr std::int64_t followUpNs = 250'000'000;
    // And at least this often: SDL's own timed work (the screen saver held off every 30 s).
    static constexpr std::int64_t housekeepingNs = 10'000'000'000;
    static constexpr int eventsPerPass = 64;
    // When no key is awaited, virtual time may run a little ahead of real time, as in the
    // terminal: the console's passes then come in bursts, with one sleep and one frame after
    // each, rather than a wake at every sync.
    static constexpr realtime::Pace pace{.leadAllowedNs = realtime::burstLeadNs};

    std::int64_t ClockNs() const { return MonotonicNs(); }
    // Events and the tones: everything that can happen at `realNs`. `woken`: a sleep ended.
    void Poll(std::int64_t realNs, bool woken);
    realtime::Drawn Draw(const Frame& frame, std::int64_t realNs);
    realtime::Drawn DrawChanges(const Frame& frame, std::int64_t realNs);
    bool Sleep(std::int64_t realNs, std::int64_t wakeNs, bool untilKey);
    std::int64_t PollDueNs() const;
    bool ReadsFrames() const { return voice.has_value(); }
    void Said(const reading::Announcement& said);

    bool SleepsOnDisplay() const { return displayWait && displayWait->Active(); }
    // `came`: something waits, as the display or a sleep said.
    void TakeEvents(std::int64_t realNs, bool came);
    void Handle(const SDL_Event& event);
    void ThrowIfClosed();
    static bool TakesArgb(const SDL_Surface& surface);

    SDL_Window* window = nullptr;
    std::int64_t shownSurfaceArea = 0;  // of the window's surface at the last draw
    pixels::SharpScaler scaler;
    Layout shownLayout;
    bool wholeWindow = true;  // the next draw repaints the whole window
    int wholeDraws = 0;

    pixels::Renderer picture{pixels::PixelFormat::Argb};
    std::vector<pixels::Rect> areas;  // of the viewport, scaled again
    std::vector<SDL_Rect> changed;    // of the window, sent to the screen
    std::vector<std::uint32_t> aside;  // an area scaled, for a surface of another format

    std::unique_ptr<KeymapChanges> keymapChanges;
    std::unique_ptr<DisplayWait> displayWait;
    KeyReader keyReader;
    std::vector<Keystroke> decoded;
    std::int64_t lastLookNs = 0;     // the display last looked at: events taken, a sleep, a poll
    std::int64_t nextPumpNs = 0;     // on X11: events taken by then, whatever the display says
    std::int64_t followUntilNs = 0;  // on X11: events taken a frame apart until then

    audio::ToneOutput tones;
    std::optional<speech::Voice> voice;
    bool closeRequested = false;
    bool closeReported = false;
    bool givenBack = false;
};

}  // namespace numirax::window
