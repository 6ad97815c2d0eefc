#include "host/window/WindowHost.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <optional>

#include "host/realtime/RealClock.h"

namespace numirax::window {
namespace {

bool IsEnter(const SDL_Keysym& key) {
    return key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
}

bool HasValue(const char* variable) { return variable && *variable; }

bool ShowsSomething(const char* driver) {
    for (const char* blind : {"offscreen", "dummy", "evdev"})
        if (driver && SDL_strcasecmp(driver, blind) == 0) return false;
    return driver != nullptr;
}

// Adds `area` to `areas`, joined to one above it of the same columns that it touches: the
// same change on rows one under another (a column of numbers) is then scaled, copied and sent
// as one rectangle, and the viewport rows the two share are scaled once.
void Include(std::vector<pixels::Rect>& areas, const pixels::Rect& area) {
    for (pixels::Rect& above : areas)
        if (above.x == area.x && above.width == area.width && above.y <= area.y && area.y <= above.y + above.height) {
            above.height = std::max(above.height, area.y + area.height - above.y);
            return;
        }
    areas.push_back(area);
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::Open(const Settings& settings, std::string& problem) {
    // A software present through an accelerated framebuffer costs several times more and
    // starts a crowd of threads; the picture is small enough to be drawn by the processor.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Without X11 or Wayland there is nothing to show a window on; asking SDL would only add
    // the complaints of the libraries it tries.
    const bool named = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!named && !HasValue(SDL_getenv("DISPLAY")) && !HasValue(SDL_getenv("WAYLAND_DISPLAY"))) {
        problem = "no display to open a window on (neither X11 nor Wayland)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        problem = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Without a display SDL falls back on drivers that show nothing; they serve only when
    // asked for by name (SDL_VIDEODRIVER), as the tests do.
    if (!ShowsSomething(SDL_GetCurrentVideoDriver()) && !named) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        problem = "no display to open a window on (neither X11 nor Wayland)";
        return nullptr;
    }
    std::unique_ptr<WindowHost> host(new WindowHost());
    SDL_Rect size{0, 0, settings.width, settings.height};
    if (size.w <= 0 || size.h <= 0) {
        SDL_Rect usable{0, 0, 960, 720};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 960, 720};
        size = StartSize(usable.w, usable.h);
    }
    host->window = SDL_CreateWindow("NUMIRAX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                                    SDL_WINDOW_RESIZABLE);
    if (host->window) host->renderer = SDL_CreateRenderer(host->window, -1, SDL_RENDERER_SOFTWARE);
    if (!host->renderer) {
        problem = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;  // the destructor closes what was opened
    }
    SDL_SetWindowMinimumSize(host->window, 160, 120);
    SDL_StartTextInput();
    host->pacer = realtime::RealTimePacer(MonotonicNs());
    if (settings.muted) host->tones.Mute();
    return host;
}

WindowHost::~WindowHost() { GiveBack(); }

void WindowHost::GiveBack() {
    if (givenBack) return;
    givenBack = true;
    tones.Close();
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last one out also lets go of what SDL keeps beside its subsystems (its D-Bus link).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void WindowHost::ThrowIfClosed() {
    if (closeRequested && !closeReported) {
        closeReported = true;
        throw WindowClosed{};
    }
}

void WindowHost::Present(const Frame& frame) {
    if (givenBack) return;
    // A copy: drawing happens later, from inside a wait, at most about 60 times a second.
    HoldFrame(frame, latest, palette);
    havePicture = true;
    dirty = true;
    Service(MonotonicNs(), false);
}

void WindowHost::PumpKeys(std::vector<Keystroke>& keys) {
    if (givenBack) return;
    Service(MonotonicNs(), false);
    keys.insert(keys.end(), arrived.begin(), arrived.end());
    arrived.clear();
}

// The console polls far more often than anyone types: events are taken at most once a
// millisecond outside a wait.
void WindowHost::Service(std::int64_t realNs, bool pumpNow) {
    if (pumpNow || realNs - lastPumpNs >= pumpIntervalNs) {
        lastPumpNs = realNs;
        TakeEvents();
    }
    ThrowIfClosed();
    tones.Service(realNs);
    if (realNs >= blinkDueNs) dirty = true;
    if (dirty && realNs - lastDrawNs >= frameIntervalNs) Draw(realNs);
}

// One read of the display, then at most one batch of what it queued: a flood of events is
// taken a batch a pass, and what lies beyond SDL's own queue is dropped by SDL, so the game
// keeps its pace and a flood ends when its events do. (SDL_PollEvent would read the display
// again for every event taken.)
void WindowHost::TakeEvents() {
    SDL_PumpEvents();
    SDL_Event batch[eventsPerPass];
    const int count = SDL_PeepEvents(batch, eventsPerPass, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < count; ++i) Handle(batch[i]);
}

void WindowHost::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: closeRequested = true; break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            wholeWindow = true;
            dirty = true;
            lastDrawNs = 0;  // the window shows nothing worth keeping: draw at once
            break;
        case SDL_WINDOWEVENT_CLOSE: closeRequested = true; break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
        if (IsEnter(event.key.keysym) && (event.key.keysym.mod & KMOD_ALT)) {
            if (!event.key.repeat) {
                const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                wholeWindow = true;
                dirty = true;
            }
            break;
        }
        keyReader.KeyDown(event.key.keysym, decoded);
        break;
    case SDL_TEXTINPUT: keyReader.Text(event.text.text, decoded); break;
    default: break;
    }
    for (Keystroke key : decoded)
        if (arrived.size() < arrivedLimit) arrived.push_back(key);
    decoded.clear();
}

std::int64_t WindowHost::NextChoreNs() const {
    std::int64_t next = blinkDueNs;
    if (dirty) next = std::min(next, lastDrawNs + frameIntervalNs);
    if (std::optional<std::int64_t> tonesDone = tones.NextServiceNs()) next = std::min(next, *tonesDone);
    return next;
}

std::int64_t WindowHost::WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) {
    if (givenBack) return std::max(nowNs, deadlineNs);
    std::int64_t realNs = MonotonicNs();
    pacer.KeepUp(nowNs, realNs);
    const std::int64_t targetNs = pacer.RealFor(deadlineNs);
    // When no key is awaited, virtual time may run a little ahead of real time, as in the
    // terminal: the console's passes then come in bursts, with one sleep after each, rather
    // than a wake at every sync.
    if (!untilKey && targetNs - realNs < leadAllowedNs) {
        Service(realNs, false);
        return nowNs;
    }
    // A short catch-up after a burst wakes once, at its end, and draws then; a longer wait
    // (a pause, a wait for a key) serves every chore on time.
    const bool catchUp = !untilKey && targetNs - realNs < leadAllowedNs + frameIntervalNs;
    bool pumpNow = false;
    for (;;) {
        Service(realNs, pumpNow);
        if (untilKey && !arrived.empty()) break;
        if (realNs >= targetNs) break;
        const std::int64_t wakeNs = catchUp ? targetNs : std::min(targetNs, NextChoreNs());
        if (wakeNs > realNs) {
            const auto timeoutMs = static_cast<int>(std::min<std::int64_t>((wakeNs - realNs + 999'999) / 1'000'000, 1'000'000));
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, timeoutMs)) Handle(event);
        }
        pumpNow = true;
        realNs = MonotonicNs();
    }
    return std::max(nowNs, pacer.VirtualAt(realNs));
}

TimeOfDay WindowHost::LocalTime(std::int64_t) { return LocalTimeOfDay(); }

void WindowHost::Sound(const Tone& tone) {
    if (!givenBack) tones.Sound(tone, pacer.RealFor(tone.startNs));
}

void WindowHost::Silence(std::int64_t) {
    if (!givenBack) tones.Silence();
}

// Without a sound device the bell is not heard: a window has no bell of its own.
void WindowHost::Bell(std::int64_t atNs) {
    if (!givenBack) tones.Bell(pacer.RealFor(atNs));
}

void WindowHost::DrawNow() {
    if (givenBack) return;
    const std::int64_t realNs = MonotonicNs();
    Service(realNs, true);
    if (dirty) Draw(realNs);
}

bool WindowHost::FitTexture(int width, int height) {
    if (texture && textureWidth == width && textureHeight == height) return true;
    const bool smaller = static_cast<std::int64_t>(width) * height < static_cast<std::int64_t>(textureWidth) * textureHeight;
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    // What a larger window took goes back to the system: the allocator keeps freed memory
    // otherwise, and a window once made huge would keep its size in memory for the run.
    if (smaller) malloc_trim(0);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    textureWidth = width;
    textureHeight = height;
    if (!texture) return false;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return true;
}

void WindowHost::Draw(std::int64_t realNs) {
    dirty = false;
    lastDrawNs = realNs;
    if (!havePicture) return;
    const std::vector<pixels::Rect>& damage = picture.Render(latest, realNs);
    blinkDueNs = picture.NextChangeNs(realNs);
    const int width = picture.Width(), height = picture.Height();
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const Layout layout = LayoutFor(outputWidth, outputHeight, width, height);
    const SDL_Rect& view = layout.viewport;
    if (width == 0 || height == 0 || view.w == 0 || view.h == 0) return;
    if (!scaler.Fits(width, height, view.w, view.h)) {
        scaler.Configure(width, height, view.w, view.h);
        wholeWindow = true;
    }
    if (!(layout == shownLayout)) wholeWindow = true;
    shownLayout = layout;
    if (!FitTexture(view.w, view.h)) return;
    if (damage.empty() && !wholeWindow) return;

    areas.clear();
    if (wholeWindow) {
        areas.push_back({0, 0, view.w, view.h});
    } else {
        for (const pixels::Rect& r : damage) Include(areas, scaler.Reach(r));
    }
    for (const pixels::Rect& area : areas) {
        if (area.width <= 0 || area.height <= 0) continue;
        const SDL_Rect rect{area.x, area.y, area.width, area.height};
        void* locked = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, &rect, &locked, &pitch) != 0) return;
        scaler.Scale(picture.Pixels(), area, static_cast<std::uint32_t*>(locked), pitch / 4);
        SDL_UnlockTexture(texture);
    }
    if (wholeWindow) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &view);
        SDL_RenderPresent(renderer);
        wholeWindow = false;
        ++wholeDraws;
        return;
    }
    changed.clear();
    for (const pixels::Rect& area : areas) {
        const SDL_Rect source{area.x, area.y, area.width, area.height};
        const SDL_Rect target{view.x + area.x, view.y + area.y, area.width, area.height};
        SDL_RenderCopy(renderer, texture, &source, &target);
        changed.push_back(target);
    }
    // Only the rectangles under the changed cells go to the screen: the software renderer
    // draws straight onto the window's surface, so what it drew is all there is to send.
    SDL_RenderFlush(renderer);
    SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
}

}  // namespace numirax::window
