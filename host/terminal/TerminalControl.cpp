#include "host/terminal/TerminalControl.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/realtime/RealClock.h"

namespace numirax::terminal {
namespace {

// Alternate screen, no autowrap, hidden cursor, xterm's modifyOtherKeys level 2, so that
// Ctrl+Enter arrives where the terminal offers it, and bracketed paste, so that a paste is told
// from keys typed.
constexpr char enterBytes[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[>4;2m\x1b[?2004h";
// kitty's "disambiguate" keys, pushed only for a terminal that said it knows them.
constexpr char kittyOnBytes[] = "\x1b[>1u";
// CAN first ends any sequence a cut write may have left open; then every mode switched on is
// switched off, the colours and cursor shape reset, and the player's own screen comes back.
constexpr char restoreHead[] = "\x18\x1b[?2026l";
constexpr char kittyOffBytes[] = "\x1b[<u";
constexpr char restoreTail[] = "\x1b[?2004l\x1b[>4m\x1b[0m\x1b[0 q\x1b[?7h\x1b[?25h\x1b[?1049l";
// xterm's window-size request in characters: CSI 8 ; rows ; columns t.
constexpr std::size_t sizeRequestLength = sizeof "\x1b[8;65535;65535t" - 1;
// How long an end waits for a terminal that takes its output slowly or not at all.
constexpr std::int64_t restorePatienceNs = 2'000'000'000;
constexpr std::int64_t enterPatienceNs = 200'000'000;

constexpr int endSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the handlers need, set up before they are installed.
struct Shared {
    int settingsFd = -1;
    int screenFd = -1;
    termios saved{};
    termios raw{};
    int wakeRead = -1, wakeWrite = -1;
    volatile sig_atomic_t given = 1;  // 1 while the terminal is not ours
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t continued = 0;
    volatile sig_atomic_t writing = 0;      // a frame is being written (see Writing)
    volatile sig_atomic_t stopWaiting = 0;  // a stop came during it
    bool kittyKeys = false;
    bool taken = false;
    // The size asked for (0 for none yet), and the window's own size to ask for at the end (0 for
    // none: nothing was asked, or the player has resized the window since).
    int askedRows = 0, askedColumns = 0;
    int ownRows = 0, ownColumns = 0;
    std::uint8_t eraseByte = 127;
    char restore[sizeof restoreHead + sizeof kittyOffBytes + sizeRequestLength + sizeof restoreTail] = {};
    std::size_t restoreLength = 0;
    struct sigaction previous[NSIG]{};
};
Shared shared;

constexpr int handledSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV, SIGBUS,  SIGFPE,
                                  SIGILL,  SIGABRT, SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE};

// Writes everything, waiting up to `patienceNs` in all for a slow terminal; safe inside a
// signal handler.
void WriteFully(int fd, const char* bytes, std::size_t length, std::int64_t patienceNs = restorePatienceNs) {
    const std::int64_t deadlineNs = MonotonicNs() + patienceNs;
    while (length > 0 && fd >= 0) {
        ssize_t written = write(fd, bytes, length);
        if (written > 0) {
            bytes += written;
            length -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            std::int64_t leftNs = deadlineNs - MonotonicNs();
            if (leftNs <= 0) return;
            pollfd wait{fd, POLLOUT, 0};
            poll(&wait, 1, static_cast<int>(leftNs / 1'000'000) + 1);
        } else {
            return;
        }
    }
}

struct SizeRequest {
    char bytes[sizeRequestLength + 1];
    std::size_t length;
};

SizeRequest RequestFor(int rows, int columns) {
    SizeRequest request{};
    int length = std::snprintf(request.bytes, sizeof request.bytes, "\x1b[8;%d;%dt", rows, columns);
    request.length = length > 0 ? std::min(static_cast<std::size_t>(length), sizeRequestLength) : 0;
    return request;
}

// In the terminal's own order: the keys, the window's size, then the screen the player left.
void ComposeRestore() {
    std::size_t length = 0;
    auto append = [&](const char* bytes, std::size_t count) {
        std::memcpy(shared.restore + length, bytes, count);
        length += count;
    };
    append(restoreHead, sizeof restoreHead - 1);
    if (shared.kittyKeys) append(kittyOffBytes, sizeof kittyOffBytes - 1);
    if (shared.ownRows > 0) {
        const SizeRequest back = RequestFor(shared.ownRows, shared.ownColumns);
        append(back.bytes, back.length);
    }
    append(restoreTail, sizeof restoreTail - 1);
    shared.restoreLength = length;
}

bool WindowSize(int fd, int& rows, int& columns) {
    winsize size{};
    if (fd < 0 || ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
    rows = size.ws_row;
    columns = size.ws_col;
    return true;
}

void SendSizeRequest() {
    const SizeRequest request = RequestFor(shared.askedRows, shared.askedColumns);
    WriteFully(shared.screenFd, request.bytes, request.length, enterPatienceNs);
}

void Wake() {
    int savedErrno = errno;
    char byte = 1;
    if (shared.wakeWrite >= 0) (void)!write(shared.wakeWrite, &byte, 1);
    errno = savedErrno;
}

void Restore() {
    if (shared.given) return;
    shared.given = 1;
    if (shared.screenFd >= 0) {
        tcflush(shared.screenFd, TCOFLUSH);  // a stale frame must not hold the restore back
        WriteFully(shared.screenFd, shared.restore, shared.restoreLength);
    }
    tcsetattr(shared.settingsFd, TCSANOW, &shared.saved);
}

void Apply() {
    tcsetattr(shared.settingsFd, TCSANOW, &shared.raw);
    WriteFully(shared.screenFd, enterBytes, sizeof enterBytes - 1, enterPatienceNs);
    if (shared.kittyKeys) WriteFully(shared.screenFd, kittyOnBytes, sizeof kittyOnBytes - 1, enterPatienceNs);
    // Back from a stop, the window the restore shrank grows again.
    if (shared.ownRows > 0) SendSizeRequest();
    shared.given = 0;
}

// The ends and the crashes: give the terminal back, then let the signal do what it did.
void OnFatal(int signal) {
    Restore();
    sigaction(signal, &shared.previous[signal], nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
}

void OnStop(int) {
    if (shared.writing) {
        shared.stopWaiting = 1;
        return;
    }
    int savedErrno = errno;
    Restore();
    struct sigaction ours {};
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGTSTP, &standard, &ours);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);  // stops here until continued
    sigprocmask(SIG_BLOCK, &set, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    shared.continued = 1;
    Wake();
    errno = savedErrno;
}

void OnContinue(int) {
    shared.continued = 1;
    Wake();
}

void OnResize(int) {
    shared.resized = 1;
    Wake();
}

// A signal ignored when the program started stays ignored, as the shell or `nohup` asked.
void Install(int signal, void (*handler)(int), int flags) {
    sigaction(signal, nullptr, &shared.previous[signal]);
    if (handler != SIG_IGN && shared.previous[signal].sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int other : handledSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

// Where the system has it: typed capitals made small letters.
#ifdef IUCLC
constexpr tcflag_t lowerCasing = IUCLC;
#else
constexpr tcflag_t lowerCasing = 0;
#endif

termios RawFrom(const termios& found) {
    termios raw = found;
    // No line editing, echo, signals from keys, flow control, literal-next or translation of
    // keys: Ctrl+C, Ctrl+Q, Ctrl+S, Ctrl+V and Ctrl+Z arrive as characters, Enter as 13, every
    // byte whole. No translation of the screen's bytes either (a terminal set to olcuc would
    // turn the escape sequences into others).
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                          IXANY | lowerCasing);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

}  // namespace

bool Take(int settingsFd, int screenFd) {
    if (shared.taken || settingsFd < 0) return false;
    termios found{};
    if (tcgetattr(settingsFd, &found) != 0) return false;
    int wake[2];
    if (pipe(wake) != 0) return false;
    for (int fd : wake) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    shared.eraseByte = found.c_cc[VERASE] == 8 ? 8 : 127;
    shared.settingsFd = settingsFd;
    shared.screenFd = screenFd;
    shared.saved = found;
    shared.raw = RawFrom(found);
    shared.wakeRead = wake[0];
    shared.wakeWrite = wake[1];
    shared.resized = 0;
    shared.continued = 0;
    shared.kittyKeys = false;
    shared.askedRows = shared.askedColumns = shared.ownRows = shared.ownColumns = 0;
    ComposeRestore();
    {
        Quiet quiet;
        for (int signal : endSignals) Install(signal, OnFatal, static_cast<int>(SA_RESETHAND));
        for (int signal : crashSignals) Install(signal, OnFatal, static_cast<int>(SA_RESETHAND | SA_NODEFER));
        Install(SIGTSTP, OnStop, SA_RESTART);
        Install(SIGCONT, OnContinue, SA_RESTART);
        Install(SIGWINCH, OnResize, SA_RESTART);
        Install(SIGPIPE, SIG_IGN, 0);
        Apply();
    }
    shared.taken = true;
    return true;
}

void GiveBack() {
    if (!shared.taken) return;
    {
        Quiet quiet;
        Restore();
        for (int signal : handledSignals) sigaction(signal, &shared.previous[signal], nullptr);
    }
    close(shared.wakeRead);
    close(shared.wakeWrite);
    shared.wakeRead = shared.wakeWrite = -1;
    shared.taken = false;
}

void Ask(std::string_view query) {
    if (!shared.taken || shared.screenFd < 0) return;
    Quiet quiet;
    WriteFully(shared.screenFd, query.data(), query.size(), enterPatienceNs);
}

void UseKittyKeys() {
    if (!shared.taken || shared.kittyKeys) return;
    Quiet quiet;
    shared.kittyKeys = true;
    ComposeRestore();
    WriteFully(shared.screenFd, kittyOnBytes, sizeof kittyOnBytes - 1);
}

void AskForSize(int rows, int columns) {
    int nowRows = 0, nowColumns = 0;
    if (!shared.taken || !WindowSize(shared.screenFd, nowRows, nowColumns)) return;
    if (nowRows >= rows && nowColumns >= columns) return;
    const int wantRows = std::max(rows, nowRows), wantColumns = std::max(columns, nowColumns);
    if (wantRows == shared.askedRows && wantColumns == shared.askedColumns) return;
    Quiet quiet;
    if (shared.ownRows == 0) {  // the window's own size, before a request of ours changed it
        shared.ownRows = nowRows;
        shared.ownColumns = nowColumns;
    }
    shared.askedRows = wantRows;
    shared.askedColumns = wantColumns;
    ComposeRestore();
    SendSizeRequest();
}

bool Taken() { return shared.taken; }

std::uint8_t EraseByte() { return shared.eraseByte; }

int WakeFd() { return shared.taken ? shared.wakeRead : -1; }

void Drain() {
    char bytes[64];
    while (shared.taken && read(shared.wakeRead, bytes, sizeof bytes) > 0) {
    }
}

bool TakeResized() {
    if (!shared.resized) return false;
    shared.resized = 0;
    int rows = 0, columns = 0;
    // The size asked for, or the window's own (the restore of a stop), is the terminal's doing;
    // any other is the player's, and stays.
    if (shared.taken && shared.ownRows > 0 && WindowSize(shared.screenFd, rows, columns) &&
        !(rows == shared.askedRows && columns == shared.askedColumns) &&
        !(rows == shared.ownRows && columns == shared.ownColumns)) {
        Quiet quiet;
        shared.ownRows = shared.ownColumns = 0;
        ComposeRestore();
    }
    return true;
}

bool TakeContinued() {
    if (!shared.continued) return false;
    shared.continued = 0;
    return true;
}

void Retake() {
    if (!shared.taken) return;
    Quiet quiet;
    Apply();
}

Writing::Writing() {
    shared.writing = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

Writing::~Writing() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    shared.writing = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (shared.stopWaiting) {
        shared.stopWaiting = 0;
        raise(SIGTSTP);
    }
}

// The faults are left deliverable: blocking them would not stop them, only lose the restore.
Quiet::Quiet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : handledSignals)
        if (signal != SIGSEGV && signal != SIGBUS && signal != SIGFPE && signal != SIGILL) sigaddset(&set, signal);
    sigprocmask(SIG_BLOCK, &set, &before);
}

Quiet::~Quiet() { sigprocmask(SIG_SETMASK, &before, nullptr); }

}  // namespace numirax::terminal
