#pragma once
// Takes a terminal over (raw keys, alternate screen, hidden cursor, unambiguous key reports)
// and gives it back exactly as found, on every way the process can end or stop. The restore
// bytes are prepared when the terminal is taken, so the signal handlers only write them and
// reset the settings, both safe inside a handler.
#include <signal.h>

#include <cstdint>
#include <string>

namespace numirax {

class TerminalControl {
public:
    TerminalControl() = default;
    TerminalControl(const TerminalControl&) = delete;
    TerminalControl& operator=(const TerminalControl&) = delete;
    ~TerminalControl() { GiveBack(); }

    // `settingsFd`: the terminal whose line settings are switched to raw; `screenFd`: where the
    // screen is drawn (-1 for none). Only one terminal is taken per process.
    bool Take(int settingsFd, int screenFd);
    void GiveBack();
    bool Taken() const { return taken; }

    // Switches kitty's unambiguous key reports on if the terminal answers, within 100 ms, that
    // it has them. `answerFd` is where its answers arrive. Returns the bytes that came in
    // besides the answers (keys typed meanwhile).
    std::string OfferKittyKeys(int answerFd);

    // The terminal's erase character as found (127 or 8), which its Backspace key sends.
    std::uint8_t EraseByte() const { return eraseByte; }

    // Readable when a signal asked for attention; `Drain` empties it.
    int WakeFd() const;
    void Drain();
    // Set by the signal handlers; each returns and clears its event.
    bool TakeResized();
    bool TakeContinued();
    // After a stop: the terminal was given back while stopped; take it again.
    void Retake();

    // Blocks the signals whose handlers write to the terminal, so they never land inside one
    // of our own writes; the guard lets them in again.
    class Quiet {
    public:
        Quiet();
        ~Quiet();
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        sigset_t before;
    };

private:
    bool taken = false;
    std::uint8_t eraseByte = 127;
};

}  // namespace numirax
