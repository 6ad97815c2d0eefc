#include "host/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>

#include "host/Cp437.h"
#include "host/audio/SoundTrack.h"
#include "host/web/FrameDump.h"
#include "host/web/ScreenText.h"

// The page's half of the host lives in page.js as `Module.page`.
// clang-format off
EM_JS(void, PageDraw, (const void* pixels, int width, int height, int x, int y, int w, int h), {
    Module.page.draw(pixels, width, height, x, y, w, h);
});
EM_ASYNC_JS(void, PageSleep, (double ms, int untilKey), {
    await Module.page.sleep(ms, untilKey);
});
EM_JS(int, PageHidden, (), { return Module.page.hidden() ? 1 : 0; });
EM_ASYNC_JS(void, PageAwaitVisible, (), { await Module.page.awaitVisible(); });
EM_JS(int, PageTimeOfDay, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
           Math.floor(now.getMilliseconds() / 10);
});
EM_JS(void, PageTone, (double startMs, double hz, double seconds), { Module.page.tone(startMs, hz, seconds); });
EM_JS(void, PageSilence, (double atMs), { Module.page.silence(atMs); });
EM_JS(void, PageReport, (const char* utf8), { Module.page.report(UTF8ToString(utf8)); });
EM_JS(void, PageRewound, (), { Module.page.rewound(); });
EM_ASYNC_JS(void, PageAwaitRestart, (), { await Module.page.awaitRestart(); });
// clang-format on

namespace numirax::web {
namespace {

std::int64_t RealNs() { return static_cast<std::int64_t>(emscripten_get_now() * 1'000'000.0); }
double Ms(std::int64_t ns) { return static_cast<double>(ns) / 1'000'000.0; }

}  // namespace

WebHost::WebHost() : pacer(RealNs()) {}

// The page starts as a blank text screen; a new run starts on what the last one left.
StartDisplay WebHost::Adopt() {
    StartDisplay start;
    if (havePicture && latest.mode == ScreenMode::Text) {
        start.columns = latest.columns;
        start.rows = latest.rows;
        start.contents = latest.cells;
        start.cursorRow = latest.cursorRow;
        start.cursorColumn = latest.cursorColumn;
    }
    return start;
}

void WebHost::Present(const Frame& frame) {
    HoldFrame(frame, latest, palette);
    havePicture = true;
    dirty = true;
    std::int64_t realNs = RealNs();
    if (realNs - lastDrawNs >= frameIntervalNs) Draw(realNs);
}

void WebHost::Draw(std::int64_t realNs) {
    if (!havePicture) return;
    for (const pixels::Rect& r : renderer.Render(latest, realNs))
        PageDraw(renderer.Pixels(), renderer.Width(), renderer.Height(), r.x, r.y, r.width, r.height);
    dirty = false;
    lastDrawNs = realNs;
    drawnAtNs = realNs;
}

void WebHost::PumpKeys(std::vector<Keystroke>& keys) {
    keys.insert(keys.end(), arrived.begin(), arrived.end());
    arrived.clear();
}

std::int64_t WebHost::NextDrawNs() const {
    std::int64_t next = renderer.NextChangeNs(drawnAtNs);
    if (dirty) next = std::min(next, lastDrawNs + frameIntervalNs);
    return next;
}

void WebHost::Nap(std::int64_t nowNs, std::int64_t untilRealNs, bool untilKey) {
    std::int64_t realNs = RealNs();
    if (realNs >= NextDrawNs()) Draw(realNs);
    std::int64_t wakeNs = std::min(untilRealNs, NextDrawNs());
    if (wakeNs > realNs) PageSleep(Ms(wakeNs - realNs), untilKey ? 1 : 0);
    if (PageHidden()) {
        // Nothing is seen or heard while the page is hidden: the game stops, and carries on
        // from where it was once the page is shown again.
        std::int64_t hiddenFromNs = RealNs();
        PageAwaitVisible();
        pacer = RealTimePacer(RealFor(0) + RealNs() - hiddenFromNs);
        pacer.KeepUp(nowNs, RealNs());
        PageRewound();
    }
}

std::int64_t WebHost::WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) {
    pacer.KeepUp(nowNs, RealNs());
    for (;;) {
        std::int64_t realNs = RealNs();
        if (untilKey && !arrived.empty()) break;
        if (realNs >= RealFor(deadlineNs) - 500'000) break;  // a timer cannot do better
        Nap(nowNs, RealFor(deadlineNs), untilKey);
    }
    if (RealNs() >= NextDrawNs()) Draw(RealNs());
    return std::max(nowNs, std::min(pacer.VirtualAt(RealNs()), std::max(nowNs, deadlineNs)));
}

TimeOfDay WebHost::LocalTime(std::int64_t) {
    int hundredths = PageTimeOfDay();
    return {hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100};
}

void WebHost::Sound(const Tone& tone) {
    if (tone.frequencyHz <= 0) return;  // a silent stretch: nothing to sound
    double seconds = static_cast<double>(timing::TicksToNs(tone.durationTicks)) / 1e9;
    PageTone(Ms(RealFor(tone.startNs)), audio::TimerPitchHz(tone.frequencyHz), seconds);
}

void WebHost::Silence(std::int64_t atNs) { PageSilence(Ms(RealFor(atNs))); }

void WebHost::Bell(std::int64_t atNs) {
    PageTone(Ms(RealFor(atNs)), audio::TimerPitchHz(audio::bellFrequencyHz),
             static_cast<double>(timing::TicksToNs(audio::bellTicks)) / 1e9);
}

void WebHost::WriteReport(std::string_view cp437) {
    report = Cp437ToUtf8(cp437, /*keepLineBreaks*/ true);
    PageReport(report.c_str());
}

void WebHost::GiveBack() {
    PageSilence(Ms(RealNs()));
    if (dirty) Draw(RealNs());
}

void WebHost::AwaitRestart() {
    PageAwaitRestart();
    arrived.clear();
    pacer = RealTimePacer(RealNs());
}

bool WebHost::KeyEvent(std::string_view code, std::string_view key, unsigned modifiers) {
    std::optional<PageKey> pageKey = FromKeyEvent(code, key, modifiers);
    if (!pageKey) return false;
    if (arrived.size() < arrivedLimit) arrived.push_back(pageKey->keystroke);
    return !pageKey->browserKeepsIt;
}

const std::string& WebHost::ScreenText() {
    scratch = web::ScreenText(latest);
    return scratch;
}

const std::string& WebHost::FrameDump() {
    if (dirty) Draw(RealNs());
    scratch = DumpFrame(latest, drawnAtNs);
    return scratch;
}

}  // namespace numirax::web
