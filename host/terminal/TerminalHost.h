#pragma once
// The game in a terminal: the grid drawn by damage on the alternate screen, keys decoded from
// the terminal's input, real time kept in step with virtual time by sleeping in poll(2). What a
// screen reader should say of the frames is spoken (where asked) and marked by the hidden
// cursor, which waits at the start of the row last said.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/audio/ToneOutput.h"
#include "host/realtime/RealClock.h"
#include "host/realtime/RealTimeHost.h"
#include "host/speech/Voice.h"
#include "host/terminal/KeyDecoder.h"
#include "host/terminal/ScreenWriter.h"
#include "host/terminal/TerminalControl.h"

namespace numirax {

class TerminalHost : public realtime::RealTimeHost<TerminalHost> {
    friend class realtime::RealTimeHost<TerminalHost>;

public:
    // Null, with `problem` saying why, when the terminal is there but cannot be taken (no file
    // descriptor left for it, for one): drawing nothing and waiting for keys on a terminal left as
    // it was would look like a hang.
    static std::unique_ptr<TerminalHost> Open(bool muted, speech::Wanted speaking, std::string& problem);
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    StartDisplay DisplayAtStart() override;
    TimeOfDay LocalTime(std::int64_t nowNs) override;
    void Sound(const Tone& tone) override;
    void Silence(std::int64_t atNs) override;
    void Bell(std::int64_t atNs) override;
    std::optional<std::uint8_t> ReadInputByte() override;
    void WriteReport(std::string_view cp437) override;
    void GiveBack() override;

private:
    TerminalHost(bool muted, speech::Wanted speaking);

    // How far virtual time may run ahead of real time before a sync sleeps.
    static constexpr realtime::Pace pace{.leadAllowedNs = realtime::burstLeadNs};

    std::int64_t ClockNs() const { return MonotonicNs(); }
    // Signals, keys, output and the tones: everything that can happen at `realNs`.
    // `woken`: a sleep saw keys arrive.
    void Poll(std::int64_t realNs, bool woken);
    realtime::Drawn Draw(const Frame& frame, std::int64_t realNs);
    bool Sleep(std::int64_t realNs, std::int64_t wakeNs, bool untilKey);
    std::int64_t PollDueNs() const;
    // While a write is pending no frame can be drawn, so only the terminal taking it (watched by
    // the sleep), a key, a signal or an escape's deadline is worth waking for.
    bool OutputBusy() const { return WritePending(); }
    // Always read: terminal screen readers look where the cursor is, spoken or not.
    bool ReadsFrames() const { return true; }
    void Said(const reading::Announcement& said);

    void ReadKeys(std::int64_t realNs, bool keysReported);
    void HandOver();
    // What the terminal answered to the start's queries, each taken once, however late.
    void TakeAnswers();
    bool SleepWatching(std::int64_t realNs, std::int64_t wakeNs, int inputFd);
    void AwaitInput();
    [[noreturn]] void LoseTerminal();
    void SendPending();
    void UpdateWindowSize();
    bool WritePending() const { return pendingSent < pending.size(); }

    std::string refusal;  // why the terminal could not be taken, if it could not
    bool inputIsConsole = false;
    bool outputIsConsole = false;
    int keyboardFd = -1;  // standard input when it is the terminal
    std::int64_t keysLookedNs = 0;  // when the keyboard was last looked at
    int screenFd = -1;    // our own non-blocking descriptor of the terminal drawn on
    // The grid's size last asked of the window: asked again only once either changes, as
    // reading the window's size at every frame would cost a system call each.
    int sizeAskedRows = 0, sizeAskedColumns = 0;
    std::optional<Charset> localeCharset;
    Charset charset;  // what the terminal is sent
    bool charsetProbed = false;  // the terminal was asked whether it speaks UTF-8, and has not said
    bool kittyKeysTaken = false;
    KeyDecoder decoder;
    ScreenWriter writer;
    audio::ToneOutput tones;
    std::optional<speech::Voice> voice;

    std::vector<Keystroke> decoded;

    std::string pending;  // bytes the terminal has not taken yet
    std::size_t pendingSent = 0;
    std::string scratch;

    std::string inputBuffer;
    std::size_t inputRead = 0;
    bool inputEnded = false;
};

}  // namespace numirax
