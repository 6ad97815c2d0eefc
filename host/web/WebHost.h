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
#include "host/realtime/RealTimePacer.h"
#include "host/web/WebKeys.h"

namespace numirax::web {

class WebHost : public Host {
public:
    WebHost();

    StartDisplay DisplayAtStart() override;
    void Present(const Frame& frame) override;
    void PumpKeys(std::vector<Keystroke>& keys) override;
    std::int64_t WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) override;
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
    static constexpr std::int64_t frameIntervalNs = 16'000'000;
    static constexpr std::size_t arrivedLimit = 64;

    void Draw(std::int64_t realNs);
    // When the canvas is next due: a change waiting for its frame, or a blink.
    std::int64_t NextDrawNs() const;
    // Draws what is due, then sleeps until `untilRealNs` or a key; time spent hidden is
    // skipped, as after a stop.
    void Nap(std::int64_t nowNs, std::int64_t untilRealNs, bool untilKey);
    std::int64_t RealFor(std::int64_t virtualNs) const { return pacer.RealFor(virtualNs); }
    // A stream to add sound to, once the page may sound.
    bool Listening();
    // Hands what can be rendered now to the page.
    void Feed();
    // Nothing more is heard of the stream in progress.
    void StopSound();

    realtime::RealTimePacer pacer;
    std::vector<Keystroke> arrived;
    Frame latest;
    Palette palette{};
    bool havePicture = false;
    bool dirty = false;
    std::int64_t lastDrawNs = 0;
    std::int64_t drawnAtNs = 0;
    pixels::Renderer renderer{pixels::PixelFormat::Rgba};
    std::optional<audio::SoundTrack> track;
    std::vector<std::int16_t> samples;
    std::string report;
    std::string scratch;
};

}  // namespace numirax::web
