#include "host/window/WindowHost.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <optional>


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
    host->keymapChanges = std::make_unique<KeymapChanges>(host->window);
    SDL_StartTextInput();
    host->RestartPacing();  // virtual 0 is now, with the window open
    if (settings.muted) host->tones.Mute();
    return host;
}

WindowHost::~WindowHost() { GiveBack(); }

void WindowHost::GiveBack() {
    if (givenBack) return;
    givenBack = true;
    StopPacing();
    tones.Close();
    keymapChanges.reset();  // before the display closes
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

// The console polls far more often than anyone types: outside a wait, events are taken at
// most once a frame, as the terminal looks at its keys (each look reads the display).
void WindowHost::Poll(std::int64_t realNs, bool woken) {
    if (woken || realNs - lastPumpNs >= pumpIntervalNs) {
        lastPumpNs = realNs;
        TakeEvents();
    }
    ThrowIfClosed();
    tones.Service(realNs);
}

// One read of the display, then at most one batch of what it queued: a flood of events is
// taken a batch a pass, and what lies beyond SDL's own queue is dropped by SDL, so the game
// keeps its pace and a flood ends when its events do. (SDL_PollEvent would read the display
// again for every event taken.)
void WindowHost::TakeEvents() {
    if (keymapChanges) keymapChanges->Release();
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
    case SDL_TEXTINPUT: keyReader.Text(event.text.text, decoded); break;
    default: break;
    }
    for (Keystroke key : decoded) Arrive(key);
    decoded.clear();
}

// Always reported as woken: the events that came are taken at once.
bool WindowHost::Sleep(std::int64_t realNs, std::int64_t wakeNs, bool) {
    if (wakeNs > realNs) {
        const auto timeoutMs = static_cast<int>(std::min<std::int64_t>((wakeNs - realNs + 999'999) / 1'000'000, 1'000'000));
        SDL_Event event;
        if (keymapChanges) keymapChanges->Release();
        if (SDL_WaitEventTimeout(&event, timeoutMs)) Handle(event);
    }
    return true;
}

TimeOfDay WindowHost::LocalTime(std::int64_t) { return LocalTimeOfDay(); }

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

// A draw that fails part way has used up the renderer's damage: the next one repaints the
// whole window.
realtime::Drawn WindowHost::Draw(const Frame& frame, std::int64_t realNs) {
    using realtime::DrawOutcome;
    const std::vector<pixels::Rect>& damage = picture.Render(frame, realNs);
    const std::int64_t nextBlinkNs = picture.NextChangeNs(realNs);
    const int width = picture.Width(), height = picture.Height();
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const Layout layout = LayoutFor(outputWidth, outputHeight, width, height);
    const SDL_Rect& view = layout.viewport;
    // Nothing to show, or nowhere to show it (a window made tiny): an exposure draws it later.
    if (width == 0 || height == 0 || view.w == 0 || view.h == 0) return {DrawOutcome::Unchanged, nextBlinkNs};
    if (!scaler.Fits(width, height, view.w, view.h)) {
        scaler.Configure(width, height, view.w, view.h);
        wholeWindow = true;
    }
    if (!(layout == shownLayout)) wholeWindow = true;
    shownLayout = layout;
    if (!FitTexture(view.w, view.h)) {
        wholeWindow = true;
        return {DrawOutcome::Failed, nextBlinkNs};
    }
    if (damage.empty() && !wholeWindow) return {DrawOutcome::Unchanged, nextBlinkNs};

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
        if (SDL_LockTexture(texture, &rect, &locked, &pitch) != 0) {
            wholeWindow = true;
            return {DrawOutcome::Failed, nextBlinkNs};
        }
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
        return {DrawOutcome::Shown, nextBlinkNs};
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
    return {DrawOutcome::Shown, nextBlinkNs};
}

}  // namespace numirax::window
