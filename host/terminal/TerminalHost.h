#pragma once
// The game in a terminal: the grid drawn by damage on the alternate screen, keys decoded from
// the terminal's input, real time kept in step with virtual time by sleeping in poll(2).
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/audio/ToneOutput.h"
#include "host/terminal/KeyDecoder.h"
#include "host/RealTimePacer.h"
#include "host/terminal/ScreenWriter.h"
#include "host/terminal/TerminalControl.h"

namespace numirax {

class TerminalHost : public Host {
public:
    explicit TerminalHost(bool muted = false);
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    StartDisplay Adopt() override;
    void Present(const Frame& frame) override;
    void PumpKeys(std::vector<Keystroke>& keys) override;
    std::int64_t WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) override;
    TimeOfDay LocalTime(std::int64_t nowNs) override;
    void Sound(const Tone& tone) override;
    void Silence(std::int64_t atNs) override;
    void Bell(std::int64_t atNs) override;
    std::optional<std::uint8_t> ReadInputByte() override;
    void WriteReport(std::string_view cp437) override;
    void GiveBack() override;

private:
    static constexpr std::int64_t frameIntervalNs = 16'000'000;
    // How far virtual time may run ahead of real time before a sync sleeps: a screen that
    // redraws on every pass is then sent about 30 frames a second, each after one wakeup.
    static constexpr std::int64_t leadAllowedNs = 2 * frameIntervalNs;
    static constexpr std::int64_t blinkPhaseNs = 266'000'000;  // about 1.9 blinks a second
    static constexpr std::size_t arrivedLimit = 64;

    // Signals, keys, output and due redraws: everything that can happen at `realNs`.
    // `keysReported`: a sleep saw keys arrive.
    void Service(std::int64_t realNs, bool keysReported);
    void ReadKeys(std::int64_t realNs, bool keysReported);
    bool Sleep(std::int64_t realNs, std::int64_t wakeNs, int inputFd);
    void AwaitInput();
    [[noreturn]] void LoseTerminal();
    void Draw(std::int64_t realNs);
    void SendPending();
    void UpdateWindowSize();
    bool WritePending() const { return pendingSent < pending.size(); }
    bool BlinkVisible(std::int64_t realNs) const { return (realNs / blinkPhaseNs) % 2 == 0; }
    // The earliest moment something needs doing while waiting.
    std::int64_t NextChoreNs(std::int64_t limitNs) const;

    bool inputIsConsole = false;
    bool outputIsConsole = false;
    int keyboardFd = -1;  // standard input when it is the terminal
    std::int64_t keysLookedNs = 0;  // when the keyboard was last looked at
    int screenFd = -1;    // our own non-blocking descriptor of the terminal drawn on
    Charset charset;
    KeyDecoder decoder;
    ScreenWriter writer;
    RealTimePacer pacer;
    bool paced = false;
    audio::ToneOutput tones;

    std::deque<Keystroke> arrived;
    std::vector<Keystroke> decoded;

    Frame latest;
    Palette palette{};
    bool havePicture = false;
    bool dirty = false;
    bool blinking = false;
    bool shownBlinkVisible = true;
    std::int64_t lastDrawNs = 0;
    std::string pending;  // bytes the terminal has not taken yet
    std::size_t pendingSent = 0;
    std::string scratch;

    std::string inputBuffer;
    std::size_t inputRead = 0;
    bool inputEnded = false;
};

}  // namespace numirax
