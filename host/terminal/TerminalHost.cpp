#include "host/terminal/TerminalHost.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/RealClock.h"
#include "host/terminal/Glyphs.h"

namespace numirax {
namespace {

ColourDepth DepthFromEnvironment() {
    const char* colourTerm = std::getenv("COLORTERM");
    if (colourTerm && (std::strcmp(colourTerm, "truecolor") == 0 || std::strcmp(colourTerm, "24bit") == 0))
        return ColourDepth::TrueColour;
    return ColourDepth::Ansi16;
}

// A descriptor of its own for the terminal, so that making it non-blocking leaves the
// shell's standard output as it was.
int OpenScreen(bool outputIsTerminal) {
    const char* name = nullptr;
    if (outputIsTerminal) name = ttyname(STDOUT_FILENO);
    if (!outputIsTerminal) name = "/dev/tty";
    if (name) {
        int fd = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) return fd;
    }
    return outputIsTerminal ? dup(STDOUT_FILENO) : -1;
}

void WriteAllBlocking(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A terminal that says it understands no escape sequence is told why the game cannot be
// shown on it, in one plain line, rather than sent sequences it would print.
bool TerminalIsDumb() {
    const char* term = std::getenv("TERM");
    return term && std::strcmp(term, "dumb") == 0;
}

[[noreturn]] void RefuseDumbTerminal() {
    constexpr char message[] =
        "numirax: this terminal (TERM=dumb) cannot show the game; play it in one that understands ANSI "
        "escape sequences.\n";
    WriteAllBlocking(STDERR_FILENO, message);
    std::exit(1);
}

// A closed standard stream would let the next descriptor opened take its number, and the
// terminal would become "standard output" or "standard input": /dev/null holds each closed one.
void ReserveStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        int held = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

}  // namespace

TerminalHost::TerminalHost(bool muted)
    : charset(CharsetOfLocale()), writer(DepthFromEnvironment(), charset), pacer(MonotonicNs()) {
    ReserveStandardStreams();  // before anything is opened
    inputIsConsole = isatty(STDIN_FILENO) == 1;
    outputIsConsole = isatty(STDOUT_FILENO) == 1;
    screenFd = OpenScreen(outputIsConsole);
    if (inputIsConsole) keyboardFd = STDIN_FILENO;
    int settingsFd = inputIsConsole ? STDIN_FILENO : screenFd;
    if (settingsFd >= 0 && isatty(settingsFd) && TerminalIsDumb()) RefuseDumbTerminal();
    if (settingsFd >= 0 && isatty(settingsFd) && terminal::Take(settingsFd, screenFd)) {
        decoder = KeyDecoder(terminal::EraseByte(), charset);
        // Keys come from the terminal only when standard input is it; otherwise nothing asks
        // the terminal anything, so no late answer is left behind for the shell.
        std::string typed = keyboardFd >= 0 ? terminal::OfferKittyKeys(keyboardFd) : std::string{};
        if (!typed.empty()) {
            decoder.Feed(typed, MonotonicNs(), decoded);
            arrived.assign(decoded.begin(), decoded.end());
            decoded.clear();
        }
    } else if (screenFd >= 0) {
        close(screenFd);  // a screen we cannot take is not drawn on
        screenFd = -1;
    }
    // Real-time pacing only matters to someone watching or typing.
    paced = screenFd >= 0 || keyboardFd >= 0;
    if (muted || !paced) tones.Mute();  // unpaced tones would come faster than they play
    UpdateWindowSize();
}

TerminalHost::~TerminalHost() { GiveBack(); }

StartDisplay TerminalHost::Adopt() {
    StartDisplay start;
    start.inputIsConsole = inputIsConsole;
    start.outputIsConsole = outputIsConsole;
    return start;
}

void TerminalHost::UpdateWindowSize() {
    if (screenFd < 0) return;
    winsize size{};
    if (ioctl(screenFd, TIOCGWINSZ, &size) == 0)
        writer.SetWindowSize(size.ws_row, size.ws_col);
}

void TerminalHost::Present(const Frame& frame) {
    if (screenFd < 0) return;
    // Drawing may happen later, from inside a wait.
    HoldFrame(frame, latest, palette);
    havePicture = true;
    dirty = true;
    std::int64_t realNs = MonotonicNs();
    if (realNs - lastDrawNs >= frameIntervalNs) Draw(realNs);
}

void TerminalHost::Draw(std::int64_t realNs) {
    if (!havePicture || WritePending()) return;  // the terminal is still busy
    bool blinkVisible = BlinkVisible(realNs);
    blinking = ScreenWriter::HasBlinking(latest);
    scratch.clear();
    writer.Render(latest, blinkVisible, scratch);
    dirty = false;
    shownBlinkVisible = blinkVisible;
    if (scratch.empty()) return;
    lastDrawNs = realNs;
    pending.swap(scratch);
    pendingSent = 0;
    SendPending();
}

// Non-blocking: what the terminal cannot take now waits, and no newer frame is drawn until it
// has gone, so a slow terminal gets the latest frame rather than a backlog.
void TerminalHost::SendPending() {
    if (screenFd < 0 || !WritePending()) return;
    terminal::Quiet quiet;
    while (pendingSent < pending.size()) {
        ssize_t written = write(screenFd, pending.data() + pendingSent, pending.size() - pendingSent);
        if (written > 0) {
            pendingSent += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            return;
        } else {
            pending.clear();  // the terminal has gone: nothing more to draw
            pendingSent = 0;
            close(screenFd);
            screenFd = -1;
            return;
        }
    }
    pending.clear();
    pendingSent = 0;
}

// Keys are read when a sleep saw them come, and looked for at least once a frame otherwise.
void TerminalHost::ReadKeys(std::int64_t realNs, bool keysReported) {
    if (keyboardFd >= 0 && (keysReported || realNs - keysLookedNs >= frameIntervalNs)) {
        keysLookedNs = realNs;
        char bytes[256];
        for (;;) {
            pollfd ready{keyboardFd, POLLIN, 0};
            if (poll(&ready, 1, 0) <= 0 || !(ready.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) break;
            ssize_t count = read(keyboardFd, bytes, sizeof bytes);
            if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (count <= 0) LoseTerminal();
            decoder.Feed(std::string_view(bytes, static_cast<std::size_t>(count)), realNs, decoded);
            if (count < static_cast<ssize_t>(sizeof bytes)) break;
        }
    }
    decoder.Expire(realNs, decoded);
    for (Keystroke key : decoded)
        if (arrived.size() < arrivedLimit) arrived.push_back(key);
    decoded.clear();
}

// The terminal hung up (end of file, EIO, POLLHUP): no key can ever come again, so the game
// cannot go on, even where a hang-up signal is ignored. What can be given back is, then the
// process ends.
void TerminalHost::LoseTerminal() {
    GiveBack();
    _exit(0);
}

void TerminalHost::Service(std::int64_t realNs, bool keysReported) {
    if (terminal::Taken()) {
        if (terminal::TakeContinued()) {
            terminal::Retake();
            pending.clear();
            pendingSent = 0;
            writer.ForgetScreen();
            UpdateWindowSize();
            dirty = true;
        }
        if (terminal::TakeResized()) {
            UpdateWindowSize();
            dirty = true;
        }
    }
    ReadKeys(realNs, keysReported);
    tones.Service(realNs);
    SendPending();
    if (blinking && BlinkVisible(realNs) != shownBlinkVisible) dirty = true;
    if (dirty && realNs - lastDrawNs >= frameIntervalNs) Draw(realNs);
}

// While a write is pending no frame can be drawn, so only the terminal taking it (watched by
// the wait), a key, a signal or an escape's deadline is worth waking for.
std::int64_t TerminalHost::NextChoreNs(std::int64_t limitNs) const {
    std::int64_t next = limitNs;
    if (!WritePending()) {
        if (dirty) next = std::min(next, lastDrawNs + frameIntervalNs);
        if (blinking) next = std::min(next, (MonotonicNs() / blinkPhaseNs + 1) * blinkPhaseNs);
    }
    if (std::optional<std::int64_t> escape = decoder.Deadline()) next = std::min(next, *escape);
    if (std::optional<std::int64_t> tonesDone = tones.NextServiceNs()) next = std::min(next, *tonesDone);
    return next;
}

void TerminalHost::PumpKeys(std::vector<Keystroke>& keys) {
    Service(MonotonicNs(), false);
    keys.insert(keys.end(), arrived.begin(), arrived.end());
    arrived.clear();
}

// Sleeps in one ppoll(2) until `wakeNs`, a signal, the terminal taking pending output, or
// input on `inputFd`; true when `inputFd` has something to read (or has hung up).
bool TerminalHost::Sleep(std::int64_t realNs, std::int64_t wakeNs, int inputFd) {
    pollfd watched[3];
    nfds_t count = 0;
    const int wakeFd = terminal::WakeFd();
    if (inputFd >= 0) watched[count++] = {inputFd, POLLIN, 0};
    if (wakeFd >= 0) watched[count++] = {wakeFd, POLLIN, 0};
    if (screenFd >= 0 && WritePending()) watched[count++] = {screenFd, POLLOUT, 0};
    std::int64_t sleepNs = std::max<std::int64_t>(0, wakeNs - realNs);
    timespec timeout{static_cast<time_t>(sleepNs / 1'000'000'000), static_cast<long>(sleepNs % 1'000'000'000)};
    int ready = ppoll(watched, count, &timeout, nullptr);
    if (inputFd >= 0 && inputFd == keyboardFd) keysLookedNs = MonotonicNs();
    if (ready <= 0) return false;
    bool inputReady = false;
    for (nfds_t i = 0; i < count; ++i) {
        if (watched[i].revents == 0) continue;
        if (watched[i].fd == inputFd) inputReady = true;
        if (watched[i].fd == wakeFd) terminal::Drain();
    }
    return inputReady;
}

// A sleep's ppoll watches the keyboard, so a wait costs one system call while nothing arrives.
std::int64_t TerminalHost::WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) {
    std::int64_t realNs = MonotonicNs();
    if (!paced) {
        Service(realNs, true);
        return std::max(nowNs, deadlineNs);
    }
    pacer.KeepUp(nowNs, realNs);
    const std::int64_t targetNs = pacer.RealFor(deadlineNs);
    // When no key is awaited, virtual time may run a little ahead of real time: the console's
    // passes then come in bursts, with one sleep and one frame after each, rather than a
    // wakeup at every sync.
    if (!untilKey && targetNs - realNs < leadAllowedNs) {
        Service(realNs, false);
        return nowNs;
    }
    // A short catch-up after a burst draws once, at its end: the grid cannot change meanwhile
    // (a lone Esc still settles on time). A longer wait (a pause, a wait for a key) serves every
    // chore on time.
    const bool catchUp = !untilKey && targetNs - realNs < leadAllowedNs + frameIntervalNs;
    bool keysReported = false;
    for (;;) {
        Service(realNs, keysReported);
        if (untilKey && !arrived.empty()) break;
        if (realNs >= targetNs) break;
        std::int64_t wakeNs = catchUp ? std::min(targetNs, decoder.Deadline().value_or(targetNs)) : NextChoreNs(targetNs);
        keysReported = Sleep(realNs, std::max(realNs, wakeNs), keyboardFd);
        realNs = MonotonicNs();
    }
    return std::max(nowNs, pacer.VirtualAt(realNs));
}

TimeOfDay TerminalHost::LocalTime(std::int64_t) { return LocalTimeOfDay(); }

void TerminalHost::Sound(const Tone& tone) { tones.Sound(tone, pacer.RealFor(tone.startNs)); }

void TerminalHost::Silence(std::int64_t) { tones.Silence(); }

// The terminal's own bell only where no tone can be heard.
void TerminalHost::Bell(std::int64_t atNs) {
    if (tones.Bell(pacer.RealFor(atNs)) || screenFd < 0) return;
    pending += '\a';
    SendPending();
}

std::optional<std::uint8_t> TerminalHost::ReadInputByte() {
    if (inputRead == inputBuffer.size() && !inputEnded) {
        // About to wait: show the latest picture first.
        if (dirty) {
            lastDrawNs = 0;
            Draw(MonotonicNs());
        }
        AwaitInput();
        char bytes[4096];
        ssize_t count;
        do {
            count = read(STDIN_FILENO, bytes, sizeof bytes);
        } while (count < 0 && errno == EINTR);
        if (count <= 0) {
            inputEnded = true;
        } else {
            inputBuffer.assign(bytes, static_cast<std::size_t>(count));
            inputRead = 0;
        }
    }
    if (inputRead == inputBuffer.size()) return std::nullopt;
    return static_cast<std::uint8_t>(inputBuffer[inputRead++]);
}

// Standard input may be a pipe that stays silent: while it does, the terminal drawn on is
// still served (a resize, a stop and continue, the blink, output it had not taken).
void TerminalHost::AwaitInput() {
    if (screenFd < 0 && !terminal::Taken()) return;  // nothing to serve: the read may block
    constexpr std::int64_t longestSleepNs = 1'000'000'000;
    for (;;) {
        std::int64_t realNs = MonotonicNs();
        Service(realNs, false);
        if (Sleep(realNs, std::max(realNs, NextChoreNs(realNs + longestSleepNs)), STDIN_FILENO)) return;
    }
}

void TerminalHost::WriteReport(std::string_view cp437) {
    // Plain text for a stream, in the locale's character set, with its line breaks kept.
    const GlyphTable& glyphs = Glyphs(charset);
    std::string text;
    for (unsigned char byte : cp437) {
        if (byte == '\r' || byte == '\n')
            text += static_cast<char>(byte);
        else
            text += glyphs.picture[byte].View();
    }
    WriteAllBlocking(STDOUT_FILENO, text);
}

// The picture is left unfinished: the alternate screen goes away with it. The restore bytes
// begin by cancelling whatever sequence a cut write left open.
void TerminalHost::GiveBack() {
    tones.Close();
    terminal::GiveBack();
    if (screenFd >= 0) {
        close(screenFd);
        screenFd = -1;
    }
    keyboardFd = -1;
}

}  // namespace numirax
