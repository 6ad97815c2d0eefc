#pragma once
// The game in a web page: the VGA picture put on a canvas, keys from the page's keydown
// events, the tone synthesis's samples played through Web Audio. Waits sleep in the browser (the stack unwound and
// rewound around each sleep), so a page whose game waits costs no CPU.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/audio/SoundTrack.h"
#include "host/pixels/Renderer.h"
#include "host/pixels/SharpScaler.h"
#include "host/reading/ScreenReader.h"
#include "host/realtime/RealTimeHost.h"
#include "host/web/WebKeys.h"

namespace numirax::web {

class WebHost : public realtime::RealTimeHost<WebHost> {
    friend class realtime::RealTimeHost<WebHost>;

public:
    WebHost();

    StartDisplay DisplayAtStart() override;
    TimeOfDay LocalTime(std::int64_t nowNs) override;
    void Sound(const Tone& tone) override;
    void Silence(std::int64_t atNs) override;
    void Bell(std::int64_t atNs) override;
    void WriteReport(std::string_view cp437) override;
    void GiveBack() override;

    // The page's side. A key event: true when the game takes it (the page then keeps the
    // browser from acting on it too).
    bool KeyEvent(std::string_view code, std::string_view key, unsigned modifiers);
    // Text pasted or inserted at once (a clipboard, a word of the phone's keyboard, a voice).
    void PasteEvent(std::string_view utf8);
    // After the run's end: the last screen stays, and goes to the page, on which the next run
    // starts, in a fresh instance of the module once the player asks for it. This one waits
    // for ever (its calls from the page still answer), until the page drops it.
    [[noreturn]] void EndInstance();
    // The canvas's size in device pixels: the picture is scaled to it sharply, as the window
    // scales it. 0 x 0 draws the picture's own pixels.
    void View(int width, int height);
    const std::string& ScreenText();
    const std::string& FrameDump();

private:
    // A browser's timer cannot sleep for less than about half a millisecond; what it oversleeps
    // is not counted, so a tune keeps to its ticks. The lead is the terminal's and the window's:
    // an animated screen is drawn about 15 times a second, each frame after one sleep, and a
    // sleep (the stack unwound and rewound) is what costs the page most.
    static constexpr realtime::Pace pace{
        .leadAllowedNs = realtime::burstLeadNs, .slackNs = 500'000, .overrunCounts = false};

    static constexpr int largestView = 4096;
    // The screen's text twin changes this often at most, however fast the counters run.
    static constexpr std::int64_t mirrorIntervalNs = 250'000'000;

    std::int64_t ClockNs() const;
    // Keys come as the page's events, between sleeps; a poll reads out what fell due.
    void Poll(std::int64_t realNs, bool);
    std::int64_t PollDueNs() const;
    realtime::Drawn Draw(const Frame& frame, std::int64_t realNs);
    // Scales the picture's pixels in `changed` and puts them on the 2D canvas.
    void Show(const pixels::Rect& changed);
    // Hands the rows of `changed` to the page's GPU, which scales them itself.
    void Upload(const pixels::Rect& changed);
    // The screen for assistive technology: its text twin, what a screen reader should say,
    // and what the line being typed is read as.
    void Read(const Frame& frame, std::int64_t realNs);
    // Sleeps in the browser until `wakeNs` or, with `untilKey`, a key; time spent hidden is
    // skipped, as after a stop.
    bool Sleep(std::int64_t realNs, std::int64_t wakeNs, bool untilKey);
    // What the page's own message says, for the reader, when it has changed.
    void HearPage();
    // The stream to add sound to: the one in progress, or a new one once the page may sound.
    // False while it may not.
    bool EnsureStream();
    // Hands what can be rendered now to the page.
    void Feed();
    // Nothing more is heard of the stream in progress.
    void StopSound();

    // Indexes only: the GPU takes them as they are, and the 2D canvas's scaler reads their
    // colours through the palette.
    pixels::Renderer renderer{pixels::PixelFormat::Rgba, pixels::Renderer::Output::IndexesOnly};
    pixels::SharpScaler scaler;
    // The area being put on the canvas, every pixel written by the scaler: left uncleared (the
    // first frame's 3 MB cleared for nothing cost a millisecond).
    std::unique_ptr<std::uint32_t[]> scaled;
    std::size_t scaledSize = 0;
    int viewWidth = 0, viewHeight = 0;    // asked for by the page
    int shownWidth = 0, shownHeight = 0;  // what the canvas holds
    bool onGpu = false;                   // drawn by the page's GPU
    reading::ScreenReader reader;
    std::string pageLine;  // what the page's message said when last heard
    std::int64_t readAtNs = 0;  // when the screen was last read
    std::string mirrored;
    std::int64_t mirroredAtNs = 0;
    bool mirrorWaiting = false;
    LineInput shownLine = LineInput::None;
    std::optional<audio::SoundTrack> track;
    std::vector<std::int16_t> samples;
    std::string report;
    std::string scratch;
};

}  // namespace numirax::web
