#include "host/terminal/TerminalHost.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/keys/Paste.h"
#include "host/terminal/Glyphs.h"
#include "host/terminal/StartQueries.h"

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

TerminalHost::TerminalHost(bool muted, speech::Wanted speaking)
    // A locale that names no character set is sent plain letters until the terminal says it speaks
    // UTF-8, and its keys are read as UTF-8 wherever they are well formed, as most terminals send.
    : RealTimeHost(MonotonicNs()),
      localeCharset(CharsetOfLocale()),
      charset(localeCharset.value_or(Charset::Ascii)),
      writer(DepthFromEnvironment(), charset) {
    ReserveStandardStreams();  // before anything is opened
    inputIsConsole = isatty(STDIN_FILENO) == 1;
    outputIsConsole = isatty(STDOUT_FILENO) == 1;
    screenFd = OpenScreen(outputIsConsole);
    if (outputIsConsole && screenFd < 0) {
        refusal = std::string("cannot open this terminal (") + std::strerror(errno) + ")";
        return;
    }
    if (inputIsConsole) keyboardFd = STDIN_FILENO;
    int settingsFd = inputIsConsole ? STDIN_FILENO : screenFd;
    if (settingsFd >= 0 && isatty(settingsFd) && TerminalIsDumb()) RefuseDumbTerminal();
    const bool taken = settingsFd >= 0 && isatty(settingsFd) && terminal::Take(settingsFd, screenFd);
    if (!taken && settingsFd >= 0 && isatty(settingsFd)) {
        refusal = std::string("cannot take this terminal (") + std::strerror(errno) + ")";
        return;
    }
    // Memory that runs out from here on must not leave the terminal taken: nobody would give it
    // back, as a host not made is never destroyed.
    try {
        if (taken) {
            decoder = KeyDecoder(terminal::EraseByte(), localeCharset.value_or(Charset::Utf8));
            // Keys come from the terminal only when standard input is it; otherwise nothing asks
            // the terminal anything, so no late answer is left behind for the shell.
            if (keyboardFd >= 0) {
                charsetProbed = !localeCharset;
                terminal::AskAtStart(keyboardFd, charsetProbed, decoder, decoded);
                TakeAnswers();
                HandOver();
            }
        } else if (screenFd >= 0) {
            close(screenFd);  // a screen we cannot take is not drawn on
            screenFd = -1;
        }
        // Real-time pacing only matters to someone watching or typing.
        const bool paced = screenFd >= 0 || keyboardFd >= 0;
        if (!paced) StopPacing();
        if (muted || !paced) tones.Mute();  // unpaced tones would come faster than they play
        if (paced && speaking != speech::Wanted::Never) voice.emplace(speaking);
        UpdateWindowSize();
    } catch (const std::bad_alloc&) {
        GiveBack();
        throw;
    }
}

std::unique_ptr<TerminalHost> TerminalHost::Open(bool muted, speech::Wanted speaking, std::string& problem) {
    std::unique_ptr<TerminalHost> host(new TerminalHost(muted, speaking));
    if (host->refusal.empty()) return host;
    problem = host->refusal;
    return nullptr;
}

TerminalHost::~TerminalHost() { GiveBack(); }

StartDisplay TerminalHost::DisplayAtStart() {
    StartDisplay start;
    start.inputIsConsole = inputIsConsole;
    start.outputIsConsole = outputIsConsole;
    return start;
}

void TerminalHost::UpdateWindowSize() {
    sizeAskedRows = sizeAskedColumns = 0;
    if (screenFd < 0) return;
    winsize size{};
    if (ioctl(screenFd, TIOCGWINSZ, &size) == 0)
        writer.SetWindowSize(size.ws_row, size.ws_col);
}

// Blinking text blinks at the VGA's rate: the terminal's own blink attribute is left alone,
// as terminals show it at rates of their own or not at all. The cursor is the terminal's.
realtime::Drawn TerminalHost::Draw(const Frame& frame, std::int64_t realNs) {
    if (screenFd < 0) return {realtime::DrawOutcome::Unchanged};
    const bool blinkShown = realtime::BlinkShown(realNs, realtime::textBlinkPhaseNs);
    const std::int64_t nextBlinkNs = ScreenWriter::HasBlinking(frame)
                                         ? realtime::NextBlinkNs(realNs, realtime::textBlinkPhaseNs)
                                         : realtime::never;
    // A window too small for the screen is asked to grow, where the terminal allows it; until
    // it has (or where it will not), the writer asks the player to enlarge it.
    const int wantColumns = frame.columns * (frame.mode == ScreenMode::Graphics320 ? 2 : 1);
    if (frame.rows != sizeAskedRows || wantColumns != sizeAskedColumns) {
        sizeAskedRows = frame.rows;
        sizeAskedColumns = wantColumns;
        terminal::AskForSize(sizeAskedRows, sizeAskedColumns);
    }
    scratch.clear();
    writer.Render(frame, blinkShown, scratch);
    if (scratch.empty()) return {realtime::DrawOutcome::Unchanged, nextBlinkNs};
    pending.swap(scratch);
    pendingSent = 0;
    SendPending();
    return {realtime::DrawOutcome::Shown, nextBlinkNs};
}

// Non-blocking: what the terminal cannot take now waits, and no newer frame is drawn until it
// has gone, so a slow terminal gets the latest frame rather than a backlog.
// Spoken where a voice was asked for; the hidden cursor is taken to the row, after whatever
// the terminal has not taken yet.
void TerminalHost::Said(const reading::Announcement& said) {
    if (voice) {
        if (said.newScreen) voice->Cancel();
        voice->Speak(said.text);
    }
    if (screenFd < 0) return;
    writer.Park(said.row, pending);
    SendPending();
}

void TerminalHost::SendPending() {
    if (screenFd < 0 || !WritePending()) return;
    terminal::Writing writing;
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
    if (keyboardFd >= 0 && (keysReported || realNs - keysLookedNs >= realtime::frameIntervalNs)) {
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
    TakeAnswers();
    HandOver();
}

// The keys decoded and the pastes among them, in the order they came.
void TerminalHost::HandOver() {
    std::size_t next = 0;
    for (const PastedText& paste : decoder.TakePastes()) {
        for (; next < paste.keysBefore && next < decoded.size(); ++next) Arrive(decoded[next]);
        std::array<Keystroke, realtime::PasteFeed::longest> pasted;
        Paste(std::span(pasted).first(keys::PastedKeys(paste.text, pasted)));
    }
    for (; next < decoded.size(); ++next) Arrive(decoded[next]);
    decoded.clear();
}

void TerminalHost::TakeAnswers() {
    const TerminalAnswers& answers = decoder.Answers();
    if (answers.keyFlags && !kittyKeysTaken) {
        kittyKeysTaken = true;
        terminal::UseKittyKeys();
    }
    if (charsetProbed && answers.cursorColumn) {
        charsetProbed = false;
        charset = terminal::CharsetOfProbe(*answers.cursorColumn);
        decoder.SetCharset(charset);
        writer.SetCharset(charset);
        Redraw();
    }
}

// The terminal hung up (end of file, EIO, POLLHUP): no key can ever come again, so the game
// cannot go on, even where a hang-up signal is ignored. What can be given back is, then the
// process ends.
void TerminalHost::LoseTerminal() {
    GiveBack();
    _exit(0);
}

void TerminalHost::Poll(std::int64_t realNs, bool woken) {
    if (terminal::Taken()) {
        if (terminal::TakeContinued()) {
            terminal::Retake();
            pending.clear();
            pendingSent = 0;
            writer.ForgetScreen();
            UpdateWindowSize();
            Redraw();
        }
        if (terminal::TakeResized()) {
            UpdateWindowSize();
            Redraw();
        }
    }
    ReadKeys(realNs, woken);
    tones.Service(realNs);
    SendPending();
}

std::int64_t TerminalHost::PollDueNs() const {
    return std::min(decoder.Deadline().value_or(realtime::never), tones.NextServiceNs().value_or(realtime::never));
}

// Sleeps in one ppoll(2) until `wakeNs`, a signal, the terminal taking pending output, or
// input on `inputFd`; true when `inputFd` has something to read (or has hung up).
bool TerminalHost::SleepWatching(std::int64_t realNs, std::int64_t wakeNs, int inputFd) {
    pollfd watched[3];
    nfds_t count = 0;
    const int wakeFd = terminal::WakeFd();
    if (inputFd >= 0) watched[count++] = {inputFd, POLLIN, 0};
    if (wakeFd >= 0) watched[count++] = {wakeFd, POLLIN, 0};
    if (screenFd >= 0 && WritePending()) watched[count++] = {screenFd, POLLOUT, 0};
    std::int64_t sleepNs = std::max<std::int64_t>(0, wakeNs - realNs);
    timespec timeout{static_cast<time_t>(sleepNs / 1'000'000'000), static_cast<long>(sleepNs % 1'000'000'000)};
    int ready = ppoll(watched, count, &timeout, nullptr);
    if (inputFd >= 0 && inputFd == keyboardFd) keysLookedNs = NowNs();
    if (ready <= 0) return false;
    bool inputReady = false;
    for (nfds_t i = 0; i < count; ++i) {
        if (watched[i].revents == 0) continue;
        if (watched[i].fd == inputFd) inputReady = true;
        if (watched[i].fd == wakeFd) terminal::Drain();
    }
    return inputReady;
}

// The sleep watches the keyboard, so a wait costs one system call while nothing arrives.
bool TerminalHost::Sleep(std::int64_t realNs, std::int64_t wakeNs, bool) {
    return SleepWatching(realNs, wakeNs, keyboardFd);
}

TimeOfDay TerminalHost::LocalTime(std::int64_t) { return LocalTimeOfDay(); }

void TerminalHost::Sound(const Tone& tone) { tones.Sound(tone, RealFor(tone.startNs)); }

void TerminalHost::Silence(std::int64_t) { tones.Silence(); }

// The terminal's own bell only where no tone can be heard.
void TerminalHost::Bell(std::int64_t atNs) {
    if (tones.Bell(RealFor(atNs)) || screenFd < 0) return;
    pending += '\a';
    SendPending();
}

std::optional<std::uint8_t> TerminalHost::ReadInputByte() {
    if (inputRead == inputBuffer.size() && !inputEnded) {
        // About to wait: show the latest picture first.
        DrawWaiting(NowNs());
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
        const std::int64_t realNs = NowNs();
        Serve(realNs, false);
        if (SleepWatching(realNs, std::max(realNs, NextWakeNs(realNs + longestSleepNs)), STDIN_FILENO)) return;
    }
}

void TerminalHost::WriteReport(std::string_view cp437) {
    // Plain text, with its line breaks kept: in the terminal's character set where it goes to the
    // terminal, in the locale's otherwise.
    const GlyphTable& glyphs = Glyphs(outputIsConsole ? charset : localeCharset.value_or(Charset::Ascii));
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
    StopPacing();
    tones.Close();
    terminal::GiveBack();
    if (screenFd >= 0) {
        close(screenFd);
        screenFd = -1;
    }
    keyboardFd = -1;
    voice.reset();  // once the terminal is back: it may wait a moment for the speech service
}

}  // namespace numirax
