#pragma once
// Takes the process's terminal over (raw keys, alternate screen, hidden cursor, unambiguous key
// reports) and gives it back exactly as found, on every way the process can end or stop. A
// process has one terminal and one set of signal dispositions, so this is one state of the
// process, not an object. The restore bytes are prepared when the terminal is taken, so the
// signal handlers only write them and reset the settings, both safe inside a handler.
#include <signal.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace numirax::terminal {

// `settingsFd`: the terminal whose line settings are switched to raw; `screenFd`: where the
// screen is drawn (-1 for none). False when the terminal is already taken or cannot be.
bool Take(int settingsFd, int screenFd);
// Drops output the terminal has not taken yet (a frame nobody will see), then writes the whole
// restore, waiting a bounded time for a slow terminal, and puts the settings back.
void GiveBack();
bool Taken();

// Sends `query` to the taken terminal; its answers come in with the keys.
void Ask(std::string_view query);
// Switches kitty's unambiguous key reports on, for a terminal that said it has them; the
// restore switches them off again.
void UseKittyKeys();

// A window smaller than `rows` x `columns` is asked to grow to them (xterm's window-size request,
// which many terminals honour and others ignore); the restore then asks for the size it had.
// Each size is asked for once, so a terminal that does not grow, or a player who makes the window
// smaller again, keeps the size chosen; a window the player resizes keeps its new size at the end.
void AskForSize(int rows, int columns);

// The terminal's erase character as found (127 or 8), which its Backspace key sends.
std::uint8_t EraseByte();

// Readable when a signal asked for attention; `Drain` empties it.
int WakeFd();
void Drain();
// Set by the signal handlers; each returns and clears its event (a resize also tells a
// player's resizing from the terminal's answer to `AskForSize`).
bool TakeResized();
bool TakeContinued();
// After a stop: the terminal was given back while stopped; take it again.
void Retake();

// Around each frame's write, at no cost of a system call: a stop that comes meanwhile waits
// until the frame has gone, so that the frame's tail never lands on the screen the player went
// back to. The ends need not wait: their restore begins by cancelling a cut sequence, and the
// rest of the frame goes with the process.
class Writing {
public:
    Writing();
    ~Writing();  // the stop that waited, if one did, happens here
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;
};

// Blocks the signals whose handlers write to the terminal, so they never land inside one of
// our own writes; the guard lets them in again.
class Quiet {
public:
    Quiet();
    ~Quiet();
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    sigset_t before;
};

}  // namespace numirax::terminal
