#include "host/window/WindowHost.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>
#include <optional>
#include <span>

#include "host/keys/Paste.h"
#include "host/keys/Utf8.h"

namespace numirax::window {
namespace {

bool IsEnter(const SDL_Keysym& key) {
    return key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
}

bool HasValue(const char* variable) { return variable && *variable; }

// Whether what kept SDL from a window was a want of memory rather than of a display: SDL says
// so, or the address space a window needs is not there. (A library SDL cannot map for want of
// it only sends SDL on to the next driver, one that shows nothing, with another complaint.)
bool ShortOfMemory() {
    if (SDL_strstr(SDL_GetError(), "Out of memory")) return true;
    constexpr std::size_t windowNeeds = 4 << 20;  // its surface, its pictures, SDL's own
    void* room = mmap(nullptr, windowNeeds, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return errno == ENOMEM;
    munmap(room, windowNeeds);
    return false;
}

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
    // A window surface kept by an accelerated renderer costs several times more and starts a
    // crowd of threads; the picture is small enough to be drawn by the processor.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without X11 or Wayland there is nothing to show a window on; asking SDL would only add
    // the complaints of the libraries it tries.
    const bool named = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!named && !HasValue(SDL_getenv("DISPLAY")) && !HasValue(SDL_getenv("WAYLAND_DISPLAY"))) {
        problem = "no display to open a window on (neither X11 nor Wayland)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (ShortOfMemory()) throw std::bad_alloc();
        problem = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Without a display SDL falls back on drivers that show nothing; they serve only when
    // asked for by name (SDL_VIDEODRIVER), as the tests do.
    if (!ShowsSomething(SDL_GetCurrentVideoDriver()) && !named) {
        const bool shortOfMemory = ShortOfMemory();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (shortOfMemory) throw std::bad_alloc();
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
    if (!host->window || !SDL_GetWindowSurface(host->window)) {
        if (ShortOfMemory()) throw std::bad_alloc();  // the destructor closes what was opened
        problem = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;  // the destructor closes what was opened
    }
    SDL_SetWindowMinimumSize(host->window, 160, 120);
    host->keymapChanges = std::make_unique<KeymapChanges>(host->window);
    host->displayWait = std::make_unique<DisplayWait>(host->window);
    SDL_StartTextInput();
    host->RestartPacing();  // virtual 0 is now, with the window open
    if (settings.muted) host->tones.Mute();
    if (settings.speaking != speech::Wanted::Never) host->voice.emplace(settings.speaking);
    return host;
}

WindowHost::~WindowHost() { GiveBack(); }

void WindowHost::GiveBack() {
    if (givenBack) return;
    givenBack = true;
    StopPacing();
    tones.Close();
    keymapChanges.reset();  // before the display closes
    displayWait.reset();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last one out also lets go of what SDL keeps beside its subsystems (its D-Bus link).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    voice.reset();  // once the window is closed: it may wait a moment for the speech service
}

void WindowHost::ThrowIfClosed() {
    if (closeRequested && !closeReported) {
        closeReported = true;
        throw WindowClosed{};
    }
}

// The console polls far more often than anyone types: outside a wait, the display is looked
// at at most once a frame, as the terminal looks at its keys. Through SDL each look reads the
// display; on X11 it is one poll of the connection, and the events are taken only when
// something waits, or when SDL's own timed work may be due (followUpNs, housekeepingNs).
void WindowHost::Poll(std::int64_t realNs, bool woken) {
    if (woken || (SleepsOnDisplay() && realNs >= nextPumpNs)) {
        TakeEvents(realNs, woken);
    } else if (realNs - lastLookNs >= pumpIntervalNs) {
        lastLookNs = realNs;
        if (!SleepsOnDisplay() || displayWait->Pending() || keymapChanges->Holding()) TakeEvents(realNs, true);
    }
    ThrowIfClosed();
    tones.Service(realNs);
}

std::int64_t WindowHost::PollDueNs() const {
    const std::int64_t toneNs = tones.NextServiceNs().value_or(realtime::never);
    return SleepsOnDisplay() ? std::min(toneNs, nextPumpNs) : toneNs;
}

// One read of the display, then at most one batch of what it queued: a flood of events is
// taken a batch a pass, and what lies beyond SDL's own queue is dropped by SDL, so the game
// keeps its pace and a flood ends when its events do. (SDL_PollEvent would read the display
// again for every event taken.)
void WindowHost::TakeEvents(std::int64_t realNs, bool came) {
    lastLookNs = realNs;
    if (keymapChanges) keymapChanges->Release();
    SDL_PumpEvents();
    SDL_Event batch[eventsPerPass];
    const int count = SDL_PeepEvents(batch, eventsPerPass, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (came || count > 0) followUntilNs = realNs + followUpNs;
    nextPumpNs = realNs + (realNs + pumpIntervalNs <= followUntilNs ? pumpIntervalNs : housekeepingNs);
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
            RedrawAtOnce();  // the window shows nothing worth keeping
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
                Redraw();
            }
            break;
        }
        keyReader.KeyDown(event.key.keysym, decoded);
        break;
    case SDL_TEXTINPUT:
        // Several characters at once (an input method's word, a dictation) are a paste.
        if (event.text.text[0] && !keys::SingleCharacter(event.text.text)) {
            std::array<Keystroke, realtime::PasteFeed::longest> pasted;
            Paste(std::span(pasted).first(keys::PastedKeysOfUtf8(event.text.text, pasted)));
        } else {
            keyReader.Text(event.text.text, decoded);
        }
        break;
    default: break;
    }
    for (Keystroke key : decoded) Arrive(key);
    decoded.clear();
}

// Through SDL, always reported as woken: the events that came are taken at once. On X11,
// woken when the display may have something (or a signal came, which SDL's events report).
bool WindowHost::Sleep(std::int64_t realNs, std::int64_t wakeNs, bool) {
    if (SleepsOnDisplay()) {
        if (keymapChanges->Holding()) return true;
        const bool came = displayWait->Wait(wakeNs - realNs);
        lastLookNs = MonotonicNs();
        return came;
    }
    if (wakeNs > realNs) {
        const auto timeoutMs = static_cast<int>(std::min<std::int64_t>((wakeNs - realNs + 999'999) / 1'000'000, 1'000'000));
        SDL_Event event;
        if (keymapChanges) keymapChanges->Release();
        if (SDL_WaitEventTimeout(&event, timeoutMs)) Handle(event);
    }
    return true;
}

TimeOfDay WindowHost::LocalTime(std::int64_t) { return LocalTimeOfDay(); }

void WindowHost::Said(const reading::Announcement& said) {
    if (said.newScreen) voice->Cancel();
    voice->Speak(said.text);
}

void WindowHost::Sound(const Tone& tone) {
    if (!givenBack) tones.Sound(tone, RealFor(tone.startNs));
}

void WindowHost::Silence(std::int64_t) {
    if (!givenBack) tones.Silence();
}

// Without a sound device the bell is not heard: a window has no bell of its own.
void WindowHost::Bell(std::int64_t atNs) {
    if (!givenBack) tones.Bell(RealFor(atNs));
}

void WindowHost::DrawNow() {
    if (givenBack) return;
    const std::int64_t realNs = NowNs();
    Serve(realNs, true);
    DrawWaiting(realNs);
}

// The window's own surface takes the scaled picture as it is when it keeps each pixel as
// 0x00RRGGBB in 32 bits (X11 and Wayland do); otherwise each area is scaled aside and
// converted.
bool WindowHost::TakesArgb(const SDL_Surface& surface) {
    const SDL_PixelFormat& format = *surface.format;
    return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u && format.Gmask == 0x0000FF00u &&
           format.Bmask == 0x000000FFu;
}

// A draw that fails part way leaves the window's surface in doubt: the next one repaints the
// whole window. One that runs out of memory also lets go of the picture and the scaler's
// tables, rebuilt by the next draw: the game's report of the shortage must still be shown, and
// the picture of a new mode may need more than is left beside the old one.
realtime::Drawn WindowHost::Draw(const Frame& frame, std::int64_t realNs) {
    try {
        return DrawChanges(frame, realNs);
    } catch (const std::bad_alloc&) {
        wholeWindow = true;
        picture = pixels::Renderer(pixels::PixelFormat::Argb);
        scaler = pixels::SharpScaler();
        std::vector<std::uint32_t>().swap(aside);
        throw;
    }
}

realtime::Drawn WindowHost::DrawChanges(const Frame& frame, std::int64_t realNs) {
    using realtime::DrawOutcome;
    const std::vector<pixels::Rect>& damage = picture.Render(frame, realNs);
    const std::int64_t nextBlinkNs = picture.NextChangeNs(realNs);
    const int width = picture.Width(), height = picture.Height();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        wholeWindow = true;
        return {DrawOutcome::Failed, nextBlinkNs};
    }
    // What a larger window took goes back to the system: the allocator keeps freed memory
    // otherwise, and a window once made huge would keep its size in memory for the run.
    const std::int64_t surfaceArea = static_cast<std::int64_t>(surface->w) * surface->h;
    if (surfaceArea < shownSurfaceArea) malloc_trim(0);
    shownSurfaceArea = surfaceArea;
    const Layout layout = LayoutFor(surface->w, surface->h, width, height);
    const SDL_Rect& view = layout.viewport;
    // Nothing to show, or nowhere to show it (a window made tiny): an exposure draws it later.
    if (width == 0 || height == 0 || view.w == 0 || view.h == 0) return {DrawOutcome::Unchanged, nextBlinkNs};
    if (!scaler.Fits(width, height, view.w, view.h)) {
        scaler.Configure(width, height, view.w, view.h);
        wholeWindow = true;
    }
    if (!(layout == shownLayout)) wholeWindow = true;
    shownLayout = layout;
    if (damage.empty() && !wholeWindow) return {DrawOutcome::Unchanged, nextBlinkNs};

    areas.clear();
    if (wholeWindow) {
        areas.push_back({0, 0, view.w, view.h});
    } else {
        for (const pixels::Rect& r : damage) Include(areas, scaler.Reach(r));
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        wholeWindow = true;
        return {DrawOutcome::Failed, nextBlinkNs};
    }
    const bool whole = wholeWindow;
    if (whole) SDL_memset(surface->pixels, 0, static_cast<std::size_t>(surface->pitch) * surface->h);  // the bars
    const bool direct = TakesArgb(*surface);
    changed.clear();
    for (const pixels::Rect& area : areas) {
        if (area.width <= 0 || area.height <= 0) continue;
        const SDL_Rect target{view.x + area.x, view.y + area.y, area.width, area.height};
        auto* at = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(target.y) * surface->pitch +
                   static_cast<std::ptrdiff_t>(target.x) * surface->format->BytesPerPixel;
        if (direct) {
            scaler.Scale(picture.Pixels(), area, reinterpret_cast<std::uint32_t*>(at), surface->pitch / 4);
        } else {
            aside.resize(static_cast<std::size_t>(area.width) * area.height);
            scaler.Scale(picture.Pixels(), area, aside.data(), area.width);
            SDL_ConvertPixels(area.width, area.height, SDL_PIXELFORMAT_ARGB8888, aside.data(), area.width * 4,
                              surface->format->format, at, surface->pitch);
        }
        changed.push_back(target);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // Only the rectangles under the changed cells go to the screen.
    const int sent = whole ? SDL_UpdateWindowSurface(window)
                           : SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
    if (sent != 0) {
        wholeWindow = true;
        return {DrawOutcome::Failed, nextBlinkNs};
    }
    wholeWindow = false;
    if (whole) ++wholeDraws;
    return {DrawOutcome::Shown, nextBlinkNs};
}

}  // namespace numirax::window
