#pragma once
// The game in a web page: the VGA picture put on a canvas, keys from the page's keydown
// events, the tone synthesis's samples played through Web Audio. Waits sleep in the browser (the stack unwound and
// rewound around each sleep), so a page whose game waits costs no CPU.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/audio/SoundTrack.h"
#include "host/pixels/Renderer.h"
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
    // After the program's end: the last screen stays until the player asks for a new run.
    void AwaitRestart();
    const std::string& ScreenText();
    const std::string& FrameDump();

private:
    // A browser's timer cannot sleep for less than about half a millisecond; what it oversleeps
    // is not counted, so a tune keeps to its ticks.
    static constexpr realtime::Pace pace{.slackNs = 500'000, .overrunCounts = false};

    std::int64_t ClockNs() const;
    // Keys come as the page's events, between sleeps.
    void Poll(std::int64_t, bool) {}
    realtime::Drawn Draw(const Frame& frame, std::int64_t realNs);
    // Sleeps in the browser until `wakeNs` or, with `untilKey`, a key; time spent hidden is
    // skipped, as after a stop.
    bool Sleep(std::int64_t realNs, std::int64_t wakeNs, bool untilKey);
    // The stream to add sound to: the one in progress, or a new one once the page may sound.
    // False while it may not.
    bool EnsureStream();
    // Hands what can be rendered now to the page.
    void Feed();
    // Nothing more is heard of the stream in progress.
    void StopSound();

    pixels::Renderer renderer{pixels::PixelFormat::Rgba};
    std::optional<audio::SoundTrack> track;
    std::vector<std::int16_t> samples;
    std::string report;
    std::string scratch;
};

}  // namespace numirax::web
