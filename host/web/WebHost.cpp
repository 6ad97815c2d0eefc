#include "host/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <span>

#include "host/Cp437.h"
#include "host/keys/Paste.h"
#include "host/web/FrameDump.h"

// The page's half of the host lives in page.js as `Module.page`.
// clang-format off
// `pixels` holds the w x h area at (x, y) of a canvas of width x height: scaled colours for the
// 2D canvas, or, where the page draws with its GPU (`PageGpu`), rows y..y+h-1 of the w x x
// picture's palette indexes, with its 256 colours in `palette` (else null).
EM_JS(void, PageDraw, (const void* pixels, int width, int height, int x, int y, int w, int h, const void* palette), {
    Module.page.draw(HEAPU8, ...arguments);
});
EM_JS(int, PageGpu, (), { return Module.page.gpu(); });
EM_ASYNC_JS(void, PageSleep, (double ms, int untilKey), {
    await Module.page.sleep(ms, untilKey);
});
EM_JS(void, PageSay, (const char* utf8, int newScreen), { Module.page.say(UTF8ToString(utf8), newScreen !== 0); });
// What the page's own message says, or said last (its prompt to press a key).
EM_JS(void, PageLineHeard, (char* utf8, int size), { stringToUTF8(Module.reading.PageLine(), utf8, size); });
EM_JS(void, PageMirror, (const char* utf8), { Module.page.mirror(UTF8ToString(utf8)); });
EM_JS(void, PageLineInput, (int kind), { Module.page.lineInput(kind); });
EM_JS(int, PageHidden, (), { return Module.page.hidden(); });
EM_ASYNC_JS(void, PageAwaitVisible, (), { await Module.page.awaitVisible(); });
EM_JS(int, PageTimeOfDay, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
           Math.floor(now.getMilliseconds() / 10);
});
EM_JS(int, PageAudioRate, (), { return Module.page.audioRate(); });
EM_JS(void, PageAudioStart, (double zeroMs), { Module.page.audioStart(zeroMs); });
EM_JS(void, PagePlay, (const std::int16_t* samples, int count, double first), { Module.page.play(HEAP16, ...arguments); });
EM_JS(void, PageAudioStop, (), { Module.page.audioStop(); });
EM_JS(void, PageReport, (const char* utf8), { Module.page.report(UTF8ToString(utf8)); });
// The end of this instance's run, with `size` bytes of its last screen for the next run; never
// returns. The next asks for that screen (written to `screen`, its length returned).
EM_ASYNC_JS(void, PageEnded, (const void* screen, int size), {
    await Module.page.ended(HEAPU8.slice(screen, screen + size));
});
EM_JS(int, PageLastScreen, (void* screen, int size), { return Module.page.lastScreen(HEAPU8.subarray(screen, screen + size)); });
// clang-format on

namespace numirax::web {
namespace {

// The page's clock, the one its audio is placed against.
std::int64_t PageNowNs() { return static_cast<std::int64_t>(emscripten_get_now() * 1'000'000.0); }

double Ms(std::int64_t ns) { return static_cast<double>(ns) / 1'000'000.0; }

}  // namespace

WebHost::WebHost() : RealTimeHost(PageNowNs()) { HearPage(); }

// The reader leaves out of the next screen what the page itself said just before it: its
// prompt to press a key, before this run or while it was held at its start.
void WebHost::HearPage() {
    char heard[256] = {};
    PageLineHeard(heard, sizeof heard);
    if (heard == pageLine) return;
    pageLine = heard;
    reader.SurfaceSaid(pageLine);
}

std::int64_t WebHost::ClockNs() const { return PageNowNs(); }

// The last screen of a run, as it crosses to the next: columns, rows, the cursor's row and
// column, then each cell's character and colour.
constexpr std::size_t screenHead = 4;
constexpr std::size_t largestScreen = screenHead + 2 * 80 * 50;

// The page starts as a blank text screen; a new run starts on what the last one left.
StartDisplay WebHost::DisplayAtStart() {
    StartDisplay start;
    std::vector<std::uint8_t> last(largestScreen);
    const auto size = static_cast<std::size_t>(PageLastScreen(last.data(), static_cast<int>(last.size())));
    if (size < screenHead) return start;
    const std::size_t cells = std::size_t{last[0]} * last[1];
    if (cells == 0 || size != screenHead + 2 * cells) return start;
    start.columns = last[0];
    start.rows = last[1];
    start.cursorRow = last[2];
    start.cursorColumn = last[3];
    for (std::size_t i = 0; i < cells; ++i) start.contents.push_back({last[screenHead + 2 * i], last[screenHead + 2 * i + 1]});
    return start;
}

namespace {

// The rectangle around a frame's changes: it crosses to the page in one piece (a browser
// converts all it is handed, so no more than changed).
pixels::Rect Around(const std::vector<pixels::Rect>& areas) {
    if (areas.empty()) return {};
    int left = areas.front().x, top = areas.front().y, right = left, bottom = top;
    for (const pixels::Rect& area : areas) {
        left = std::min(left, area.x);
        top = std::min(top, area.y);
        right = std::max(right, area.x + area.width);
        bottom = std::max(bottom, area.y + area.height);
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace

realtime::Drawn WebHost::Draw(const Frame& frame, std::int64_t realNs) {
    pixels::Rect changed = Around(renderer.Render(frame, realNs));
    const int width = viewWidth > 0 ? viewWidth : renderer.Width();
    const int height = viewHeight > 0 ? viewHeight : renderer.Height();
    const bool gpu = PageGpu() != 0;
    if (gpu != onGpu || !scaler.Fits(renderer.Width(), renderer.Height(), width, height)) {
        scaler.Configure(renderer.Width(), renderer.Height(), width, height);
        onGpu = gpu;
        shownWidth = width;
        shownHeight = height;
        changed = {0, 0, renderer.Width(), renderer.Height()};
    }
    if (changed.width > 0 && changed.height > 0) {
        if (gpu)
            Upload(changed);
        else
            Show(changed);
    }
    Read(frame, realNs);
    const bool shown = changed.width > 0 && changed.height > 0;
    return {shown ? realtime::DrawOutcome::Shown : realtime::DrawOutcome::Unchanged, renderer.NextChangeNs(realNs)};
}

void WebHost::Show(const pixels::Rect& changed) {
    const pixels::Rect area = scaler.Reach(changed);
    if (area.width <= 0 || area.height <= 0) return;
    // Only the area crosses to the page: a browser converts all it is handed.
    const std::size_t size = static_cast<std::size_t>(area.width) * area.height;
    if (size > scaledSize) {
        scaled.reset(new std::uint32_t[size]);
        scaledSize = size;
    }
    scaler.Scale(renderer.Indexed(), renderer.Colours(), area, scaled.get(), area.width);
    PageDraw(scaled.get(), shownWidth, shownHeight, area.x, area.y, area.width, area.height, nullptr);
}

// The GPU scales: the changed rows of indexes go up whole, as they are, with the palette.
void WebHost::Upload(const pixels::Rect& changed) {
    const std::uint8_t* rows = renderer.Indexed() + static_cast<std::size_t>(changed.y) * renderer.Width();
    PageDraw(rows, shownWidth, shownHeight, renderer.Height(), changed.y, renderer.Width(), changed.height, renderer.Colours());
}

void WebHost::Read(const Frame& frame, std::int64_t realNs) {
    readAtNs = realNs;
    for (const reading::Announcement& said : reader.See(frame, realNs)) PageSay(said.text.c_str(), said.newScreen ? 1 : 0);
    std::string text = reading::ScreenText(frame);
    mirrorWaiting = text != mirrored;
    if (mirrorWaiting && realNs - mirroredAtNs >= mirrorIntervalNs) {
        mirrored = std::move(text);
        mirroredAtNs = realNs;
        mirrorWaiting = false;
        PageMirror(mirrored.c_str());
    }
    if (frame.lineInput != shownLine) {
        shownLine = frame.lineInput;
        PageLineInput(static_cast<int>(shownLine));
    }
}

void WebHost::Poll(std::int64_t realNs, bool) {
    if (HasPicture() && realNs >= PollDueNs()) Read(HeldFrame(), realNs);
}

std::int64_t WebHost::PollDueNs() const {
    // On a screen that keeps changing, the next frame reads it anyway: a wake of the reader's or
    // the twin's own comes a little after that frame would, for a screen that stopped, and is not
    // an extra wake between two frames (a sleep is what costs the page most).
    const std::int64_t afterNextFrameNs = realtime::burstLeadNs + pace.frameIntervalNs;
    std::int64_t due = reader.NextDueNs();
    if (due != realtime::never) due = std::max(due, readAtNs + afterNextFrameNs);
    if (mirrorWaiting) due = std::min(due, std::max(mirroredAtNs + mirrorIntervalNs, readAtNs) + afterNextFrameNs);
    return due;
}

void WebHost::View(int width, int height) {
    viewWidth = std::clamp(width, 0, largestView);
    viewHeight = std::clamp(height, 0, largestView);
    if (viewWidth == 0 || viewHeight == 0) viewWidth = viewHeight = 0;
    // Drawn at once, also while the program waits between runs, as a frame like any other (its
    // time is the one the frame's blinking was drawn at).
    RedrawAtOnce();
    DrawWaiting(NowNs());
}

bool WebHost::Sleep(std::int64_t realNs, std::int64_t wakeNs, bool untilKey) {
    if (wakeNs > realNs) PageSleep(Ms(wakeNs - realNs), untilKey ? 1 : 0);
    if (PageHidden()) {
        // Nothing is seen or heard while the page is hidden (or holds the run while it asks
        // whether it may sound): the game stops, and carries on from where it was once the
        // page is shown again.
        const std::int64_t hiddenFromNs = NowNs();
        PageAwaitVisible();
        SkipRealTime(hiddenFromNs);
        // The audio clock stood still meanwhile: what was due then is not heard late.
        StopSound();
        HearPage();
    }
    return false;
}

TimeOfDay WebHost::LocalTime(std::int64_t) {
    int hundredths = PageTimeOfDay();
    return {hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100};
}

// Sound: the tone synthesis's samples at the page's audio rate, each run of them handed to
// the page with its place on the stream, which the page plays at that real time.
bool WebHost::EnsureStream() {
    const std::int64_t realNs = NowNs();
    // Played out: the next sound starts a stream of its own, so no silence is rendered between.
    if (track && track->Finished() && track->RealOfSample(track->Rendered()) <= realNs) track.reset();
    if (track) return true;
    int rate = PageAudioRate();
    if (rate <= 0) return false;  // the page may not sound yet
    track.emplace(rate, realNs);
    PageAudioStart(Ms(realNs));
    return true;
}

void WebHost::Feed() {
    samples.clear();
    std::size_t count = track->Render(samples);
    std::int64_t first = track->Rendered() - static_cast<std::int64_t>(count);
    // Leading silence needs no buffer: the next sound is placed where it plays anyway.
    auto sounding = std::find_if(samples.begin(), samples.end(), [](std::int16_t sample) { return sample != 0; });
    if (sounding == samples.end()) return;
    auto skipped = sounding - samples.begin();
    PagePlay(&*sounding, static_cast<int>(samples.end() - sounding), static_cast<double>(first + skipped));
}

void WebHost::StopSound() {
    track.reset();
    PageAudioStop();
}

void WebHost::Sound(const Tone& tone) {
    if (!EnsureStream()) return;
    track->Sound(tone, RealFor(tone.startNs));
    Feed();
}

void WebHost::Silence(std::int64_t) {
    if (!track) return;
    track->Silence();
    Feed();
}

void WebHost::Bell(std::int64_t atNs) {
    if (!EnsureStream()) return;
    track->Bell(RealFor(atNs));
    Feed();
}

void WebHost::WriteReport(std::string_view cp437) {
    report = Cp437ToUtf8(cp437, /*keepLineBreaks*/ true);
    PageReport(report.c_str());
}

void WebHost::GiveBack() {
    StopSound();
    DrawWaiting(NowNs());
}

void WebHost::EndInstance() {
    std::vector<std::uint8_t> screen;
    const Frame& last = HeldFrame();
    if (HasPicture() && last.mode == ScreenMode::Text) {
        screen = {static_cast<std::uint8_t>(last.columns), static_cast<std::uint8_t>(last.rows),
                  static_cast<std::uint8_t>(last.cursorRow), static_cast<std::uint8_t>(last.cursorColumn)};
        for (const Cell& cell : last.cells) screen.insert(screen.end(), {cell.character, cell.colour});
    }
    PageEnded(screen.data(), static_cast<int>(screen.size()));
    __builtin_unreachable();
}

bool WebHost::KeyEvent(std::string_view code, std::string_view key, unsigned modifiers) {
    std::optional<PageKey> pageKey = FromKeyEvent(code, key, modifiers);
    if (!pageKey) return false;
    Arrive(pageKey->keystroke);
    return !pageKey->browserKeepsIt;
}

void WebHost::PasteEvent(std::string_view utf8) {
    std::array<Keystroke, realtime::PasteFeed::longest> pasted;
    Paste(std::span(pasted).first(keys::PastedKeysOfUtf8(utf8, pasted)));
}

const std::string& WebHost::ScreenText() {
    scratch = reading::ScreenText(HeldFrame());
    return scratch;
}

const std::string& WebHost::FrameDump() {
    DrawWaiting(NowNs());
    scratch = DumpFrame(HeldFrame(), LastShownNs());
    return scratch;
}

}  // namespace numirax::web
